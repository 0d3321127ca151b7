// The window program. A start first offers its command to a program that already runs (which
// is fast: no window system is touched); only when none runs does it become that program.

#include "app/TfrmKorvex.h"
#include "app/core/acCommandLine.h"
#include "common/ccAppData.h"
#include "common/ccFileNames.h"
#include "common/ccFolders.h"
#include "common/ccHugePages.h"
#include "common/ccIniFile.h"
#include "common/ui/cuApplication.h"
#include "common/ui/cuMessageBoxes.h"
#include "platform/InstanceChannel.h"
#include "modes/mdOverlays.h"
#include "online/News.h"
#include "modes/mdPhotoPile.h"
#include "render/rdImageServices.h"

#include <QApplication>
#include <QDir>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QTimer>
#include <csignal>
#include <cstdio>

#ifndef _WIN32
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {
#ifndef _WIN32
int gSignalPipe[2] = {-1, -1};

void OnEndSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const auto n = ::write(gSignalPipe[1], &byte, 1);
}

// Signals arrive on any thread; a socket pair turns them into an event of the main loop,
// where they end the session as logging out does.
void EndSessionOnSignals(TfrmKorvex& window) {
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, gSignalPipe) != 0) return;
  auto* notifier = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, &window);
  QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] {
    char drain[16];
    [[maybe_unused]] const auto n = ::read(gSignalPipe[0], drain, sizeof drain);
    window.EndSession();
  });
  for (int s : {SIGINT, SIGTERM, SIGHUP}) std::signal(s, OnEndSignal);
}
#endif

void Say(std::FILE* to, const QString& text) { std::fprintf(to, "%s\n", qPrintable(text)); }

// Every window, made hidden and without a display of its own, writes its texts; nothing of
// the user's (settings, playlist, running program) is touched.
int WriteTranslationFile(const TKorvexCommand& command, int argc, char* argv[]) {
  const bool offscreen = qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
  if (offscreen) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (offscreen) qunsetenv("QT_QPA_PLATFORM");
  SetStartupInProgress(true);
  FreezeIniFile(IniFilePath());
  UseRenderImageServices();
  QString error;
  bool written = false;
  {
    TfrmKorvex window(nullptr, QString());
    written = window.WriteTranslation(command.Output, command.Language, &error);
    // Its windows go without having started: that is no early shut-down to report.
    SetForcedExit(true);
  }
  if (!written) {
    Say(stderr, QStringLiteral("korvex: ") + (error.isEmpty() ? QStringLiteral("cannot write ") + command.Output : error));
    return kExitFailed;
  }
  return kExitOk;
}

// Sends the command to the running program: the exit code, or -1 when none runs.
int Deliver(const TKorvexCommand& command) {
  QString reply;
  switch (SendToInstance(InstanceMessage(command), &reply)) {
    case TSendResult::NoInstance:
      return -1;
    case TSendResult::Failed:
      Say(stderr, QStringLiteral("korvex: ") + reply);
      return kExitFailed;
    case TSendResult::Answered:
      break;
  }
  QString why;
  if (IsReplyOk(reply, &why)) return kExitOk;
  Say(stderr, QStringLiteral("korvex: ") + why);
  return kExitFailed;
}
}  // namespace

int main(int argc, char* argv[]) {
  SetAppName(QStringLiteral("Korvex Wallpaper Changer"));
  QStringList args;
  for (int i = 1; i < argc; ++i) args << FileNameFromBytes(argv[i]);  // a picture's name need not be UTF-8
  QString error;
  const std::optional<TKorvexCommand> command = ParseKorvexArgs(args, QDir::currentPath(), &error);
  if (!command) {
    Say(stderr, QStringLiteral("korvex: ") + error);
    std::fputs(qPrintable(KorvexUsage()), stderr);
    return kExitUsage;
  }
  if (command->Kind == kcHelp) {
    std::fputs(qPrintable(KorvexUsage()), stdout);
    return kExitOk;
  }
  if (command->Kind == kcVersion) {
    Say(stdout, QStringLiteral("korvex ") + ProgramVersion());
    return kExitOk;
  }
  if (command->Kind == kcWriteTranslation) return WriteTranslationFile(*command, argc, argv);
  const int delivered = Deliver(*command);
  if (delivered >= 0) return delivered;
  if (command->Kind != kcStart) {
    Say(stderr, QStringLiteral("Korvex Wallpaper is not running"));
    return kExitNotRunning;
  }

  UseHugePagesForLargeAllocations();
  QCoreApplication::setApplicationName(QStringLiteral("korvex"));
  QCoreApplication::setApplicationVersion(ProgramVersion());
  TKorvexApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  SetStartupInProgress(true);
  TQtMessageBoxes boxes;
  SetMessageBoxes(&boxes);
  // Without its pictures the program would run half blind: it refuses instead.
  if (!DirectoryExistMsg(SystemFolder())) {
    ShowErrorBox(QStringLiteral("Korvex was not properly installed!"));
    SetMessageBoxes(nullptr);
    return kExitFailed;
  }

  TInstanceServer server;
  switch (server.Listen(&error)) {
    case TInstanceServer::lsOtherInstance: {
      // Another start won the race a moment ago: it is the program now.
      SetMessageBoxes(nullptr);
      const int code = Deliver(*command);
      return code >= 0 ? code : kExitFailed;
    }
    case TInstanceServer::lsFailed:
      SetMessageBoxes(nullptr);
      Say(stderr, QStringLiteral("korvex: cannot make sure only one Korvex runs: ") + error);
      return kExitFailed;
    case TInstanceServer::lsListening:
      break;
  }

  // One instance, so one mover: what older versions kept beside the settings.
  for (const QString& left : MoveToXdgFolders()) Say(stderr, QStringLiteral("korvex: left in place (cannot move it to ") + DataFolder() + QStringLiteral("): ") + left);

  if (!command->NewsUrl.isEmpty()) SetNewsUrlForThisRun(command->NewsUrl);
  UseRenderImageServices();
  UsePhotoPileBuilder();
  UseMonitorOverlays();
  int rc = 0;
  {
    TfrmKorvex window(&server, command->File);
#ifndef _WIN32
    EndSessionOnSignals(window);
#endif
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &window, [&window](QSessionManager&) {
      window.EndSession();
    });
    if (command->QuitAfterMs >= 0) QTimer::singleShot(command->QuitAfterMs, &window, &TfrmKorvex::EndSession);
    rc = app.exec();
    window.CleanUp();
  }
  SetMessageBoxes(nullptr);
  return rc;
}
