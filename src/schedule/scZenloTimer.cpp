/*
 * Arms or stops the event-loop timer when the interval or enabled state changes, and turns its
 * ticks into Fire().
 */
#include "schedule/scZenloTimer.h"

#include <QTimerEvent>

void TZenloTimer::SetInterval(int ms) {
  FInterval = qMax(1, ms);
  if (FEnabled) Arm(FInterval);
}

void TZenloTimer::SetEnabled(bool enabled) {
  if (enabled == FEnabled) return;
  FEnabled = enabled;
  if (enabled) Arm(FInterval);
  else Disarm();
}

void TZenloTimer::timerEvent(QTimerEvent* event) {
  if (event->timerId() == FTimer.timerId() && FEnabled) Fire();
}
