/*
 * Stateless text helpers: line break marks, durations, sizes, numbers, searching, decoding and
 * file URIs. Fractional sizes and short durations are formatted by RealToText and therefore use
 * the user's decimal separator. Most functions return a plain result for odd input, while
 * RealToText asserts on NaN, and IncrementNumberText and RandomText throw on arguments they cannot
 * serve.
 */
#include "common/ccText.h"

#include "common/ccErrors.h"
#include "common/ccFileNames.h"

#include <QLocale>
#include <QUuid>
#include <cmath>

QString CrlfToLineBreak(const QString& text) {
  QString result = text;
  // One blank on each side is absorbed before the mark is replaced: "a CRLF b" becomes "a\r\nb"
  // without stray blanks.
  result.replace(QStringLiteral("CRLF "), QStringLiteral("CRLF"));
  result.replace(QStringLiteral(" CRLF"), QStringLiteral("CRLF"));
  result.replace(QStringLiteral("CRLF"), QStringLiteral("\r\n"));
  return result;
}

QString LineBreakToCrlf(const QString& text) {
  QString result = text;
  // The pair goes first; replacing "\n" first would leave the "\r" behind.
  result.replace(QStringLiteral("\r\n"), QStringLiteral(" CRLF "));
  // A lone LF (texts edited on Linux) would break a single-line store just the same.
  result.replace(QLatin1Char('\n'), QStringLiteral(" CRLF "));
  return result;
}

QString DurationText(qint64 s) {
  const qint64 d = s / 86400;
  const qint64 h = (s / 3600) % 24;
  // Minutes of the day less those in the full hours. For 93784 seconds, d is 1, h is 2 and m is
  // 1563 % 1440 - 120 = 3, giving "1 days 2h 3m ".
  const qint64 m = (s / 60) % 1440 - 60 * h;
  const qint64 sec = (s % 86400) - 3600 * h - 60 * m;
  QString text;
  if (d > 0) text += QString::number(d) + QStringLiteral(" days ");
  if (h > 0) text += QString::number(h) + QStringLiteral("h ");
  // Precision falls with length: beyond 7 days minutes are left out, and from one day on seconds
  // are. These early returns keep the trailing blank.
  if (d > 7) return text;
  text += QString::number(m) + QStringLiteral("m ");
  if (d > 0) return text;
  return text + QString::number(sec) + QStringLiteral("s");
}

QString DurationTextShort(qint64 ms) {
  if (ms < 1000) return QString::number(ms) + QStringLiteral("ms");
  // 1500 gives "1.5sec"; from 60000 on whole seconds go to DurationText, so 60000 gives "1m 0s".
  if (ms >= 60000) return DurationText(ms / 1000);
  return RealToText(ms / 1000.0, 3) + QStringLiteral("sec");
}

QString SpanText(qint64 seconds) {
  const qint64 days = seconds / 86400;
  const qint64 hours = (seconds / 3600) % 24;
  const qint64 minutes = (seconds / 60) % 60;
  QString text;
  if (days > 0) text += QString::number(days) + QStringLiteral(" days ");
  if (hours != 0) text += QString::number(hours) + QStringLiteral("h:");
  text += QString::number(minutes) + QStringLiteral("m");
  // Seconds appear only below one day: 3661 gives "1h:1m :1s", 90061 gives "1 days 1h:1m".
  if (days == 0) text += QStringLiteral(" :") + QString::number(seconds % 60) + QStringLiteral("s");
  return text;
}

QString FileSizeText(qint64 n, int decimals) {
  constexpr double KB = 1024.0;
  if (n == 0) return QStringLiteral("0 Bytes");
  if (n < 1024) return QString::number(n) + QStringLiteral(" bytes");
  // Limits are powers of 1024, and trailing zeros go: 1536 with two decimals is "1.5 KB".
  if (n < qint64(1) << 20) return RealToText(n / KB, decimals) + QStringLiteral(" KB");
  if (n < qint64(1) << 30) return RealToText(n / (KB * KB), decimals) + QStringLiteral(" MB");
  if (n < qint64(1) << 40) return RealToText(n / (KB * KB * KB), decimals) + QStringLiteral(" GB");
  return RealToText(n / (KB * KB * KB * KB), decimals) + QStringLiteral(" TB");
}

QString BoolToYesNo(bool value) { return value ? QStringLiteral("Yes") : QStringLiteral("No"); }

QString ShortenText(const QString& text, int maxLength) {
  if (text.length() <= maxLength) return text;
  if (maxLength < 4) return text.left(qMax(0, maxLength));  // no room for the dots
  // The result never exceeds maxLength but may fall short of it: for 10 it is 3 + 2 + 4 = 9
  // characters, with slightly more kept from the end than from the start.
  return text.left(maxLength / 2 - 2) + QStringLiteral("..") + text.right(maxLength / 2 - 1);
}

