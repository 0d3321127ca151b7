#pragma once
// A byte-level walk over the tags of an HTML page: fast on large pages, never building the
// page as text. Only what the online images need: tag names and attribute values.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cctype>
#include <cstring>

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
    while (q < end && n < int(sizeof name) && (isalnum(static_cast<unsigned char>(*q)) || *q == '/' || *q == '!' || *q == '-' || *q == ':')) {
      name[n++] = char(tolower(static_cast<unsigned char>(*q)));
      ++q;
    }
    if (n == 0) {
      p = open + 1;
      continue;
    }
    // The tag ends at the first ">" outside quotes; quotes are few, so memchr does the walking.
    const char* close = nullptr;
    for (const char* from = q;;) {
      close = static_cast<const char*>(memchr(from, '>', size_t(end - from)));
      if (!close) return;  // a tag cut off at the end of the page
      const char* dq = static_cast<const char*>(memchr(from, '"', size_t(close - from)));
      const char* sq = static_cast<const char*>(memchr(from, '\'', size_t(dq ? dq - from : close - from)));
      const char* quote = sq ? sq : dq;
      if (!quote) break;
      const char* match = static_cast<const char*>(memchr(quote + 1, *quote, size_t(end - quote - 1)));
      if (!match) return;
      from = match + 1;
    }
    if (!visit(QByteArrayView(name, n), QByteArrayView(open, close + 1 - open))) return;
    p = close + 1;
  }
}

// The value of the attribute (name compared without regard to case) in a tag's bytes,
// quoted with " or ' or bare; the bytes decoded (UTF-8, else Windows-1252) and the HTML
// entities of an address resolved. Null when the tag has no such attribute.
QString TagAttribute(QByteArrayView tag, QByteArrayView name);
// &amp; &lt; &gt; &quot; &apos; and numeric entities.
QString DecodeHtmlEntities(const QString& text);
