/*
 * Draws a month calendar onto an image and supplies the date arithmetic and stored settings behind
 * it. DrawCalendarOverlay has CalendarFor turn the settings into a canvas measured in pixels, then
 * paints that canvas. The canvas works in two stages: Build turns the date, the week start and the
 * week column choice into 42 cell strings and a list of week numbers, while Layout turns position
 * and size into rectangles. Build must run again whenever one of its three inputs changes, which
 * the setters see to; Paint runs Layout itself.
 */
#include "modes/mdCalendar.h"

#include "common/ccIniFile.h"
#include "render/rdText.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QSet>
#include <cmath>

namespace {
const QString kPrefix = QStringLiteral("Calendar.");
QString Key(const char* name) { return kPrefix + QLatin1String(name); }
const QColor kTeal(0, 128, 128);
const QColor kSilver(192, 192, 192);
const QColor kNumberShadow(53, 48, 48);

QFont CalendarFont(bool bold) { return OverlayFont(QStringLiteral("Arial"), 12, bold); }

// Round half to even, as the width-to-height step asks.
int RoundHalfEven(double v) { return int(std::nearbyint(v)); }
}  // namespace

// Only two week layouts exist, so locales that start on Saturday fall to Sunday weeks and every
// other first day counts as Monday.
bool LocaleWeekStartsMonday(const QLocale& locale) {
  const Qt::DayOfWeek first = locale.firstDayOfWeek();
  return first != Qt::Sunday && first != Qt::Saturday;
}

// A missing position or width loads as -7, which is kept as it is here; CalendarFor raises such a
// width to the minimum when it builds the canvas. The week start follows the locale only until a
// value has been saved.
void RCalendarSettings::Load(const TIniFile& s, const QString& section) {
  Show = s.ReadBool(section, Key("Show"), false);
  Position.setX(s.ReadInteger(section, Key("X"), -7));
  Position.setY(s.ReadInteger(section, Key("Y"), -7));
  Width = s.ReadInteger(section, Key("Width"), -7);
  DateInHeader = s.ReadBool(section, Key("DateInHeader"), false);
  UseLongDate = s.ReadBool(section, Key("UseLongDate"), true);
  WkStartMonday = s.ReadBool(section, Key("WkStartMonday"), LocaleWeekStartsMonday());
  ShowWeeks = s.ReadBool(section, Key("ShowWeeks"), true);
  SolidBkg = s.ReadBool(section, Key("SolidBkg"), true);
}

// Keys and value types must stay in step with Load, or a saved setting silently comes back as its
// default.
void RCalendarSettings::Save(TIniFile& s, const QString& section) const {
  s.WriteBool(section, Key("Show"), Show);
  s.WriteInteger(section, Key("X"), Position.x());
  s.WriteInteger(section, Key("Y"), Position.y());
  s.WriteInteger(section, Key("Width"), Width);
  s.WriteBool(section, Key("DateInHeader"), DateInHeader);
  s.WriteBool(section, Key("UseLongDate"), UseLongDate);
  s.WriteBool(section, Key("WkStartMonday"), WkStartMonday);
  s.WriteBool(section, Key("ShowWeeks"), ShowWeeks);
  s.WriteBool(section, Key("SolidBkg"), SolidBkg);
}

