#pragma once
// A restartable interval timer. Its ticks come from the event loop; a test drives them one
// by one through Fire() on a timer whose Arm/Disarm do nothing.

#include <QBasicTimer>
#include <QObject>
#include <functional>

class TZenloTimer : public QObject {
public:
  explicit TZenloTimer(QObject* parent = nullptr) : QObject(parent) {}

  int Interval() const { return FInterval; }
  void SetInterval(int ms);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool enabled);

  // The next tick comes one full interval after the call.
  void Restart() {
    SetEnabled(false);
    SetEnabled(true);
  }
  void Reset() {
    if (FEnabled) Restart();
  }
  void Stop() { SetEnabled(false); }

  // As if the interval had passed.
  void Fire() {
    if (OnTimer) OnTimer();
  }

  std::function<void()> OnTimer;

protected:
  virtual void Arm(int ms) { FTimer.start(ms, Qt::PreciseTimer, this); }
  virtual void Disarm() { FTimer.stop(); }
  void timerEvent(QTimerEvent* event) override;

private:
  QBasicTimer FTimer;
  int FInterval = 1000;
  bool FEnabled = false;
};

// Ticks only when told to.
class TManualTimer : public TZenloTimer {
protected:
  void Arm(int) override {}
  void Disarm() override {}
};
