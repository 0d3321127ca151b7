/*
 * Runs the reminder core from a one-second Qt timer and carries out its requests: signals, tunes,
 * error boxes, opening files, sleep or shutdown. The buttons drive core and timer together, then
 * ShowState redraws the window from the core's state. Initialize loads the choices without
 * starting anything; Finish stops the timer and stores them once, even if the destructor calls it
 * again.
 */
#include "schedule/ui/TfrmReminder.h"

#include "common/ccAppData.h"
#include "common/ccColors.h"
#include "common/ccMessages.h"
#include "platform/SessionPower.h"
#include "settings/SettingsKeys.h"
#include "settings/ui/ZenloIniFileEx.h"
#include "platform/Tones.h"
#include "ui_frmReminder.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace {
constexpr TColor kRunningColor = 13035462;  // a light green behind the minutes while it runs
}

TfrmReminder::TfrmReminder(QWidget* parent) : QWidget(parent), FUi(std::make_unique<Ui::frmReminder>()) {
  FUi->setupUi(this);
#ifndef _WIN32
  // The path field gets its default from the settings table here, so the text stands in one place.
  if (const TSettingKey* key = FindSettingKey(QStringLiteral("frmReminder"), QStringLiteral("edtPath")))
    FUi->edtPath->Edit()->setText(QString::fromUtf8(key->Default));
#endif
  setWindowFlag(Qt::Window);
  FTimer.setInterval(1000);
  connect(&FTimer, &QTimer::timeout, this, [this] { FReminder.Tick(); });
  // The choices are read whenever the core asks, so a change made during the countdown is seen at
  // the next asking.
  FReminder.Options = [this] { return Options(); };
  FReminder.OnAdvance = [this] {
    ShowState();
    // ShowState comes first: it stops the timer if this tick ended the countdown, and then no
    // Advanced follows.
    if (FReminder.Running()) emit Advanced(FReminder.TimeLeft());
  };
  FReminder.OnTimeUp = [this] { emit TimeIsUp(); };
  FReminder.PlayReminderTune = [] { PlayTune(ReminderTune()); };
  FReminder.PlayWarningTune = [] { PlayTune(WarningTune()); };
  FReminder.WriteOnDesktop = [this](const QString& text) { emit Notice(text); };
  FReminder.OpenFile = [this](const QString& file) { return Open(file); };
  FReminder.ShowError = [](const QString& text) { ShowErrorBox(text); };
  FReminder.RequestSession = [](TSessionAction action) {
    QString why;
    if (!RequestSessionPower(action == saSuspend ? srSuspend : srPowerOff, &why)) ShowErrorBox(why);
  };
  connect(FUi->btnStart, &QPushButton::clicked, this, [this] {
    FTimer.start();
    FReminder.Start();
    ShowState();
  });
  connect(FUi->btnStop, &QPushButton::clicked, this, [this] {
    FTimer.stop();
    FReminder.Stop();
    ShowState();
  });
  connect(FUi->btnReset, &QPushButton::clicked, this, [this] {
    FReminder.Reset();
    // Starting an active QTimer again restarts its second, so the first tick after a reset comes a
    // full second later.
    if (FTimer.isActive()) FTimer.start();  // a new phase
    ShowState();
  });
  connect(FUi->spnTime, &QSpinBox::valueChanged, this, [this] { FUi->btnReset->click(); });
  connect(FUi->btnExecute, &QPushButton::clicked, this, [this] {
    FUi->btnReset->click();
    Open(FUi->edtPath->Path());
  });
  ShowState();
}

TfrmReminder::~TfrmReminder() { Finish(); }

void TfrmReminder::Initialize() { LoadFormState(this); }

void TfrmReminder::Finish() {
  if (FFinished) return;
  FFinished = true;
  FTimer.stop();
  if (!StartupInProgress()) SaveFormState(this);
}

TReminderOptions TfrmReminder::Options() const {
  TReminderOptions o;
  o.Minutes = FUi->spnTime->value();
  o.Sleep = FUi->radSleep->isChecked();
  o.ShutDown = FUi->radShutDown->isChecked();
  o.RunFile = FUi->chkRunFile->isChecked();
  o.Path = FUi->edtPath->Path();
  o.MakeNoise = FUi->chkMakeNoise->isChecked();
  o.RunOnce = FUi->chkRunOnce->isChecked();
  return o;
}

void TfrmReminder::ShowState() {
  // Ties the timer to the core: once the core no longer runs, the ticking ends, whoever stopped
  // it.
  if (!FReminder.Running()) FTimer.stop();
  setWindowTitle(FReminder.Caption());
  QPalette palette = FUi->spnTime->palette();
  palette.setColor(QPalette::Base, FReminder.Running() ? TColorToQColor(kRunningColor) : QColor(Qt::gray));
  FUi->spnTime->setPalette(palette);
}

// With the home folder /home/user, "~/Music/a.mp3" loses only its "~" and becomes
// /home/user/Music/a.mp3.
bool TfrmReminder::Open(const QString& file) {
  // "~/" as the shell reads it: the default names the Music folder so.
  const QFileInfo info(file.startsWith(QLatin1String("~/")) ? QDir::homePath() + file.mid(1) : file);
  // A folder or a missing file gives false, as does a failed start or opening below.
  if (!info.isFile()) return false;
  // A program is started as it is, without a shell; anything else opens as the desktop opens it.
  if (info.isExecutable()) return QProcess::startDetached(info.absoluteFilePath(), {});
  return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}
