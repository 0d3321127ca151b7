#pragma once
// The uninstaller's window: the log, the installation's folder, and "Uninstall", which waits
// a few seconds so it is not pressed by accident.

#include "common/ccLog.h"
#include "uninstaller/unUninstall.h"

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
  TfrmMain(const QString& folder, const QString& dataFolder, bool debugMode, int countdownMs = 7000, QWidget* parent = nullptr);
  ~TfrmMain() override;

  TRichLog& Log() { return FLog; }
  // True when the uninstall removed everything.
  bool Uninstall();

signals:
  void Finished(bool done);

private:
  void PathChanged();

  std::unique_ptr<Ui::frmMain> FUi;
  TRichLog FLog{nullptr, QStringLiteral("Uninstall")};
  QString FDataFolder;
  bool FDebugMode;
  bool FCountedDown = false;
  QTimer FCountDown;
};
