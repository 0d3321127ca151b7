/*
 * Runs the animate command from its arguments to its exit code. Options are checked first, then
 * the desktop, and only then is the drawing form attached and handed to either the falling letters
 * or the video animator. Both then sit in the Qt event loop until a stop source or the animator
 * ends it. Progress goes out through SayStatus and errors to stderr; the result is 0 after a
 * requested stop, 1 when playing fails or ends by itself, 2 for wrong arguments and 3 when the
 * desktop cannot show it.
 */
#include "cli/AnimateCommand.h"

#include "animation/anVideoAnimator.h"
#include "cli/CliArgs.h"
#include "cli/StopSources.h"
#include "common/ccAppData.h"
#include "modes/mdMatrix.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>

namespace {
const char* const kUsage =
    "usage: korvexctl animate FILE [--magnify none|full|PERCENT] [--delay auto|MS] [--expand] [--no-blank] [--seconds N]\n"
    "       korvexctl animate --matrix [--seconds N]\n"
    "       GIF or video; --magnify PERCENT draws it that much larger (20: 120 %); stdin lines: pause, resume, step, stop\n";
// The falling letters until stopped; the last picture stays.
int RunMatrixAnimation(TDrawingForm& form, int seconds) {
  QImage dark, light;
  LoadMatrixStrips(SystemFolder(), &dark, &light);
  TMatrixAnimation matrix;
  if (!matrix.StartAnimation(dark, light, &form)) {
    std::fputs("korvexctl: the falling letters have no glyph strips (MatrixDark.png, MatrixLight.png)\n", stderr);
    return 1;
  }
  SayStatus("running");
  // Must stay alive as long as the event loop runs. Here a stop only has to leave the loop, as no
  // animator status needs awaiting.
  const TStopSources sources(seconds, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
  SayStatus("stopped");
  return 0;
}
}  // namespace

int RunAnimateCommand(const QStringList& args) {
  QString why;
  const std::optional<TCliArgs> a = ParseCliArgs(args, {QStringLiteral("magnify"), QStringLiteral("delay"), QStringLiteral("seconds")},
                                                 {QStringLiteral("expand"), QStringLiteral("no-blank"), QStringLiteral("matrix")}, &why);
  const bool matrix = a && a->Has("matrix");
  // The matrix takes no file and the other form exactly one. When only the word count is wrong,
  // why is empty and the usage text stands alone.
  if (!a || a->Words.size() != (matrix ? 0 : 1)) {
    if (!why.isEmpty()) std::fprintf(stderr, "korvexctl: %s\n", qPrintable(why));
    std::fputs(kUsage, stderr);
    return 2;
  }
  TVideoAnimator animator;
  const QString magnify = a->Has("magnify") ? a->Value("magnify") : QStringLiteral("none");
  bool ok = true;
  if (magnify == QLatin1String("none")) {
    animator.MagnifType = mgNone;
  } else if (magnify == QLatin1String("full")) {
    animator.MagnifType = mgFullScreen;
  } else {
    animator.MagnifType = mgPercent;
    // Anything but none and full is read as a number, so "20" passes while "20%" and "big" fail
    // the conversion.
    animator.MagnifValue = magnify.toInt(&ok);
    if (!ok || animator.MagnifValue < 1 || animator.MagnifValue > 1000) {
      std::fputs("korvexctl: --magnify is none, full or a percentage (1 to 1000)\n", stderr);
      return 2;
    }
  }
  // Without the option, or with "auto", the animator keeps its own default delay type.
  if (a->Has("delay") && a->Value("delay") != QLatin1String("auto")) {
    animator.FrameDelayType = fdUser;
    animator.UserFrameDelay = a->Value("delay").toInt(&ok);
    if (!ok || animator.UserFrameDelay < 10 || animator.UserFrameDelay > 60000) {
      std::fputs("korvexctl: --delay is auto or 10 to 60000 milliseconds\n", stderr);
      return 2;
    }
  }
  animator.BlankDesktop = !a->Has("no-blank");
  int seconds = 0;
  if (a->Has("seconds")) {
    seconds = a->Value("seconds").toInt(&ok);
    if (!ok || seconds < 1) {
      std::fputs("korvexctl: --seconds is a whole number of seconds\n", stderr);
      return 2;
    }
  }
  // Comes after the argument checks, so wrong usage is reported as such on every desktop.
  if (!QGuiApplication::primaryScreen() || QGuiApplication::platformName() != QLatin1String("xcb")) {
    std::fputs("korvexctl: Animated wallpapers are not available on this desktop (X11 only).\n", stderr);
    return 3;
  }
  TDrawingForm form;
  form.ExpandOnAllMon = a->Has("expand");
  if (!form.AttachToDesktop(&why)) {
    std::fprintf(stderr, "korvexctl: %s\n", qPrintable(why));
    // A failed attach ends the command only when there is no window at all; otherwise the reason
    // is printed and the animation goes on in the window that exists.
    if (!form.Exists()) return 3;
  }
  if (matrix) return RunMatrixAnimation(form, seconds);
  if (!animator.OpenFile(a->Words[0], &form, &why)) {
    std::fprintf(stderr, "korvexctl: cannot play %s: %s\n", qPrintable(a->Words[0]), qPrintable(why));
    return 1;
  }
  if (!animator.Start(&why)) {
    std::fprintf(stderr, "korvexctl: cannot play %s: %s\n", qPrintable(a->Words[0]), qPrintable(why));
    return 1;
  }
  SayStatus("running");
  // Tells a requested stop from one the animator came to by itself, which is reported with
  // LastError and exit code 1.
  bool stoppedClean = false;
  // Connected after Start, so the "running" line above is not doubled by a status change during
  // the start. This handler, not the stop function, leaves the event loop.
  QObject::connect(&animator, &TVideoAnimator::StatusChanged, [&](TAnimationStatus s) {
    SayStatus(s == asRunning ? "running" : s == asPaused ? "paused" : "stopped");
    if (s == asStopped) {
      if (!stoppedClean) std::fprintf(stderr, "korvexctl: %s\n", qPrintable(animator.LastError()));
      QCoreApplication::exit(stoppedClean ? 0 : 1);
    }
  });
  auto stop = [&] {
    // Set before Stop, because a status signal sent from within Stop runs the handler at once, and
    // it would see a failure.
    stoppedClean = true;
    animator.Stop();
  };
  const TStopSources sources(seconds, stop, [&](const QByteArray& command) {
    if (command == "pause") animator.SetPaused(true);
    else if (command == "resume") animator.Resume();
    else if (command == "step" && animator.Paused()) animator.DrawNextFrame();
  });
  const int code = QCoreApplication::exec();
  // Closed while the form still exists: form is declared after animator, so it is destroyed first.
  animator.Close();
  return code;
}
