#pragma once
// Making a picture of the whole virtual desktop the desktop's wallpaper. Every desktop is told
// to span or tile it, never to scale it again: the picture already has each monitor's part in
// place. The desktop is detected at run time.

#include <QImage>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <vector>

enum TDesktopKind { dkNone, dkX11Root, dkGnome, dkCinnamon, dkMate, dkKde, dkXfce, dkWlroots, dkWindows };

TDesktopKind DetectDesktop(const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());
QString DesktopKindName(TDesktopKind kind);

struct TMonitorPart {
  QString Name;   // the output's name
  QRect Virtual;  // where the monitor is on the virtual desktop
  QRect InImage;  // its part of the picture
};

struct TWallpaperTarget {
  QString File;   // the picture on disk (24-bit BMP of the whole virtual desktop)
  QImage Image;   // the same picture in memory when the caller has it; saves reading it back
  std::vector<TMonitorPart> Monitors;
};

struct TCommand {
  QString Program;
  QStringList Args;
  bool operator==(const TCommand&) const = default;
};

// Whether that desktop reads the picture from TWallpaperTarget::File; the plain X11 root takes it
// from memory.
bool DesktopReadsWallpaperFile(TDesktopKind kind);

// False with the reason in *why when the desktop refused, or cannot show a wallpaper of ours.
bool SetDesktopWallpaper(const TWallpaperTarget& target, QString* why);
bool SetDesktopWallpaper(TDesktopKind kind, const TWallpaperTarget& target, QString* why);

// The root window's background on any X11 server, kept after we exit.
bool SetRootWindowPixmap(const QImage& picture, QString* why);

// Whether the root window still shows the picture we set last (no other tool set one since).
bool RootShowsOurPixmap();

// The picture behind the root window (its _XROOTPMAP_ID pixmap); null when none.
QImage ReadRootWindowPixmap();

// The wallpaper the desktop shows now: its file and how it is placed (the desktop's own
// words, e.g. "zoom"). A plain X11 root is saved as a PNG in `saveFolder`. Empty when the
// desktop cannot tell.
struct TShownWallpaper {
  QString File;
  QString Options;
};
TShownWallpaper ReadDesktopWallpaper(TDesktopKind kind, const QString& saveFolder);
// Files we wrote as the wallpaper: the desktop file, its alternating aliases, monitor parts.
bool IsOurWallpaperFile(const QString& file);
// Whether the desktop shows a picture of ours now (false when it cannot tell).
bool DesktopShowsOurWallpaper(TDesktopKind kind);
// Keeps the wallpaper the desktop shows now as the one from before us ("OriginalWallpaper",
// for "Restore wallpaper" and the uninstaller), unless it is ours or one is kept already: the
// first of the program and korvexctl to change the desktop finds the user's. True when one is
// kept now.
bool KeepOriginalWallpaper(const QString& saveFolder);
// Puts the kept wallpaper back, but only while the desktop shows ours (one the user chose since
// stays). On a plain X11 root the kept picture is read from its file. False with the reason
// when nothing was put back.
bool RestoreOriginalWallpaper(QString* why);

// The commands each desktop is given (they are what the backends run).
std::vector<TCommand> GsettingsCommands(TDesktopKind kind, const QString& file);
// `properties`: the output of `xfconf-query -c xfce4-desktop -l`; `monitors`: output names used
// when xfdesktop has no backdrop property yet.
std::vector<TCommand> XfceCommands(const QStringList& properties, const QStringList& monitors, const QString& file);
TCommand SwaybgCommand(const std::vector<std::pair<QString, QString>>& outputFiles);
// A Plasma desktop script that gives every desktop the file made for its screen's rectangle.
QString PlasmaScript(const std::vector<std::pair<QRect, QString>>& screenFiles);

// Desktops that know a wallpaper by its path do not reload a path they already show. The
// picture is offered under one of two alternating names (hard links, so free); the other is
// removed.
QString FreshAlias(const QString& file, QString* why);
// Each monitor's part of the picture in a file of its own, for desktops that draw one picture
// per monitor. Names alternate like FreshAlias so the desktop notices the change. Empty on
// failure, with the reason in *why.
std::vector<QString> WriteMonitorParts(const TWallpaperTarget& t, QString* why);
