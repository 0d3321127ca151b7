/*
 * Shows the time as the desktop wallpaper until stopped. A one-second timer drives TClockRunner,
 * whose Render callback draws one picture for all screens, writes it to a file where the desktop
 * needs that, and sets it. Wrong arguments give 2, a failure during the start gives 1, and a
 * normal stop blanks the desktop and gives 0.
 */
#include "cli/ClockCommand.h"

#include "cli/CliArgs.h"
#include "cli/StopSources.h"
#include "common/ccAppData.h"
#include "modes/mdClock.h"
#include "online/News.h"
#include "platform/DesktopWallpaper.h"
#include "platform/Screens.h"
#include "render/rdBitmap.h"
#include "render/rdMonitorsPnl.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>
#include <cstdio>

namespace {
const char* const kUsage = "usage: korvexctl clock [--ampm] [--seconds N]   (stdin: stop)\n";
}  // namespace

int RunClockCommand(const QStringList& args) {
  QString why;
  const std::optional<TCliArgs> a = ParseCliArgs(args, {QStringLiteral("seconds")}, {QStringLiteral("ampm")}, &why);
  if (!a || !a->Words.isEmpty()) {
    if (!why.isEmpty()) std::fprintf(stderr, "korvexctl: %s\n", qPrintable(why));
    std::fputs(kUsage, stderr);
    return 2;
  }
  int seconds = 0;
  if (a->Has("seconds")) {
    bool ok = false;
    seconds = a->Value("seconds").toInt(&ok);
    if (!ok || seconds < 1) {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  // Read once, so the pictures, their monitor parts and the final blanking share one layout.
  const std::vector<TScreenInfo> screens = ReadScreens();
  const QString folder = DataFolder();
  QDir().mkpath(folder);
  const QString file = folder + QStringLiteral("KorvexWallpaper.bmp");
  const bool ampm = a->Has("ampm");
  int failures = 0;
  TClockRunner clock;
  clock.Render = [&](QTime time) {
    const QImage picture = ClockDesktop(screens, ClockText(time, ampm), MakerHomeUrl());
    QString error;
    // Where the desktop does not read the file, nothing is written and the step counts as done.
    const bool saved = !DesktopReadsWallpaperFile(DetectDesktop()) || SaveBitmapAsBmp24(picture, file);
    if (!saved || !SetDesktopWallpaper(TWallpaperTarget{file, picture, MonitorParts(screens)}, &error)) {
      // Only SetDesktopWallpaper fills error, so an empty one is reported as a failed write.
      std::fprintf(stderr, "korvexctl: %s\n", qPrintable(error.isEmpty() ? QStringLiteral("cannot write ") + file : error));
      ++failures;
    }
  };
  clock.Start();
  // Later failures are printed too, but the clock keeps running and the exit code stays 0.
  if (failures) return 1;
  SayStatus("running");
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] { clock.Tick(); });
  tick.start(1000);
  const TStopSources sources(seconds, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
  clock.Stop();
  // Stopped: the blank desktop, so no stale time stays on it.
  BlankDesktop(QStringLiteral("<Korvex>"), Qt::black, screens, folder);
  SayStatus("stopped");
  return 0;
}
