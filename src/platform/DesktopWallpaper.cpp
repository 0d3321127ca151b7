#include "platform/DesktopWallpaper.h"

#include "common/ccAppData.h"
#include "common/ccAtomicFile.h"
#include "platform/SystemStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>

#ifndef _WIN32
#include <csignal>
#include <unistd.h>
#endif

#ifdef KORVEX_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#endif

namespace {
// Whole words are compared, without case: "gnome" matches "GNOME", but "GNOME-Flashback" does not.
// A desktop with such a name is still found when its list also holds the plain word.
bool ContainsWord(const QStringList& words, std::initializer_list<const char*> names) {
  for (const QString& w : words)
    for (const char* n : names)
      if (w.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) return true;
  return false;
}

// Waits for the command to end and counts only a normal exit with code 0 as success. *output is
// written on success alone, so a caller's string keeps its value after a failure. Both pointers
// may be null.
bool Run(const TCommand& c, QString* output, QString* why) {
  if (QStandardPaths::findExecutable(c.Program).isEmpty()) {
    if (why) *why = QStringLiteral("The wallpaper cannot be set: \"%1\" is not installed.").arg(c.Program);
    return false;
  }
  QProcess p;
  p.start(c.Program, c.Args);
  // False after 15 seconds or when the program did not start. A process still running then is
  // killed as p is destroyed.
  if (!p.waitForFinished(15000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    if (why)
      *why = QStringLiteral("%1 %2 failed: %3")
                 .arg(c.Program, c.Args.join(QLatin1Char(' ')), QString::fromUtf8(p.readAllStandardError()).trimmed());
    return false;
  }
  if (output) *output = QString::fromUtf8(p.readAllStandardOutput());
  return true;
}

// Stops at the first failure; commands that ran before it stay in effect.
bool RunAll(const std::vector<TCommand>& commands, QString* why) {
  for (const TCommand& c : commands)
    if (!Run(c, nullptr, why)) return false;
  return true;
}

QString FileUri(const QString& file) { return QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toString(); }

// Of "stem-a.suffix" and "stem-b.suffix", the one to write now and the one shown before.
struct TAlternate {
  QString Next, Previous;
};
// The disk is the only memory of whose turn it is. With no "-a" file the answer is a, then b; once
// "-a" exists it is b, then a. Callers must therefore remove Previous after writing Next, or the
// names stop alternating.
TAlternate AlternateNames(const QString& stem, const QString& suffix) {
  const QString a = stem + QStringLiteral("-a.") + suffix, b = stem + QStringLiteral("-b.") + suffix;
  return QFileInfo::exists(a) ? TAlternate{b, a} : TAlternate{a, b};
}

bool SetGsettings(TDesktopKind kind, const TWallpaperTarget& t, QString* why) {
  // A new path is needed even when only the pixels changed, since setting a key to the value it
  // already has tells the desktop nothing.
  const QString alias = FreshAlias(t.File, why);
  if (alias.isEmpty()) return false;
  for (const TCommand& c : GsettingsCommands(kind, alias)) {
    QString failure;
    if (Run(c, nullptr, &failure)) continue;
    // GNOME before 42 has no dark-style picture; that is no failure.
    if (c.Args.contains(QStringLiteral("picture-uri-dark")) && failure.contains(QStringLiteral("No such key"))) continue;
    if (why) *why = failure;
    return false;
  }
  return true;
}

bool SetXfce(const TWallpaperTarget& t, QString* why) {
  QString listing;
  // The properties are listed before FreshAlias touches the disk, so a missing or failing
  // xfconf-query leaves the files as they were.
  if (!Run({QStringLiteral("xfconf-query"), {QStringLiteral("-c"), QStringLiteral("xfce4-desktop"), QStringLiteral("-l")}},
           &listing, why))
    return false;
  const QString alias = FreshAlias(t.File, why);
  if (alias.isEmpty()) return false;
  QStringList names;
  for (const TMonitorPart& m : t.Monitors) names << m.Name;
  return RunAll(XfceCommands(listing.split(QLatin1Char('\n'), Qt::SkipEmptyParts), names, alias), why);
}

QString SwaybgPidFile() {
  QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  // Our own folders only: a fixed name in the shared temporary folder can be planted.
  if (dir.isEmpty()) return DataFolder() + QStringLiteral("korvex-swaybg.pid");
  return dir + QStringLiteral("/korvex-swaybg.pid");
}

// The swaybg we started last, when it still runs (the file names a process of that name).
bool StopOurSwaybg(int graceMs) {
  QFile pidFile(SwaybgPidFile());
  if (!pidFile.open(QIODevice::ReadOnly)) return false;
  const qint64 old = pidFile.readAll().trimmed().toLongLong();
  pidFile.close();
  QFile comm(QStringLiteral("/proc/%1/comm").arg(old));
  if (old <= 0 || !comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != "swaybg") return false;
  if (graceMs > 0) QThread::msleep(graceMs);
#ifndef _WIN32
  return ::kill(pid_t(old), SIGTERM) == 0;
#else
  return false;
#endif
}

bool SetWlroots(const TWallpaperTarget& t, QString* why) {
  const std::vector<QString> files = WriteMonitorParts(t, why);
  if (files.empty()) return false;
  std::vector<std::pair<QString, QString>> outputs;
  for (size_t i = 0; i < files.size(); ++i) outputs.emplace_back(t.Monitors[i].Name, files[i]);
  const TCommand c = SwaybgCommand(outputs);
  if (QStandardPaths::findExecutable(c.Program).isEmpty()) {
    if (why) *why = QStringLiteral("The wallpaper cannot be set: swaybg is not installed.");
    return false;
  }
  qint64 pid = 0;
  if (!QProcess::startDetached(c.Program, c.Args, QString(), &pid)) {
    if (why) *why = QStringLiteral("swaybg could not be started.");
    return false;
  }
  // The new background is up before the old one goes, so the desktop never flashes empty.
  StopOurSwaybg(300);
  WriteFileAtomically(SwaybgPidFile(), QByteArray::number(pid));
  return true;
}

bool SetKde(const TWallpaperTarget& t, QString* why) {
#ifdef KORVEX_HAVE_DBUS
  const std::vector<QString> files = WriteMonitorParts(t, why);
  if (files.empty()) return false;
  std::vector<std::pair<QRect, QString>> screens;
  // Keyed by the place on the virtual desktop, not by output name, because PlasmaScript finds
  // screens by their geometry.
  for (size_t i = 0; i < files.size(); ++i) screens.emplace_back(t.Monitors[i].Virtual, files[i]);
  QDBusInterface shell(QStringLiteral("org.kde.plasmashell"), QStringLiteral("/PlasmaShell"),
                       QStringLiteral("org.kde.PlasmaShell"), QDBusConnection::sessionBus());
  if (!shell.isValid()) {
    if (why) *why = QStringLiteral("The Plasma desktop does not answer on the session bus.");
    return false;
  }
  const QDBusMessage reply = shell.call(QStringLiteral("evaluateScript"), PlasmaScript(screens));
  if (reply.type() == QDBusMessage::ErrorMessage) {
    if (why)
      *why = QStringLiteral("The Plasma desktop refused the new wallpaper: ") + reply.errorMessage() +
             QStringLiteral(" (desktop scripting may be locked by the administrator).");
    return false;
  }
  return true;
#else
  Q_UNUSED(t);
  if (why) *why = QStringLiteral("Setting the wallpaper on Plasma needs D-Bus, which this build lacks.");
  return false;
#endif
}
}  // namespace

// Cuts InImage of each monitor out of the whole picture, taken from memory if present and
// otherwise read from File. Results keep the order of Monitors. For /x/KorvexWallpaper.bmp the
// second monitor's file is /x/KorvexWallpaper-2-a.png, and on the next call
// KorvexWallpaper-2-b.png.
std::vector<QString> WriteMonitorParts(const TWallpaperTarget& t, QString* why) {
  QImage whole = t.Image.isNull() ? QImage(t.File) : t.Image;
  if (whole.isNull()) {
    if (why) *why = QStringLiteral("Cannot read ") + t.File;
    return {};
  }
  const QFileInfo fi(t.File);
  const QString base = fi.absolutePath() + QLatin1Char('/') + fi.completeBaseName();
  std::vector<QString> files;
  for (size_t i = 0; i < t.Monitors.size(); ++i) {
    const TAlternate names = AlternateNames(base + QLatin1Char('-') + QString::number(i + 1), QStringLiteral("png"));
    // Little compression: these files are read once and rewritten on every change.
    if (!whole.copy(t.Monitors[i].InImage).save(names.Next, "PNG", 90)) {
      if (why) *why = QStringLiteral("Cannot write ") + names.Next;
      return {};
    }
    // Only after a successful save, so that a failed one does not take away the picture being
    // shown.
    QFile::remove(names.Previous);
    files.push_back(names.Next);
  }
  return files;
}

TDesktopKind DetectDesktop(const QProcessEnvironment& env) {
#ifdef _WIN32
  Q_UNUSED(env);
  return dkWindows;
#else
  // The variable may hold several names, as in "ubuntu:GNOME". The order of the tests below, not
  // that of the words, decides when more than one is known.
  const QStringList words = env.value(QStringLiteral("XDG_CURRENT_DESKTOP")).split(QLatin1Char(':'), Qt::SkipEmptyParts);
  if (ContainsWord(words, {"Cinnamon", "X-Cinnamon"})) return dkCinnamon;
  if (ContainsWord(words, {"MATE"})) return dkMate;
  if (ContainsWord(words, {"GNOME", "Unity", "Budgie", "Pantheon"})) return dkGnome;
  if (ContainsWord(words, {"KDE"})) return dkKde;
  if (ContainsWord(words, {"XFCE"})) return dkXfce;
  if (ContainsWord(words, {"sway", "Hyprland", "river", "wlroots", "labwc", "Wayfire", "niri"})) return dkWlroots;
  const bool wayland = !env.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
  if (wayland && !env.value(QStringLiteral("SWAYSOCK")).isEmpty()) return dkWlroots;
  // Wayland sessions often set DISPLAY too, for XWayland, so it means a plain X11 desktop only
  // when WAYLAND_DISPLAY is empty.
  if (!env.value(QStringLiteral("DISPLAY")).isEmpty() && !wayland) return dkX11Root;
  return dkNone;
#endif
}

QString DesktopKindName(TDesktopKind kind) {
  // Without a default label, compilers can warn when a new kind is missing here.
  switch (kind) {
    case dkX11Root: return QStringLiteral("X11 root window");
    case dkGnome: return QStringLiteral("GNOME");
    case dkCinnamon: return QStringLiteral("Cinnamon");
    case dkMate: return QStringLiteral("MATE");
    case dkKde: return QStringLiteral("KDE Plasma");
    case dkXfce: return QStringLiteral("XFCE");
    case dkWlroots: return QStringLiteral("wlroots (swaybg)");
    case dkWindows: return QStringLiteral("Windows");
    case dkNone: break;
  }
  return QStringLiteral("unknown desktop");
}

// GNOME and Cinnamon take a URI, MATE a plain absolute path. Any other kind gives an empty list,
// which SetGsettings would run as a success that changes nothing; SetDesktopWallpaper sends it
// only these three.
std::vector<TCommand> GsettingsCommands(TDesktopKind kind, const QString& file) {
  const QString g = QStringLiteral("gsettings"), set = QStringLiteral("set");
  const QString options = QStringLiteral("picture-options"), spanned = QStringLiteral("spanned");
  switch (kind) {
    case dkGnome: {
      const QString s = QStringLiteral("org.gnome.desktop.background");
      return {{g, {set, s, QStringLiteral("picture-uri"), FileUri(file)}},
              {g, {set, s, QStringLiteral("picture-uri-dark"), FileUri(file)}},
              {g, {set, s, options, spanned}}};
    }
    case dkCinnamon: {
      const QString s = QStringLiteral("org.cinnamon.desktop.background");
      return {{g, {set, s, QStringLiteral("picture-uri"), FileUri(file)}}, {g, {set, s, options, spanned}}};
    }
    case dkMate: {
      const QString s = QStringLiteral("org.mate.background");
      return {{g, {set, s, QStringLiteral("picture-filename"), QFileInfo(file).absoluteFilePath()}},
              {g, {set, s, options, spanned}}};
    }
    default: return {};
  }
}

std::vector<TCommand> XfceCommands(const QStringList& properties, const QStringList& monitors, const QString& file) {
  // The part between monitor and property is optional, so both
  // /backdrop/screen0/monitor0/last-image and /backdrop/screen0/monitorDP-1/workspace0/last-image
  // match.
  static const QRegularExpression kLastImage(QStringLiteral(R"(^/backdrop/screen\d+/monitor[^/]+/(.+/)?last-image$)"));
  const QString x = QStringLiteral("xfconf-query"), c = QStringLiteral("-c"), channel = QStringLiteral("xfce4-desktop");
  QStringList targets;
  for (const QString& p : properties)
    if (kLastImage.match(p.trimmed()).hasMatch()) targets << p.trimmed();
  if (targets.isEmpty())
    for (const QString& m : monitors) targets << QStringLiteral("/backdrop/screen0/monitor%1/workspace0/last-image").arg(m);
  std::vector<TCommand> out;
  for (const QString& p : targets) {
    // Swaps the last 10 characters for the sibling property: .../workspace0/last-image gives
    // .../workspace0/image-style.
    const QString style = p.left(p.size() - int(qstrlen("last-image"))) + QStringLiteral("image-style");
    // Style 6 spans the picture over all monitors. "-n" creates what xfdesktop has not written yet.
    out.push_back({x, {c, channel, QStringLiteral("-p"), style, QStringLiteral("-n"), QStringLiteral("-t"), QStringLiteral("int"),
                       QStringLiteral("-s"), QStringLiteral("6")}});
    out.push_back({x, {c, channel, QStringLiteral("-p"), p, QStringLiteral("-n"), QStringLiteral("-t"), QStringLiteral("string"),
                       QStringLiteral("-s"), QFileInfo(file).absoluteFilePath()}});
  }
  return out;
}

// The options after each "-o" apply to that output, so the order within a group matters: "-o DP-1
// -i /x/p-1-a.png -m center". Centring does not scale, and each part already has its monitor's
// size.
TCommand SwaybgCommand(const std::vector<std::pair<QString, QString>>& outputFiles) {
  TCommand c{QStringLiteral("swaybg"), {}};
  for (const auto& [output, file] : outputFiles)
    c.Args << QStringLiteral("-o") << output << QStringLiteral("-i") << file << QStringLiteral("-m") << QStringLiteral("center");
  return c;
}

// The table maps "x,y,width,height" to a file URI, for example "1920,0,2560,1440" for a screen
// right of a 1920 wide one. The script builds the same key from screenGeometry, so the rectangles
// must match exactly; a desktop without an entry keeps its wallpaper. Backslashes are escaped
// before quotes, or those added for the quotes would be doubled. The file is the last argument
// filled in, so a percent sign in its name is not taken for a placeholder.
QString PlasmaScript(const std::vector<std::pair<QRect, QString>>& screenFiles) {
  QString table;
  for (const auto& [r, file] : screenFiles)
    table += QStringLiteral("  \"%1,%2,%3,%4\": \"%5\",\n")
                 .arg(r.x())
                 .arg(r.y())
                 .arg(r.width())
                 .arg(r.height())
                 .arg(FileUri(file).replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\"")));
  // FillMode 6 centres the picture unscaled; each file is exactly its screen's size.
  return QStringLiteral(
             "var files = {\n%1};\n"
             "var all = desktops();\n"
             "for (var i = 0; i < all.length; i++) {\n"
             "  var d = all[i];\n"
             "  var g = screenGeometry(d.screen);\n"
             "  var f = files[g.x + \",\" + g.y + \",\" + g.width + \",\" + g.height];\n"
             "  if (!f) continue;\n"
             "  d.wallpaperPlugin = \"org.kde.image\";\n"
             "  d.currentConfigGroup = [\"Wallpaper\", \"org.kde.image\", \"General\"];\n"
             "  d.writeConfig(\"Image\", f);\n"
             "  d.writeConfig(\"FillMode\", 6);\n"
             "}\n")
      .arg(table);
}

