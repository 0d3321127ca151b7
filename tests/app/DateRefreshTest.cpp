// The new day's rendering: when the timer is due, and that it fires and rearms.
#include "app/core/acDateRefresh.h"

#include <QTimeZone>
#include <gtest/gtest.h>

TEST(DateRefresh, TheNextMidnightInLocalTime) {
  const QTimeZone london("Europe/London"), santiago("America/Santiago");
  const struct {
    QDateTime Now;
    qint64 Ms;
  } cases[] = {
      {QDateTime(QDate(2024, 3, 5), QTime(23, 59, 0), london), 61000},
      {QDateTime(QDate(2024, 3, 5), QTime(0, 0, 0), london), 24LL * 3600 * 1000 + 1000},
      {QDateTime(QDate(2024, 3, 30), QTime(12, 0), london), 12LL * 3600 * 1000 + 1000},  // the night before the clocks go on
      {QDateTime(QDate(2024, 3, 31), QTime(12, 0), london), 12LL * 3600 * 1000 + 1000},
      {QDateTime(QDate(2024, 10, 27), QTime(0, 30), london), 24LL * 3600 * 1000 + 1000 - 30 * 60000 + 3600 * 1000},  // a 25-hour day
      // Chile's clocks go on at midnight: 2024-09-08 has no 0:00, the day begins at 1:00.
      {QDateTime(QDate(2024, 9, 7), QTime(23, 0), santiago), 3600 * 1000 + 1000},
  };
  for (const auto& c : cases) EXPECT_EQ(MsToNextMidnight(c.Now), c.Ms) << c.Now.toString(Qt::ISODate).toStdString();
}

TEST(DateRefresh, FiringRendersAndArmsForTheNextDay) {
  int refreshed = 0;
  QDateTime now(QDate(2024, 3, 5), QTime(22, 0), QTimeZone("Europe/London"));
  TDateRefresh refresh([&] { ++refreshed; }, [&] { return now; });
  refresh.Arm();
  EXPECT_EQ(refresh.ArmedForMs(), 2LL * 3600 * 1000 + 1000);
  now = QDateTime(QDate(2024, 3, 6), QTime(0, 0, 1), QTimeZone("Europe/London"));
  refresh.Fire();  // what the timer or a wake-up does
  EXPECT_EQ(refreshed, 1);
  EXPECT_EQ(refresh.ArmedForMs(), 24LL * 3600 * 1000 - 1000 + 1000);
}
