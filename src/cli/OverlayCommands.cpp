/*
 * Prints what the calendar and hardware overlays hold as plain text for scripts. Each command
 * parses its options first and ends with the usage and exit code 2 if one is wrong, so nothing
 * reaches stdout before the input is accepted. Rows and lines go to stdout, complaints to stderr.
 */
#include "cli/OverlayCommands.h"

#include "cli/CliArgs.h"
#include "modes/mdCalendar.h"
#include "modes/mdHardwareInfo.h"

#include <cstdio>

namespace {
const char* const kCalendarUsage =
    "usage: korvexctl calendar [--at YYYY-MM-DD[THH:MM]] [--weeks] [--week-start monday|sunday] [--short]\n";
const char* const kSysinfoUsage = "usage: korvexctl sysinfo [--corporate] [--height PIXELS]\n";

// An empty reason prints the usage alone. The 2 is returned so that callers can refuse and leave
// in one statement.
int Fail(const QString& why, const char* usage) {
  if (!why.isEmpty()) std::fprintf(stderr, "korvexctl: %s\n", qPrintable(why));
  std::fputs(usage, stderr);
  return 2;
}

void PrintRow(const QStringList& fields) { std::printf("%s\n", qPrintable(fields.join(QLatin1Char('\t')))); }
}  // namespace

int RunCalendarCommand(const QStringList& args) {
  QString why;
  const std::optional<TCliArgs> a = ParseCliArgs(args, {QStringLiteral("at"), QStringLiteral("week-start")},
                                                 {QStringLiteral("weeks"), QStringLiteral("short")}, &why);
  if (!a || !a->Words.isEmpty()) return Fail(why, kCalendarUsage);
  QDate today = QDate::currentDate();
  if (a->Has("at")) {
    const QString v = a->Value("at");
    today = QDate::fromString(v.left(10), QStringLiteral("yyyy-MM-dd"));
    // 2024-05-01T09:30 has 16 characters with T at index 10 and passes; 2024-05-01T09 has 13 and
    // is refused. The date itself comes from the first ten characters alone.
    const bool timeOk = v.size() == 10 || (v.size() >= 16 && v[10] == QLatin1Char('T'));
    if (!today.isValid() || !timeOk) return Fail(QStringLiteral("--at wants YYYY-MM-DD[THH:MM]"), kCalendarUsage);
  }
  // The locale decides unless --week-start overrides it.
  bool monday = LocaleWeekStartsMonday();
  if (a->Has("week-start")) {
    const QString v = a->Value("week-start");
    if (v != QLatin1String("monday") && v != QLatin1String("sunday"))
      return Fail(QStringLiteral("--week-start is monday or sunday"), kCalendarUsage);
    monday = v == QLatin1String("monday");
  }
  TCalendarCanvas c(today);
  c.UseLongDate = !a->Has("short");
  c.ShowWeeks = a->Has("weeks");
  c.SetWkStartMonday(monday);
  PrintRow({c.HeaderText()});
  QStringList titles = c.Titles();
  if (c.ShowWeeks) titles.prepend(c.WeekTitle());
  PrintRow(titles);
  // Six rows of seven cells, so row 2, column 3 is cell 17. value(r) yields an empty field where a
  // week number is lacking, which keeps the columns aligned.
  for (int r = 0; r < 6; ++r) {
    QStringList row;
    if (c.ShowWeeks) row << c.WeekNumbers().value(r);
    for (int i = 0; i < 7; ++i) row << c.Cells()[r * 7 + i].trimmed();
    PrintRow(row);
  }
  PrintRow({QStringLiteral("today"), QString::number(c.CurrDateIndex())});
  return 0;
}

int RunSysinfoCommand(const QStringList& args) {
  QString why;
  const std::optional<TCliArgs> a = ParseCliArgs(args, {QStringLiteral("height")}, {QStringLiteral("corporate")}, &why);
  if (!a || !a->Words.isEmpty()) return Fail(why, kSysinfoUsage);
  int height = 1080;
  if (a->Has("height")) {
    bool ok = false;
    height = a->Value("height").toInt(&ok);
    if (!ok || height < 1 || height > 32768) return Fail(QStringLiteral("--height is 1 to 32768 pixels"), kSysinfoUsage);
  }
  // The corporate lines need the height turned into a line count first; HardwareLines takes the
  // pixels as they are.
  const QStringList lines = a->Has("corporate") ? CorporateLines(ReadSystemFacts(), ReadCorporateSources(), HardwareLineCount(height))
                                                : HardwareLines(height);
  for (const QString& line : lines) std::printf("%s\n", qPrintable(line));
  return 0;
}
