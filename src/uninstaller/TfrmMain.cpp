/*
 * Runs the uninstaller's window, from choosing the folder to the closing log. The Uninstall button
 * opens after a countdown or when the path is edited, and only for a valid path. Uninstall asks
 * for confirmation, then LookForProgram either carries out the plan or, while the program is still
 * running, warns and lets a timer call WatchProgram until it can look again. Each run that gets
 * past the FRunning check ends in Finish, which frees the button, saves the log unless the run was
 * aborted, and emits Finished. FPlan, FRunning and FLog carry the run across these timer steps.
 */
#include "uninstaller/TfrmMain.h"

#include "common/ccAppData.h"
#include "common/ccMessages.h"
#include "platform/InstanceChannel.h"
#include "ui_frmMain.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QLocalSocket>
#include <QMouseEvent>
#include <QTime>
#include <QUrl>

namespace {
// How long a program that is closing gets after OK before the warning comes again.
constexpr int kClosingGraceMs = 3000;

// Asks the running program to show its window, without waiting for it: a hung one must not
// hold this window.
void BringProgramForward(QObject* owner) {
  const QString path = InstanceSocketPath();
  if (path.isEmpty()) return;
  // The socket deletes itself on the first of three events: a reply, an error or the time limit.
  // Being the timer's context object, it also cancels the timer if it goes earlier.
  auto* socket = new QLocalSocket(owner);
  QObject::connect(socket, &QLocalSocket::connected, socket, [socket] { socket->write(FrameMessage(QStringLiteral("show"))); });
  QObject::connect(socket, &QLocalSocket::readyRead, socket, &QObject::deleteLater);
  QObject::connect(socket, &QLocalSocket::errorOccurred, socket, &QObject::deleteLater);
  QTimer::singleShot(kInstanceFrameTimeoutMs, socket, &QObject::deleteLater);
  // Connecting comes last, so that no signal can arrive before its handler is attached.
  socket->connectToServer(path);
}

void OpenAddress(const QString& address) {
  if (!address.isEmpty()) QDesktopServices::openUrl(QUrl(address));
}
}  // namespace

TfrmMain::TfrmMain(const QString& folder, const QString& dataFolder, bool debugMode, int countdownMs, const TMakerPages& pages,
                   QWidget* parent)
    : QWidget(parent), FUi(std::make_unique<Ui::frmMain>()), FDataFolder(dataFolder), FDebugMode(debugMode), FPages(pages) {
  FUi->setupUi(this);
  FUi->mmoLog->SetLog(&FLog);
  // The divisor must be a floating-point number: in integers 245 / 255 is 0, which would make the
  // window fully transparent.
  setWindowOpacity(245 / 255.0);
  const QStringList version = ProgramVersion().split(QLatin1Char('.'));
  FUi->lblVersion->setText(QStringLiteral("Uninstaller version: ") + version.mid(0, 3).join(QLatin1Char('.')));
  setWindowTitle(debugMode ? QCoreApplication::applicationFilePath()
                           : QStringLiteral("Korvex Wallpaper Changer uninstaller - This program is provided \"as is\""));
  const QPixmap logo(SystemFolder() + QStringLiteral("Splash.png"));
  if (!logo.isNull()) FUi->imgLogo->setPixmap(logo.scaledToWidth(256, Qt::SmoothTransformation));
  // The maker's pages, as the build names them; none, no buttons.
  FUi->btnReset->setVisible(!FPages.ResetHelp.isEmpty());
  FUi->btnFeedback->setVisible(!FPages.UninstallReason.isEmpty());
  if (!FPages.UninstallReason.isEmpty()) {
    FUi->imgLogo->setCursor(Qt::PointingHandCursor);
    FUi->imgLogo->installEventFilter(this);
  }
  connect(FUi->btnReset, &QPushButton::clicked, this, [this] { OpenAddress(FPages.ResetHelp); });
  connect(FUi->btnFeedback, &QPushButton::clicked, this, &TfrmMain::SendFeedback);
  connect(FUi->edtPath, &TZenloPathEdit::OnPathChanged, this, &TfrmMain::PathChanged);
  connect(FUi->btnUninstall, &QPushButton::clicked, this, [this] { Uninstall(); });
  FCountDown.setSingleShot(true);
  // The end of the countdown does not simply enable the button; PathChanged checks the path again
  // first.
  connect(&FCountDown, &QTimer::timeout, this, &TfrmMain::PathChanged);
  FProgramWatch.setInterval(200);
  connect(&FProgramWatch, &QTimer::timeout, this, &TfrmMain::WatchProgram);

  // FHost carries this window's dialogs into UninstallConfirmed and UninstallApproved, which
  // receive it as a parameter.
  FHost.Ask = [](const QString& q) { return MesajYesNo(q); };
  FHost.Warn = [](const QString& t) { ShowWarningBox(t); };

  FLog.AddMsg(QStringLiteral("Why are you uninstalling Korvex Wallpaper? Please tell us, so we can make it better."));
  FLog.AddEmptyRow();
  FLog.AddMsg(QStringLiteral("This program is provided \"as is\", without warranty of any kind."));
  FLog.AddEmptyRow();
  if (!folder.isEmpty()) {
    FUi->edtPath->SetPath(folder);
    if (!QDir(folder).exists()) {
      // The window is shown first so that it is already there when the error box appears.
      show();
      FLog.AddEmptyRow();
      ShowErrorBox(QStringLiteral("Original installation folder does not exist. CRLF Probably moved or deleted manually.\r\nFolder: ") + folder);
      FLog.AddWarn(QStringLiteral("Folder to be entered manually by user."));
    }
  } else {
    show();
    FLog.AddEmptyRow();
    FUi->edtPath->SetPath(QStringLiteral("Cannot detect installation folder! Please enter the path here manually."));
    FLog.AddWarn(QStringLiteral("Cannot detect installation folder!"));
  }
  // The folder found is not taken at once, so a hurried click does not uninstall; a folder the
  // user enters is.
  FUi->btnUninstall->setEnabled(false);
  // The button is disabled after the SetPath calls above because a path change can run PathChanged
  // and enable it. Editing the path enables it without waiting for the timer.
  FCountDown.start(countdownMs);
}

