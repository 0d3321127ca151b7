// The calendar overlay: date arithmetic, the month's cells and week numbers, the locale's
// names, the layout and what the painting puts where.
#include "common/ccIniFile.h"
#include "modes/mdCalendar.h"
#include "support/TestSupport.h"

#include <QFontInfo>
#include <QPainter>
#include <gtest/gtest.h>
#include <limits>

namespace {
QStringList Row(const TCalendarCanvas& c, int row) { return c.Cells().mid(row * 7, 7); }
}  // namespace

TEST(Calendar, MondayWeeksAreTheIsoWeeksOnEveryDay) {
  for (QDate d(1900, 1, 1); d <= QDate(2100, 12, 31); d = d.addDays(1))
    ASSERT_EQ(WeekNumber(d, true), d.weekNumber()) << d.toString(Qt::ISODate).toStdString();
}

// The first week of a year, as the rule words it, by the weekday of 1 January: on it, the week
// start before it, or the week start after it. Monday weeks: Tuesday to Thursday before, Friday to
// Sunday after. Sunday weeks: Monday to Thursday before, Friday and Saturday after.
TEST(Calendar, TheFirstWeekStartsWhereTheRuleSaysForEveryJanuaryWeekday) {
  enum { On, Before, After };
  const struct {
    bool Monday;
    int Where[8];  // by QDate::dayOfWeek of 1 January, 1 Monday … 7 Sunday
  } rules[] = {
      {true, {0, On, Before, Before, Before, After, After, After}},
      {false, {0, Before, Before, Before, Before, After, After, On}},
  };
  for (const auto& rule : rules) {
    const int weekStart = rule.Monday ? Qt::Monday : Qt::Sunday;
    for (int year = 1990; year <= 2060; ++year) {
      const QDate jan1(year, 1, 1);
      QDate expected = jan1;
      switch (rule.Where[jan1.dayOfWeek()]) {
        case Before:
          while (expected.dayOfWeek() != weekStart) expected = expected.addDays(-1);
          break;
        case After:
          while (expected.dayOfWeek() != weekStart) expected = expected.addDays(1);
          break;
      }
      const std::string what = std::to_string(year) + (rule.Monday ? " Monday weeks" : " Sunday weeks");
      EXPECT_EQ(FirstWeekStart(year, rule.Monday), expected) << what;
      EXPECT_EQ(WeekNumber(expected, rule.Monday), 1) << what;
      EXPECT_EQ(WeekNumber(expected.addDays(6), rule.Monday), 1) << what;
      EXPECT_EQ(WeekNumber(expected.addDays(7), rule.Monday), 2) << what;
      EXPECT_GE(WeekNumber(expected.addDays(-1), rule.Monday), 52) << what;
    }
  }
  // Years that begin on a Thursday, with Sunday weeks: the Sunday before starts week 1 all year.
  for (int year : {2015, 2026, 2037}) {
    EXPECT_EQ(WeekNumber(QDate(year, 1, 1), false), 1) << year;
    EXPECT_EQ(WeekNumber(QDate(year, 1, 15), false), 3) << year;
    EXPECT_EQ(WeekNumber(QDate(year, 12, 26), false), 52) << year;
  }
}

TEST(Calendar, WeekNumbersAndMonthLengths) {
  const struct {
    QDate Date;
    bool Monday;
    int Week;
  } weeks[] = {
      {{2021, 1, 1}, false, 53}, {{2021, 1, 3}, false, 1}, {{2017, 1, 1}, false, 1},  {{2021, 1, 2}, false, 53},
      {{2020, 12, 31}, true, 53}, {{2021, 1, 1}, true, 53}, {{2021, 1, 4}, true, 1},  {{2027, 1, 1}, true, 53},
      {{2026, 12, 28}, true, 53}, {{2020, 12, 27}, false, 53}, {{2019, 12, 29}, false, 1},
  };
  for (const auto& w : weeks)
    EXPECT_EQ(WeekNumber(w.Date, w.Monday), w.Week) << w.Date.toString(Qt::ISODate).toStdString() << (w.Monday ? " Monday" : " Sunday");
  EXPECT_EQ(DaysInMonth(1900, 2), 28);
  EXPECT_EQ(DaysInMonth(2000, 2), 29);
  EXPECT_EQ(DaysInMonth(2024, 2), 29);
  EXPECT_EQ(DaysInMonth(2100, 2), 28);
  EXPECT_EQ(DaysInYear(2100), 365);
  EXPECT_FALSE(IsValidDate(2023, 2, 29));
  EXPECT_EQ(WeeksFirstDay(QDate(2024, 5, 15), true), QDate(2024, 5, 13));
  EXPECT_EQ(WeeksLastDay(QDate(2024, 5, 15), false), QDate(2024, 5, 18));
}