QString FreshAlias(const QString& file, QString* why) {
  const QFileInfo fi(file);
  const auto [next, previous] = AlternateNames(fi.absolutePath() + QLatin1Char('/') + fi.completeBaseName(), fi.suffix());
  // Neither link nor QFile::copy replaces an existing file, so a leftover under this name has to
  // go first.
  QFile::remove(next);
  // The wallpaper file is replaced by rename on every write, so a hard link keeps this version.
#ifndef _WIN32
  const bool linked =
      ::link(QFile::encodeName(fi.absoluteFilePath()).constData(), QFile::encodeName(next).constData()) == 0;
#else
  const bool linked = false;
#endif
  // The copy serves file systems without hard links.
  if (!linked && !QFile::copy(fi.absoluteFilePath(), next)) {
    if (why) *why = QStringLiteral("Cannot write ") + next;
    return QString();
  }
  // Leaves one alias behind, which makes the next call choose the other name: -a, then -b, then -a
  // again.
  QFile::remove(previous);
  return next;
}

bool DesktopReadsWallpaperFile(TDesktopKind kind) { return kind != dkX11Root; }

bool SetDesktopWallpaper(const TWallpaperTarget& target, QString* why) {
  return SetDesktopWallpaper(DetectDesktop(), target, why);
}

