#include "cli/DesktopCommands.h"

#include "common/ccAppData.h"
#include "common/ccErrors.h"
#include "common/ccFileKinds.h"
#include "common/ccFileLock.h"
#include "common/ccIniFile.h"
#include "library/KxWallpaperListIO.h"
#include "render/rdBitmap.h"
#include "render/rdMonitorsPnl.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <optional>

namespace {
void Err(const QString& text) { std::fprintf(stderr, "korvexctl: %s\n", qPrintable(text)); }

const char* const kUsage =
    "usage: korvexctl set IMAGE [--span expand|clone|indiv] [--folder DIR]\n"
    "       korvexctl next PLAYLIST [--span expand|clone|indiv] [--folder DIR] [--wait SECONDS]\n"
    "       korvexctl render PLAYLIST|IMAGE --screens WxH+X+Y[,...] --out FILE.bmp\n"
    "                        [--span expand|clone|indiv] [--placement corner|primary]\n";

struct TOptions {
  QString Target;
  TDStyle Span = dsIndiv;
  QString Folder;
  QString Screens;
  QString Out;
  bool FromPrimary = false;
  int WaitSeconds = 30;  // for the playlist's lock
};

std::optional<TOptions> Parse(const QStringList& args) {
  TOptions o;
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    auto value = [&]() -> std::optional<QString> {
      if (i + 1 >= args.size()) return std::nullopt;
      return args[++i];
    };
    std::optional<QString> v;
    if (a == QLatin1String("--span")) {
      if (!(v = value())) return std::nullopt;
      if (*v == QLatin1String("expand")) o.Span = dsExpand;
      else if (*v == QLatin1String("clone")) o.Span = dsClone;
      else if (*v == QLatin1String("indiv")) o.Span = dsIndiv;
      else return std::nullopt;
    } else if (a == QLatin1String("--folder")) {
      if (!(v = value())) return std::nullopt;
      o.Folder = *v;
    } else if (a == QLatin1String("--screens")) {
      if (!(v = value())) return std::nullopt;
      o.Screens = *v;
    } else if (a == QLatin1String("--out")) {
      if (!(v = value())) return std::nullopt;
      o.Out = *v;
    } else if (a == QLatin1String("--wait")) {
      if (!(v = value())) return std::nullopt;
      bool ok = false;
      o.WaitSeconds = v->toInt(&ok);
      if (!ok || o.WaitSeconds < 0 || o.WaitSeconds > 3600) return std::nullopt;
    } else if (a == QLatin1String("--placement")) {
      if (!(v = value()) || (*v != QLatin1String("corner") && *v != QLatin1String("primary"))) return std::nullopt;
      o.FromPrimary = *v == QLatin1String("primary");
    } else if (a.startsWith(QLatin1String("--")) || !o.Target.isEmpty()) {
      return std::nullopt;
    } else {
      o.Target = a;
    }
  }
  if (o.Target.isEmpty()) return std::nullopt;
  return o;
}


// The monitors, the playlist and the settings of one command.
struct TSession {
  TWallpaperListIO List;
  TPlayList Playlist{List};
  TMonitorsPnlEx Panel;
  std::unique_ptr<TIniFile> Settings;

  TSession(const TOptions& o, const std::vector<TScreenInfo>& screens) {
    if (QFileInfo(IniFilePath()).isFile()) Settings = std::make_unique<TIniFile>(IniFilePath());
    List.RememberAsLast = false;
    Panel.SetPlaylist(&Playlist);
    Panel.Settings = Settings.get();
    Panel.PortraitRes = SystemFolder() + QStringLiteral("MonitPortrait.png");
    Panel.LandscapeRes = SystemFolder() + QStringLiteral("MonitLandscape.png");
    Panel.PanelSize = QSize();  // no previews without a window
    Panel.UseLegacyPlacement = o.FromPrimary;
    Panel.TranscodedPath = o.Folder.isEmpty() ? DataFolder() : QDir(o.Folder).absolutePath();
    Panel.UpdateMonitors(screens);
    Panel.SetSpanStyle(o.Span);
  }
};

