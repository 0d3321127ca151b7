/*
 * Prints the sunrise and sunset of one day at one place, in the system's time zone. RunSunCommand
 * checks the options, takes today when no date is given and turns the result of SunTimes into
 * text; a day with the sun up or down throughout gets a line of its own. Bad input goes through
 * Fail, which prints the usage and gives exit code 2.
 */
#include "cli/SunCommand.h"

#include "cli/CliArgs.h"
#include "modes/mdSun.h"

#include <cmath>
#include <cstdio>
#include <optional>

namespace {
const char* const kUsage = "usage: korvexctl sun --location LAT,LON [--date YYYY-MM-DD]\n";

int Fail(const QString& why) {
  if (!why.isEmpty()) std::fprintf(stderr, "korvexctl: %s\n", qPrintable(why));
  std::fputs(kUsage, stderr);
  return 2;
}

// The nearest whole minute, as almanacs print it.
QString Minute(const QDateTime& t) {
  // The format drops the seconds, so adding 30 first turns cutting into rounding: 06:14:29 prints
  // as 06:14 and 06:14:30 as 06:15.
  const QDateTime rounded = t.addSecs(30);
  return rounded.toString(QStringLiteral("yyyy-MM-ddTHH:mm"));
}
}  // namespace

std::optional<TGeoLocation> ParseLocation(const QString& text) {
  const QStringList parts = text.split(QLatin1Char(','));
  if (parts.size() != 2) return std::nullopt;
  bool ok1 = false, ok2 = false;
  const double lat = parts[0].trimmed().toDouble(&ok1), lon = parts[1].trimmed().toDouble(&ok2);
  if (!ok1 || !ok2 || !std::isfinite(lat) || !std::isfinite(lon) || std::abs(lat) > 90 || std::abs(lon) > 180) return std::nullopt;
  return TGeoLocation{lat, lon};
}

int RunSunCommand(const QStringList& args) {
  QString why;
  const std::optional<TCliArgs> parsed = ParseCliArgs(args, {QStringLiteral("location"), QStringLiteral("date")}, {}, &why);
  if (!parsed || !parsed->Words.isEmpty()) return Fail(why);
  const std::optional<TGeoLocation> where = ParseLocation(parsed->Value("location"));
  if (!where) return Fail(QStringLiteral("--location wants LAT,LON in degrees (north and east positive)"));
  QDate date = QDate::currentDate();
  if (parsed->Has("date")) {
    date = QDate::fromString(parsed->Value("date"), QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid()) return Fail(QStringLiteral("--date wants YYYY-MM-DD"));
  }
  const TSunDay day = SunTimes(date, *where, QTimeZone::systemTimeZone());
  switch (day.Kind) {
    case sdUpAllDay: std::printf("sun up all day\n"); break;
    case sdDownAllDay: std::printf("sun down all day\n"); break;
    case sdRiseAndSet:
      std::printf("sunrise %s\nsunset %s\n", qPrintable(Minute(day.Sunrise)), qPrintable(Minute(day.Sunset)));
      break;
  }
  return 0;
}