// Century years are leap years only when divisible by 400: 2000 is one, 1900 is not.
bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// Returns 0 for a month outside 1 to 12, which also keeps the table index in range.
int DaysInMonth(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool IsValidDate(int year, int month, int day) {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

int DayOfYear(const QDate& date) { return date.dayOfYear(); }
int DaysInYear(int year) { return IsLeapYear(year) ? 366 : 365; }

// Position of the date in its week, from 1 to 7. With Sunday weeks Qt's Sunday, 7, becomes 1 and
// Saturday, 6, becomes 7.
int WeekdayIndex(const QDate& date, bool mondayWeeks) {
  const int dow = date.dayOfWeek();  // 1 Monday … 7 Sunday
  return mondayWeeks ? dow : dow % 7 + 1;
}

// The day on which week 1 of the year begins, which may lie in the old year. With Monday weeks, 1
// January 2026 is a Thursday, so i is 3 and the week starts on 29 December 2025; 1 January 2027 is
// a Friday, so i is 4 and week 1 waits until 4 January.
QDate FirstWeekStart(int year, bool mondayWeeks) {
  const QDate jan1(year, 1, 1);
  const int i = WeekdayIndex(jan1, mondayWeeks) - 1;  // 0 on the week's first day
  // Monday weeks: 1 January on Tuesday to Thursday still opens week 1 (the ISO rule). Sunday
  // weeks go one day further: Monday to Thursday does.
  const int lastDayStillInWeekOne = mondayWeeks ? 3 : 4;
  return i <= lastDayStillInWeekOne ? jan1.addDays(-i) : jan1.addDays(7 - i);
}

// Next year's week 1 is tried first because late December can belong to it, and last year's is the
// final fallback for early January. With Monday weeks, 1 January 2027 precedes the starts for 2028
// and 2027, so it counts from 29 December 2025: 368 days, giving week 53.
int WeekNumber(const QDate& date, bool mondayWeeks) {
  QDate start = FirstWeekStart(date.year() + 1, mondayWeeks);
  if (date < start) start = FirstWeekStart(date.year(), mondayWeeks);
  if (date < start) start = FirstWeekStart(date.year() - 1, mondayWeeks);
  return int(start.daysTo(date) / 7) + 1;
}

// For a Wednesday with Monday weeks the index is 3, so the first day is two days back and the last
// day four days ahead.
QDate WeeksFirstDay(const QDate& date, bool mondayWeeks) { return date.addDays(1 - WeekdayIndex(date, mondayWeeks)); }
QDate WeeksLastDay(const QDate& date, bool mondayWeeks) { return date.addDays(7 - WeekdayIndex(date, mondayWeeks)); }

TCalendarColors TCalendarColors::FromPalette() {
  TCalendarColors c;
  // The palette needs a running GUI application; without one the default colors stay.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return c;
  const QPalette p = QGuiApplication::palette();
  c.ButtonFace = p.color(QPalette::Button);
  c.Highlight = p.color(QPalette::Light);
  c.Shadow = p.color(QPalette::Dark);
  return c;
}

// An invalid date is replaced by 1 January 2000, since Build needs a real month.
TCalendarCanvas::TCalendarCanvas(const QDate& today, const QLocale& locale)
    : FLocale(locale), FDate(today.isValid() ? today : QDate(2000, 1, 1)) {
  // Sunday is stored at both ends, at index 0 and index 7, so Titles can read seven names in a row
  // from 0 for Sunday weeks or from 1 for Monday weeks.
  FDayTitles << FLocale.dayName(7, QLocale::ShortFormat);
  for (int d = 1; d <= 7; ++d) FDayTitles << FLocale.dayName(d, QLocale::ShortFormat);
  Build();
}

void TCalendarCanvas::SetWkStartMonday(bool monday) {
  FMonday = monday;
  Build();
}

void TCalendarCanvas::SetShowWeeks(bool show) {
  ShowWeeks = show;
  Build();
}

// An invalid date is ignored and the canvas keeps the month it has.
void TCalendarCanvas::SetDate(const QDate& date) {
  if (!date.isValid()) return;
  FDate = date;
  Build();
}

// Fills six rows of seven cells. F is the 1-based cell of the month's first day and D the month's
// length; a leading "+" marks the month's own days and "-" those of its neighbours.
void TCalendarCanvas::Build() {
  const int y = FDate.year(), m = FDate.month();
  const QDate first(y, m, 1);
  const int F = WeekdayIndex(first, FMonday), D = DaysInMonth(y, m);
  FCells.clear();
  // Blank cells have nothing but spaces after the sign position, which is how Paint knows to skip
  // them.
  for (int i = 1; i <= 42; ++i) FCells << QStringLiteral("   ");
  // Day 1 belongs in cell F, counted from 1, hence the 2 taken off: with F = 3 it goes to index 2.
  // The highest index is 7 + 31 - 2 = 36, so the list is never overrun.
  for (int d = 1; d <= D; ++d) FCells[F + d - 2] = QStringLiteral("+") + QString::number(d);
  if (ShowWeeks) {
    const QDate prev = first.addDays(-1);
    // Counts backwards from the previous month's last day, filling the cells before the first.
    for (int i = F - 1, d = prev.day(); i >= 1; --i, --d) FCells[i - 1] = QStringLiteral("-") + QString::number(d);
    const int last = F + D - 1;                 // the month's last cell
    // Rounds up to a multiple of 7. With F = 3 and 31 days the last cell is 33 and the row ends at
    // 35, so two days of the next month follow; a month ending at 35 gets none.
    const int weekEnd = ((last + 6) / 7) * 7;  // the end of its row
    for (int i = last + 1, d = 1; i <= weekEnd; ++i, ++d) FCells[i - 1] = QStringLiteral("-") + QString::number(d);
  }
  FCurrDateIndex = F + FDate.day() - 1;
  FWeekNumbers.clear();
  int previous = -1;
  for (int d = 1; d <= D; ++d) {
    const int w = WeekNumber(QDate(y, m, d), FMonday);
    // Numbers change exactly where a grid row starts, as both use the same week start, so entry r
    // belongs to row r. Comparing with the previous day alone handles a January that runs from 53
    // to 1.
    if (w != previous) FWeekNumbers << QString::number(w);
    previous = w;
  }
}

// Tries shortened names first, then narrow ones, and settles for the full short names when both
// contain duplicates, as narrow English does with its two T's.
QStringList TCalendarCanvas::Titles() const {
  QStringList shortNames;
  for (int i = 0; i < 7; ++i) shortNames << FDayTitles[FMonday ? i + 1 : i];
  auto distinct = [](const QStringList& names) { return QSet<QString>(names.begin(), names.end()).size() == names.size(); };
  QStringList titles;
  for (const QString& n : shortNames) titles << n.left(int(DayWidth) + 1);
  if (distinct(titles)) return titles;
  // Where short names share their start (Arabic, Hebrew), the narrow names tell the days apart.
  QStringList narrow;
  for (int i = 0; i < 7; ++i) {
    const int day = FMonday ? i + 1 : (i == 0 ? 7 : i);
    narrow << FLocale.dayName(day, QLocale::NarrowFormat);
  }
  return distinct(narrow) ? narrow : shortNames;
}

QString TCalendarCanvas::HeaderText() const {
  return FLocale.toString(FDate, UseLongDate ? QStringLiteral("dd MMMM yyyy") : QStringLiteral("dd MMM yyyy"));
}

// Integer division leaves whole-pixel cells, and the horizontal remainder is split between the
// sides. With Width 200 and the week column, cells are (200 - 4) / 8 = 24 wide, the grid is 192
// and the inset 4.
void TCalendarCanvas::Layout() {
  const int columns = ShowWeeks ? 8 : 7;
  CellWidth = (Width - (Width / 100) * 2) / columns;
  const int rows = DateInHeader ? 8 : 7;
  const int m = Height / 100;
  CellHeight = (Height - 2 * m) / rows;
  const int g = columns * CellWidth;
  const int inset = (Width - g) / 2;
  const int top = Top + m, left = Left + inset;
  HeadingRect = QRect(QPoint(left, top), QPoint(left + g, top + CellHeight * (DateInHeader ? 2 : 1)));
  const int gridLeft = HeadingRect.left() + (ShowWeeks ? CellWidth : 0);
  // Corners as the layout gives them: right and bottom are the first pixels outside.
  CalendarRect = QRect(QPoint(gridLeft, HeadingRect.bottom()), QPoint(HeadingRect.right(), HeadingRect.bottom() + 6 * CellHeight));
}

// Column -1 is allowed: it is the week number column, for which Layout keeps one cell free left of
// the grid.
QRect TCalendarCanvas::CellRect(int row, int column) const {
  return QRect(CalendarRect.left() + column * CellWidth, CalendarRect.top() + row * CellHeight, CellWidth, CellHeight);
}

void TCalendarCanvas::Paint(QPainter& p) {
  // Position, size or header options may have been set since the last layout, so the rectangles
  // are computed afresh.
  Layout();
  const int align = Qt::AlignCenter | Qt::TextSingleLine;
  // Right and bottom of the layout's rectangles are exclusive.
  auto inner = [](const QRect& r) { return QRect(r.left(), r.top(), r.width() - 1, r.height() - 1); };
  if (SolidBkg) p.fillRect(inner(CalendarRect), Colors.ButtonFace);
  const QFont bold = CalendarFont(true), regular = CalendarFont(false);
  const int sundayColumn = FMonday ? 7 : 1, saturdayColumn = FMonday ? 6 : 7;

  int titleTop = HeadingRect.top();
  if (DateInHeader) {
    const int headingHeight = HeadingRect.height() - 1;
    const int boxTop = HeadingRect.top() + qMax(1, (headingHeight / 20) * 2);
    const int insetX = (HeadingRect.width() - 1) / 20 + 17;
    p.setFont(bold);
    p.setPen(Qt::black);
    p.drawText(QRect(HeadingRect.left() + insetX, boxTop, HeadingRect.width() - 1 - 2 * insetX, CellHeight), align, HeaderText());
    // The date takes the heading's first row, so the day titles move down to the second.
    titleTop += CellHeight;
  }
  int x = HeadingRect.left();
  p.setFont(bold);
  if (ShowWeeks) {
    p.setPen(kTeal);
    p.drawText(QRect(x, titleTop, CellWidth, CellHeight), align, WeekTitle());
    x += CellWidth;
  }
  const QStringList titles = Titles();
  for (int c = 1; c <= 7; ++c, x += CellWidth) {
    p.setPen(c == sundayColumn ? ColSunday : c == saturdayColumn ? ColSaturday : QColor(Qt::black));
    p.drawText(QRect(x, titleTop, CellWidth, CellHeight), align, titles[c - 1]);
  }
  const int lineY = CalendarRect.top() - 4;
  p.setPen(Colors.Highlight);
  p.drawLine(HeadingRect.left(), lineY, HeadingRect.right() - 1, lineY);
  p.setPen(Colors.Shadow);
  p.drawLine(HeadingRect.left(), lineY + 1, HeadingRect.right() - 1, lineY + 1);

  p.setFont(regular);
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 7; ++c) {
      const QString cell = FCells[r * 7 + c];
      // Drops the sign, so days of neighbouring months look the same as the month's own.
      const QString text = cell.mid(1).trimmed();
      if (text.isEmpty()) continue;
      const QString shown = FLocale.toString(text.toInt());
      const QRect rect = CellRect(r, c);
      // The shadow goes down first, one pixel to the right and lower right, so the silver number
      // stays on top.
      p.setPen(kNumberShadow);
      p.drawText(rect.translated(1, 1), align, shown);
      p.drawText(rect.translated(1, 0), align, shown);
      p.setPen(kSilver);
      p.drawText(rect, align, shown);
    }
  if (ShowWeeks) {
    p.setPen(kTeal);
    for (int r = 0; r < FWeekNumbers.size() && r < 6; ++r)
      p.drawText(CellRect(r, -1), align, FLocale.toString(FWeekNumbers[r].toInt()));
  }
  // The current day is drawn over its plain number, in bold. FCurrDateIndex counts from 1, so
  // index 10 gives row 1 and column 3.
  if (FCurrDateIndex >= 1 && FCurrDateIndex <= 41) {
    const int r = (FCurrDateIndex - 1) / 7, c = (FCurrDateIndex - 1) % 7 + 1;
    const QRect rect = CellRect(r, c - 1);
    p.setFont(bold);
    p.setPen(c == sundayColumn ? ColSunday : c == saturdayColumn ? ColSaturday : QColor(Qt::black));
    p.drawText(rect, align, FLocale.toString(FDate.day()));
    const QRect edge = inner(rect);
    // Dark top and left edges with light bottom and right ones make the cell look pressed in.
    p.setPen(Colors.Shadow);
    p.drawLine(edge.topLeft(), edge.topRight());
    p.drawLine(edge.topLeft(), edge.bottomLeft());
    p.setPen(Colors.Highlight);
    p.drawLine(edge.bottomLeft(), edge.bottomRight());
    p.drawLine(edge.topRight(), edge.bottomRight());
  }
}

// Position is a percentage of the bitmap, while the width is in pixels and does not scale with it:
// X = 25 on a 1920 pixel bitmap puts Left at 480.
TCalendarCanvas CalendarFor(QSize bitmap, const RCalendarSettings& s, const QDate& today, const QLocale& locale) {
  TCalendarCanvas c(today, locale);
  // Values from a hand-edited file are drawn as computed (clipped), within bounds no
  // arithmetic overflows in.
  c.Left = int(std::lround(bitmap.width() * qBound(-10000, s.Position.x(), 10000) / 100.0));
  c.Top = int(std::lround(bitmap.height() * qBound(-10000, s.Position.y(), 10000) / 100.0));
  // A width the file made too small (the −7 of a missing key) would give cells of no size.
  c.Width = qBound(MinCalendarWidth, s.Width, MaxCalendarWidth);
  // The calendar is a third taller than wide: a width of 200 gives 266.67, rounded to 267.
  c.Height = RoundHalfEven(c.Width / 0.75);
  c.DateInHeader = s.DateInHeader;
  c.UseLongDate = s.UseLongDate;
  c.SolidBkg = s.SolidBkg;
  c.ShowWeeks = s.ShowWeeks;
  c.SetWkStartMonday(s.WkStartMonday);  // builds the cells with the week column's days
  c.Colors = TCalendarColors::FromPalette();
  c.Layout();
  return c;
}

// Show is not consulted here or in CalendarFor, so the caller decides whether the calendar
// appears.
void DrawCalendarOverlay(QImage& bmp, const RCalendarSettings& settings, const QDate& today, const QLocale& locale) {
  TCalendarCanvas c = CalendarFor(bmp.size(), settings, today, locale);
  QPainter p(&bmp);
  p.setRenderHint(QPainter::TextAntialiasing);
  c.Paint(p);
}