QString RealToText(double value, int decimals) {
  KX_ASSERT(!std::isnan(value), QStringLiteral("Float is NAN!"));
  QLocale locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  QString text = locale.toString(value, 'f', qMax(0, decimals));
  if (decimals > 0) {
    const QString point = locale.decimalPoint();
    // Zeros are cut only behind a decimal point, so "2.500" becomes "2.5" and "2.000" becomes "2",
    // while the zeros of a whole number such as "100" stay.
    if (text.contains(point)) {
      while (text.endsWith(QLatin1Char('0'))) text.chop(1);
      if (text.endsWith(point)) text.chop(point.length());
    }
  }
  return text;
}

QString IncrementNumberText(const QString& digits) {
  bool valid = !digits.isEmpty();
  // Only ASCII digits pass, because the addition below works on their character codes.
  for (QChar c : digits) valid = valid && c >= QLatin1Char('0') && c <= QLatin1Char('9');
  if (!valid) throw EKorvexError(digits + QStringLiteral(" is not a valid number!"));
  // Decimal addition on the text itself keeps the leading zeros and has no overflow.
  QString result = digits;
  int i = result.length() - 1;
  for (; i >= 0; --i) {
    if (result[i] == QLatin1Char('9')) {
      result[i] = QLatin1Char('0');
    } else {
      result[i] = QChar(result[i].unicode() + 1);
      break;
    }
  }
  // The index runs below zero only when every digit was 9: "999" turns to "000" and gains a 1,
  // while "0099" stops early as "0100".
  if (i < 0) result.prepend(QLatin1Char('1'));
  return result;
}

QString RandomText(int length) {
  // The text is cut from one UUID, whose Id128 form has exactly 32 hexadecimal digits. A negative
  // length gives an empty text.
  if (length > 32) throw EKorvexError(QStringLiteral("RandomText: the length cannot exceed 32!"));
  return QUuid::createUuid().toString(QUuid::Id128).toUpper().left(qMax(0, length));
}

QString RectToText(const QRect& r) {
  // Bottom and right are exclusive, as the platform's rectangles count them.
  return QStringLiteral("Top: %1,  Left: %2,  Bottom: %3,  Right: %4")
      .arg(r.top())
      .arg(r.left())
      .arg(r.top() + r.height())
      .arg(r.left() + r.width());
}

QString RemoveLastLineBreak(const QString& text) {
  // The pair is tested first so that it goes as a whole; only one break is removed, even if
  // several follow each other.
  if (text.endsWith(QStringLiteral("\r\n"))) return text.left(text.length() - 2);
  if (text.endsWith(QLatin1Char('\r')) || text.endsWith(QLatin1Char('\n'))) return text.left(text.length() - 1);
  return text;
}

QString ReplaceAllNoCase(const QString& text, const QString& oldPart, const QString& newPart) {
  // Qt would match an empty search text between all characters and insert newPart there.
  if (oldPart.isEmpty()) return text;
  QString result = text;
  return result.replace(oldPart, newPart, Qt::CaseInsensitive);
}

int PosNoCase(const QString& part, const QString& text) {
  // Positions count from 1 and 0 means not found; without this line an empty part would be
  // reported at 1.
  if (part.isEmpty()) return 0;
  return int(text.indexOf(part, 0, Qt::CaseInsensitive)) + 1;
}

QString DecodeWindows1252(QByteArrayView bytes) {
  // Latin-1 but for 0x80..0x9F.
  static const char16_t k80[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                   0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                   0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                   0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  // Each byte yields exactly one UTF-16 unit, so the buffer is sized once and the loop fills every
  // position.
  QString out(bytes.size(), Qt::Uninitialized);
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const uchar c = uchar(bytes[i]);
    out[i] = (c >= 0x80 && c <= 0x9F) ? QChar(k80[c - 0x80]) : QChar(c);
  }
  return out;
}

QString GLibFileUri(const QString& absolutePath) {
  // What g_filename_to_uri leaves as it is in a path; every other byte is %XX.
  static const QByteArray kKeep = QByteArrayLiteral("!$&'()*+,-./:=@_~");
  QString uri = QStringLiteral("file://");
  // Escaping works on the file name's bytes, so a character stored as several bytes gets several
  // escapes. A blank becomes "%20".
  for (const char c : FileNameToBytes(absolutePath)) {
    // Where char is signed, bytes from 0x80 up would be negative and give a wrong hexadecimal
    // number.
    const auto u = static_cast<unsigned char>(c);
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || kKeep.contains(c))
      uri += QLatin1Char(c);
    else
      uri += QStringLiteral("%%1").arg(u, 2, 16, QLatin1Char('0')).toUpper();
  }
  return uri;
}
