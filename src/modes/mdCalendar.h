#pragma once
// The month's calendar drawn over a monitor's wallpaper: today's date, the weekday titles, six
// week rows, an optional column of week numbers, today framed as sunken.

#include <QColor>
#include <QDate>
#include <QImage>
#include <QLocale>
#include <QPoint>
#include <QRect>
#include <QStringList>

class TIniFile;
class QPainter;

// Whether this locale's weeks start on Monday (Saturday- and Sunday-first ones start on Sunday).
bool LocaleWeekStartsMonday(const QLocale& locale = QLocale::system());

struct RCalendarSettings {
  bool Show = false;
  QPoint Position{3, 3};  // percent of the bitmap's width and height
  int Width = 350;
  int Alpha = 0;  // kept, neither drawn nor stored
  bool DateInHeader = true;
  bool UseLongDate = true;
  bool WkStartMonday = LocaleWeekStartsMonday();
  bool ShowWeeks = false;
  bool SolidBkg = false;

  void Reset() { *this = RCalendarSettings(); }
  void Load(const TIniFile& settings, const QString& section);
  void Save(TIniFile& settings, const QString& section) const;
};

// The narrowest a calendar is drawn (a smaller width would give cells of no size).
constexpr int MinCalendarWidth = 130;
// The widest (a calendar wider than any bitmap only shows its corner).
constexpr int MaxCalendarWidth = 32768;

// Date arithmetic.
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
bool IsValidDate(int year, int month, int day);
int DayOfYear(const QDate& date);
int DaysInYear(int year);
// The first day of the year's first week: Monday weeks start on the Monday of the week that
// holds the year's first Thursday; Sunday weeks on 1 January when it is a Sunday, on the Sunday
// before when it falls Monday to Thursday, on the Sunday after otherwise.
QDate FirstWeekStart(int year, bool mondayWeeks);
int WeekNumber(const QDate& date, bool mondayWeeks);
QDate WeeksFirstDay(const QDate& date, bool mondayWeeks);
QDate WeeksLastDay(const QDate& date, bool mondayWeeks);
// 1..7 from the week's first day.
int WeekdayIndex(const QDate& date, bool mondayWeeks);

enum TDayWidth { dw1Char, dw2Char, dw3Char };

// The colours of the system's 3D look the calendar is drawn with.
struct TCalendarColors {
  QColor ButtonFace{0xF0, 0xF0, 0xF0};
  QColor Highlight{0xFF, 0xFF, 0xFF};
  QColor Shadow{0xA0, 0xA0, 0xA0};
  // The application's palette (Button, Light, Dark) when there is one.
  static TCalendarColors FromPalette();
};

class TCalendarCanvas {
public:
  explicit TCalendarCanvas(const QDate& today, const QLocale& locale = QLocale::system());

  // Geometry and options.
  int Left = 0, Top = 0, Width = 300, Height = 350;
  bool DateInHeader = true, UseLongDate = true, ShowWeeks = false, SolidBkg = false;
  TDayWidth DayWidth = dw2Char;
  QColor ColSunday{154, 40, 37}, ColSaturday{154, 40, 37};
  TCalendarColors Colors;

  bool WkStartMonday() const { return FMonday; }
  void SetWkStartMonday(bool monday);
  void SetShowWeeks(bool show);
  // An invalid date keeps the one shown.
  void SetDate(const QDate& date);
  QDate Date() const { return FDate; }

  // 42 cell texts: "+N" this month's days, "-N" a neighbouring month's, "   " empty.
  const QStringList& Cells() const { return FCells; }
  int CurrDateIndex() const { return FCurrDateIndex; }  // 1..42
  const QStringList& WeekNumbers() const { return FWeekNumbers; }
  // The seven titles in the week's order, and the week column's ("KW" or "CW").
  QStringList Titles() const;
  QString WeekTitle() const { return FMonday ? QStringLiteral("KW") : QStringLiteral("CW"); }
  QString HeaderText() const;

  // The layout for the geometry set. The rectangles' corners are the layout's own: right() and
  // bottom() are the first column and row outside.
  void Layout();
  int CellWidth = 0, CellHeight = 0;
  QRect HeadingRect, CalendarRect;
  QRect CellRect(int row, int column) const;

  void Paint(QPainter& painter);

private:
  void Build();
  QLocale FLocale;
  QDate FDate;
  bool FMonday = true;
  QStringList FCells, FWeekNumbers;
  QStringList FDayTitles;  // Sunday first, Sunday again at the end
  int FCurrDateIndex = 0;
};

// The calendar of `today` as the settings place it on the bitmap.
void DrawCalendarOverlay(QImage& bmp, const RCalendarSettings& settings, const QDate& today,
                         const QLocale& locale = QLocale::system());
// The canvas DrawCalendarOverlay would paint on a bitmap of that size, laid out.
TCalendarCanvas CalendarFor(QSize bitmap, const RCalendarSettings& settings, const QDate& today,
                            const QLocale& locale = QLocale::system());
