// korvex-uninstall: removes an installation of Korvex Wallpaper, the user's data folder (to
// the trash) and what points at the program, and leaves a confirmation on the desktop.
// With --yes it runs without questions (boxes to stderr, the log to stdout).

#include "common/ccAppData.h"
#include "common/ccLog.h"
#include "common/ccMessages.h"
#include "platform/InstanceChannel.h"
#include "platform/SystemStore.h"
#include "common/ui/cuMessageBoxes.h"
#include "uninstaller/TfrmMain.h"
#include "uninstaller/unUninstall.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <cstdio>
#include <memory>

namespace {
const char* const kUsage = "usage: korvex-uninstall [--yes] [--folder DIR] [uninstall]\n";
}  // namespace

int main(int argc, char* argv[]) {
  // The window needs a display; --yes needs none.
  bool yes = false;
  for (int i = 1; i < argc; ++i) yes = yes || qstrcmp(argv[i], "--yes") == 0;
  std::unique_ptr<QCoreApplication> app;
  if (yes) app = std::make_unique<QCoreApplication>(argc, argv);
  else app = std::make_unique<QApplication>(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Uninstaller"));
  SetAppName(QStringLiteral("Korvex Wallpaper Changer"));
  QString folder;
  const QStringList args = QCoreApplication::arguments().mid(1);
  for (int i = 0; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--yes")) continue;
    else if (args[i] == QLatin1String("--folder") && i + 1 < args.size()) folder = args[++i];
    else if (args[i] == QLatin1String("uninstall")) continue;
    else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  const QString ourKey = QStringLiteral("Software\\ZenloDesign\\") + AppName();
  if (folder.isEmpty()) folder = ReadSystemValue(ourKey, QStringLiteral("Install path"));
  if (folder.isEmpty()) folder = QCoreApplication::applicationDirPath();
  const bool debugMode = QFileInfo::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/DebugMode"));
  QString dataFolder = ReadSystemValue(ourKey, QStringLiteral("App data path"));
  if (dataFolder.isEmpty()) dataFolder = DataFolder();
  if (!yes) {
    TQtMessageBoxes boxes;
    SetMessageBoxes(&boxes);
    TfrmMain window(folder, dataFolder, debugMode);
    // The window stays until a run has removed everything.
    QObject::connect(&window, &TfrmMain::Finished, app.get(), [](bool done) {
      if (done) QCoreApplication::quit();
    });
    window.show();
    return app->exec();
  }

  TRichLog log(nullptr, QStringLiteral("Uninstall"));
  log.Verbosity = lvVerbose;
  QObject::connect(&log, &TRichLog::LineAdded, [&log](int index) { std::printf("%s\n", qPrintable(log.Lines()[index].Text)); });
  TUninstallHost host;
  host.Ask = [](const QString& question) {
    std::fprintf(stderr, "%s\n  -> yes\n", qPrintable(question));
    return true;
  };
  host.Warn = [](const QString& text) { std::fprintf(stderr, "%s\n", qPrintable(text)); };
  host.AskRunningProgramToQuit = [] {
    QString reply;
    return SendToInstance(QStringLiteral("quit"), &reply, 5000) == TSendResult::Answered;
  };
  TUninstallPlan plan;
  plan.Prefix = InstallationPrefix(folder);
  plan.DataFolder = dataFolder;
  plan.DebugMode = debugMode;
  plan.OtherFolders = {ConfigFolder(), CacheFolder()};
  const TUninstallResult result = RunUninstall(plan, host, log);
  // A confirmation is for a run that did its work.
  if (result == TUninstallResult::urAborted) return 1;
  const QString confirmation = ConfirmationFile(QTime::currentTime().toString(QStringLiteral("hh.mm.ss")));
  if (!log.SaveAsRtf(confirmation))
    std::fprintf(stderr, "The uninstaller was blocked from creating the uninstall log on your desktop!\n");
  return result == TUninstallResult::urDone ? 0 : 1;
}
