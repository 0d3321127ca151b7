#include "common/ui/cuWindowHelpers.h"

#include <QApplication>
#include <QClipboard>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QString>
#include <QThread>
#include <QTimer>

#include <QRegion>
#include <QScreen>
#include <QWidget>

#include <algorithm>

void CenterInParent(QWidget* control) {
  QWidget* parent = control->parentWidget();
  if (!parent) return;
  const QRect area = parent->contentsRect();
  control->move((area.width() - control->width()) / 2, (area.height() - control->height()) / 2);
}

void CenterOnScreen(QWidget* window) {
  const QScreen* screen = window->screen();
  if (!screen) return;
  // The screen's own left and top are added because all screens share one coordinate space: on a
  // 1920 wide screen starting at x = 1920, an 800 wide window goes to 2480.
  const QRect area = screen->geometry();
  window->move(area.left() + (area.width() - window->width()) / 2, area.top() + (area.height() - window->height()) / 2);
}

namespace {
qint64 Area(const QRect& r) { return r.isEmpty() ? 0 : qint64(r.width()) * r.height(); }

qint64 VisibleArea(const QRect& frame, const QList<QRect>& workAreas) {
  QRegion screens;
  for (const QRect& a : workAreas) screens += a;
  qint64 visible = 0;
  for (const QRect& r : screens.intersected(frame)) visible += Area(r);
  return visible;
}

// The work area holding most of the frame; when none holds any, the one nearest to its centre.
QRect HomeArea(const QRect& frame, const QList<QRect>& workAreas) {
  const QRect* best = nullptr;
  qint64 bestArea = 0;
  for (const QRect& a : workAreas)
    if (const qint64 shared = Area(a.intersected(frame)); shared > bestArea) best = &a, bestArea = shared;
  if (best) return *best;
  auto distance = [&](const QRect& a) {
    const QPoint d = a.center() - frame.center();
    return qint64(d.x()) * d.x() + qint64(d.y()) * d.y();
  };
  return *std::min_element(workAreas.cbegin(), workAreas.cend(), [&](const QRect& a, const QRect& b) { return distance(a) < distance(b); });
}
}  // namespace

QRect KeptOnScreen(const QRect& frame, const QList<QRect>& workAreas, QSize least) {
  QList<QRect> areas;
  for (const QRect& a : workAreas)
    if (!a.isEmpty()) areas << a;
  if (areas.isEmpty() || frame.isEmpty()) return frame;
  QRect desktop;
  for (const QRect& a : areas) desktop |= a;
  // A window cannot be made smaller than it allows; one larger than its screen shows its top left.
  auto fitted = [&](QSize size, const QRect& area) { return size.boundedTo(area.size()).expandedTo(least); };
  auto within = [](int v, int lo, int hi) { return std::max(lo, std::min(v, hi)); };
  QRect out = frame;
  out.setSize(fitted(out.size(), HomeArea(out, areas)));
  if (out.top() < desktop.top()) out.moveTop(desktop.top());
  if (out.left() < desktop.left()) out.moveLeft(desktop.left());
  if (VisibleArea(out, areas) * 2 < Area(out)) {
    const QRect inside = HomeArea(out, areas);
    out.setSize(fitted(out.size(), inside));
    out.moveLeft(within(out.left(), inside.left(), inside.right() + 1 - out.width()));
    out.moveTop(within(out.top(), inside.top(), inside.bottom() + 1 - out.height()));
  }
  return out;
}

QRect AvailableDesktop() {
  QRect desktop;
  for (const QScreen* s : QGuiApplication::screens()) desktop |= s->availableGeometry();
  return desktop;
}

void KeepOnScreen(QWidget* window) {
  QList<QRect> areas;
  for (const QScreen* s : QGuiApplication::screens()) areas << s->availableGeometry();
  const QRect inner = window->geometry();
  // The window manager's frame is known once the window is mapped; till then a usual title bar
  // and border are kept free, so the title bar never lands above the screen.
  QMargins margins(2, 30, 2, 2);
  if (window->windowFlags() & Qt::FramelessWindowHint) margins = QMargins();
  if (window->isVisible()) {
    const QRect mapped = window->frameGeometry();
    margins = QMargins(inner.left() - mapped.left(), inner.top() - mapped.top(), mapped.right() - inner.right(), mapped.bottom() - inner.bottom());
  }
  const QSize extra(margins.left() + margins.right(), margins.top() + margins.bottom());
  const QRect frame = inner.marginsAdded(margins);
  // A place on the screen is kept as it was stored: the frame it had then fitted there.
  if (KeptOnScreen(inner, areas) == inner && KeptOnScreen(frame, areas).size() == frame.size()) return;
  const QSize least = window->minimumSize().expandedTo(window->minimumSizeHint()).expandedTo(QSize(1, 1)) + extra;
  window->setGeometry(KeptOnScreen(frame, areas, least).marginsRemoved(margins));
}

void KeepWindowsOnScreen() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    const Qt::WindowType type = w->windowType();
    // Maximised and full-screen windows follow their screen by themselves; frameless ones are ours to place.
    if (!w->isVisible() || (type != Qt::Window && type != Qt::Dialog) || w->windowFlags() & Qt::FramelessWindowHint ||
        w->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
      continue;
    KeepOnScreen(w);
  }
}

void EnableContainer(QWidget* container, bool enabled) {
  container->setEnabled(enabled);
  // Qt keeps a child's own disabled flag apart from its parent's, so children disabled here stay
  // so until they are enabled themselves, as this loop does with true.
  for (QWidget* child : container->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    child->setEnabled(enabled);
}

void SetFocusIfPossible(QWidget* control) {
  if (control && control->isEnabled() && control->isVisible() && control->focusPolicy() != Qt::NoFocus)
    control->setFocus();
}

QWidget* ShowScreenNote(const QString& text, const QPoint& where, int pointSize, int ms) {
  auto* note = new QLabel(text);
  note->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
  note->setAttribute(Qt::WA_DeleteOnClose);
  note->setAttribute(Qt::WA_ShowWithoutActivating);
  QFont font = note->font();
  font.setPointSize(pointSize);
  note->setFont(font);
  note->adjustSize();
  note->move(where);
  note->show();
  // With the note as context, the timer does nothing if the note is deleted earlier. The returned
  // pointer must not be used after the close.
  QTimer::singleShot(ms, note, &QWidget::close);
  return note;
}

bool CopyToClipboard(const QString& text) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  for (int attempt = 0; attempt < 20; ++attempt) {
    clipboard->setText(text);
    // setText reports no failure, so the text is read back. Twenty failed attempts block the
    // calling thread for at least 600 ms.
    if (clipboard->text() == text) return true;
    QThread::msleep(30);
  }
  return false;
}
