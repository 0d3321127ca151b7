#pragma once
// Small helpers for placing and enabling widgets.

class QWidget;
class QString;
class QPoint;

// Centres the control in its parent's client area.
void CenterInParent(QWidget* control);
// Centres the window on the screen it is on.
void CenterOnScreen(QWidget* window);
// Enables or disables the container and each of its direct child widgets.
void EnableContainer(QWidget* container, bool enabled);
// Gives the focus to the control only when it can take it.
void SetFocusIfPossible(QWidget* control);
// Text written over the screen at `where` (screen coordinates), above every window, gone after
// `ms`. Returns the note (it deletes itself).
QWidget* ShowScreenNote(const QString& text, const QPoint& where, int pointSize, int ms);
// Puts text on the clipboard, trying again (20 × 30 ms) while another program holds it.
bool CopyToClipboard(const QString& text);
