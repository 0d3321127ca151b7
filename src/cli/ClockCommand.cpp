#include "cli/ClockCommand.h"

#include "cli/CliArgs.h"
#include "common/ccAppData.h"
#include "modes/mdClock.h"
#include "platform/DesktopWallpaper.h"
#include "platform/Screens.h"
#include "render/rdBitmap.h"
#include "render/rdMonitorsPnl.h"

#include <QCoreApplication>
#include <QDir>
#include <QSocketNotifier>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {
const char* const kUsage = "usage: korvexctl clock [--ampm] [--seconds N]   (stdin: stop)\n";
std::atomic<bool> gStop{false};
void OnStop(int) { gStop = true; }
void Say(const char* line) {
  std::printf("%s\n", line);
  std::fflush(stdout);
}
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
  const std::vector<TScreenInfo> screens = ReadScreens();
  const QString folder = DataFolder();
  QDir().mkpath(folder);
  const QString file = folder + QStringLiteral("KorvexWallpaper.bmp");
  const bool ampm = a->Has("ampm");
  int failures = 0;
  TClockRunner clock;
  clock.Render = [&](QTime time) {
    const QImage picture = ClockDesktop(screens, ClockText(time, ampm));
    QString error;
    const bool saved = !DesktopReadsWallpaperFile(DetectDesktop()) || SaveBitmapAsBmp24(picture, file);
    if (!saved || !SetDesktopWallpaper(TWallpaperTarget{file, picture, MonitorParts(screens)}, &error)) {
      std::fprintf(stderr, "korvexctl: %s\n", qPrintable(error.isEmpty() ? QStringLiteral("cannot write ") + file : error));
      ++failures;
    }
  };
  clock.Start();
  if (failures) return 1;
  Say("running");
  auto stop = [&] { QCoreApplication::exit(0); };
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] {
    if (gStop) stop();
    else clock.Tick();
  });
  tick.start(1000);
  std::signal(SIGTERM, OnStop);
  std::signal(SIGINT, OnStop);
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (gStop) stop();
  });
  poll.start(50);
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    char buffer[256];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) input.setEnabled(false);
    else if (QByteArray(buffer, qsizetype(n)).contains("stop")) stop();
  });
  if (seconds > 0) QTimer::singleShot(seconds * 1000, stop);
  QCoreApplication::exec();
  clock.Stop();
  // Stopped: the blank desktop, so no stale time stays on it.
  BlankDesktop(QStringLiteral("<Korvex>"), Qt::black, screens, folder);
  Say("stopped");
  return 0;
}
