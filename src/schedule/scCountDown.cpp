/*
 * Runs a countdown from the ticks of one timer. Starting, resuming and resetting refill FTimeLeft;
 * Tick takes one timer interval off it, calls OnTick and, at zero, begins the next round. Either
 * callback may be left unset.
 */
#include "schedule/scCountDown.h"

#include "common/ccLog.h"
#include "common/ccMessages.h"
#include "common/ccText.h"

TCountDown::TCountDown(std::unique_ptr<TZenloTimer> timer)
    : FTimer(timer ? std::move(timer) : std::make_unique<TZenloTimer>()) {
  FTimer->SetEnabled(false);
  FTimer->SetInterval(1000);
  FTimer->OnTimer = [this] { Tick(); };
}

void TCountDown::SetStartValue(uint32_t ms) {
  if (ms == 0) {
    ShowErrorBox(QStringLiteral("StartValue must be higher than zero!"));
    ms = 10;
  }
  // The same length leaves the current round alone; a new one refills it.
  if (ms == FStartValue) return;
  FStartValue = ms;
  FTimeLeft = ms;
}

void TCountDown::Start() {
  FTimeLeft = FStartValue;
  FTimer->Restart();
}

void TCountDown::Stop() {
  FWasEnabled = FTimer->Enabled();
  FTimer->Stop();
}

// Begins a full round again, not the remainder, and only if the timer was running at the last
// Stop.
bool TCountDown::Resume() {
  if (FWasEnabled) Start();
  return FWasEnabled;
}

void TCountDown::ResetTime() {
  FTimeLeft = FStartValue;
  FTimer->Reset();
}

void TCountDown::Restart() {
  ResetTime();
  FTimer->SetEnabled(true);
}

void TCountDown::Tick() {
  if (!FTimer->Enabled()) return;
  const uint32_t step = uint32_t(FTimer->Interval());
  if (step > FTimeLeft) {
    // A round that is not a whole number of steps: never wrap to four billion milliseconds.
    LogIfReady(lvErrors, QStringLiteral("Countdown step larger than the time left (%1 ms > %2 ms).")
                             .arg(step)
                             .arg(FTimeLeft));
    FTimeLeft = 0;
  } else {
    FTimeLeft -= step;
  }
  if (OnTick) OnTick();
  if (FTimeLeft == 0) {
    // Refilled before OnTimesUp, so that a handler which stops or restarts the countdown has the
    // last word.
    ResetTime();
    if (OnTimesUp) OnTimesUp();
  }
}

int TCountDown::TimeLeftNice() const {
  // A 20-minute round with 90000 ms left gives (90000 + 30000) / 60000 = 2 minutes.
  const uint32_t unit = FStartValue > 900000 ? 60000 : 1000;
  return int((uint64_t(FTimeLeft) + unit / 2) / unit);
}

QString TCountDown::TimeLeftS() const {
  if (FTimeLeft < 1000) return QString::number(FTimeLeft) + QStringLiteral("ms");
  if (FTimeLeft > 59999) return DurationText(FTimeLeft / 1000);
  return QString::number(FTimeLeft / 1000.0, 'f', 3) + QStringLiteral("sec");
}