TEST(Calendar, TheMonthsCellsWithAndWithoutTheWeekColumn) {
  TCalendarCanvas c(QDate(2021, 1, 20), QLocale(QLocale::English, QLocale::UnitedKingdom));
  c.ShowWeeks = true;
  c.SetWkStartMonday(true);
  EXPECT_EQ(Row(c, 0), QStringList({"-28", "-29", "-30", "-31", "+1", "+2", "+3"}));
  EXPECT_EQ(Row(c, 4).last(), "+31");
  EXPECT_EQ(Row(c, 5), QStringList(7, "   "));  // the month ended with its row
  EXPECT_EQ(c.WeekNumbers(), QStringList({"53", "1", "2", "3", "4"}));
  EXPECT_EQ(c.CurrDateIndex(), 24);

  // May 2024 starts on a Wednesday and ends on a Friday.
  c.SetDate(QDate(2024, 5, 31));
  EXPECT_EQ(Row(c, 0), QStringList({"-29", "-30", "+1", "+2", "+3", "+4", "+5"}));
  EXPECT_EQ(Row(c, 4), QStringList({"+27", "+28", "+29", "+30", "+31", "-1", "-2"}));
  EXPECT_EQ(c.CurrDateIndex(), 33);
  c.SetShowWeeks(false);
  EXPECT_EQ(Row(c, 0), QStringList({"   ", "   ", "+1", "+2", "+3", "+4", "+5"}));
  EXPECT_EQ(Row(c, 4), QStringList({"+27", "+28", "+29", "+30", "+31", "   ", "   "}));
  c.SetWkStartMonday(false);
  EXPECT_EQ(Row(c, 0), QStringList({"   ", "   ", "   ", "+1", "+2", "+3", "+4"}));
  EXPECT_EQ(c.WeekNumbers(), QStringList({"18", "19", "20", "21", "22"}));
  c.SetDate(QDate());  // an invalid date keeps the month shown
  EXPECT_EQ(c.Date(), QDate(2024, 5, 31));
}

TEST(Calendar, NamesAndWeekStartFromTheLocale) {
  const QLocale de(QLocale::German, QLocale::Germany), us(QLocale::English, QLocale::UnitedStates);
  TCalendarCanvas german(QDate(2024, 3, 5), de);
  german.SetWkStartMonday(LocaleWeekStartsMonday(de));
  EXPECT_EQ(german.HeaderText(), QStringLiteral("05 März 2024"));
  german.UseLongDate = false;
  EXPECT_EQ(german.HeaderText(), QStringLiteral("05 März 2024").replace(QStringLiteral("März"), de.monthName(3, QLocale::ShortFormat)));
  EXPECT_EQ(german.Titles(), QStringList({"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"}));
  EXPECT_EQ(german.WeekTitle(), QStringLiteral("KW"));

  EXPECT_FALSE(LocaleWeekStartsMonday(us));
  TCalendarCanvas american(QDate(2024, 3, 5), us);
  american.SetWkStartMonday(false);
  EXPECT_EQ(american.Titles(), QStringList({"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"}));
  EXPECT_EQ(american.WeekTitle(), QStringLiteral("CW"));
  EXPECT_EQ(american.HeaderText(), QStringLiteral("05 March 2024"));

  // Short names that share their first two letters fall back to names that differ.
  for (const QLocale& l : {QLocale(QLocale::Arabic, QLocale::Egypt), QLocale(QLocale::Hebrew, QLocale::Israel)}) {
    EXPECT_FALSE(LocaleWeekStartsMonday(l)) << l.name().toStdString();
    TCalendarCanvas c(QDate(2024, 3, 5), l);
    c.SetWkStartMonday(false);
    const QStringList t = c.Titles();
    EXPECT_EQ(QSet<QString>(t.begin(), t.end()).size(), 7) << l.name().toStdString() << ": " << t.join(' ').toStdString();
    EXPECT_EQ(t.first(), l.dayName(7, QLocale::NarrowFormat));
  }
}

