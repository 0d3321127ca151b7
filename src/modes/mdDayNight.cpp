/*
 * Answers whether a moment counts as night and finds the coordinates of a time zone.
 * DayNightSettingsFrom turns stored values into the settings IsNight reads, and IsNight goes by
 * the sun or by two clock times. ZoneLocation works apart from them, scanning its table afresh on
 * each call.
 */
#include "modes/mdDayNight.h"

#include "settings/SettingsView.h"

#include <QFile>
#include <QRegularExpression>
#include <cmath>

bool IsDayByHours(QTime t, QTime sunrise, QTime sunset) { return sunrise < sunset && sunrise <= t && t < sunset; }

bool IsNight(const QDateTime& now, const TDayNightSettings& s) {
  if (s.FollowSun) return !SunIsUp(now, s.Location);
  return !IsDayByHours(now.time(), s.Sunrise, s.Sunset);
}

TDayNightSettings DayNightSettingsFrom(const TAppSettingsView& view) {
  TDayNightSettings s;
  s.Sunrise = QTime(view.Int("frmPlstModifiers", "spnSunriseH"), view.Int("frmPlstModifiers", "spnSunriseM"));
  s.Sunset = QTime(view.Int("frmPlstModifiers", "spnSunsetH"), view.Int("frmPlstModifiers", "spnSunsetM"));
  // Out-of-range hours in a hand-edited file fall back to the defaults.
  if (!s.Sunrise.isValid()) s.Sunrise = QTime(7, 0);
  // Each time is replaced on its own, so a stored sunrise of 21:00 with an invalid sunset becomes
  // 21:00 and 20:00, which IsDayByHours treats as night around the clock.
  if (!s.Sunset.isValid()) s.Sunset = QTime(20, 0);
  bool okLat = false, okLon = false;
  const double lat = view.Text("frmPlstModifiers", "edtLatitude").trimmed().toDouble(&okLat);
  const double lon = view.Text("frmPlstModifiers", "edtLongitude").trimmed().toDouble(&okLon);
  // Empty text or a decimal comma such as "51,5" fails to parse, so FollowSun stays false and the
  // clock times decide.
  if (view.Int("frmPlstModifiers", "chkSunFromLocation") == 1 && okLat && okLon && std::abs(lat) <= 90 &&
      std::abs(lon) <= 180) {
    s.FollowSun = true;
    s.Location = TGeoLocation{lat, lon};
  }
  return s;
}

namespace {
// "+513030" or "+5130" (latitude), "-0000731" or "-00007" (longitude) in degrees.
std::optional<double> Sexagesimal(const QString& text, int degreeDigits) {
  if (text.size() != 1 + degreeDigits + 2 && text.size() != 1 + degreeDigits + 4) return std::nullopt;
  bool ok1 = false, ok2 = false, ok3 = true;
  const double degrees = text.mid(1, degreeDigits).toInt(&ok1);
  const double minutes = text.mid(1 + degreeDigits, 2).toInt(&ok2);
  const double seconds = text.size() > 1 + degreeDigits + 2 ? text.mid(3 + degreeDigits, 2).toInt(&ok3) : 0;
  if (!ok1 || !ok2 || !ok3) return std::nullopt;
  const double value = degrees + minutes / 60.0 + seconds / 3600.0;
  // The sign goes on last because zero degrees cannot carry it: "-0000731" is 0 + 7/60 + 31/3600 =
  // 0.1253, then −0.1253.
  return text.startsWith(QLatin1Char('-')) ? -value : value;
}
}  // namespace

std::optional<TGeoLocation> ZoneLocation(const QString& zoneId, const QString& table) {
  QFile file(table);
  if (zoneId.isEmpty() || !file.open(QIODevice::ReadOnly)) return std::nullopt;
  static const QRegularExpression kCoordinates(QStringLiteral("^([+-]\\d+)([+-]\\d+)$"));
  while (!file.atEnd()) {
    const QString line = QString::fromUtf8(file.readLine(4096)).trimmed();
    if (line.startsWith(QLatin1Char('#'))) continue;
    const QStringList fields = line.split(QLatin1Char('\t'));
    if (fields.size() < 3 || fields[2] != zoneId) continue;
    const QRegularExpressionMatch m = kCoordinates.match(fields[1]);
    // The zone's own row decides: if its coordinates are malformed the search ends here without
    // trying later rows.
    if (!m.hasMatch()) return std::nullopt;
    const std::optional<double> lat = Sexagesimal(m.captured(1), 2), lon = Sexagesimal(m.captured(2), 3);
    if (!lat || !lon) return std::nullopt;
    return TGeoLocation{*lat, *lon};
  }
  return std::nullopt;
}
