// The desktop commands on Windows: the ones the system offers directly.
#include "platform/DesktopShell.h"

#include <QProcess>

#include <windows.h>

namespace {
const QString kNotYet = QStringLiteral("not available on Windows yet");
}

QString SetDesktopIconsVisible(bool) { return kNotYet; }
QString SetTaskbarVisible(bool visible) {
  HWND tray = FindWindowW(L"Shell_TrayWnd", nullptr);
  if (!tray) return QStringLiteral("no taskbar");
  // ShowWindow's result tells the earlier visibility, not success, so it is not checked.
  ShowWindow(tray, visible ? SW_SHOW : SW_HIDE);
  return QString();
}
QString ShowDesktop(bool) { return kNotYet; }
// The zero position and size are ignored because of the NOMOVE and NOSIZE flags, and NOACTIVATE
// leaves the focus where it is.
QString SetStayOnTop(unsigned long window, bool on) {
  const BOOL ok = SetWindowPos(reinterpret_cast<HWND>(static_cast<quintptr>(window)), on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0,
                               0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return ok ? QString() : QStringLiteral("the system refused");
}
// Empty text means the request was sent; the result of the message is not looked at.
QString MonitorsOff() {
  SendMessageW(HWND_BROADCAST, WM_SYSCOMMAND, SC_MONITORPOWER, 2);
  return QString();
}
QString StartScreenSaver() {
  SendMessageW(GetDesktopWindow(), WM_SYSCOMMAND, SC_SCREENSAVE, 0);
  return QString();
}
QString OpenDisplaySettings() {
  // Success means control.exe was started, not that the settings page opened.
  return QProcess::startDetached(QStringLiteral("control.exe"), {QStringLiteral("desk.cpl")}) ? QString()
                                                                                               : QStringLiteral("cannot start control.exe");
}
QString SetScreenSaver(int minutes, bool lock) {
  // The system takes seconds, so 10 minutes become 600. SPIF_SENDCHANGE announces each change to
  // the running programs.
  SystemParametersInfoW(SPI_SETSCREENSAVETIMEOUT, UINT(minutes * 60), nullptr, SPIF_SENDCHANGE);
  SystemParametersInfoW(SPI_SETSCREENSAVESECURE, lock ? TRUE : FALSE, nullptr, SPIF_SENDCHANGE);
  return QString();
}
