/*
 * Shows a small frameless bar whose buttons carry the main window's own actions, so their texts
 * and enabled states follow by themselves. With no title bar to hold, the logo is the handle: an
 * event filter turns its mouse events into window moves. Double clicks emit RestoreRequested, and
 * hiding the bar stores its form state.
 */
#include "app/TFrmRemote.h"

#include "common/ccAppData.h"
#include "settings/ui/ZenloIniFileEx.h"
#include "ui_frmRemote.h"

#include <QMouseEvent>

TFrmRemote::TFrmRemote(QAction* next, QAction* startCountdown, QAction* stopCountdown, QWidget* parent)
    : QWidget(parent), FUi(std::make_unique<Ui::FrmRemote>()) {
  FUi->setupUi(this);
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);
  setWindowOpacity(235 / 255.0);
  FUi->btnNext->setDefaultAction(next);
  FUi->btnStart->setDefaultAction(startCountdown);
  FUi->btnStop->setDefaultAction(stopCountdown);
  connect(FUi->btnRestore, &QToolButton::clicked, this, &TFrmRemote::RestoreRequested);
  FUi->lblLogo->installEventFilter(this);
  FUi->lblLogo->setCursor(Qt::SizeAllCursor);
  LoadFormState(this, true);
}

// Defined here because the header only forward-declares the form class that the unique_ptr must
// delete.
TFrmRemote::~TFrmRemote() = default;

bool TFrmRemote::eventFilter(QObject* watched, QEvent* event) {
  if (watched != FUi->lblLogo) return QWidget::eventFilter(watched, event);
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease &&
      type != QEvent::MouseButtonDblClick)
    return QWidget::eventFilter(watched, event);
  auto* mouse = static_cast<QMouseEvent*>(event);
  switch (type) {
    case QEvent::MouseButtonPress:
      if (mouse->button() != Qt::LeftButton) break;
      FDragging = true;
      // With the pointer at (510, 305) and the window at (500, 300) the grab is (10, 5); a move to
      // (610, 405) then puts the window at (600, 400).
      FGrab = mouse->globalPosition().toPoint() - frameGeometry().topLeft();
      return true;
    case QEvent::MouseMove:
      if (!FDragging) break;
      move(mouse->globalPosition().toPoint() - FGrab);
      return true;
    case QEvent::MouseButtonRelease:
      FDragging = false;
      return true;
    case QEvent::MouseButtonDblClick:
      emit RestoreRequested();
      return true;
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

void TFrmRemote::mouseDoubleClickEvent(QMouseEvent* event) {
  QWidget::mouseDoubleClickEvent(event);
  emit RestoreRequested();
}

void TFrmRemote::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  SaveFormState(this, true);  // does nothing while the program starts
}
