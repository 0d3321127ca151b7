#pragma once
// The countdown window without its widgets: the interval fields and their rules, starting,
// stopping and resuming the countdown, and what the window, the task bar and the tray show.
// The window (and a test) set the fields and follow OnDisplay.

#include "schedule/scCountDown.h"

#include <QString>
#include <functional>

// The play mode; stored by position.
enum TWallType { wtSlideShow, wtDayNight, wtTimeInFName, wtPhotoPile, wtClockOnD, wtMatrix };

enum TIntervalField { ifHours, ifMin, ifSec };

struct TTimerDisplay {
  bool Running = false;  // indicator spinning, progress bar shown, Stop enabled, Start disabled
  int ProgressMax = 0;   // seconds of the interval
  int ProgressPos = 0;   // seconds elapsed
  QString TrayText = QStringLiteral("Off");
  QString TrayHint;
  int IndicatorDelay = 50;  // ms per frame of the activity indicator
};

class TTimerCore {
public:
  explicit TTimerCore(std::unique_ptr<TZenloTimer> timer = nullptr);

  TCountDown CntDown;
  TWallType WallType = wtSlideShow;
  // "Change wallpaper once, then shut down": the first time-up changes even against the
  // power check, then stops the countdown and closes.
  bool ChangeOnce = false;

  static constexpr int kFieldMax[3] = {999, 60, 60};
  int Field(TIntervalField f) const { return FFields[f]; }
  // A value inside the field's range, as typed: carries 60 seconds or minutes over, keeps
  // the interval at least 2 seconds, applies it. Values outside the range are the window's
  // to show (red) and never reach here.
  void FieldChanged(TIntervalField f, int value);
  uint32_t IntervalSecs() const { return uint32_t(FFields[ifHours]) * 3600 + FFields[ifMin] * 60 + FFields[ifSec]; }
  void SetIntervalSecs(uint32_t secs);
  // The stored fields, applied without the carry (a stored 60 stays as the user left it).
  void LoadFields(int hours, int min, int sec);

  void StartCountDown();
  void StopCountDown();
  void Resume();
  void ResetCountDown();
  // "Stop countdown" also ends the change-once mode.
  void StopByUser() {
    StopCountDown();
    ChangeOnce = false;
  }

  const TTimerDisplay& Display() const { return FDisplay; }

  // Wiring to the rest of the program; each may be left empty.
  std::function<void()> OnDisplay;              // fields or display changed
  std::function<void()> SwitchToSlideShow;      // starting while the clock mode runs
  std::function<bool()> PlaylistIsEmpty;        // tells the user itself
  std::function<void(const QString&)> ShowNotice;
  std::function<void()> PreDownloadNext;
  std::function<bool()> MayChangeNow;           // the power check; logs its own reason
  std::function<void()> ApplyNextWallpaper;
  std::function<void()> ChangedOnceDone;        // after the change-once time-up

private:
  void TimeChanged();
  void Tick();
  void TimesUp();
  void Show() {
    if (OnDisplay) OnDisplay();
  }

  int FFields[3] = {0, 0, 59};
  TTimerDisplay FDisplay;
};

// Frame delay of the activity indicator for an interval: half of it in ms, 50..1000.
int IndicatorDelayFor(uint32_t intervalSecs);
