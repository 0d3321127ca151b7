#pragma once
// The monitors of this session, in device pixels and virtual-desktop coordinates.

#include <QRect>
#include <QString>
#include <vector>

struct TScreenInfo {
  int Number = 0;
  QRect Bounds;    // may start left of or above the primary monitor
  QRect WorkArea;
  bool Primary = false;
  QString DeviceName;  // the output's name ("DP-1")
  QString DeviceID;    // manufacturer, model and serial from the monitor's EDID, else the output's name
  double Dpi = 96;
  bool operator==(const TScreenInfo&) const = default;
};

// The monitor's ID from its EDID texts, the same whoever read them: "maker/model/serial",
// the empty ones left out.
QString MonitorID(const QString& manufacturer, const QString& model, const QString& serial);

// Needs a QGuiApplication. The system's order; exactly one monitor is primary.
std::vector<TScreenInfo> ReadScreens();
// The bounding rectangle of all monitors.
QRect VirtualDesktopRect(const std::vector<TScreenInfo>& screens);
// "WxH+X+Y[,WxH+X+Y…]" (X and Y may be negative; a leading "*" marks the primary, else the
// first is). Empty with the reason in *why on a malformed text.
std::vector<TScreenInfo> ParseScreensText(const QString& text, QString* why);

#ifndef _WIN32
// The monitors straight from the X server's RandR monitor list, without the toolkit's window-system
// plug-in: the list, order, names and EDID identities ReadScreens gives under X11, for commands
// that only need the monitors and the root window. Empty when display (empty: $DISPLAY) cannot be
// reached or offers no RandR monitors; the caller then asks the toolkit.
std::vector<TScreenInfo> ReadScreensX11(const char* display = nullptr);
// True when nothing in the environment asks the toolkit to scale or choose another window system,
// so ReadScreensX11 stands for ReadScreens.
bool X11ScreensStandForToolkit();
#endif