#ifndef _WIN32
bool SetDesktopWallpaper(TDesktopKind kind, const TWallpaperTarget& target, QString* why) {
  switch (kind) {
    case dkX11Root: {
      const QImage picture = target.Image.isNull() ? QImage(target.File) : target.Image;
      if (picture.isNull()) {
        if (why) *why = QStringLiteral("Cannot read ") + target.File;
        return false;
      }
      return SetRootWindowPixmap(picture, why);
    }
    case dkGnome:
    case dkCinnamon:
    case dkMate: return SetGsettings(kind, target, why);
    case dkXfce: return SetXfce(target, why);
    case dkKde: return SetKde(target, why);
    case dkWlroots: return SetWlroots(target, why);
    case dkWindows:
    case dkNone: break;
  }
  if (why) *why = QStringLiteral("Setting the wallpaper is not available on this desktop.");
  return false;
}
#endif

bool IsOurWallpaperFile(const QString& file) {
  // KorvexWallpaper.bmp, its aliases -a/-b, and the monitor parts -1-a.png …
  static const QRegularExpression kOurs(QStringLiteral(R"(^KorvexWallpaper(-\d+)?(-[ab])?\.(bmp|png)$)"),
                                        QRegularExpression::CaseInsensitiveOption);
  QString name = file;
  if (name.startsWith(QLatin1String("file://"))) name = QUrl(name).toLocalFile();
  return kOurs.match(QFileInfo(name).fileName()).hasMatch();
}

