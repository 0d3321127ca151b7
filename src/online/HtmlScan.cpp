/*
 * Takes attribute values out of the bytes of a single HTML tag and turns them into text.
 * ForEachAttribute does the parsing, TagAttributeBytes stops it at the first matching name, and
 * TagAttribute decodes that value's bytes and then its entities. The tag is expected whole, from
 * "<" to ">", as ForEachTag passes it. Names and values found are views into the tag, valid only
 * while its buffer lives.
 */
#include "online/HtmlScan.h"

#include "online/HttpClient.h"

#include <QRegularExpression>
#include <functional>

namespace {
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
}  // namespace

void ForEachAttribute(QByteArrayView tag, const std::function<bool(QByteArrayView, QByteArrayView)>& visit) {
  // Past the tag's name, then one attribute after another.
  qsizetype i = 1;
  const qsizetype n = tag.size() - 1;  // the closing ">"
  while (i < n && !IsSpace(tag[i]) && tag[i] != '/') ++i;
  while (i < n) {
    while (i < n && (IsSpace(tag[i]) || tag[i] == '/')) ++i;
    const qsizetype nameStart = i;
    while (i < n && !IsSpace(tag[i]) && tag[i] != '=' && tag[i] != '/') ++i;
    const QByteArrayView attr = tag.sliced(nameStart, i - nameStart);
    while (i < n && IsSpace(tag[i])) ++i;
    QByteArrayView value;
    bool hasValue = false;
    if (i < n && tag[i] == '=') {
      ++i;
      while (i < n && IsSpace(tag[i])) ++i;
      if (i < n && (tag[i] == '"' || tag[i] == '\'')) {
        const char quote = tag[i++];
        const qsizetype start = i;
        while (i < n && tag[i] != quote) ++i;
        value = tag.sliced(start, i - start);
        // Steps over the closing quote. A quote that is never closed lets the value run to the end
        // of the tag.
        if (i < n) ++i;
      } else {
        const qsizetype start = i;
        while (i < n && !IsSpace(tag[i])) ++i;
        // Only white space ends a bare value, so a slash belongs to it: href=a/b/ gives "a/b/".
        value = tag.sliced(start, i - start);
      }
      hasValue = true;
    }
    // Trailing blanks or a slash leave an empty name: in "<br />" the skip runs up to the ">", and
    // nothing is reported.
    if (attr.isEmpty()) {
      if (i == nameStart) ++i;  // a stray "=" or quote
      continue;
    }
    if (!visit(attr, hasValue ? value : QByteArrayView(""))) return;
  }
}

std::optional<QByteArrayView> TagAttributeBytes(QByteArrayView tag, QByteArrayView name) {
  std::optional<QByteArrayView> found;
  ForEachAttribute(tag, [&](QByteArrayView attr, QByteArrayView value) {
    if (attr.size() != name.size() || attr.compare(name, Qt::CaseInsensitive) != 0) return true;
    found = value;
    return false;
  });
  return found;
}

QString TagAttribute(QByteArrayView tag, QByteArrayView name) {
  const std::optional<QByteArrayView> value = TagAttributeBytes(tag, name);
  if (!value) return QString();
  // An empty value gives an empty string that is not null, since null means the attribute is
  // absent.
  return value->isEmpty() ? QStringLiteral("") : DecodeHtmlEntities(DecodeWebText(value->toByteArray()));
}

QString DecodeHtmlEntities(const QString& text) {
  if (!text.contains(QLatin1Char('&'))) return text;
  // The digit limits keep the number within 32 bits. The text is scanned once, so "&amp;lt;"
  // becomes "&lt;" and is not decoded again.
  static const QRegularExpression kEntity(QStringLiteral(R"(&(#[0-9]{1,7}|#[xX][0-9A-Fa-f]{1,6}|amp|lt|gt|quot|apos);)"));
  QString out;
  qsizetype last = 0;
  for (auto it = kEntity.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    out += text.mid(last, m.capturedStart() - last);
    const QString e = m.captured(1);
    char32_t c = 0;
    if (e == QLatin1String("amp")) c = '&';
    else if (e == QLatin1String("lt")) c = '<';
    else if (e == QLatin1String("gt")) c = '>';
    else if (e == QLatin1String("quot")) c = '"';
    else if (e == QLatin1String("apos")) c = '\'';
    else if (e.startsWith(QLatin1String("#x")) || e.startsWith(QLatin1String("#X"))) c = char32_t(e.mid(2).toUInt(nullptr, 16));
    else c = char32_t(e.mid(1).toUInt());
    // Zero, surrogates and values above U+10FFFF are no characters: such an entity vanishes, so
    // "a&#0;b" becomes "ab".
    if (c > 0 && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF)) out += QString::fromUcs4(&c, 1);
    last = m.capturedEnd();
  }
  return out + text.mid(last);
}
