#pragma once
// Text helpers shared by every subsystem: durations, sizes, numbers and the "CRLF" token.

#include <QRect>
#include <QString>

// The platform's line break, used inside message texts.
#ifdef _WIN32
inline const QString sLineBreak = QStringLiteral("\r\n");
#else
inline const QString sLineBreak = QStringLiteral("\n");
#endif

// "CRLF" (one blank on each side absorbed) becomes a carriage return + line feed.
QString CrlfToLineBreak(const QString& text);
// Line breaks become " CRLF " so the text fits single-line stores (settings, translations).
QString LineBreakToCrlf(const QString& text);

QString DurationText(qint64 seconds);
QString DurationTextShort(qint64 milliseconds);
QString SpanText(qint64 seconds);
QString FileSizeText(qint64 bytes, int decimals = 1);
QString BoolToYesNo(bool value);
QString ShortenText(const QString& text, int maxLength);
QString RealToText(double value, int decimals);
QString IncrementNumberText(const QString& digits);
QString RandomText(int length);
QString RectToText(const QRect& rect);
QString RemoveLastLineBreak(const QString& text);
QString ReplaceAllNoCase(const QString& text, const QString& oldPart, const QString& newPart);
int PosNoCase(const QString& part, const QString& text);

// A file's URI as GLib writes it (it escapes more than QUrl: ";", "[", "]" among others), as
// the desktop's thumbnail cache and recent-files list key their entries.
// Text in the Windows code page most old files are written in.
QString DecodeWindows1252(QByteArrayView bytes);
QString GLibFileUri(const QString& absolutePath);