bool DesktopShowsOurWallpaper(TDesktopKind kind) {
#ifndef _WIN32
  if (kind == dkX11Root) return RootShowsOurPixmap();
#endif
  // Desktops that cannot tell what they show (swaybg ends with its starter) show ours only
  // when we set it in this session, and nobody can tell that: they count as not showing it.
  return IsOurWallpaperFile(ReadDesktopWallpaper(kind, QString()).File);
}

#ifndef _WIN32
namespace {
QString GsettingsValue(const QString& schema, const QString& key) {
  QString out;
  if (!Run({QStringLiteral("gsettings"), {QStringLiteral("get"), schema, key}}, &out, nullptr)) return QString();
  out = out.trimmed();
  if (out.size() >= 2 && out.startsWith(QLatin1Char('\'')) && out.endsWith(QLatin1Char('\''))) out = out.mid(1, out.size() - 2);
  return out;
}
}  // namespace

// Failures are not reported; the field concerned stays empty. XFCE and X11 fill File only, and
// kinds without a case here return both fields empty.
TShownWallpaper ReadDesktopWallpaper(TDesktopKind kind, const QString& saveFolder) {
  TShownWallpaper shown;
  switch (kind) {
    case dkGnome:
    case dkCinnamon: {
      const QString schema = kind == dkGnome ? QStringLiteral("org.gnome.desktop.background")
                                             : QStringLiteral("org.cinnamon.desktop.background");
      const QString uri = GsettingsValue(schema, QStringLiteral("picture-uri"));
      shown.File = uri.startsWith(QLatin1String("file://")) ? QUrl(uri).toLocalFile() : uri;
      shown.Options = GsettingsValue(schema, QStringLiteral("picture-options"));
      break;
    }
    case dkMate:
      shown.File = GsettingsValue(QStringLiteral("org.mate.background"), QStringLiteral("picture-filename"));
      shown.Options = GsettingsValue(QStringLiteral("org.mate.background"), QStringLiteral("picture-options"));
      break;
    case dkXfce: {
      QString list;
      if (!Run({QStringLiteral("xfconf-query"), {QStringLiteral("-c"), QStringLiteral("xfce4-desktop"), QStringLiteral("-l")}},
               &list, nullptr))
        break;
      // The first picture property found stands for all monitors and workspaces.
      for (const QString& property : list.split(QLatin1Char('\n')))
        if (property.endsWith(QLatin1String("/last-image"))) {
          Run({QStringLiteral("xfconf-query"), {QStringLiteral("-c"), QStringLiteral("xfce4-desktop"), QStringLiteral("-p"), property}},
              &shown.File, nullptr);
          shown.File = shown.File.trimmed();
          break;
        }
      break;
    }
    case dkX11Root: {
      const QImage root = ReadRootWindowPixmap();
      // The name is appended directly, so saveFolder must end with a separator.
      const QString file = saveFolder + QStringLiteral("OriginalWallpaper.png");
      if (!root.isNull() && root.save(file)) shown.File = file;
      break;
    }
    default:
      break;
  }
  return shown;
}
#else
TShownWallpaper ReadDesktopWallpaper(TDesktopKind, const QString&) {
  // Options joins the two registry values as style/tile; a tiled picture reads "0/1".
  const QSettings desktop(QStringLiteral("HKEY_CURRENT_USER\\Control Panel\\Desktop"), QSettings::NativeFormat);
  return {desktop.value(QStringLiteral("Wallpaper")).toString(),
          desktop.value(QStringLiteral("WallpaperStyle")).toString() + QLatin1Char('/') +
              desktop.value(QStringLiteral("TileWallpaper")).toString()};
}
#endif

