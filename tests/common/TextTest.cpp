/*
 * Pins down the exact output of the text helpers: durations, file sizes, numbers, shortened text,
 * counting up, line break tokens and small string routines. The helpers are called directly with
 * no shared setup, mostly on tables of input and expected text. Blanks and capitals in the
 * expected texts count, since the strings are compared whole.
 */
#include "support/TestSupport.h"
#include "common/ccErrors.h"
#include "common/ccText.h"

#include <gtest/gtest.h>

TEST(DurationText, BuildsDaysHoursMinutesSecondsAndStopsEarlyForLongSpans) {
  // Below a day, zero minutes stay: 3600 gives "1h 0m 0s". From a day on, seconds go: 90061 is
  // 86400 + 3600 + 60 + 1 and loses its last second. At 7 days minutes still show, at 8 they do
  // not, and zero parts are left out.
  const struct {
    qint64 seconds;
    const char* text;
  } cases[] = {
      {0, "0m 0s"},
      {59, "0m 59s"},
      {3725, "1h 2m 5s"},
      {3600, "1h 0m 0s"},
      {90061, "1 days 1h 1m "},
      {86400 * 7 + 60, "7 days 1m "},
      {86400 * 8 + 3600 + 60, "8 days 1h "},
      {86400 * 10, "10 days "},
  };
  for (const auto& c : cases) EXPECT_EQ(DurationText(c.seconds), QString::fromUtf8(c.text)) << c.seconds;
}

TEST(DurationText, ShortFormChoosesUnitByMagnitude) {
  EXPECT_EQ(DurationTextShort(999), QStringLiteral("999ms"));
  // The input is in milliseconds: 1500 / 1000 is 1.5, and zeros at the end are not shown.
  EXPECT_EQ(DurationTextShort(1500), QStringLiteral("1.5sec"));
  EXPECT_EQ(DurationTextShort(12345), QStringLiteral("12.345sec"));
  EXPECT_EQ(DurationTextShort(61000), QStringLiteral("1m 1s"));
}

TEST(SpanText, ShowsSecondsOnlyWithoutWholeDays) {
  EXPECT_EQ(SpanText(3 * 3600 + 4 * 60 + 5), QStringLiteral("3h:4m :5s"));
  // The 7 seconds are dropped because there are whole days.
  EXPECT_EQ(SpanText(2 * 86400 + 3600 + 120 + 7), QStringLiteral("2 days 1h:2m"));
  EXPECT_EQ(SpanText(65), QStringLiteral("1m :5s"));
}

TEST(FileSizeText, PicksTheUnitAndTrimsZeros) {
  // Units step by 1024, so 1536 bytes are 1.5 KB. The large rows shift a qint64, as 3 << 30 does
  // not fit an int.
  const struct {
    qint64 bytes;
    const char* text;
  } cases[] = {
      {0, "0 Bytes"},
      {1, "1 bytes"},
      {1023, "1023 bytes"},
      {1024, "1 KB"},
      {1536, "1.5 KB"},
      {1024 * 1024 * 5 / 2, "2.5 MB"},
      {qint64(3) << 30, "3 GB"},
      {qint64(1) << 40, "1 TB"},
  };
  for (const auto& c : cases) EXPECT_EQ(FileSizeText(c.bytes, 1), QString::fromUtf8(c.text)) << c.bytes;
}

TEST(RealToText, FixedPointWithoutTrailingZeros) {
  EXPECT_EQ(RealToText(2.50, 2), QStringLiteral("2.5"));
  EXPECT_EQ(RealToText(3.0, 2), QStringLiteral("3"));
  EXPECT_EQ(RealToText(1234567.125, 3), QStringLiteral("1234567.125"));
  // With no decimals the value is rounded, not cut off.
  EXPECT_EQ(RealToText(2.6, 0), QStringLiteral("3"));
  EXPECT_EQ(RealToText(100.0, 1), QStringLiteral("100"));  // only zeros after the point go
  EXPECT_THROW(RealToText(std::nan(""), 1), EAssertionFailed);
}

TEST(ShortenText, KeepsHeadAndTail) {
  const QString t49(49, QLatin1Char('x'));
  EXPECT_EQ(ShortenText(t49, 50), t49);
  QString t60;
  // Changing letters make head and tail differ, so a piece taken from the wrong place shows up.
  for (int i = 0; i < 60; ++i) t60 += QChar(QLatin1Char('A' + i % 26));
  const QString s = ShortenText(t60, 50);
  // 23 characters of the head, 2 dots and 24 of the tail make 49, one less than the limit of 50.
  ASSERT_EQ(s.length(), 49);
  EXPECT_EQ(s.left(23), t60.left(23));
  EXPECT_EQ(s.mid(23, 2), QStringLiteral(".."));
  EXPECT_EQ(s.right(24), t60.right(24));
  // Below 4 there is no room for the dots: never longer than asked.
  for (int max : {3, 1, 0, -2}) EXPECT_LE(ShortenText(t60, max).length(), qMax(0, max)) << max;
}

