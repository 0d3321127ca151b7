#pragma once
// Day or night for the day/night mode: by the fixed hours of its settings, or, when the user
// asks, by where the sun stands at the user's place.

#include "modes/mdSun.h"

#include <QString>
#include <QTime>
#include <optional>

struct TDayNightSettings {
  QTime Sunrise{7, 0};
  QTime Sunset{20, 0};
  bool FollowSun = false;
  TGeoLocation Location;
};

// Day while sunrise ≤ t < sunset; a sunrise at or after the sunset makes it always night.
bool IsDayByHours(QTime t, QTime sunrise, QTime sunset);
// `now` in the zone the hours are meant in (the system's).
bool IsNight(const QDateTime& now, const TDayNightSettings& settings);
class TAppSettingsView;
// The stored hours, and the sun of the stored place when following it is on and the place is
// valid.
TDayNightSettings DayNightSettingsFrom(const TAppSettingsView& view);

// The place tzdata's zone1970.tab gives a zone ("Europe/London" → 51.508, −0.125), to propose
// as the user's; none when the zone is not listed or the table cannot be read.
std::optional<TGeoLocation> ZoneLocation(const QString& zoneId,
                                         const QString& table = QStringLiteral("/usr/share/zoneinfo/zone1970.tab"));
