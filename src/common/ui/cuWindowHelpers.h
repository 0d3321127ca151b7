#pragma once
// Small helpers for placing and enabling widgets.

class QWidget;

// Centres the control in its parent's client area.
void CenterInParent(QWidget* control);
// Centres the window on the screen it is on.
void CenterOnScreen(QWidget* window);
// Enables or disables the container and each of its direct child widgets.
void EnableContainer(QWidget* container, bool enabled);
// Gives the focus to the control only when it can take it.
void SetFocusIfPossible(QWidget* control);
