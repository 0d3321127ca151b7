#pragma once
// Asks for a new rendering when the date shown on the desktop goes stale: at local midnight
// and when the computer wakes from sleep (its timers stood still meanwhile).

#include "platform/ResumeWatch.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <functional>

// Milliseconds from `now` to the next local midnight, a second past it (at least a second).
qint64 MsToNextMidnight(const QDateTime& now);

class TDateRefresh : public QObject {
  Q_OBJECT
public:
  // `refresh` renders again whatever shows the date; `now` is the clock.
  TDateRefresh(std::function<void()> refresh, std::function<QDateTime()> now, QObject* parent = nullptr);
  // The next midnight's timer, from the clock's time now.
  void Arm();
  qint64 ArmedForMs() const { return FTimer.interval(); }
  // What the timer and a wake-up do.
  void Fire();

private:
  std::function<void()> FRefresh;
  std::function<QDateTime()> FNow;
  QTimer FTimer;
  TResumeWatch FResume;
};