bool KeepOriginalWallpaper(const QString& saveFolder) {
  const QString key = QStringLiteral("Control Panel\\Desktop");
  // Later the desktop shows ours, and a picture of the X11 root would not tell.
  if (!ReadSystemValue(key, QStringLiteral("OriginalWallpaper")).isEmpty()) return false;
  const TShownWallpaper shown = ReadDesktopWallpaper(DetectDesktop(), saveFolder);
  if (shown.File.isEmpty() || IsOurWallpaperFile(shown.File)) return false;
  return WriteSystemValue(key, QStringLiteral("OriginalWallpaper"), shown.File) &&
         WriteSystemValue(key, QStringLiteral("OriginalWallpaperOptions"), shown.Options);
}

bool RestoreOriginalWallpaper(QString* why) {
  const QString key = QStringLiteral("Control Panel\\Desktop");
  const QString file = ReadSystemValue(key, QStringLiteral("OriginalWallpaper"));
  const QString options = ReadSystemValue(key, QStringLiteral("OriginalWallpaperOptions"));
  auto fail = [why](const QString& text) {
    if (why) *why = text;
    return false;
  };
#ifndef _WIN32
  if (DetectDesktop() == dkWlroots) {
    // Ours stops; what the user's own session set shows again (nothing to keep beforehand).
    if (!StopOurSwaybg(0)) return fail(QStringLiteral("No swaybg of ours is running."));
    QFile::remove(SwaybgPidFile());
    return true;
  }
#endif
  if (file.isEmpty()) return fail(QStringLiteral("No wallpaper from before Korvex was kept."));
#ifdef _WIN32
  (void)options;
  return fail(QStringLiteral("Restoring the wallpaper is not available here."));
#else
  const TDesktopKind kind = DetectDesktop();
  if (kind != dkX11Root) {
    const TShownWallpaper shown = ReadDesktopWallpaper(kind, QString());
    if (!shown.File.isEmpty() && !IsOurWallpaperFile(shown.File))
      return fail(QStringLiteral("The desktop shows a wallpaper chosen since; it stays."));
  }
  switch (kind) {
    case dkX11Root: {
      if (!RootShowsOurPixmap()) return fail(QStringLiteral("The desktop shows a wallpaper chosen since; it stays."));
      const QImage picture(file);
      if (picture.isNull()) return fail(QStringLiteral("Cannot read the kept wallpaper: ") + file);
      return SetRootWindowPixmap(picture, why);
    }
    case dkGnome:
    case dkCinnamon:
    case dkMate: {
      const QString schema = kind == dkGnome     ? QStringLiteral("org.gnome.desktop.background")
                             : kind == dkCinnamon ? QStringLiteral("org.cinnamon.desktop.background")
                                                  : QStringLiteral("org.mate.background");
      std::vector<TCommand> commands;
      if (kind == dkMate) {
        commands.push_back({QStringLiteral("gsettings"), {QStringLiteral("set"), schema, QStringLiteral("picture-filename"), file}});
      } else {
        const QString uri = QUrl::fromLocalFile(file).toString();
        commands.push_back({QStringLiteral("gsettings"), {QStringLiteral("set"), schema, QStringLiteral("picture-uri"), uri}});
        if (kind == dkGnome)
          commands.push_back({QStringLiteral("gsettings"), {QStringLiteral("set"), schema, QStringLiteral("picture-uri-dark"), uri}});
      }
      if (!options.isEmpty())
        commands.push_back({QStringLiteral("gsettings"), {QStringLiteral("set"), schema, QStringLiteral("picture-options"), options}});
      for (const TCommand& c : commands)
        if (!Run(c, nullptr, why)) return false;
      return true;
    }
    default:
      return fail(QStringLiteral("Restoring the wallpaper is not available on this desktop."));
  }
#endif
}
