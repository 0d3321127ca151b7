#include "cli/AnimateCommand.h"

#include "animation/anAnimator.h"
#include "cli/CliArgs.h"
#include "cli/StopSources.h"
#include "platform/DesktopLayerWindow.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <cstdio>

namespace {
const char* const kUsage =
    "usage: korvexctl animate FILE [--magnify none|full|PERCENT] [--delay auto|MS] [--expand] [--no-blank] [--seconds N]\n"
    "       stdin lines: pause, resume, step, stop\n";

// The frame as large as asked on the window: as it is, fitted (keeping its shape), or scaled.
QImage Magnified(const QImage& frame, const QString& magnify, QSize window) {
  if (magnify == QLatin1String("full")) return frame.scaled(window, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  bool ok = false;
  const int percent = magnify.toInt(&ok);
  if (ok && percent != 100) return frame.scaled(frame.size() * percent / 100, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  return frame;
}
}  // namespace

int RunAnimateCommand(const QStringList& args) {
  QString why;
  const std::optional<TCliArgs> a = ParseCliArgs(args, {QStringLiteral("magnify"), QStringLiteral("delay"), QStringLiteral("seconds")},
                                                 {QStringLiteral("expand"), QStringLiteral("no-blank")}, &why);
  if (!a || a->Words.size() != 1) {
    if (!why.isEmpty()) std::fprintf(stderr, "korvexctl: %s\n", qPrintable(why));
    std::fputs(kUsage, stderr);
    return 2;
  }
  const QString magnify = a->Has("magnify") ? a->Value("magnify") : QStringLiteral("none");
  bool ok = true;
  if (magnify != QLatin1String("none") && magnify != QLatin1String("full") && (magnify.toInt(&ok), !ok || magnify.toInt() < 1 || magnify.toInt() > 1000)) {
    std::fputs("korvexctl: --magnify is none, full or a percentage (1 to 1000)\n", stderr);
    return 2;
  }
  int delay = 0;
  if (a->Has("delay") && a->Value("delay") != QLatin1String("auto")) {
    delay = a->Value("delay").toInt(&ok);
    if (!ok || delay < 10 || delay > 60000) {
      std::fputs("korvexctl: --delay is auto or 10 to 60000 milliseconds\n", stderr);
      return 2;
    }
  }
  int seconds = 0;
  if (a->Has("seconds")) {
    seconds = a->Value("seconds").toInt(&ok);
    if (!ok || seconds < 1) {
      std::fputs("korvexctl: --seconds is a whole number of seconds\n", stderr);
      return 2;
    }
  }
  QScreen* primary = QGuiApplication::primaryScreen();
  if (!primary || QGuiApplication::platformName() != QLatin1String("xcb")) {
    std::fputs("korvexctl: Animated wallpapers are not available on this desktop (X11 only).\n", stderr);
    return 3;
  }
  const QRect rect = a->Has("expand") ? primary->virtualGeometry() : primary->geometry();
  TDesktopLayerWindow window;
  if (!window.Open(rect, &why)) {
    std::fprintf(stderr, "korvexctl: %s\n", qPrintable(why));
    return 3;
  }
  TAnimator animator;
  animator.FixedDelayMs = delay;
  animator.ShowFrame = [&](const QImage& frame) { window.Show(Magnified(frame, magnify, rect.size())); };
  bool stoppedClean = false;
  QObject::connect(&animator, &TAnimator::StateChanged, [&](TAnimState s) {
    SayStatus(s == asRunning ? "running" : s == asPaused ? "paused" : "stopped");
    if (s == asStopped) QCoreApplication::exit(stoppedClean ? 0 : 1);
  });
  if (!animator.Start(a->Words[0], &why)) {
    std::fprintf(stderr, "korvexctl: cannot play %s: %s\n", qPrintable(a->Words[0]), qPrintable(why));
    return 1;
  }
  auto stop = [&] {
    stoppedClean = true;
    animator.Stop();
  };
  const TStopSources sources(seconds, stop, [&](const QByteArray& command) {
    if (command == "pause") animator.Pause();
    else if (command == "resume") animator.Resume();
    else if (command == "step") animator.Step();
  });
  const int code = QCoreApplication::exec();
  window.Close();
  return code;
}
