#pragma once
// The power panel: its controls live in the settings window's "Power" tab; the window itself
// never appears. It owns the power tick, which the countdown asks before each change.

#include "schedule/scPowerWatch.h"

#include <QWidget>
#include <memory>

namespace Ui {
class frmPower;
}

class TfrmPower : public QWidget {
  Q_OBJECT
public:
  explicit TfrmPower(QWidget* parent = nullptr, const QString& powerSupplyFolder = QString(), const QString& statFile = QString());
  ~TfrmPower() override;

  Ui::frmPower* Controls() const { return FUi.get(); }
  TPowerWatch& Watch() { return FWatch; }

  // Loads the stored controls, moves them into the tab and starts the tick.
  void Initialize(QWidget* powerTab);
  // Moves the controls back and stores them (not during start-up).
  void Finish();

  // The countdown's question, with the rules of these controls.
  bool OkToChangeWallpaper() const { return FWatch.MayChangeNow(); }

private:
  void ShowTick();
  std::unique_ptr<Ui::frmPower> FUi;
  TPowerWatch FWatch;
  bool FFinished = false;
};
