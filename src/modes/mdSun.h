#pragma once
// Where the sun stands, by NOAA's solar algorithm, and the day's sunrise and sunset: the
// moments its centre crosses 90.833° from the zenith (the disc's radius and the refraction at
// the horizon). Good to a minute or two between the polar circles and beyond them.

#include <QDateTime>
#include <QTimeZone>

struct TGeoLocation {
  double Latitude = 0;   // degrees, north positive
  double Longitude = 0;  // degrees, east positive
};

// The sun's centre, degrees from the zenith, at that instant (no refraction).
double SolarZenith(const QDateTime& instant, const TGeoLocation& where);
// Whether the sun is up at that instant: above the sunrise line.
bool SunIsUp(const QDateTime& instant, const TGeoLocation& where);

enum TSunDayKind { sdRiseAndSet, sdUpAllDay, sdDownAllDay };

struct TSunDay {
  TSunDayKind Kind = sdDownAllDay;
  QDateTime Sunrise;  // in the day's zone; valid with sdRiseAndSet
  QDateTime Sunset;   // the first after the sunrise, which may fall on the next day
};

// The local day `date` in `zone`: its first sunrise and the sunset after it. A day without a
// sunrise is up or down all day, as the sun stands at its local noon.
TSunDay SunTimes(QDate date, const TGeoLocation& where, const QTimeZone& zone);
