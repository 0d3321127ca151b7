#include "platform/DesktopLayerWindow.h"

// The window behind the icons (the shell's WorkerW) is not built for this system yet: every
// call says so rather than pretending to draw.
struct TDesktopLayerWindow::TX {};

namespace {
bool NotOpen(QString* why) {
  if (why) *why = QStringLiteral("The animation window is not open.");
  return false;
}
}  // namespace

TDesktopLayerWindow::TDesktopLayerWindow() = default;
TDesktopLayerWindow::~TDesktopLayerWindow() = default;
bool TDesktopLayerWindow::IsOpen() const { return false; }
quint32 TDesktopLayerWindow::WindowId() const { return 0; }
bool TDesktopLayerWindow::BehindIcons() const { return false; }
QString TDesktopLayerWindow::AttachNote() const { return QString(); }
bool TDesktopLayerWindow::SharedMemory() const { return false; }
void TDesktopLayerWindow::SetMapped(bool) {}
uchar* TDesktopLayerWindow::Pixels() { return nullptr; }
int TDesktopLayerWindow::Stride() const { return 0; }
bool TDesktopLayerWindow::Visible() const { return false; }
void TDesktopLayerWindow::Close() {}
bool TDesktopLayerWindow::Open(const QRect&, QString* why, bool) {
  if (why) *why = QStringLiteral("Animated wallpapers are not available on this desktop yet.");
  return false;
}
bool TDesktopLayerWindow::Present(QString* why) { return NotOpen(why); }
bool TDesktopLayerWindow::PresentAreas(const std::vector<QRect>&, QString* why) { return NotOpen(why); }
bool TDesktopLayerWindow::Show(const QImage&, QString* why) { return NotOpen(why); }
bool TDesktopLayerWindow::Fill(QRgb, QString* why) { return NotOpen(why); }
