#pragma once
// Counts a start value down to zero in fixed steps, one step per tick of its timer, and
// starts over at zero. It counts ticks, not clock time: a blocked event loop or a sleeping
// computer does not shorten the round.

#include "schedule/scZenloTimer.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class TCountDown {
public:
  // The timer is the tick source; by default a real one.
  explicit TCountDown(std::unique_ptr<TZenloTimer> timer = nullptr);

  uint32_t StartValue() const { return FStartValue; }
  // 0 is refused (with a message) and 10 used instead. The timer's phase is kept.
  void SetStartValue(uint32_t ms);
  int Resolution() const { return FTimer->Interval(); }
  void SetResolution(int ms) { FTimer->SetInterval(ms); }
  uint32_t TimeLeft() const { return FTimeLeft; }
  bool Enabled() const { return FTimer->Enabled(); }
  bool WasEnabled() const { return FWasEnabled; }

  void Start();
  void Stop();
  bool Resume();
  void ResetTime();
  void Restart();

  // Minutes when the round is longer than 15 minutes, else seconds; rounded half up.
  int TimeLeftNice() const;
  QString TimeLeftS() const;

  TZenloTimer& Timer() { return *FTimer; }

  std::function<void()> OnTick;
  std::function<void()> OnTimesUp;

private:
  void Tick();

  bool FWasEnabled = false;
  std::unique_ptr<TZenloTimer> FTimer;
  uint32_t FStartValue = 10000;
  uint32_t FTimeLeft = 10000;
};
