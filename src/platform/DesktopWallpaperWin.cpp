// Windows: the system call with the change broadcast, and the style values that make the
// desktop tile the picture from the virtual desktop's corner.
#include "platform/DesktopWallpaper.h"

#include <windows.h>

#include <QSettings>

bool SetWallpaperStyle(int style) {
  QSettings desk(QStringLiteral("HKEY_CURRENT_USER\\Control Panel\\Desktop"), QSettings::NativeFormat);
  desk.setValue(QStringLiteral("TileWallpaper"), style == 2 ? QStringLiteral("1") : QStringLiteral("0"));
  desk.setValue(QStringLiteral("WallpaperStyle"), style == 0 ? QStringLiteral("2") : QStringLiteral("0"));
  return desk.status() == QSettings::NoError;
}

bool SetDesktopWallpaper(TDesktopKind kind, const TWallpaperTarget& target, QString* why) {
  if (kind != dkWindows) {
    if (why) *why = QStringLiteral("Setting the wallpaper is not available on this desktop.");
    return false;
  }
  if (target.Monitors.size() > 1) SetWallpaperStyle(2);
  std::wstring file = target.File.toStdWString();
  if (!SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, file.data(), SPIF_SENDWININICHANGE)) {
    if (why) *why = QStringLiteral("Windows refused the wallpaper (error %1).").arg(GetLastError());
    return false;
  }
  return true;
}

bool SetRootWindowPixmap(const QImage&, QString* why) {
  if (why) *why = QStringLiteral("There is no X11 root window on Windows.");
  return false;
}
