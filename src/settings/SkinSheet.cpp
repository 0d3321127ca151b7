#include "settings/SkinSheet.h"

#include <optional>

namespace {
// The toolkit's tokens as far as they matter here: comments, strings and escapes may hide
// text, so every decision is made on what the toolkit itself would read.

bool IsNewline(QChar c) { return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\f'); }
bool IsSpace(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t') || IsNewline(c); }
int HexValue(QChar c) {
  if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) return c.unicode() - '0';
  if (c >= QLatin1Char('a') && c <= QLatin1Char('f')) return c.unicode() - 'a' + 10;
  if (c >= QLatin1Char('A') && c <= QLatin1Char('F')) return c.unicode() - 'A' + 10;
  return -1;
}

// The end of a closed comment starting at i ("/*"), or -1 when it never closes: the toolkit
// then reads on as if there were no comment, and so do we.
qsizetype CommentEnd(const QString& s, qsizetype i, qsizetype to) {
  const qsizetype close = s.indexOf(QLatin1String("*/"), i + 2);
  return close >= 0 && close + 2 <= to ? close + 2 : -1;
}

// One escape after the backslash at i: appends what it stands for, returns the index after it.
qsizetype Unescape(const QString& s, qsizetype i, qsizetype to, QString* out) {
  qsizetype j = i + 1;
  if (j >= to) return to;
  if (HexValue(s[j]) >= 0) {
    char32_t code = 0;
    int digits = 0;
    while (j < to && digits < 6 && HexValue(s[j]) >= 0) code = code * 16 + char32_t(HexValue(s[j++])), ++digits;
    if (j < to && IsSpace(s[j])) j += (s[j] == QLatin1Char('\r') && j + 1 < to && s[j + 1] == QLatin1Char('\n')) ? 2 : 1;
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
    if (out) *out += QString::fromUcs4(&code, 1);
    return j;
  }
  if (!IsNewline(s[j]) && out) *out += s[j];
  return j + 1;
}

// A string starting at i (its quote); its text into *content. It ends at its quote or, left
// open, at the end of the line.
qsizetype SkipString(const QString& s, qsizetype i, qsizetype to, QString* content) {
  const QChar quote = s[i++];
  while (i < to) {
    const QChar c = s[i];
    if (c == quote) return i + 1;
    if (IsNewline(c)) return i;
    if (c == QLatin1Char('\\')) {
      if (i + 1 < to && s[i + 1] == QLatin1Char('\r') && i + 2 < to && s[i + 2] == QLatin1Char('\n')) i += 3;
      else i = Unescape(s, i, to, content);
      continue;
    }
    if (content) *content += c;
    ++i;
  }
  return to;
}

// Declarations end at ";", rules open at "{" and close at "}", unless inside brackets.
struct TSegment {
  qsizetype End;
  QChar Term;  // null at the end of the text
};
TSegment NextSegment(const QString& s, qsizetype i) {
  const qsizetype n = s.size();
  int brackets = 0;
  while (i < n) {
    const QChar c = s[i];
    if (c == QLatin1Char('\\')) {
      i += 2;
      continue;
    }
    if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
      const qsizetype end = CommentEnd(s, i, n);
      if (end >= 0) {
        i = end;
        continue;
      }
    }
    if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
      i = SkipString(s, i, n, nullptr);
      continue;
    }
    if (c == QLatin1Char('(')) ++brackets;
    else if (c == QLatin1Char(')') && brackets > 0) --brackets;
    else if (brackets == 0 && (c == QLatin1Char(';') || c == QLatin1Char('{') || c == QLatin1Char('}'))) return {i, c};
    ++i;
  }
  return {n, QChar()};
}

struct TUrl {
  qsizetype From, To;  // "url(" … ")" in the sheet
  QString Target;
  bool Odd = false;  // not a url the toolkit reads plainly
};

