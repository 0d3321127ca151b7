// The window program. For now it starts, sets up its message boxes and its log, and
// runs until it is told to quit (Ctrl+C, SIGTERM, or the session ending).

#include "common/ccAppData.h"
#include "common/ccHugePages.h"
#include "common/ccLog.h"
#include "common/ui/cuMessageBoxes.h"
#include "render/rdImageServices.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QSocketNotifier>
#include <QTimer>
#include <csignal>
#include <cstdio>

#ifndef _WIN32
#include <sys/socket.h>
#include <unistd.h>

namespace {
int gSignalPipe[2] = {-1, -1};

void OnQuitSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const auto n = ::write(gSignalPipe[1], &byte, 1);
}

// Signals arrive on any thread; a socket pair turns them into an event of the main loop.
void QuitOnSignals(QCoreApplication& app) {
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, gSignalPipe) != 0) return;
  auto* notifier = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, &app);
  QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
  std::signal(SIGINT, OnQuitSignal);
  std::signal(SIGTERM, OnQuitSignal);
}
}  // namespace
#endif

namespace {
// --help and --version must work without a display, so they are answered before the
// window system is touched.
bool AsksForHelpOrVersion(int argc, char* argv[]) {
  for (int i = 1; i < argc; ++i) {
    const QByteArray a(argv[i]);
    if (a == "--help" || a == "-h" || a == "-?" || a == "--version" || a == "-v") return true;
  }
  return false;
}

void SetUpParser(QCommandLineParser& parser, const QCommandLineOption& quitAfter) {
  parser.setApplicationDescription(QStringLiteral("Korvex Wallpaper: puts your pictures on the desktop."));
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addOption(quitAfter);
  parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("A playlist (.Korvex) or an image to show."),
                               QStringLiteral("[file]"));
}
}  // namespace

int main(int argc, char* argv[]) {
  RestartWithHugePages(argv);
  SetAppName(QStringLiteral("Korvex Wallpaper Changer"));
  QCoreApplication::setApplicationName(QStringLiteral("korvex"));
  QCoreApplication::setApplicationVersion(ProgramVersion());
  QCommandLineParser parser;
  const QCommandLineOption quitAfter(QStringLiteral("quit-after"), QStringLiteral("Quit after <ms> milliseconds."),
                                     QStringLiteral("ms"));
  SetUpParser(parser, quitAfter);
  if (AsksForHelpOrVersion(argc, argv)) {
    QCoreApplication app(argc, argv);
    parser.process(app);  // prints and exits
    return 0;
  }

  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  parser.process(app);

  TQtMessageBoxes boxes;
  SetMessageBoxes(&boxes);
  UseRenderImageServices();
  TRichLog log(&app, QStringLiteral("Log"));
  log.AddInfo(AppName() + ProgramVersionShort() + QStringLiteral(" started."));

#ifndef _WIN32
  QuitOnSignals(app);
#endif
  if (parser.isSet(quitAfter)) {
    bool ok = false;
    const int ms = parser.value(quitAfter).toInt(&ok);
    if (!ok || ms < 0) {
      std::fprintf(stderr, "korvex: --quit-after needs a number of milliseconds\n");
      return 2;
    }
    QTimer::singleShot(ms, &app, &QCoreApplication::quit);
  }
  const int rc = app.exec();
  SetMessageBoxes(nullptr);
  return rc;
}