TEST(Calendar, Layout) {
  TCalendarCanvas c(QDate(2024, 3, 5));
  c.Width = 350;
  c.Height = 467;
  c.Layout();
  EXPECT_EQ(c.CellWidth, 49);
  EXPECT_EQ(c.CellHeight, 57);
  EXPECT_EQ(c.HeadingRect.left() - c.Left, 3);  // the inset

  RCalendarSettings s;
  s.Reset();
  const TCalendarCanvas onScreen = CalendarFor({1920, 1080}, s, QDate(2024, 3, 5));
  EXPECT_EQ(onScreen.Height, 467);
  auto corners = [](const QRect& r) { return QList<int>{r.left(), r.top(), r.right(), r.bottom()}; };
  EXPECT_EQ(corners(onScreen.HeadingRect), QList<int>({61, 36, 404, 150}));
  EXPECT_EQ(corners(onScreen.CalendarRect), QList<int>({61, 150, 404, 492}));

  // A width the file made too small (the −7 of a missing key) is drawn at the narrowest.
  s.Width = -7;
  EXPECT_EQ(CalendarFor({1920, 1080}, s, QDate(2024, 3, 5)).Width, MinCalendarWidth);
  s.Width = 352;  // 469.33
  EXPECT_EQ(CalendarFor({1920, 1080}, s, QDate(2024, 3, 5)).Height, 469);
  // Extremes from a hand-edited file stay within bounds (the sanitizers would see an overflow).
  s.Width = std::numeric_limits<int>::max();
  s.Position = QPoint(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  const TCalendarCanvas huge = CalendarFor({1920, 1080}, s, QDate(2024, 3, 5));
  EXPECT_EQ(huge.Width, MaxCalendarWidth);
  EXPECT_LT(huge.Left, 0);
  QImage small(64, 64, QImage::Format_RGB32);
  small.fill(Qt::black);
  s.Show = true;
  DrawCalendarOverlay(small, s, QDate(2024, 3, 5));
}

TEST(Calendar, PaintingStaysInItsBoxes) {
  // Fonts as the desktop has them: "Arial" is Liberation Sans.
  EXPECT_EQ(QFontInfo(QFont(QStringLiteral("Arial"))).family(), QStringLiteral("Liberation Sans"));
  for (const int width : {350, 130}) {
    SCOPED_TRACE(width);
    const QRgb wall = qRgb(10, 60, 10);
    QImage bmp(1920, 1080, QImage::Format_RGB32);
    bmp.fill(wall);
    RCalendarSettings s;
    s.Reset();
    s.Show = true;
    s.ShowWeeks = true;
    s.SolidBkg = true;
    s.WkStartMonday = true;
    s.Width = width;
    const QDate today(2024, 3, 5);
    TCalendarCanvas c = CalendarFor(bmp.size(), s, today, QLocale(QLocale::English, QLocale::UnitedKingdom));
    DrawCalendarOverlay(bmp, s, today, QLocale(QLocale::English, QLocale::UnitedKingdom));

    // Nothing outside the heading and the grid.
    const QRect area = QRect(QPoint(c.HeadingRect.left(), c.HeadingRect.top()), QPoint(c.HeadingRect.right(), c.CalendarRect.bottom()));
    for (int y = 0; y < bmp.height(); y += 1)
      for (int x = 0; x < bmp.width(); x += (y > 600 ? 7 : 1)) {
        if (!area.contains(x, y)) {
          ASSERT_EQ(bmp.pixel(x, y), wall) << x << "," << y;
        }
      }

    // The lines under the titles, four pixels above the grid; the grid filled with the button face.
    const int lineY = c.CalendarRect.top() - 4;
    EXPECT_EQ(bmp.pixel(c.HeadingRect.left() + 2, lineY), c.Colors.Highlight.rgb());
    EXPECT_EQ(bmp.pixel(c.HeadingRect.left() + 2, lineY + 1), c.Colors.Shadow.rgb());
    EXPECT_EQ(bmp.pixel(c.HeadingRect.left() + 2, lineY + 2), wall);
    // The week column has no background; the grid has, in a corner of an empty cell too.
    EXPECT_EQ(bmp.pixel(c.HeadingRect.left() + 1, c.CalendarRect.top() + 1), wall);
    const QRect lastCell = c.CellRect(5, 6);
    EXPECT_EQ(bmp.pixel(lastCell.left() + 2, lastCell.top() + 2), c.Colors.ButtonFace.rgb());

    // Ink in each cell that has a number, none in the empty ones; today framed as sunken.
    auto inked = [&](const QRect& r) {
      for (int y = r.top() + 1; y < r.bottom(); ++y)
        for (int x = r.left() + 1; x < r.right(); ++x)
          if (bmp.pixel(x, y) != c.Colors.ButtonFace.rgb()) return true;
      return false;
    };
    for (int i = 0; i < 42; ++i) {
      const QRect r = c.CellRect(i / 7, i % 7);
      EXPECT_EQ(inked(r), !c.Cells()[i].trimmed().isEmpty()) << "cell " << i + 1;
    }
    const QRect todayCell = c.CellRect((c.CurrDateIndex() - 1) / 7, (c.CurrDateIndex() - 1) % 7);
    EXPECT_EQ(bmp.pixel(todayCell.left(), todayCell.top() + 5), c.Colors.Shadow.rgb());
    EXPECT_EQ(bmp.pixel(todayCell.right() - 1, todayCell.top() + 5), c.Colors.Highlight.rgb());
    // Week numbers in teal, left of the grid, one per week of the month.
    int teal = 0;
    for (int y = c.CalendarRect.top(); y < c.CalendarRect.bottom(); ++y)
      for (int x = c.HeadingRect.left(); x < c.CalendarRect.left(); ++x)
        if (qGreen(bmp.pixel(x, y)) > 100 && qBlue(bmp.pixel(x, y)) > 100 && qRed(bmp.pixel(x, y)) < 40) ++teal;
    EXPECT_GT(teal, 20);
  }
}

TEST(Calendar, SettingsResetLoadAndSave) {
  TTestDir dir;
  TIniFile ini(dir.Path(QStringLiteral("settings.ini")));
  ini.WriteString(QStringLiteral("MON1"), QStringLiteral("Other"), QStringLiteral("1"));
  RCalendarSettings s;
  s.Load(ini, QStringLiteral("MON1"));  // a section without the calendar's keys
  EXPECT_EQ(s.Position, QPoint(-7, -7));
  EXPECT_EQ(s.Width, -7);
  EXPECT_FALSE(s.DateInHeader);
  EXPECT_TRUE(s.ShowWeeks);
  EXPECT_TRUE(s.SolidBkg);
  EXPECT_EQ(s.WkStartMonday, LocaleWeekStartsMonday());
  s.Reset();
  EXPECT_EQ(s.Position, QPoint(3, 3));
  EXPECT_EQ(s.Width, 350);
  EXPECT_TRUE(s.DateInHeader);
  EXPECT_FALSE(s.ShowWeeks);
  s.Show = true;
  s.Position = QPoint(40, 20);
  s.WkStartMonday = false;
  s.Save(ini, QStringLiteral("MON1"));
  EXPECT_EQ(ini.ReadString(QStringLiteral("MON1"), QStringLiteral("Calendar.X"), QString()), QStringLiteral("40"));
  RCalendarSettings back;
  back.Load(ini, QStringLiteral("MON1"));
  EXPECT_TRUE(back.Show);
  EXPECT_EQ(back.Position, QPoint(40, 20));
  EXPECT_FALSE(back.WkStartMonday);
  EXPECT_FALSE(back.SolidBkg);
}
