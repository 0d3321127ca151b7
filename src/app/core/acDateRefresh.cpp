#include "app/core/acDateRefresh.h"

#include <QTimeZone>

qint64 MsToNextMidnight(const QDateTime& now) {
  // Where midnight does not exist (clocks going on at 0:00), the day starts when it starts.
  const QDateTime midnight = now.date().addDays(1).startOfDay(now.timeZone());
  return qMax<qint64>(1000, now.msecsTo(midnight) + 1000);
}

TDateRefresh::TDateRefresh(std::function<void()> refresh, std::function<QDateTime()> now, QObject* parent)
    : QObject(parent), FRefresh(std::move(refresh)), FNow(std::move(now)), FResume(this) {
  FTimer.setSingleShot(true);
  FTimer.setTimerType(Qt::VeryCoarseTimer);
  connect(&FTimer, &QTimer::timeout, this, &TDateRefresh::Fire);
  connect(&FResume, &TResumeWatch::Resumed, this, &TDateRefresh::Fire);
}

void TDateRefresh::Arm() {
  // Qt's timers take an int: a day fits.
  FTimer.start(int(qMin<qint64>(MsToNextMidnight(FNow()), 25LL * 3600 * 1000)));
}

void TDateRefresh::Fire() {
  if (FRefresh) FRefresh();
  Arm();
}
