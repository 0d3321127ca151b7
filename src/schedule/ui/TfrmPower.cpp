/*
 * Connects the power tick with its controls: the tick asks them for its rules, and they show what
 * it last read. Initialize loads and docks the controls before the first tick; Finish puts them
 * back and stores them, once.
 */
#include "schedule/ui/TfrmPower.h"

#include "common/ccAppData.h"
#include "settings/ui/ZenloIniFileEx.h"
#include "ui_frmPower.h"

TfrmPower::TfrmPower(QWidget* parent, const QString& powerSupplyFolder, const QString& statFile)
    : QWidget(parent), FUi(std::make_unique<Ui::frmPower>()), FWatch(this, powerSupplyFolder, statFile) {
  FUi->setupUi(this);
  // Read at each question, so a changed control counts without being stored first.
  FWatch.Rules = [this] { return TPowerRules{FUi->spnMaxCPU->value(), FUi->chkBatteries->isChecked()}; };
  FWatch.AnnounceSwitches = [this] { return FUi->chkOutOfJuice->isChecked(); };
  connect(&FWatch, &TPowerWatch::Ticked, this, &TfrmPower::ShowTick);
}

TfrmPower::~TfrmPower() { Finish(); }

void TfrmPower::Initialize(QWidget* powerTab) {
  LoadFormState(this);
  DockFormPart(this, FUi->Container, powerTab);
  FWatch.Start();
}

void TfrmPower::Finish() {
  if (FFinished) return;
  FFinished = true;
  if (FUi->Container->parentWidget() != this) layout()->addWidget(FUi->Container);
  if (!StartupInProgress()) SaveFormState(this);
}

void TfrmPower::ShowTick() {
  // Only what the user can see is kept up to date.
  if (!FUi->Container->isVisible()) return;
  // Below zero nothing has been measured yet, and the bar keeps its value.
  if (FWatch.CpuLoad() >= 0) FUi->proCpu->setValue(FWatch.CpuLoad());
  FUi->lblPwrType->setText(PowerStatusText(FWatch.State().Source));
  FUi->lblBatProc->setText(BatteryText(FWatch.State().BatteryPercent));
}