// What a segment says once comments, strings and escapes are read: its words in lower case
// (strings as ""), and its url()s.
struct TReading {
  QString Plain;
  QList<TUrl> Urls;
};
TReading Read(const QString& s, qsizetype from, qsizetype to) {
  TReading r;
  QList<qsizetype> origin;  // where each character of Plain starts in s
  qsizetype i = from;
  while (i < to) {
    const QChar c = s[i];
    if (c == QLatin1Char('/') && i + 1 < to && s[i + 1] == QLatin1Char('*')) {
      const qsizetype end = CommentEnd(s, i, to);
      if (end >= 0) {
        r.Plain += QLatin1Char(' ');
        origin << i;
        i = end;
        continue;
      }
    }
    if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
      r.Plain += QStringLiteral("\"\"");
      origin << i << i;
      i = SkipString(s, i, to, nullptr);
      continue;
    }
    const qsizetype at = i;
    QString ch;
    if (c == QLatin1Char('\\')) i = Unescape(s, i, to, &ch);
    else ch = c, ++i;
    r.Plain += ch.toLower();
    for (qsizetype k = 0; k < ch.size(); ++k) origin << at;
    const qsizetype p = r.Plain.size();
    if (ch != QLatin1String("(") || !r.Plain.endsWith(QLatin1String("url(")) ||
        (p > 4 && (r.Plain[p - 5].isLetterOrNumber() || r.Plain[p - 5] == QLatin1Char('-') || r.Plain[p - 5] == QLatin1Char('_'))))
      continue;
    TUrl url{origin[p - 4], to, QString()};
    while (i < to && IsSpace(s[i])) ++i;
    if (i < to && (s[i] == QLatin1Char('"') || s[i] == QLatin1Char('\''))) {
      i = SkipString(s, i, to, &url.Target);
      while (i < to && IsSpace(s[i])) ++i;
    } else {
      while (i < to && s[i] != QLatin1Char(')') && !IsSpace(s[i])) {
        const bool comment = s[i] == QLatin1Char('/') && i + 1 < to && s[i + 1] == QLatin1Char('*');
        if (s[i] == QLatin1Char('"') || s[i] == QLatin1Char('\'') || s[i] == QLatin1Char('(') || comment) {
          url.Odd = true;
          break;
        }
        if (s[i] == QLatin1Char('\\')) i = Unescape(s, i, to, &url.Target);
        else url.Target += s[i++];
      }
      while (!url.Odd && i < to && IsSpace(s[i])) ++i;
    }
    if (!url.Odd && i < to && s[i] == QLatin1Char(')')) url.To = ++i;
    else url.Odd = true;
    r.Urls << url;
  }
  return r;
}

QString Quoted(const QString& path) {
  QString q = QStringLiteral("\"");
  for (QChar c : path) {
    if (c == QLatin1Char('"') || c == QLatin1Char('\\')) q += QLatin1Char('\\'), q += c;
    else if (IsNewline(c)) q += QStringLiteral("\\%1 ").arg(c.unicode(), 0, 16);
    else q += c;
  }
  return q + QLatin1Char('"');
}

// The segment as it may reach the toolkit, or nothing when it must go.
std::optional<QString> Kept(const QString& s, qsizetype from, qsizetype to, const TSkinUrlCheck& checkUrl) {
  const TReading r = Read(s, from, to);
  if (r.Plain.contains(QLatin1String("qproperty-")) || r.Plain.contains(QLatin1String("@import"))) return std::nullopt;
  QString kept;
  qsizetype at = from;
  for (const TUrl& url : r.Urls) {
    const QString path = url.Odd || !checkUrl ? QString() : checkUrl(url.Target);
    if (path.isEmpty()) return std::nullopt;
    kept += s.mid(at, url.From - at) + QStringLiteral("url(") + Quoted(path) + QLatin1Char(')');
    at = url.To;
  }
  return kept + s.mid(at, to - at);
}
}  // namespace

RCleanSkin CleanSkinSheet(const QString& sheet, const TSkinUrlCheck& checkUrl) {
  RCleanSkin clean;
  const qsizetype n = sheet.size();
  qsizetype i = 0;
  while (i < n) {
    const TSegment seg = NextSegment(sheet, i);
    const std::optional<QString> kept = Kept(sheet, i, seg.End, checkUrl);
    if (kept) {
      clean.Sheet += *kept;
      if (!seg.Term.isNull()) clean.Sheet += seg.Term;
      i = seg.End + 1;
      continue;
    }
    qsizetype end = seg.End;
    if (seg.Term == QLatin1Char('{')) {
      // A selector that hides something takes its whole block along.
      int depth = 1;
      while (depth > 0 && end < n) {
        const TSegment inner = NextSegment(sheet, end + 1);
        end = inner.End;
        if (inner.Term == QLatin1Char('{')) ++depth;
        else if (inner.Term == QLatin1Char('}')) --depth;
      }
      clean.Dropped << sheet.mid(i, end + 1 - i).trimmed();
      i = end + 1;
      continue;
    }
    clean.Dropped << sheet.mid(i, end - i).trimmed();
    // A closing brace belongs to the rule, not to the declaration.
    if (seg.Term == QLatin1Char('}')) clean.Sheet += seg.Term;
    i = end + 1;
  }
  return clean;
}