TEST(IncrementNumberText, KeepsWidthAndCarries) {
  // Leading zeros keep the width; the text grows only when every digit is a nine, as in "9" to
  // "10".
  EXPECT_EQ(IncrementNumberText(QStringLiteral("0009")), QStringLiteral("0010"));
  EXPECT_EQ(IncrementNumberText(QStringLiteral("0099")), QStringLiteral("0100"));
  EXPECT_EQ(IncrementNumberText(QStringLiteral("41")), QStringLiteral("42"));
  EXPECT_EQ(IncrementNumberText(QStringLiteral("9")), QStringLiteral("10"));
  // Twenty nines exceed a 64-bit integer, so the carry cannot go through one.
  EXPECT_EQ(IncrementNumberText(QStringLiteral("99999999999999999999")), QStringLiteral("100000000000000000000"));
  EXPECT_THROW(IncrementNumberText(QString()), EKorvexError);
  EXPECT_THROW(IncrementNumberText(QStringLiteral("12a")), EKorvexError);
}

TEST(CrlfToken, ConvertsBothWays) {
  EXPECT_EQ(CrlfToLineBreak(QStringLiteral("first CRLF second")), QStringLiteral("first\r\nsecond"));
  EXPECT_EQ(CrlfToLineBreak(QStringLiteral("aCRLFb")), QStringLiteral("a\r\nb"));
  // The blank between two tokens belongs to them and vanishes, leaving two breaks in a row.
  EXPECT_EQ(CrlfToLineBreak(QStringLiteral("a CRLF CRLF b")), QStringLiteral("a\r\n\r\nb"));
  EXPECT_EQ(LineBreakToCrlf(QStringLiteral("first\r\nsecond")), QStringLiteral("first CRLF second"));
  // A lone line feed gives the same token, so it would come back as \r\n; only text with \r\n
  // survives the round trip below.
  EXPECT_EQ(LineBreakToCrlf(QStringLiteral("unix\nline")), QStringLiteral("unix CRLF line"));
  const QString multi = QStringLiteral("one\r\ntwo\r\n\r\nthree");
  EXPECT_EQ(CrlfToLineBreak(LineBreakToCrlf(multi)), multi);
}

TEST(TextHelpers, SmallRoutines) {
  EXPECT_EQ(BoolToYesNo(true), QStringLiteral("Yes"));
  EXPECT_EQ(BoolToYesNo(false), QStringLiteral("No"));
  // Positions count from 1, which leaves 0 free to mean not found.
  EXPECT_EQ(PosNoCase(QStringLiteral("WORLD"), QStringLiteral("hello world")), 7);
  EXPECT_EQ(PosNoCase(QStringLiteral("x"), QStringLiteral("hello")), 0);
  EXPECT_EQ(ReplaceAllNoCase(QStringLiteral("a.JPG b.jpg"), QStringLiteral(".jpg"), QStringLiteral(".png")),
            QStringLiteral("a.png b.png"));
  EXPECT_EQ(RemoveLastLineBreak(QStringLiteral("x\r\n")), QStringLiteral("x"));
  // Only one break is removed, even if more follow each other.
  EXPECT_EQ(RemoveLastLineBreak(QStringLiteral("x\n\n")), QStringLiteral("x\n"));
  EXPECT_EQ(RemoveLastLineBreak(QStringLiteral("x")), QStringLiteral("x"));
  // Right and bottom are left + width and top + height: 10 + 100 = 110 and 20 + 50 = 70.
  // QRect::right() would give 109.
  EXPECT_EQ(RectToText(QRect(QPoint(10, 20), QSize(100, 50))),
            QStringLiteral("Top: 20,  Left: 10,  Bottom: 70,  Right: 110"));
  const QString r = RandomText(12);
  EXPECT_EQ(r.length(), 12);
  EXPECT_NE(r, RandomText(12));
  EXPECT_EQ(RandomText(32).length(), 32);
  // 32 is the longest text it gives; more is refused with an exception, not shortened.
  EXPECT_THROW(RandomText(33), EKorvexError);
}
