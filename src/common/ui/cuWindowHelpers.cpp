/*
 * Free functions that place, enable and focus widgets, show a note that deletes itself and copy
 * text with a check; they share no state, so each can be called alone.
 */
#include "common/ui/cuWindowHelpers.h"

#include <QClipboard>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QString>
#include <QThread>
#include <QTimer>

#include <QScreen>
#include <QWidget>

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
