#pragma once
// Small helpers for placing and enabling widgets.

#include <QList>
#include <QRect>

class QWidget;
class QString;
class QPoint;

// Centres the control in its parent's client area.
void CenterInParent(QWidget* control);
// Centres the window on the screen it is on.
void CenterOnScreen(QWidget* window);
// Where a window whose outer rectangle is `frame` goes so that the user can reach it, given
// the screens' work areas: never larger than the work area of the screen it is mostly on (or
// nearest to), never above or left of the desktop, and wholly inside that work area when less
// than half of it would be visible on any screen. It never becomes smaller than `least`.
QRect KeptOnScreen(const QRect& frame, const QList<QRect>& workAreas, QSize least = QSize());
// The same for a window, against the screens' available areas; with its frame once shown.
void KeepOnScreen(QWidget* window);
// KeepOnScreen for every shown window, as after a monitor was unplugged.
void KeepWindowsOnScreen();
// The bounding rectangle of every screen's available area.
QRect AvailableDesktop();
// Enables or disables the container and each of its direct child widgets.
void EnableContainer(QWidget* container, bool enabled);
// Gives the focus to the control only when it can take it.
void SetFocusIfPossible(QWidget* control);
// Text written over the screen at `where` (screen coordinates), above every window, gone after
// `ms`. Returns the note (it deletes itself).
QWidget* ShowScreenNote(const QString& text, const QPoint& where, int pointSize, int ms);
// Puts text on the clipboard, trying again (20 × 30 ms) while another program holds it.
bool CopyToClipboard(const QString& text);
