/*
 * Binds the interval fields, the start and stop actions and a progress bar to the countdown core.
 * Typed values and clicks go down to the core; it answers through OnDisplay, and ShowCore copies
 * its state back into the controls and the taskbar entry. Initialize loads and docks the controls;
 * the destructor does not call Finish, so the owner has to before the window goes.
 */
#include "schedule/ui/TfrmTimer.h"

#include "common/ui/cuWindowHelpers.h"
#include "platform/TaskbarProgress.h"
#include "settings/ui/ZenloIniFileEx.h"
#include "ui_frmTimer.h"

#include <QLayout>
#include <QLineEdit>
#include <QSignalBlocker>

TfrmTimer::TfrmTimer(std::unique_ptr<TZenloTimer> timer, QWidget* parent)
    : QWidget(parent), FUi(std::make_unique<Ui::frmTimer>()), FCore(std::move(timer)) {
  FUi->setupUi(this);
  FUi->btnPlay->setDefaultAction(FUi->actStartTimer);
  FUi->btnSTOP->setDefaultAction(FUi->actStopTimer);
  FUi->btnSettings->setDefaultAction(FUi->actCountDwnSett);
  connect(FUi->actStartTimer, &QAction::triggered, this, [this] { FCore.StartCountDown(); });
  connect(FUi->actStopTimer, &QAction::triggered, this, [this] { FCore.StopByUser(); });
  connect(FUi->actCountDwnSett, &QAction::triggered, this, &TfrmTimer::SettingsRequested);
  BindField(FUi->spnHours, ifHours);
  BindField(FUi->spnMin, ifMin);
  BindField(FUi->spnSec, ifSec);
  // Set before LoadFields, so a display change made by that call already reaches the controls.
  FCore.OnDisplay = [this] { ShowCore(); };
  FCore.LoadFields(FUi->spnHours->value(), FUi->spnMin->value(), FUi->spnSec->value());
}

TfrmTimer::~TfrmTimer() = default;

QAction* TfrmTimer::StartAction() const { return FUi->actStartTimer; }
QAction* TfrmTimer::StopAction() const { return FUi->actStopTimer; }

void TfrmTimer::ChoosePlayMode(TWallType mode, bool ignoreMinute) {
  FCore.WallType = mode;
  const bool timed = mode == wtTimeInFName;
  if (timed) FCore.SetIntervalSecs(ignoreMinute ? 60 : 30);
  // The interval is the mode's own in these two: the bar and everything on it is not to be touched.
  const bool own = timed || mode == wtClockOnD;
  // Clock mode locks the bar without setting an interval here; modes other than these two unlock
  // it.
  EnableContainer(FUi->pnlTimeBar, !own);
}

void TfrmTimer::BindField(TZenloSpinEdit* spin, TIntervalField field) {
  // Three digits at most: 999 hours is the longest interval.
  if (auto* edit = spin->findChild<QLineEdit*>()) edit->setMaxLength(3);
  connect(spin, &TZenloSpinEdit::Change, this, [this, field](int value) { FCore.FieldChanged(field, value); });
}

void TfrmTimer::Initialize(QWidget* countdownTab) {
  LoadFormState(this);
  // Hands over the three values together, past the carry that a single typed field goes through.
  FCore.LoadFields(FUi->spnHours->value(), FUi->spnMin->value(), FUi->spnSec->value());
  DockFormPart(this, FUi->Container, countdownTab);
  FUi->btnPlay->setToolButtonStyle(Qt::ToolButtonIconOnly);
  FUi->btnSTOP->setToolButtonStyle(Qt::ToolButtonIconOnly);
  FUi->btnSettings->setToolButtonStyle(Qt::ToolButtonIconOnly);
  FCore.CntDown.SetResolution(1000);
}

void TfrmTimer::Finish() {
  if (FFinished) return;
  FFinished = true;
  FCore.CntDown.Stop();
  if (FUi->Container->parentWidget() != this) layout()->addWidget(FUi->Container);
  SaveFormState(this);
}

void TfrmTimer::ShowCore() {
  const TTimerDisplay& d = FCore.Display();
  {
    // The core may have carried or raised a field; show its values without re-entering.
    const QSignalBlocker b1(FUi->spnHours), b2(FUi->spnMin), b3(FUi->spnSec);
    // A value out of range stays as typed, since the core never received it; an equal one is
    // skipped so that the edit is left alone.
    for (auto [spin, field] : {std::pair{FUi->spnHours, ifHours}, {FUi->spnMin, ifMin}, {FUi->spnSec, ifSec}})
      if (spin->InRange() && spin->value() != FCore.Field(field)) spin->setValue(FCore.Field(field));
  }
  FUi->proTimeLeft->setVisible(d.Running);
  // With both ends at 0 a Qt progress bar turns into a busy indicator, hence at least 1.
  FUi->proTimeLeft->setMaximum(qMax(1, d.ProgressMax));
  FUi->proTimeLeft->setValue(qMin(d.ProgressPos, d.ProgressMax));
  FUi->actStartTimer->setEnabled(!d.Running);
  FUi->actStopTimer->setEnabled(d.Running);
  // The taskbar entry follows, a percent at a time.
  const int percent = d.Running ? int(qBound(qint64(0), qint64(100) * d.ProgressPos / qMax(1, d.ProgressMax), qint64(100))) : 0;
  // With an interval of 3600 seconds the percent moves once in 36 seconds, and calls between leave
  // the entry alone; FTaskbarPercent starts at -1, so the first call gets through.
  if (percent != FTaskbarPercent || d.Running != FTaskbarShown) {
    FTaskbarPercent = percent;
    FTaskbarShown = d.Running;
    SetTaskbarProgress(percent / 100.0, d.Running);
  }
  Q_EMIT DisplayChanged();
}
