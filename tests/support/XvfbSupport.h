#pragma once
// A private X server per test: its own root size and monitors, read back pixel by pixel.

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

class TXvfb {
public:
  explicit TXvfb(QSize root);
  ~TXvfb();
  bool Started() const { return !FDisplay.isEmpty(); }
  QString Display() const { return FDisplay; }
  // xrandr --setmonitor NAME W/508xH/286+X+Y OUTPUT; the first removes the screen's own
  // monitor, a leading "*" makes one primary. Returns xrandr's error text, empty on success.
  QString SetMonitors(const QStringList& monitors);
  // The output's EDID property, as a driver sets it for the monitor on that output.
  bool SetOutputEdid(const QString& output, const QByteArray& edid) const;
  // The root window's pixels (what the desktop shows).
  QImage ReadRoot() const;
  // The pixmap named by a root property, 0 when none.
  quint32 RootPixmapProperty(const char* name) const;
  // Whether the X server still knows that pixmap.
  bool PixmapExists(quint32 pixmap) const;
  QProcessEnvironment Environment() const;
  // Whether some client owns the selection (a notification area owns _NET_SYSTEM_TRAY_S0).
  bool SelectionOwned(const char* selection) const;
  // What a window manager sends when the user clicks a window's close button.
  bool RequestClose(quint32 window) const;

private:
  QProcess FServer;
  QString FDisplay;
};
