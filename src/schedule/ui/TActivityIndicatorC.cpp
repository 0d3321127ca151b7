/*
 * Draws a ring of fading sectors that turns while animated, and a red triangle while stopped.
 * FAnimate and visibility together decide whether FTimer runs; its ticks advance FFrame and
 * repaint. Clicks and keys only report the current state; the ring itself changes only through
 * SetAnimate.
 */
#include "schedule/ui/TActivityIndicatorC.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>

namespace {
constexpr int kSectors = 12;
}

TActivityIndicatorC::TActivityIndicatorC(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::TabFocus);
  setToolTip(QStringLiteral("The count down is running.\nA new wallpaper will be applied on your desktop when the time "
                            "expires."));
  setAccessibleName(QStringLiteral("Countdown"));
}

void TActivityIndicatorC::SetAnimate(bool on) {
  if (on == FAnimate) return;
  FAnimate = on;
  if (on && isVisible()) FTimer.start(FFrameDelay, this);
  else FTimer.stop();
  update();
}

// Nobody sees a hidden ring turn: no ticks while hidden.
void TActivityIndicatorC::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Animation switched on while hidden left the timer off, so it starts here.
  if (FAnimate) FTimer.start(FFrameDelay, this);
}

void TActivityIndicatorC::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  FTimer.stop();
}

void TActivityIndicatorC::SetFrameDelay(int ms) {
  ms = qBound(50, ms, 1000);
  if (ms == FFrameDelay) return;
  FFrameDelay = ms;
  if (FAnimate && isVisible()) FTimer.start(FFrameDelay, this);
}

void TActivityIndicatorC::timerEvent(QTimerEvent* event) {
  if (event->timerId() != FTimer.timerId()) return;
  FFrame = (FFrame + 1) % kSectors;
  update();
}

void TActivityIndicatorC::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const int w = width(), h = height();
  if (!FAnimate) {
    const QPointF corners[3] = {{8.0, 8.0}, {8.0, h - 8.0}, {w - 8.0, h / 2.0}};
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::red);
    p.drawPolygon(corners, 3);
    return;
  }
  const QRectF ring = QRectF(rect()).adjusted(3, 3, -3, -3);
  for (int i = 0; i < kSectors; ++i) {
    // Age counts the steps behind the leading sector: with FFrame 2, sector 2 has age 0 and alpha
    // 255, sector 3 has age 11 and alpha 72. Adding kSectors keeps the remainder from going
    // negative.
    const int age = (FFrame - i + kSectors) % kSectors;
    QColor c = palette().color(QPalette::Highlight);
    c.setAlpha(255 - age * 200 / kSectors);
    p.setPen(QPen(c, 4, Qt::SolidLine, Qt::FlatCap));
    // Angles are in sixteenths of a degree, counterclockwise from 3 o'clock: sector 3 starts at 0
    // degrees and sweeps 24 clockwise, leaving a gap of 6.
    p.drawArc(ring, (90 - i * 360 / kSectors) * 16, -(360 / kSectors - 6) * 16);
  }
}

void TActivityIndicatorC::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) Q_EMIT Clicked(FAnimate);
}

void TActivityIndicatorC::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return) Q_EMIT Clicked(FAnimate);
  else QWidget::keyPressEvent(event);
}
