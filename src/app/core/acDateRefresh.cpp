#include "app/core/acDateRefresh.h"

#include <QTimeZone>

qint64 MsToNextMidnight(const QDateTime& now) {
  // Where a midnight does not exist (a clock change at 0:00), Qt gives the hour after it.
  const QDateTime midnight(now.date().addDays(1), QTime(0, 0), now.timeZone());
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
