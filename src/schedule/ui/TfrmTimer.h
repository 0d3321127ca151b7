#pragma once
// The countdown window. Its controls are shown inside the main window's "Countdown" tab;
// the window itself never appears.

#include "schedule/scTimerCore.h"

#include <QWidget>
#include <memory>

namespace Ui {
class frmTimer;
}
class TZenloSpinEdit;

class TfrmTimer : public QWidget {
  Q_OBJECT
public:
  explicit TfrmTimer(std::unique_ptr<TZenloTimer> timer = nullptr, QWidget* parent = nullptr);
  ~TfrmTimer() override;

  TTimerCore& Core() { return FCore; }
  Ui::frmTimer* Controls() const { return FUi.get(); }
  QAction* StartAction() const;
  QAction* StopAction() const;

  // Loads the stored fields and moves the controls into the tab.
  void Initialize(QWidget* countdownTab);
  // Moves the controls back and stores the fields (not during start-up).
  void Finish();

  uint32_t IntervalSecs() const { return FCore.IntervalSecs(); }
  void SetIntervalSecs(uint32_t secs) { FCore.SetIntervalSecs(secs); }
  // The timed mode looks at the clock once a minute for an hour's match, twice a minute for a
  // minute's: it sets the interval itself and locks the fields while it is chosen.
  void ChoosePlayMode(TWallType mode, bool ignoreMinute);

Q_SIGNALS:
  void DisplayChanged();
  void SettingsRequested();

private:
  void ShowCore();
  void BindField(TZenloSpinEdit* spin, TIntervalField field);

  std::unique_ptr<Ui::frmTimer> FUi;
  TTimerCore FCore;
  bool FFinished = false;
  int FTaskbarPercent = -1;  // what the taskbar entry was last told
  bool FTaskbarShown = false;
};