TfrmMain::~TfrmMain() = default;

// The filter is installed only when there is a page for the reason. Returning true ends the
// handling of the click on the logo.
bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FUi->imgLogo && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    OpenAddress(FPages.UninstallReason);
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// PathIsValid answers with a text, and an empty one counts as valid. FRunning keeps the button
// closed during a run, whatever the path.
void TfrmMain::PathChanged() {
  FUi->btnUninstall->setEnabled(!FRunning && FUi->edtPath->PathIsValid().isEmpty());
}

// Opens the mail and the page, each only if it is named. The flag keeps Finish from asking for
// feedback again.
void TfrmMain::SendFeedback() {
  if (!FPages.ContactMail.isEmpty()) OpenAddress(QStringLiteral("mailto:") + FPages.ContactMail);
  OpenAddress(FPages.UninstallReason);
  FFeedbackSent = true;
}

// Returns true only when the uninstall is completed within this call. False can also mean that the
// program is still being waited for; the outcome then comes with Finished.
bool TfrmMain::Uninstall() {
  if (FRunning) return false;
  // The plan is built afresh for each run, so nothing from an aborted attempt carries over.
  FPlan = TUninstallPlan{};
  FPlan.Prefix = InstallationPrefix(FUi->edtPath->Path());
  FPlan.DataFolder = FDataFolder;
  FPlan.DebugMode = FDebugMode;
  FPlan.OtherFolders = {ConfigFolder(), CacheFolder()};
  if (!UninstallConfirmed(FPlan, FHost, FLog)) return Finish(TUninstallResult::urAborted);
  // Set only after the user has confirmed, and before LookForProgram, whose wait can span many
  // timer events.
  FRunning = true;
  PathChanged();
  return LookForProgram();
}

// Called by Uninstall and again by WatchProgram. UninstallApproved is reached only when the
// program is not found running.
bool TfrmMain::LookForProgram() {
  if (!ProgramRunning()) return Finish(UninstallApproved(FPlan, FHost, FLog));
  BringProgramForward(this);
  FLog.AddMsg(RunningProgramLine());
  ShowWarningBox(RunningProgramWarning());
  // The clock starts after the warning box returns, so time spent reading it does not count
  // against the grace period.
  FWatchedFor.start();
  FProgramWatch.start();
  return false;
}

void TfrmMain::WatchProgram() {
  // Checked every 200 ms. A program that closes after 650 ms is noticed at about 800 ms, while one
  // still running after 3000 ms leads to a new warning and a new wait.
  if (ProgramRunning() && FWatchedFor.elapsed() < kClosingGraceMs) return;
  // Stopped before looking again, because a message box runs its own event loop and further ticks
  // would come in behind it.
  FProgramWatch.stop();
  LookForProgram();
}

bool TfrmMain::Finish(TUninstallResult result) {
  FRunning = false;
  PathChanged();
  // A run that stopped early changed nothing: no confirmation, no request for feedback.
  if (result != TUninstallResult::urAborted) {
    // The file name contains the time, such as "14.05.09", so later runs on the same day get other
    // names.
    if (!FLog.SaveAsRtf(ConfirmationFile(QTime::currentTime().toString(QStringLiteral("hh.mm.ss")))))
      ShowInfoBox(QStringLiteral("The uninstaller was blocked from creating the uninstall log on your desktop! Some overzealous antivirus "
                                 "programs misbehave by blocking legitimate applications."));
    if (!FFeedbackSent && !FPages.UninstallReason.isEmpty()) {
      ShowInfoBox(QStringLiteral("Please tell us why you uninstalled the program so we can make it better. CRLF CRLF CONSTRUCTIVE "
                                 "feedback is always appreciated. CRLF CRLF Thank you."));
      OpenAddress(FPages.UninstallReason);
    }
  }
  // Any result other than urDone reports false. After success the path is cleared, so the removed
  // folder is no longer offered.
  const bool done = result == TUninstallResult::urDone;
  if (done) FUi->edtPath->SetPath(QString());
  emit Finished(done);
  return done;
}
