// Sunrise and sunset against the almanac (NOAA's calculator, USNO), and the day/night decision.
#include "modes/mdDayNight.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {
QDateTime Local(const char* zone, const char* text) {
  // The text is parsed without a zone, and only its date and clock time are carried into the
  // wanted zone. Converting the parsed value instead would shift the hour by the difference from
  // the machine's own zone.
  const QDateTime naive = QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm"));
  return QDateTime(naive.date(), naive.time(), QTimeZone(zone));
}

// Within two minutes of the almanac's figure.
::testing::AssertionResult Near(const QDateTime& got, const QDateTime& want) {
  // An invalid time is refused first, since the distance from it would mean nothing.
  if (!got.isValid()) return ::testing::AssertionFailure() << "no time";
  // secsTo compares moments and not clock faces, so the zones of the two values do not matter; the
  // absolute value accepts early and late alike.
  const qint64 off = std::abs(got.secsTo(want));
  if (off <= 120) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << got.toString(Qt::ISODate).toStdString() << " is " << off << " s from "
                                       << want.toString(Qt::ISODate).toStdString();
}
}  // namespace

TEST(Sun, RiseAndSetMatchTheAlmanac) {
  // North and east are positive, so New York has a negative longitude and Sydney a negative
  // latitude. Times are on the place's own clock, summer time included. The Reykjavik row puts the
  // sunset on the following date, yet it belongs to the day asked for.
  const struct {
    const char* Place;
    const char* Zone;
    TGeoLocation Where;
    const char* Date;
    const char* Sunrise;  // local; nullptr with Kind up or down all day
    const char* Sunset;
    TSunDayKind Kind;
  } cases[] = {
      {"London midsummer", "Europe/London", {51.5074, -0.1278}, "2026-06-21", "2026-06-21 04:43", "2026-06-21 21:21", sdRiseAndSet},
      {"London midwinter", "Europe/London", {51.5074, -0.1278}, "2026-12-21", "2026-12-21 08:04", "2026-12-21 15:53", sdRiseAndSet},
      {"London, clocks go forward", "Europe/London", {51.5074, -0.1278}, "2026-03-29", "2026-03-29 06:43", "2026-03-29 19:29", sdRiseAndSet},
      {"New York", "America/New_York", {40.7128, -74.0060}, "2026-12-21", "2026-12-21 07:17", "2026-12-21 16:32", sdRiseAndSet},
      {"Sydney", "Australia/Sydney", {-33.8688, 151.2093}, "2026-06-21", "2026-06-21 07:00", "2026-06-21 16:54", sdRiseAndSet},
      {"Reykjavik, sunset after midnight", "Atlantic/Reykjavik", {64.1466, -21.9426}, "2026-06-21", "2026-06-21 02:55", "2026-06-22 00:04", sdRiseAndSet},
      {"Tromso, polar day", "Europe/Oslo", {69.6492, 18.9553}, "2026-06-21", nullptr, nullptr, sdUpAllDay},
      {"Tromso, polar night", "Europe/Oslo", {69.6492, 18.9553}, "2026-12-21", nullptr, nullptr, sdDownAllDay},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Place);
    const QTimeZone zone(c.Zone);
    // Stops if the system does not know the zone, before any time is worked out with it.
    ASSERT_TRUE(zone.isValid());
    const TSunDay day = SunTimes(QDate::fromString(QString::fromLatin1(c.Date), Qt::ISODate), c.Where, zone);
    EXPECT_EQ(day.Kind, c.Kind);
    // The polar rows carry null pointers for their times, so they must not reach Local.
    if (c.Kind != sdRiseAndSet) continue;
    EXPECT_TRUE(Near(day.Sunrise, Local(c.Zone, c.Sunrise)));
    EXPECT_TRUE(Near(day.Sunset, Local(c.Zone, c.Sunset)));
  }
}

