#pragma once
// A byte-level walk over the tags of an HTML page: fast on large pages, never building the
// page as text. Only what the online images need: tag names and attribute values.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>

// Whether the double and the single quotes in [from, to) each come in pairs.
inline bool QuotesPair(const char* from, const char* to) {
  // Parities in bytes: the loop vectorises at full width.
  uint8_t doubles = 0, singles = 0;
  for (const char* p = from; p < to; ++p) {
    doubles ^= uint8_t(*p == '"');
    singles ^= uint8_t(*p == '\'');
  }
  return (doubles | singles) == 0;
}

// Where the tag that opens at `open` ends (its ">"), quotes respected; null when the page
// ends first.
inline const char* TagEnd(const char* open, const char* end) {
  // Quotes before the first ">" that pair up mean it is outside them (the common case, one
  // vectorised count); otherwise the quotes are walked one by one.
  const char* close = static_cast<const char*>(memchr(open, '>', size_t(end - open)));
  if (!close || QuotesPair(open, close)) return close;
  for (const char* from = open;;) {
    close = static_cast<const char*>(memchr(from, '>', size_t(end - from)));
    if (!close) return nullptr;
    const char* dq = static_cast<const char*>(memchr(from, '"', size_t(close - from)));
    const char* sq = static_cast<const char*>(memchr(from, '\'', size_t(dq ? dq - from : close - from)));
    const char* quote = sq ? sq : dq;
    if (!quote) return close;
    const char* match = static_cast<const char*>(memchr(quote + 1, *quote, size_t(end - quote - 1)));
    if (!match) return nullptr;
    from = match + 1;
  }
}

inline bool IsTagNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '!' || c == '-' || c == ':';
}

// Calls visit(name, tag) for every tag: name in lower case without "<" ("meta", "/head",
// "!--"), tag the bytes from "<" to ">" inclusive. visit returns false to stop.
template <typename F>
void ForEachTag(QByteArrayView page, F&& visit) {
  const char* p = page.data();
  const char* const end = p + page.size();
  char name[16];
  while (p < end) {
    const char* open = static_cast<const char*>(memchr(p, '<', size_t(end - p)));
    if (!open) return;
    const char* q = open + 1;
    int n = 0;
    while (q < end && n < int(sizeof name) && IsTagNameChar(*q)) {
      name[n++] = *q >= 'A' && *q <= 'Z' ? char(*q + 32) : *q;
      ++q;
    }
    if (n == 0) {
      p = open + 1;
      continue;
    }
    const char* close = TagEnd(q, end);
    if (!close) return;  // a tag cut off at the end of the page
    if (!visit(QByteArrayView(name, n), QByteArrayView(open, close + 1 - open))) return;
    p = close + 1;
  }
}

// The value of the attribute (name compared without regard to case) in a tag's bytes,
// quoted with " or ' or bare; the bytes decoded (UTF-8, else Windows-1252) and the HTML
// entities of an address resolved. Null when the tag has no such attribute.
QString TagAttribute(QByteArrayView tag, QByteArrayView name);
// Every attribute's name and value bytes as written, in order, until visit returns false.
void ForEachAttribute(QByteArrayView tag, const std::function<bool(QByteArrayView name, QByteArrayView value)>& visit);
// The value's bytes as written (no decoding); none when the tag has no such attribute.
std::optional<QByteArrayView> TagAttributeBytes(QByteArrayView tag, QByteArrayView name);
// &amp; &lt; &gt; &quot; &apos; and numeric entities.
QString DecodeHtmlEntities(const QString& text);
