/*
 * Keeps the wallpaper interval as hours, minutes and seconds, runs it as a countdown and mirrors
 * both in FDisplay. Each way of setting the fields ends in TimeChanged, which hands the length to
 * CntDown. CntDown calls back into Tick for progress and into TimesUp, where the next wallpaper is
 * applied if permitted.
 */
#include "schedule/scTimerCore.h"

#include "common/ccLog.h"
#include "common/ccMessages.h"
#include "common/ccText.h"

#include <cmath>

int IndicatorDelayFor(uint32_t intervalSecs) {
  // Halves go to the even neighbour: 105 s gives 52, 107 s gives 54.
  const double half = std::nearbyint(intervalSecs / 2.0);
  // 60 s halves to 30 and is raised to 50; 3600 s halves to 1800 and is cut to 1000.
  return int(qBound(50.0, half, 1000.0));
}

TTimerCore::TTimerCore(std::unique_ptr<TZenloTimer> timer) : CntDown(std::move(timer)) {
  CntDown.OnTick = [this] { Tick(); };
  CntDown.OnTimesUp = [this] { TimesUp(); };
  // Brings the countdown and the display in line with the initial fields.
  TimeChanged();
}

void TTimerCore::FieldChanged(TIntervalField f, int value) {
  // Out-of-range input is ignored here, whereas LoadFields clamps it.
  if (value < 0 || value > kFieldMax[f]) return;
  FFields[f] = value;
  // Carries run from seconds to minutes to hours, so 0:59 with the seconds set to 60 becomes
  // 1:00:00 in one call.
  if (f == ifSec && value == 60) {
    FFields[ifSec] = 0;
    FFields[ifMin] += 1;
  }
  if (FFields[ifMin] == 60) {
    FFields[ifMin] = 0;
    FFields[ifHours] = qMin(FFields[ifHours] + 1, kFieldMax[ifHours]);
  }
  TimeChanged();
}

void TTimerCore::SetIntervalSecs(uint32_t secs) {
  // Days are folded into the hours: 90061 s is 1 day, 1 h, 1 min, 1 s and is stored as 25:01:01,
  // if the hours limit allows it.
  const uint32_t days = secs / 86400, hours = (secs / 3600) % 24, min = (secs / 60) % 60, sec = secs % 60;
  FFields[ifHours] = int(qMin<uint32_t>(days * 24 + hours, uint32_t(kFieldMax[ifHours])));
  FFields[ifMin] = int(min);
  FFields[ifSec] = int(sec);
  TimeChanged();
}

void TTimerCore::LoadFields(int hours, int min, int sec) {
  FFields[ifHours] = qBound(0, hours, kFieldMax[ifHours]);
  FFields[ifMin] = qBound(0, min, kFieldMax[ifMin]);
  FFields[ifSec] = qBound(0, sec, kFieldMax[ifSec]);
  TimeChanged();
}

void TTimerCore::TimeChanged() {
  // The shortest interval is 2 seconds, so 0:00:00 and 0:00:01 both become 0:00:02.
  if (IntervalSecs() < 2) FFields[ifSec] = 2;
  const uint32_t secs = IntervalSecs();
  CntDown.SetStartValue(secs * 1000);
  FDisplay.ProgressMax = int(secs);
  FDisplay.ProgressPos = 0;
  FDisplay.IndicatorDelay = IndicatorDelayFor(secs);
  FDisplay.TrayHint = QStringLiteral("[Korvex Wallpaper]") + sLineBreak + QStringLiteral("Wallpaper interval: ") +
                      DurationText(secs) + sLineBreak +
                      QStringLiteral("Click to show the window. Right click to pop up the menu.");
  Show();
}

void TTimerCore::StartCountDown() {
  if (WallType == wtClockOnD) {
    if (SwitchToSlideShow) SwitchToSlideShow();
    WallType = wtSlideShow;
    ShowInfoBox(QStringLiteral("'Clock on desktop' was automatically switched off because the Countdown was active."));
  }
  if (PlaylistIsEmpty && PlaylistIsEmpty()) return;
  FDisplay.Running = true;
  FDisplay.ProgressPos = 0;
  if (WallType == wtDayNight && ShowNotice) ShowNotice(QStringLiteral("Countdown running (Day/night wallpapers)"));
  CntDown.Start();
  // Read after Start, which refills the time left.
  FDisplay.TrayText = QString::number(CntDown.TimeLeftNice());
  Show();
  if (PreDownloadNext) PreDownloadNext();
}

void TTimerCore::StopCountDown() {
  CntDown.Stop();
  FDisplay.Running = false;
  FDisplay.TrayText = QStringLiteral("Off");
  FDisplay.ProgressPos = 0;
  Show();
}

void TTimerCore::Resume() {
  // CntDown is already running by then; StartCountDown brings the display and the hooks up to
  // date.
  if (CntDown.Resume()) StartCountDown();
}

void TTimerCore::ResetCountDown() {
  if (!CntDown.Enabled()) return;
  FDisplay.ProgressPos = 0;
  CntDown.ResetTime();
  Show();
}

void TTimerCore::Tick() {
  FDisplay.TrayText = QString::number(CntDown.TimeLeftNice());
  // A 60 s round with 45 s left gives 15.
  FDisplay.ProgressPos = int((CntDown.StartValue() - CntDown.TimeLeft()) / 1000);
  Show();
}

void TTimerCore::TimesUp() {
  FDisplay.ProgressPos = FDisplay.ProgressMax;
  Show();
  if (WallType == wtClockOnD) {
    // The clock draws itself; a countdown running beside it is a fault of ours.
    LogIfReady(lvErrors, QStringLiteral("Countdown time's up while ClockOnDesktop was active!  WallType= wtClockOnD"));
    return;
  }
  // No hook means permission. ChangeOnce overrides a refusal, and the countdown stops after that
  // one round.
  const bool allowed = !MayChangeNow || MayChangeNow();
  if ((allowed || ChangeOnce) && ApplyNextWallpaper) ApplyNextWallpaper();
  if (ChangeOnce) {
    StopCountDown();
    if (ChangedOnceDone) ChangedOnceDone();
  }
}