TEST(DayNight, TheDecisionByHoursAndByTheSun) {
  const QTime rise(7, 0), set(20, 0);
  // The day includes its first moment and excludes its last: 07:00 is day, 20:00 is already night.
  EXPECT_TRUE(IsDayByHours(QTime(7, 0), rise, set));
  EXPECT_TRUE(IsDayByHours(QTime(19, 59, 59), rise, set));
  EXPECT_FALSE(IsDayByHours(QTime(20, 0), rise, set));
  EXPECT_FALSE(IsDayByHours(QTime(6, 59, 59), rise, set));
  EXPECT_FALSE(IsDayByHours(QTime(11, 30), QTime(12, 0), QTime(11, 0)));  // sunrise after sunset: always night
  // Equal times leave no day at all, not a day of 24 hours.
  EXPECT_FALSE(IsDayByHours(QTime(12, 0), QTime(12, 0), QTime(12, 0)));

  // Untouched settings go by fixed hours, and the default ones put noon in the day and 22:00 in
  // the night.
  TDayNightSettings hours;
  EXPECT_FALSE(IsNight(Local("Europe/London", "2026-06-21 12:00"), hours));
  EXPECT_TRUE(IsNight(Local("Europe/London", "2026-06-21 22:00"), hours));

  // Reykjavik at midsummer: still day a minute before midnight, night after the late sunset.
  TDayNightSettings sun;
  sun.FollowSun = true;
  sun.Location = {64.1466, -21.9426};
  EXPECT_FALSE(IsNight(Local("Atlantic/Reykjavik", "2026-06-21 23:59"), sun));
  // Ten past midnight is six minutes after a sunset at 00:04 that belongs to the day before, so
  // the date's own sunrise and sunset alone would not describe this stretch.
  EXPECT_TRUE(IsNight(Local("Atlantic/Reykjavik", "2026-06-22 00:10"), sun));
  EXPECT_TRUE(IsNight(Local("Atlantic/Reykjavik", "2026-06-22 01:30"), sun));
  // The sun is up again a little before 03:00, so the night lasts only about three hours.
  EXPECT_FALSE(IsNight(Local("Atlantic/Reykjavik", "2026-06-22 03:30"), sun));
}

TEST(DayNight, AZonesPlaceComesFromTheZoneTable) {
  TTestDir dir;
  // Coordinates are written as degrees, minutes and optional seconds without separators. +513030
  // is 51 + 30/60 + 30/3600 = 51.508, and −0000731 is −(7/60 + 31/3600) = −0.1253. The sign covers
  // the minutes too: −3352 is −33.867, not −32.13.
  const QString table = dir.Write(QStringLiteral("zone1970.tab"),
                                  "# comment\tlines\n"
                                  "GB,GG,IM,JE\t+513030-0000731\tEurope/London\n"
                                  "AU\t-3352+15113\tAustralia/Sydney\tNew South Wales (most areas)\n"
                                  "XX\tgarbage\tBad/Zone\n");
  const std::optional<TGeoLocation> london = ZoneLocation(QStringLiteral("Europe/London"), table);
  ASSERT_TRUE(london.has_value());
  EXPECT_NEAR(london->Latitude, 51.508, 0.001);
  EXPECT_NEAR(london->Longitude, -0.1253, 0.001);
  const std::optional<TGeoLocation> sydney = ZoneLocation(QStringLiteral("Australia/Sydney"), table);
  ASSERT_TRUE(sydney.has_value());
  EXPECT_NEAR(sydney->Latitude, -33.867, 0.001);
  EXPECT_NEAR(sydney->Longitude, 151.217, 0.001);
  // This zone is in the table with unreadable coordinates, the next one is not there at all; both
  // give no value instead of a place at 0, 0.
  EXPECT_FALSE(ZoneLocation(QStringLiteral("Bad/Zone"), table).has_value());
  EXPECT_FALSE(ZoneLocation(QStringLiteral("Mars/Olympus"), table).has_value());
  // The system's own table knows the zones people live in.
  EXPECT_TRUE(ZoneLocation(QStringLiteral("Europe/Berlin")).has_value());
}
