#include "uninstaller/TfrmMain.h"

#include "common/ccAppData.h"
#include "common/ccMessages.h"
#include "online/News.h"
#include "platform/InstanceChannel.h"
#include "ui_frmMain.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QTime>
#include <QUrl>

TfrmMain::TfrmMain(const QString& folder, const QString& dataFolder, bool debugMode, int countdownMs, QWidget* parent)
    : QWidget(parent), FUi(std::make_unique<Ui::frmMain>()), FDataFolder(dataFolder), FDebugMode(debugMode) {
  FUi->setupUi(this);
  setWindowOpacity(245 / 255.0);
  const QStringList version = ProgramVersion().split(QLatin1Char('.'));
  FUi->lblVersion->setText(QStringLiteral("Uninstaller version: ") + version.mid(0, 3).join(QLatin1Char('.')));
  setWindowTitle(debugMode ? QCoreApplication::applicationFilePath()
                           : QStringLiteral("Korvex Wallpaper Changer uninstaller - This program is provided \"as is\""));
  const QPixmap logo(SystemFolder() + QStringLiteral("Splash.png"));
  if (!logo.isNull()) FUi->imgLogo->setPixmap(logo.scaledToWidth(256, Qt::SmoothTransformation));
  // The maker's pages, as the build names them; none, no buttons.
  const QString site = MakerHomeUrl();
  FUi->btnReset->setVisible(!site.isEmpty());
  FUi->btnFeedback->setVisible(!site.isEmpty());
  connect(FUi->btnReset, &QPushButton::clicked, this, [site] { QDesktopServices::openUrl(QUrl(site)); });
  connect(FUi->btnFeedback, &QPushButton::clicked, this, [site] { QDesktopServices::openUrl(QUrl(site)); });
  connect(&FLog, &TRichLog::LineAdded, this, [this](int index) { FUi->mmoLog->appendPlainText(FLog.Lines()[index].Text); });
  connect(&FLog, &TRichLog::LinesReset, FUi->mmoLog, &QPlainTextEdit::clear);
  connect(FUi->edtPath, &TZenloPathEdit::OnPathChanged, this, &TfrmMain::PathChanged);
  connect(FUi->btnUninstall, &QPushButton::clicked, this, [this] { Uninstall(); });
  FCountDown.setSingleShot(true);
  connect(&FCountDown, &QTimer::timeout, this, [this] {
    FCountedDown = true;
    PathChanged();
  });
  FLog.AddEmptyRow();
  if (!folder.isEmpty()) {
    FUi->edtPath->SetPath(folder);
    if (!QDir(folder).exists()) {
      ShowErrorBox(QStringLiteral("Original installation folder does not exist. CRLF Probably moved or deleted manually.\r\nFolder: ") + folder);
      FLog.AddWarn(QStringLiteral("Folder to be entered manually by user."));
    }
  } else {
    FUi->edtPath->SetPath(QStringLiteral("Cannot detect installation folder! Please enter the path here manually."));
    FLog.AddWarn(QStringLiteral("Cannot detect installation folder!"));
  }
  FUi->btnUninstall->setEnabled(false);
  FCountDown.start(countdownMs);
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::PathChanged() {
  FUi->btnUninstall->setEnabled(FCountedDown && FUi->edtPath->PathIsValid().isEmpty());
}

bool TfrmMain::Uninstall() {
  TUninstallHost host;
  host.Ask = [](const QString& q) { return MesajYesNo(q); };
  host.Warn = [](const QString& t) { ShowWarningBox(t); };
  host.AskRunningProgramToQuit = [] {
    // Brought forward, so the user sees what to close.
    QString reply;
    SendToInstance(QStringLiteral("show"), &reply, 5000);
    ShowWarningBox(QStringLiteral("Korvex Wallpaper Changer is still running. Please shut it down NOW in order to uninstall it properly!"
                                  "\r\n\r\nWhen ready press OK to continue the uninstall process."));
    return true;
  };
  TUninstallPlan plan;
  plan.Prefix = InstallationPrefix(FUi->edtPath->Path());
  plan.DataFolder = FDataFolder;
  plan.DebugMode = FDebugMode;
  plan.OtherFolders = {ConfigFolder(), CacheFolder()};
  const bool done = RunUninstall(plan, host, FLog);
  if (FLog.Lines().size() > 3 && !FLog.SaveAsRtf(ConfirmationFile(QTime::currentTime().toString(QStringLiteral("hh.mm.ss")))))
    ShowInfoBox(QStringLiteral("The uninstaller was blocked from creating the uninstall log on your desktop! Some overzealous antivirus "
                               "programs misbehave by blocking legitimate applications."));
  if (done) FUi->edtPath->SetPath(QString());
  emit Finished(done);
  return done;
}
