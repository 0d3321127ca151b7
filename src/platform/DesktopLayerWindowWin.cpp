#include "platform/DesktopLayerWindow.h"

// The WorkerW window behind the icons is not built yet.
struct TDesktopLayerWindow::TX {};

TDesktopLayerWindow::TDesktopLayerWindow() = default;
TDesktopLayerWindow::~TDesktopLayerWindow() = default;
bool TDesktopLayerWindow::IsOpen() const { return false; }
quint32 TDesktopLayerWindow::WindowId() const { return 0; }
void TDesktopLayerWindow::Close() {}
bool TDesktopLayerWindow::Open(const QRect&, QString* why) {
  if (why) *why = QStringLiteral("Animated wallpapers are not available on this desktop yet.");
  return false;
}
bool TDesktopLayerWindow::Show(const QImage&, QString* why) {
  if (why) *why = QStringLiteral("The animation window is not open.");
  return false;
}
