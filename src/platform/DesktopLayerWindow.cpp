/*
 * Draws a frame or a plain colour into the window's buffer and presents it. The QImage wraps
 * Pixels() without copying, so painting on it changes the buffer itself.
 */
#include "platform/DesktopLayerWindow.h"

#include <QPainter>

// Both systems: drawn straight into the frame buffer, then presented.
bool TDesktopLayerWindow::Show(const QImage& frame, QString* why) {
  if (!IsOpen()) {
    if (why) *why = QStringLiteral("The animation window is not open.");
    return false;
  }
  QImage target(Pixels(), FRect.width(), FRect.height(), Stride(), QImage::Format_RGB32);
  if (frame.size() != target.size()) target.fill(Qt::black);
  QPainter p(&target);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  // A frame 1280 wide in a window 1920 wide lands at x = 320; a larger frame gets a negative
  // offset and loses its edges.
  p.drawImage((target.width() - frame.width()) / 2, (target.height() - frame.height()) / 2, frame);
  p.end();
  return Present(why);
}

bool TDesktopLayerWindow::Fill(QRgb colour, QString* why) {
  if (!IsOpen()) {
    if (why) *why = QStringLiteral("The animation window is not open.");
    return false;
  }
  QImage(Pixels(), FRect.width(), FRect.height(), Stride(), QImage::Format_RGB32).fill(colour);
  return Present(why);
}
