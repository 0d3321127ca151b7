/*
 * Computes the sun's zenith angle for an instant and place, and finds a local day's sunrise and
 * sunset from it. SunTimes walks from local midnight in two-minute steps, asks SunIsUp at each,
 * and hands a step in which the answer changes to Crossing, which narrows it to the second.
 * Nothing is kept between calls, so the result depends on the arguments alone.
 */
#include "modes/mdSun.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kRiseZenith = 90.833;
constexpr double kPi = 3.14159265358979323846;
double Rad(double d) { return d * kPi / 180.0; }
double Deg(double r) { return r * 180.0 / kPi; }
}  // namespace

double SolarZenith(const QDateTime& instant, const TGeoLocation& where) {
  const qint64 ms = instant.toMSecsSinceEpoch();
  const double jd = double(ms) / 86400000.0 + 2440587.5;
  const double t = (jd - 2451545.0) / 36525.0;  // Julian centuries since J2000
  const double l0 = std::fmod(280.46646 + t * (36000.76983 + t * 0.0003032), 360.0);
  const double m = 357.52911 + t * (35999.05029 - 0.0001537 * t);
  const double e = 0.016708634 - t * (0.000042037 + 0.0000001267 * t);
  const double c = std::sin(Rad(m)) * (1.914602 - t * (0.004817 + 0.000014 * t)) + std::sin(Rad(2 * m)) * (0.019993 - 0.000101 * t) +
                   std::sin(Rad(3 * m)) * 0.000289;
  const double omega = 125.04 - 1934.136 * t;
  const double lambda = l0 + c - 0.00569 - 0.00478 * std::sin(Rad(omega));
  const double eps0 = 23.0 + (26.0 + (21.448 - t * (46.815 + t * (0.00059 - t * 0.001813))) / 60.0) / 60.0;
  const double eps = eps0 + 0.00256 * std::cos(Rad(omega));
  const double declination = std::asin(std::sin(Rad(eps)) * std::sin(Rad(lambda)));
  const double y = std::pow(std::tan(Rad(eps / 2)), 2);
  const double equationOfTime = 4.0 * Deg(y * std::sin(2 * Rad(l0)) - 2 * e * std::sin(Rad(m)) +
                                          4 * e * y * std::sin(Rad(m)) * std::cos(2 * Rad(l0)) -
                                          0.5 * y * y * std::sin(4 * Rad(l0)) - 1.25 * e * e * std::sin(2 * Rad(m)));
  // The second modulo brings instants before 1970, whose milliseconds are negative, back into the
  // day: −60000 becomes 86340000, which is minute 1439.
  const double utcMinutes = double(((ms % 86400000) + 86400000) % 86400000) / 60000.0;
  // Two whole days are added because fmod keeps the sign of its argument: longitude −180 alone
  // takes off 720 minutes, more than an early UTC hour has.
  const double trueSolarMinutes = std::fmod(utcMinutes + equationOfTime + 4.0 * where.Longitude + 1440.0 * 2, 1440.0);
  // Zero at solar noon, negative before it: minute 720 gives 0, minute 360 gives −90.
  const double hourAngle = trueSolarMinutes / 4.0 - 180.0;
  const double lat = Rad(where.Latitude);
  const double cosZenith = std::sin(lat) * std::sin(declination) + std::cos(lat) * std::cos(declination) * std::cos(Rad(hourAngle));
  // Rounding can push the cosine just past 1 or −1, where acos would give NaN.
  return Deg(std::acos(std::clamp(cosZenith, -1.0, 1.0)));
}

bool SunIsUp(const QDateTime& instant, const TGeoLocation& where) { return SolarZenith(instant, where) < kRiseZenith; }

namespace {
// The moment between a and b (one up, one down) the sun crosses the line, to the second.
QDateTime Crossing(QDateTime a, QDateTime b, const TGeoLocation& where) {
  // Bisection: a stays on the old side of the line and b on the new one, so the moment returned is
  // already past the crossing.
  const bool upAtA = SunIsUp(a, where);
  while (a.secsTo(b) > 1) {
    const QDateTime mid = a.addSecs(a.secsTo(b) / 2);
    (SunIsUp(mid, where) == upAtA ? a : b) = mid;
  }
  return b;
}
}  // namespace

TSunDay SunTimes(QDate date, const TGeoLocation& where, const QTimeZone& zone) {
  TSunDay day;
  const QDateTime start(date, QTime(0, 0), zone);
  const QDateTime end(date.addDays(1), QTime(0, 0), zone);
  const QDateTime horizon(date.addDays(2), QTime(0, 0), zone);  // a sunset may follow after midnight
  constexpr int kStep = 120;  // seconds; the sun never crosses twice within two minutes
  QDateTime previous = start;
  bool wasUp = SunIsUp(previous, where);
  for (QDateTime at = start.addSecs(kStep); previous < horizon; previous = at, at = at.addSecs(kStep)) {
    const bool up = SunIsUp(at, where);
    if (up != wasUp) {
      const QDateTime moment = Crossing(previous, at, where);
      // A sunset before the day's first sunrise, as when the sun is still up at midnight, is
      // passed over; a sunrise at or after the next midnight belongs to the next day.
      if (up && !day.Sunrise.isValid() && moment < end) day.Sunrise = moment;
      else if (!up && day.Sunrise.isValid()) {
        day.Sunset = moment;
        break;
      }
    }
    wasUp = up;
    if (!day.Sunrise.isValid() && at >= end) break;
  }
  if (day.Sunrise.isValid() && day.Sunset.isValid()) {
    day.Kind = sdRiseAndSet;
    day.Sunrise = day.Sunrise.toTimeZone(zone);
    day.Sunset = day.Sunset.toTimeZone(zone);
    return day;
  }
  // A sunrise with no sunset before the horizon also ends here, so its time is cleared and noon by
  // the zone's clock decides the kind.
  day.Sunrise = day.Sunset = QDateTime();
  day.Kind = SunIsUp(QDateTime(date, QTime(12, 0), zone), where) ? sdUpAllDay : sdDownAllDay;
  return day;
}
