#pragma once
// The uninstaller's window: the log, the installation's folder, and "Uninstall", which waits
// a few seconds so it is not pressed by accident.

#include "common/ccLog.h"
#include "uninstaller/unMakerPages.h"
#include "uninstaller/unUninstall.h"
#include "uninstaller/unUninstallerBoxes.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <memory>

namespace Ui {
class frmMain;
}

class TfrmMain : public QWidget {
  Q_OBJECT
public:
  // folder: the installation ("Install path"), empty when unknown; dataFolder: "App data path".
  TfrmMain(const QString& folder, const QString& dataFolder, bool debugMode, int countdownMs = 7000,
           const TMakerPages& pages = BuiltInMakerPages(), QWidget* parent = nullptr);
  ~TfrmMain() override;

  TRichLog& Log() { return FLog; }
  // Runs "Uninstall". True when the run ended here and removed everything; while the main
  // program is still open the run goes on, and Finished tells how it ended.
  bool Uninstall();
  bool FeedbackSent() const { return FFeedbackSent; }

signals:
  void Finished(bool done);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void PathChanged();
  void SendFeedback();
  // Step by step while the main program runs: bring it forward, warn, look again.
  bool LookForProgram();
  void WatchProgram();
  bool Finish(TUninstallResult result);

  TUninstallerBoxes FBoxes;
  std::unique_ptr<Ui::frmMain> FUi;
  TRichLog FLog{nullptr, QStringLiteral("Uninstall")};
  QString FDataFolder;
  bool FDebugMode;
  TMakerPages FPages;
  bool FFeedbackSent = false;
  bool FRunning = false;  // an uninstall is under way
  TUninstallHost FHost;
  TUninstallPlan FPlan;
  QTimer FCountDown;
  // After OK the program may still be shutting down: watched a moment before asking again.
  QTimer FProgramWatch;
  QElapsedTimer FWatchedFor;
};
