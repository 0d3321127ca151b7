/*
 * Carries out the desktop commands set, next and render, from the command line to an exit code: 0
 * for success, 1 for a failure, 2 for bad usage. RunDesktopCommand turns the words into a
 * TOptions, installs the run's clock and random numbers, then goes to SetOrNext or Render. Both
 * build a TSession, which ties monitors, playlist and settings together, and ApplyMode makes the
 * change for a playlist. next works under the playlist's lock and saves the moved cursor; render
 * catches the finished picture in memory and writes it to a file.
 */
#include "cli/DesktopCommands.h"

#include "cli/CliArgs.h"
#include "cli/SunCommand.h"

#include "common/ccAppData.h"
#include "common/ccErrors.h"
#include "common/ccFileKinds.h"
#include "common/ccFileLock.h"
#include "common/ccIniFile.h"
#include "library/KxWallpaperListIO.h"
#include "modes/mdDayNight.h"
#include "modes/mdPhotoPile.h"
#include "render/rdBitmap.h"
#include "render/rdMonitorsPnl.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsView.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <vector>

namespace {
void Err(const QString& text) { std::fprintf(stderr, "korvexctl: %s\n", qPrintable(text)); }

const char* const kUsage =
    "usage: korvexctl set IMAGE [--span expand|clone|indiv] [--folder DIR] [--setting SECTION/KEY=VALUE]...\n"
    "       korvexctl next PLAYLIST [--mode daynight|timed|pile] [--span expand|clone|indiv] [--folder DIR]\n"
    "                      [--wait SECONDS] [RUN OPTIONS]\n"
    "       korvexctl render PLAYLIST|IMAGE --screens WxH+X+Y[,...] --out FILE.bmp [--mode daynight|timed|pile]\n"
    "                        [--span expand|clone|indiv] [--placement corner|primary] [RUN OPTIONS]\n"
    "RUN OPTIONS, for this run only:\n"
    "  --at YYYY-MM-DDTHH:MM[:SS]   the local time the modes go by\n"
    "  --location LAT,LON           follow the sun of that place (day/night)\n"
    "  --seed N                     every random choice fixed: the same seed gives the same picture\n"
    "  --setting SECTION/KEY=VALUE  a setting, never saved (@Monitor/KEY: every monitor)\n";

enum TRunMode { rmSlideShow, rmDayNight, rmTimed, rmPile };

// One --setting of the command line. ParseSetting makes it and TRunSettings writes it, either in a
// named section or, for @Monitor, in the section of each monitor.
struct TSettingOverride {
  QString Section;  // as the key table names it
  QString Key, Value;
  bool EveryMonitor() const { return Section == QLatin1String("@Monitor"); }
};

// The parsed command line; the initial values are what a run without options uses. The optional
// fields keep "not given" apart from a real value, so --seed 0 still fixes the random choices.
struct TOptions {
  QString Target;
  TDStyle Span = dsIndiv;
  QString Folder;
  QString Screens;
  QString Out;
  bool FromPrimary = false;
  int WaitSeconds = 30;  // for the playlist's lock
  TRunMode Mode = rmSlideShow;
  std::optional<QDateTime> At;
  std::optional<TGeoLocation> Location;
  std::optional<quint64> Seed;
  std::vector<TSettingOverride> Settings;
};

std::optional<TSettingOverride> ParseSetting(const QString& text, QString* why) {
  // Both searches take the first match, so a value may hold further signs: A/B=c=d gives section
  // A, key B and value c=d. A missing sign gives -1, which the test below refuses, as it does an
  // empty section or key. An empty value gets through to CheckSettingValue.
  const int slash = int(text.indexOf(QLatin1Char('/'))), equals = int(text.indexOf(QLatin1Char('=')));
  if (slash <= 0 || equals <= slash + 1) {
    *why = QStringLiteral("--setting wants SECTION/KEY=VALUE: ") + text;
    return std::nullopt;
  }
  TSettingOverride o{text.left(slash), text.mid(slash + 1, equals - slash - 1), text.mid(equals + 1)};
  const TSettingKey* key = FindSettingKey(o.Section, o.Key);
  if (!key) {
    *why = QStringLiteral("no such setting: ") + o.Section + QLatin1Char('/') + o.Key;
    return std::nullopt;
  }
  if (const QString bad = CheckSettingValue(*key, o.Value); !bad.isEmpty()) {
    *why = bad;
    return std::nullopt;
  }
  // The table's spelling replaces the user's, because EveryMonitor() compares the section exactly
  // and the key is written to the file as it stands here.
  o.Section = QString::fromLatin1(key->Section);
  o.Key = QString::fromLatin1(key->Key);
  return o;
}

// Returns nothing on bad input, with the reason in *why. The short form "return *why = text,
// std::nullopt" sets the reason first and then returns the empty result.
std::optional<TOptions> Parse(const QString& command, const QStringList& args, QString* why) {
  static const QSet<QString> kValued = {QStringLiteral("span"),    QStringLiteral("folder"),   QStringLiteral("screens"),
                                        QStringLiteral("out"),     QStringLiteral("wait"),     QStringLiteral("placement"),
                                        QStringLiteral("mode"),    QStringLiteral("at"),       QStringLiteral("location"),
                                        QStringLiteral("seed"),    QStringLiteral("setting")};
  const std::optional<TCliArgs> a = ParseCliArgs(args, kValued, {}, why);
  if (!a) return std::nullopt;
  if (a->Words.size() != 1) {
    *why = a->Words.isEmpty() ? QStringLiteral("what to show is missing") : QStringLiteral("one picture or playlist only");
    return std::nullopt;
  }
  TOptions o;
  o.Target = a->Words.first();
  if (a->Has("span")) {
    const QString v = a->Value("span");
    if (v == QLatin1String("expand")) o.Span = dsExpand;
    else if (v == QLatin1String("clone")) o.Span = dsClone;
    else if (v == QLatin1String("indiv")) o.Span = dsIndiv;
    else return *why = QStringLiteral("--span is expand, clone or indiv"), std::nullopt;
  }
  o.Folder = a->Value("folder");
  o.Screens = a->Value("screens");
  o.Out = a->Value("out");
  if (a->Has("wait")) {
    bool ok = false;
    o.WaitSeconds = a->Value("wait").toInt(&ok);
    // The upper limit also keeps the later change to milliseconds within an int: 3600 becomes
    // 3,600,000.
    if (!ok || o.WaitSeconds < 0 || o.WaitSeconds > 3600) return *why = QStringLiteral("--wait is 0 to 3600 seconds"), std::nullopt;
  }
  if (a->Has("placement")) {
    const QString v = a->Value("placement");
    if (v != QLatin1String("corner") && v != QLatin1String("primary"))
      return *why = QStringLiteral("--placement is corner or primary"), std::nullopt;
    o.FromPrimary = v == QLatin1String("primary");
  }
  if (a->Has("mode")) {
    const QString v = a->Value("mode");
    if (command == QLatin1String("set")) return *why = QStringLiteral("set shows one picture; --mode is for next and render"), std::nullopt;
    if (v == QLatin1String("daynight")) o.Mode = rmDayNight;
    else if (v == QLatin1String("timed")) o.Mode = rmTimed;
    else if (v == QLatin1String("pile")) o.Mode = rmPile;
    else return *why = QStringLiteral("--mode is daynight, timed or pile"), std::nullopt;
  }
  if (a->Has("at")) {
    const QString v = a->Value("at");
    // The longer form is tried first. 2024-06-01T08:30 fails it and is then read by the shorter
    // one, with the seconds at 0.
    QDateTime at = QDateTime::fromString(v, QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    if (!at.isValid()) at = QDateTime::fromString(v, QStringLiteral("yyyy-MM-ddTHH:mm"));
    if (!at.isValid()) return *why = QStringLiteral("--at wants YYYY-MM-DDTHH:MM[:SS]"), std::nullopt;
    o.At = at;
  }
  if (a->Has("location")) {
    o.Location = ParseLocation(a->Value("location"));
    if (!o.Location) return *why = QStringLiteral("--location wants LAT,LON in degrees (north and east positive)"), std::nullopt;
  }
  if (a->Has("seed")) {
    bool ok = false;
    o.Seed = a->Value("seed").toULongLong(&ok);
    if (!ok) return *why = QStringLiteral("--seed wants a whole number"), std::nullopt;
  }
  // The order of the command line is kept, so when a key is given twice the later value is written
  // last and wins.
  for (const QString& text : a->Values("setting")) {
    const std::optional<TSettingOverride> setting = ParseSetting(text, why);
    if (!setting) return std::nullopt;
    o.Settings.push_back(*setting);
  }
  if (command == QLatin1String("render") && o.Screens.isEmpty()) return *why = QStringLiteral("--screens is required"), std::nullopt;
  return o;
}

// The clock and the random numbers of this run.
void UseRunEnvironment(const TOptions& o) {
  // The moment is copied into the function and does not advance: every call in this run gives the
  // same time.
  if (o.At) LibraryEnv().Now = [at = *o.At] { return at; };
  if (o.Seed) {
    // The engine is shared, so copies of the function go on with one sequence instead of each
    // starting it again. The remainder brings a number into 0 to n-1, for example 17 with n = 5
    // gives 2; n must not be 0.
    auto engine = std::make_shared<std::mt19937_64>(*o.Seed);
    LibraryEnv().Random = [engine](quint32 n) { return quint32((*engine)() % n); };
  }
}

// The settings this run reads: the user's file, or a copy of it with the run's settings in.
class TRunSettings {
public:
  // Without overrides the path is the user's own file, which may not exist. With them everything
  // is written to a copy in a temporary folder, which is how the run's settings stay out of the
  // user's file.
  explicit TRunSettings(const TOptions& o) : FOverrides(o.Settings) {
    if (FOverrides.empty()) {
      FPath = IniFilePath();
      return;
    }
    FPath = FCopy.filePath(QStringLiteral("settings.ini"));
    if (QFileInfo(IniFilePath()).isFile() && !QFile::copy(IniFilePath(), FPath))
      throw EKorvexError(QStringLiteral("cannot copy the settings to ") + FPath);
    // A user without a settings file has nothing to copy. An empty file is made then, since
    // TSession opens settings only where a file exists.
    if (!QFileInfo(FPath).isFile()) {
      QFile empty(FPath);
      if (!empty.open(QIODevice::WriteOnly)) throw EKorvexError(QStringLiteral("cannot create ") + FPath);
    }
    // This object is gone before TSession opens the same path. The @Monitor entries are passed
    // over here because their section is a monitor's ID, which ApplyToMonitors learns from the
    // panel.
    TIniFile ini(FPath);
    for (const TSettingOverride& s : FOverrides)
      if (!s.EveryMonitor()) ini.WriteString(SettingsSectionName(qPrintable(s.Section)), s.Key, s.Value);
  }
  const QString& Path() const { return FPath; }
  // Monitors are known only once the panel has them: their sections get the run's keys then.
  void ApplyToMonitors(TMonitorsPnl& panel, TIniFile* ini) const {
    if (!ini) return;
    bool any = false;
    for (const TSettingOverride& s : FOverrides)
      if (s.EveryMonitor())
        for (int i = 0; i < panel.FrameCount(); ++i) {
          ini->WriteString(panel.Frame(i)->ID, s.Key, s.Value);
          any = true;
        }
    // The frames are loaded again only after all keys are written, so each sees the complete set.
    // Two overrides on three monitors make six writes and then three loads.
    if (any)
      for (int i = 0; i < panel.FrameCount(); ++i) panel.Frame(i)->Load(*ini);
  }

private:
  std::vector<TSettingOverride> FOverrides;
  // Removes its folder when destroyed, so Path() of a run with overrides is good only while this
  // object lives.
  QTemporaryDir FCopy;
  QString FPath;
};

// The monitors, the playlist and the settings of one command.
struct TSession {
  // Declared first and so destroyed last: the temporary folder outlives the Settings object that
  // has a file open in it.
  TRunSettings RunSettings;
  TWallpaperListIO List;
  // Refers to List, which must therefore be declared above it. Panel in turn holds the addresses
  // of Playlist and of the Settings object, so a session has to stay where it was built.
  TPlayList Playlist{List};
  TMonitorsPnlEx Panel;
  std::unique_ptr<TIniFile> Settings;

  // The panel gets its playlist, settings and folders before UpdateMonitors gives it the screens.
  // The @Monitor keys come last because they are written under the IDs of the frames that then
  // exist.
  TSession(const TOptions& o, const std::vector<TScreenInfo>& screens) : RunSettings(o) {
    // Stays null when the user has no settings file and the run brings no overrides.
    if (QFileInfo(RunSettings.Path()).isFile()) Settings = std::make_unique<TIniFile>(RunSettings.Path());
    List.RememberAsLast = false;
    Panel.SetPlaylist(&Playlist);
    Panel.Settings = Settings.get();
    Panel.PortraitRes = SystemFolder() + QStringLiteral("MonitPortrait.png");
    Panel.LandscapeRes = SystemFolder() + QStringLiteral("MonitLandscape.png");
    Panel.PanelSize = QSize();  // no previews without a window
    Panel.UseLegacyPlacement = o.FromPrimary;
    // Render puts its own temporary folder in o.Folder, so its working files do not land in the
    // data folder.
    Panel.TranscodedPath = o.Folder.isEmpty() ? DataFolder() : QDir(o.Folder).absolutePath();
    Panel.UpdateMonitors(screens);
    Panel.SetSpanStyle(o.Span);
    RunSettings.ApplyToMonitors(Panel, Settings.get());
  }
  TAppSettingsView View() const { return TAppSettingsView(RunSettings.Path()); }
};

// A download that failed on the way is the likely reason.
QString NothingShown(const TWallpaperList& list) {
  // SetOrNext recognises this failure by its opening words. Whoever changes them must change the
  // test there too, or the line naming the desktop is lost.
  return QStringLiteral("nothing was shown") +
         (list.LastFailedDownload.isEmpty() ? QString() : QStringLiteral(": cannot download ") + list.LastFailedDownload);
}

// The mode's change on the session's monitors. On success, one line per visible monitor: the
// item it shows, or the pile's photo count. Empty on failure, with the reason in *failure
// (empty when the log has said it).
QStringList ApplyMode(TSession& s, const TOptions& o, QString* failure) {
  TPlayList& playlist = s.Playlist;
  const QDateTime now = LibraryEnv().CurrentTime();
  // Filled in by day/night and timed only. In the slide show the panel picks the items itself, and
  // the pile returns from its own case.
  PWallpaper chosen = nullptr;
  switch (o.Mode) {
    case rmSlideShow:
      if (!s.Panel.ApplyNextWallpaper()) return *failure = NothingShown(s.List), QStringList();
      break;
    case rmDayNight: {
      TDayNightSettings settings = DayNightSettingsFrom(s.View());
      // A place on the command line turns sun following on, whatever the settings say. Only this
      // local copy is changed.
      if (o.Location) {
        settings.FollowSun = true;
        settings.Location = *o.Location;
      }
      chosen = playlist.DayNightWallpaper(IsNight(now, settings));
      break;
    }
    case rmTimed:
      // Has to be set before the next line, which makes the choice.
      s.List.IgnoreMinute = s.View().Bool("frmPlstModifiers", "chkTimedIgnoreMin");
      chosen = playlist.NextTimedWallpaper(now.time());
      break;
    case rmPile: {
      // The pile is given the file at the playlist's cursor, or an empty name when there is no
      // current item.
      PWallpaper cursor = playlist.CurrentWallpaper();
      const TPileApply apply = ApplyPileSettings(PileSettingsFrom(s.Settings.get()), cursor ? cursor->LocalFile : QString(), false);
      s.Panel.PileParams = apply.Params;
      if (!s.Panel.ApplyPhotoPile()) return *failure = QString(), QStringList();
      QStringList lines;
      for (int i = 0; i < s.Panel.FrameCount(); ++i)
        if (s.Panel.IsVisible(*s.Panel.Frame(i))) lines << QStringLiteral("%1 photos").arg(s.Panel.Frame(i)->PileCount);
      return lines;
    }
  }
  if (o.Mode != rmSlideShow) {
    if (!chosen) return *failure = QString(), QStringList();  // the list has logged why
    // Only the expand style spreads the item over the monitors as one picture; clone and indiv
    // both give it to each monitor.
    const bool set = s.Panel.SpanStyle() == dsExpand ? s.Panel.ExpandWallpaper(chosen) : s.Panel.ApplyWallpaperToAllMonitors(chosen);
    if (!set) return *failure = NothingShown(s.List), QStringList();
  }
  QStringList lines;
  for (int i = 0; i < s.Panel.FrameCount(); ++i) {
    const TMonFrame& f = *s.Panel.Frame(i);
    // A visible monitor without an item still adds an empty line. The lines thus match the visible
    // monitors, and the callers, who take an empty list for a failure, are not misled.
    if (s.Panel.IsVisible(f)) lines << (f.Wallpaper ? f.Wallpaper->LocalFile : QString());
  }
  return lines;
}

// The playlist's items; false (said on stderr) when it cannot be read or is empty.
bool LoadPlaylist(TSession& s, const QString& file) {
  int cursor = 0;
  if (!QFileInfo(file).isFile() || !s.List.Load(file, cursor)) {
    Err(QStringLiteral("cannot load the playlist: ") + file);
    return false;
  }
  if (s.List.IsEmpty()) {
    Err(QStringLiteral("the playlist is empty: ") + file);
    return false;
  }
  // The saved cursor may lie beyond a list that has become shorter: 12 with five items becomes 4.
  // The test for an empty list must come first, as Count() - 1 would be -1 there.
  s.Playlist.SetCursorPosition(qBound(0, cursor, s.List.Count() - 1));
  return true;
}

void PrintLines(const QStringList& lines) {
  for (const QString& line : lines) std::printf("%s\n", qPrintable(line));
}

int SetOrNext(const QString& command, const TOptions& o, const std::vector<TScreenInfo>& monitors) {
  const std::vector<TScreenInfo> screens = monitors.empty() ? ReadScreens() : monitors;
  TSession s(o, screens);
  if (s.Panel.TotalMonitors() < 1) return 1;
  // Before our first change of this desktop: what it showed, for "Restore wallpaper" and the
  // uninstaller.
  if (QDir().mkpath(DataFolder())) KeepOriginalWallpaper(DataFolder());
  if (command == QLatin1String("set")) {
    // set reads no playlist, so it finishes before the lock and never waits.
    if (!QFileInfo(o.Target).isFile()) {
      Err(QStringLiteral("no such image: ") + o.Target);
      return 1;
    }
    if (!s.Panel.ApplyFile(QFileInfo(o.Target).absoluteFilePath())) {
      Err(QStringLiteral("the wallpaper was not set on this desktop (%1)").arg(DesktopKindName(DetectDesktop())));
      return 1;
    }
    std::printf("%s\n", qPrintable(s.Panel.WallpaperFileName()));
    return 0;
  }
  // The cursor and the counters are read, moved and written under the playlist's lock.
  TFileLock lock(o.Target);
  QString busy;
  // Waits in milliseconds, 30000 by default. The lock object lives to the end of the function, so
  // the loading, the change and the saving all happen under it.
  if (!lock.Acquire(o.WaitSeconds * 1000, &busy)) {
    Err(busy);
    return 1;
  }
  if (!LoadPlaylist(s, o.Target)) return 1;
  QString failure;
  QStringList lines;
  // Caught here and not left to RunDesktopCommand, because the save below must still run after a
  // failed change.
  try {
    lines = ApplyMode(s, o, &failure);
  } catch (const EKorvexError& e) {
    failure = e.Message();
  }
  // Counters and the cursor move even when the desktop refused the picture, so one bad
  // item never stops the playlist.
  if (!s.List.Save(s.Playlist.CursorPosition())) {
    Err(QStringLiteral("cannot save the playlist: ") + o.Target);
    return 1;
  }
  if (lines.isEmpty()) {
    // An empty reason means that the log has already told it, so nothing more is printed.
    if (!failure.isEmpty()) Err(failure);
    if (failure.startsWith(QLatin1String("nothing was shown")))
      Err(QStringLiteral("the wallpaper was not set on this desktop (%1)").arg(DesktopKindName(DetectDesktop())));
    return 1;
  }
  // The slide show prints the wallpaper file the panel made; the other modes print one line per
  // visible monitor.
  if (o.Mode == rmSlideShow) std::printf("%s\n", qPrintable(s.Panel.WallpaperFileName()));
  else PrintLines(lines);
  return 0;
}

// Goes through the same panel code as next, but for the screens described in --screens and without
// touching the desktop.
int Render(const TOptions& o) {
  QString why;
  const std::vector<TScreenInfo> screens = ParseScreensText(o.Screens, &why);
  if (screens.empty() || o.Out.isEmpty()) {
    Err(screens.empty() ? why : QStringLiteral("--out FILE.bmp is required"));
    return 2;
  }
  // Declared before the session, so the folder is removed only after the panel is gone.
  QTemporaryDir work;
  TOptions inWork = o;
  inWork.Folder = work.path();
  TSession s(inWork, screens);
  QImage last;
  // Stands in for the step that would set the desktop's wallpaper. Answering true tells the panel
  // that it worked; if it is called more than once, the last picture counts.
  s.Panel.SetWallpaperBroadcast = [&last](const TWallpaperTarget& t, QString*) {
    last = t.Image;
    return true;
  };
  QStringList lines;
  QString failure;
  if (IsPlaylistFile(o.Target)) {
    // No lock is taken and nothing is saved on this path, so the cursor moves only in memory and
    // is dropped with the session.
    if (!LoadPlaylist(s, o.Target)) return 1;
    lines = ApplyMode(s, o, &failure);
  } else if (o.Mode != rmSlideShow) {
    Err(QStringLiteral("--mode needs a playlist"));
    return 2;
  } else if (s.Panel.ApplyFile(QFileInfo(o.Target).absoluteFilePath())) {
    // For a single picture this line only marks success for the test below; it is not printed.
    lines << o.Target;
  }
  if (lines.isEmpty() || last.isNull()) {
    Err(failure.isEmpty() ? QStringLiteral("nothing was rendered from ") + o.Target : failure);
    return 1;
  }
  if (!SaveBitmapAsBmp24(last, o.Out)) {
    Err(QStringLiteral("cannot create ") + o.Out);
    return 1;
  }
  if (o.Mode != rmSlideShow) PrintLines(lines);
  return 0;
}
}  // namespace

// render is left out because its screens come from the command line.
bool NeedsDisplay(const QString& command) { return command == QLatin1String("set") || command == QLatin1String("next"); }

int RunDesktopCommand(const QString& command, const QStringList& args, const std::vector<TScreenInfo>& monitors) {
  QString why;
  const std::optional<TOptions> o = Parse(command, args, &why);
  if (!o) {
    if (!why.isEmpty()) Err(why);
    std::fputs(kUsage, stderr);
    return 2;
  }
  // Done before a session exists, so that all choices of the run go by the given time and seed.
  UseRunEnvironment(*o);
  try {
    return command == QLatin1String("render") ? Render(*o) : SetOrNext(command, *o, monitors);
  } catch (const EKorvexError& e) {
    Err(e.Message());
    return 1;
  }
}