int SetOrNext(const QString& command, const TOptions& o) {
  const std::vector<TScreenInfo> screens = ReadScreens();
  TSession s(o, screens);
  if (s.Panel.TotalMonitors() < 1) return 1;
  bool ok = false;
  if (command == QLatin1String("set")) {
    if (!QFileInfo(o.Target).isFile()) {
      Err(QStringLiteral("no such image: ") + o.Target);
      return 1;
    }
    ok = s.Panel.ApplyFile(QFileInfo(o.Target).absoluteFilePath());
  } else {
    // The cursor and the counters are read, moved and written under the playlist's lock.
    TFileLock lock(o.Target);
    QString busy;
    if (!lock.Acquire(o.WaitSeconds * 1000, &busy)) {
      Err(busy);
      return 1;
    }
    int cursor = 0;
    if (!QFileInfo(o.Target).isFile() || !s.List.Load(o.Target, cursor)) {
      Err(QStringLiteral("cannot load the playlist: ") + o.Target);
      return 1;
    }
    if (s.List.IsEmpty()) {
      Err(QStringLiteral("the playlist is empty: ") + o.Target);
      return 1;
    }
    s.Playlist.SetCursorPosition(qBound(0, cursor, s.List.Count() - 1));
    QString failure;
    try {
      ok = s.Panel.ApplyNextWallpaper();
    } catch (const EKorvexError& e) {
      failure = e.Message();
    }
    // Counters and the cursor move even when the desktop refused the picture, so one bad
    // item never stops the playlist.
    if (!s.List.Save(s.Playlist.CursorPosition())) {
      Err(QStringLiteral("cannot save the playlist: ") + o.Target);
      return 1;
    }
    if (!failure.isEmpty()) {
      Err(failure);
      return 1;
    }
  }
  if (!ok) {
    Err(QStringLiteral("the wallpaper was not set on this desktop (%1)").arg(DesktopKindName(DetectDesktop())));
    return 1;
  }
  std::printf("%s\n", qPrintable(s.Panel.WallpaperFileName()));
  return 0;
}

int Render(const TOptions& o) {
  QString why;
  const std::vector<TScreenInfo> screens = ParseScreensText(o.Screens, &why);
  if (screens.empty() || o.Out.isEmpty()) {
    Err(screens.empty() ? why : QStringLiteral("--out FILE.bmp is required"));
    return 2;
  }
  QTemporaryDir work;
  TOptions inWork = o;
  inWork.Folder = work.path();
  TSession s(inWork, screens);
  QImage last;
  s.Panel.SetWallpaperBroadcast = [&last](const TWallpaperTarget& t, QString*) {
    last = t.Image;
    return true;
  };
  bool ok = false;
  if (IsPlaylistFile(o.Target)) {
    int cursor = 0;
    if (!s.List.Load(o.Target, cursor) || s.List.IsEmpty()) {
      Err(QStringLiteral("cannot load the playlist or it is empty: ") + o.Target);
      return 1;
    }
    s.Playlist.SetCursorPosition(qBound(0, cursor, s.List.Count() - 1));
    ok = s.Panel.ApplyNextWallpaper();
  } else {
    ok = s.Panel.ApplyFile(QFileInfo(o.Target).absoluteFilePath());
  }
  if (!ok || last.isNull()) {
    Err(QStringLiteral("nothing was rendered from ") + o.Target);
    return 1;
  }
  if (!SaveBitmapAsBmp24(last, o.Out)) {
    Err(QStringLiteral("cannot create ") + o.Out);
    return 1;
  }
  return 0;
}
}  // namespace

bool NeedsDisplay(const QString& command) { return command == QLatin1String("set") || command == QLatin1String("next"); }

int RunDesktopCommand(const QString& command, const QStringList& args) {
  const std::optional<TOptions> o = Parse(args);
  if (!o || (command == QLatin1String("render") && o->Screens.isEmpty())) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  try {
    return command == QLatin1String("render") ? Render(*o) : SetOrNext(command, *o);
  } catch (const EKorvexError& e) {
    Err(e.Message());
    return 1;
  }
}
