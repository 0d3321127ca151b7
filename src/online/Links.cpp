/*
 * Cleans, extracts, reads and classifies web addresses. SanitizeLinks wraps SanitizeLinkText,
 * which does its work on UTF-8 bytes; ExtractLinksFromHtml relies on the tag walk of HtmlScan,
 * ExtractLinksFromText scans plain text, and ReadOnlineList decodes a file for ParseOnlineList.
 * CheckLinkLine does no transfer itself but calls the download function it is given. Nothing is
 * kept between calls.
 */
#include "online/Links.h"

#include "common/ccFileKinds.h"
#include "online/HtmlScan.h"
#include "online/HttpClient.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace {
// Shipped lists hold a few thousand lines at most.
constexpr qint64 kMaxListBytes = 16 * 1024 * 1024;

// The mark counts anywhere in the line, not just at its start.
bool IsComment(const QString& line) { return line.contains(QLatin1String("#*#")); }

bool EndsAddress(QChar c) {
  switch (c.unicode()) {
    case '\t': case '\n': case '\r': case ' ': case '"': case '\'': case '!': case '$': case '&': case '(': case ')':
    case '*': case ',': case ':': case ';': case '<': case '>': case '[': case '\\': case ']': case '^': case '`':
    case '{': case '|': case '}': case '~':
      return true;
    default:
      return false;
  }
}

// The prefix an address starts with at i ("http://", "https://", "www."), any case; 0 when none.
qsizetype PrefixAt(const QString& text, qsizetype i) {
  const QStringView rest = QStringView(text).mid(i);
  for (QLatin1StringView p : {QLatin1StringView("http://"), QLatin1StringView("https://"), QLatin1StringView("www.")})
    if (rest.startsWith(p, Qt::CaseInsensitive)) return p.size();
  return 0;
}

bool IsPictureOrVideoAddress(const QString& address) {
  const QString path = QUrl(address, QUrl::TolerantMode).path();
  return IsImage(path) || IsVideo(path);
}
}  // namespace

namespace {
// Control characters, the space, " < > [ \ ] ^ ` { | }: written as comparisons the compiler
// turns into vector code (lists of links run to hundreds of thousands of lines).
template <typename C>
bool HasInvalidUrlCharOf(const C* p, qsizetype size) {
  // The loop has no early exit and joins its tests with | instead of ||, because branches would
  // hinder the vector code.
  bool bad = false;
  for (qsizetype i = 0; i < size; ++i) {
    const unsigned c = p[i];
    bad |= (c <= 32) | (c == 127) | (c == '"') | (c == '<') | (c == '>') | ((c >= '[') & (c <= '^')) | (c == '`') |
           ((c >= '{') & (c <= '}'));
  }
  return bad;
}

bool IsAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }
}  // namespace

bool HasInvalidUrlChar(const QString& line) {
  return HasInvalidUrlCharOf(reinterpret_cast<const char16_t*>(line.constData()), line.size());
}

TSanitizedText SanitizeLinkText(QByteArrayView utf8) {
  // Sorted as "sort -f" orders: by an upper-cased key made once per line, as UTF-8 bytes
  // (their order is the characters' order) compared with memcmp. Lines and keys are views
  // of two buffers: a list of 200,000 lines makes no 200,000 allocations.
  struct TLine {
    // Offsets and not pointers, because the key buffer may move while it grows.
    size_t KeyStart, KeyLength;
    qsizetype Start, Length;  // the trimmed line in the text
  };
  std::vector<TLine> lines;
  std::string keys;
  keys.reserve(size_t(utf8.size()));
  const char* const text = utf8.data();
  for (qsizetype pos = 0; pos < utf8.size();) {
    const char* nl = static_cast<const char*>(memchr(text + pos, '\n', size_t(utf8.size() - pos)));
    qsizetype end = nl ? nl - text : utf8.size();
    // Taken before the trimming moves `end`. For a last line without a line feed it is size + 1,
    // which ends the loop.
    const qsizetype next = end + 1;
    qsizetype start = pos;
    while (start < end && IsAsciiSpace(text[start])) ++start;
    while (end > start && IsAsciiSpace(text[end - 1])) --end;
    pos = next;
    const QByteArrayView line(text + start, end - start);
    if (line.isEmpty() || line.contains("#*#")) continue;
    const size_t keyStart = keys.size();
    bool ascii = true;
    // Writes the key as if the line were ASCII and notes on the way whether it is.
    keys.resize(keyStart + size_t(line.size()));
    char* k = keys.data() + keyStart;
    for (qsizetype i = 0; i < line.size(); ++i) {
      const char c = line[i];
      ascii &= uchar(c) < 128;
      k[i] = c >= 'a' && c <= 'z' ? char(c - 32) : c;
    }
    if (!ascii) {
      // Other lines drop that key and get one with Unicode upper case. It can differ in length
      // from the line, which is why KeyLength is stored separately.
      keys.resize(keyStart);
      keys += QString::fromUtf8(line).toUpper().toStdString();
    }
    lines.push_back({keyStart, keys.size() - keyStart, start, end - start});
  }
  // Taken only now that the last key is added, as growth would have left the pointer dangling.
  const char* const base = keys.data();
  auto key = [base](const TLine& l) { return std::string_view(base + l.KeyStart, l.KeyLength); };
  std::sort(lines.begin(), lines.end(), [&key](const TLine& a, const TLine& b) {
    const int c = key(a).compare(key(b));
    return c != 0 ? c < 0 : a.Start < b.Start;  // the first of equal lines stays
  });
  lines.erase(std::unique(lines.begin(), lines.end(), [&key](const TLine& a, const TLine& b) { return key(a) == key(b); }),
              lines.end());

  TSanitizedText out;
  // Room for the text, a line feed per line and some added prefixes; more prefixes merely cost
  // another allocation.
  out.Links.reserve(utf8.size() + qsizetype(lines.size()) + 1024);
  QStringList removed, fixed;
  for (const TLine& l : lines) {
    const QByteArrayView line(text + l.Start, l.Length);
    if (HasInvalidUrlCharOf(reinterpret_cast<const uchar*>(line.data()), line.size())) {
      removed << QStringLiteral("URL(s) removed because contain invalid characters: ") + QString::fromUtf8(line);
      continue;
    }
    if (!out.Links.isEmpty()) out.Links += '\n';
    // The prefix is added after the sort, so a fixed line keeps the place its original text gave
    // it.
    if (!IsWebAddress(line)) {
      fixed << QStringLiteral("URL does not start with 'www' or 'http(s)'. Fixed. ") + QString::fromUtf8(line);
      out.Links += "http://";
    }
    out.Links += line;
    ++out.Count;
  }
  // Each went to the top of the log as it was found, from the last line to the first: the
  // fixes (found second) above the removals, each group in list order.
  out.Log = fixed + removed;
  return out;
}

TSanitizedLinks SanitizeLinks(const QStringList& lines) {
  const TSanitizedText clean = SanitizeLinkText(lines.join(QLatin1Char('\n')).toUtf8());
  TSanitizedLinks out;
  out.Log = clean.Log;
  // Without the test, splitting the empty text would give a list with one empty line.
  if (clean.Count > 0) out.Links = QString::fromUtf8(clean.Links).split(QLatin1Char('\n'));
  return out;
}

TExtractedLinks ExtractLinksFromHtml(const QString& html) {
  TExtractedLinks out;
  const QByteArray bytes = html.toUtf8();
  ForEachTag(bytes, [&out](QByteArrayView name, QByteArrayView tag) {
    if (name == "a") {
      const QString href = TagAttribute(tag, "href").trimmed();
      // Links keep their query, while pictures lose theirs below: "p.jpg?w=200" becomes "p.jpg".
      // Relative addresses are returned as written.
      if (!href.isEmpty() && IsPictureOrVideoAddress(href)) out.Links << href;
    } else if (name == "img") {
      QString src = TagAttribute(tag, "src").trimmed();
      const qsizetype query = src.indexOf(QLatin1Char('?'));
      if (query >= 0) src.truncate(query);
      if (!src.isEmpty()) out.Images << src;
    }
    return true;
  });
  return out;
}

QStringList ExtractLinksFromText(const QString& text) {
  QStringList found;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n;) {
    // Setting this bit turns "H" into "h" and "W" into "w", so one cheap test spares most
    // positions the comparison with the prefixes.
    const char16_t c = text[i].unicode() | 0x20;
    const qsizetype prefix = (c == 'h' || c == 'w') ? PrefixAt(text, i) : 0;
    if (prefix == 0) {
      ++i;
      continue;
    }
    qsizetype end = i + prefix;
    while (end < n && !EndsAddress(text[end])) ++end;
    found << text.mid(i, end - i);
    i = end;
  }
  return found;
}

TOnlineList ParseOnlineList(const QString& text) {
  TOnlineList list;
  bool first = true;
  for (QString line : text.split(QLatin1Char('\n'))) {
    // Also removes the carriage return of Windows line ends, and tabs inside the line.
    line.removeIf([](QChar c) { return c.unicode() < 32; });
    line = line.trimmed();
    if (line.isEmpty()) continue;
    // Only the first line that is not blank can be the description: "#*# Nature" gives "Nature".
    // The mark then makes IsComment keep it out of the addresses.
    if (first && line.startsWith(QLatin1String("#*#"))) list.Description = line.mid(3).trimmed();
    first = false;
    if (IsComment(line)) continue;
    list.Addresses << line;
  }
  return list;
}

TOnlineList ReadOnlineList(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return TOnlineList();
  // Reads no further than the limit; what follows in a longer file is ignored.
  return ParseOnlineList(DecodeWebText(f.read(kMaxListBytes)));
}

// Blank lines, comments and invalid addresses are settled without a download. *marked is written
// on every path, so it must not be null, and it keeps the line untrimmed behind the mark.
TLinkMark CheckLinkLine(const QString& line, const std::function<bool(const QString&)>& download, QString* marked) {
  const QString address = line.trimmed();
  if (address.isEmpty() || address.startsWith(QLatin1String("#*#"))) {
    *marked = line;
    return lmSkipped;
  }
  // The client sends a blank as "%20": an address with one is real, not invalid.
  if (!IsWebAddress(address) || HasInvalidUrlChar(QString(address).replace(QLatin1Char(' '), QStringLiteral("%20")))) {
    *marked = QStringLiteral("[Invalid_URL] ") + line;
    return lmInvalid;
  }
  const bool ok = download(address);
  *marked = (ok ? QStringLiteral("[OK] ") : QStringLiteral("[Broken] ")) + line;
  return ok ? lmOk : lmBroken;
}

QString SiteName(const QUrl& url) {
  QString host = url.host().toLower();
  // An address by number is its own site.
  const bool numeric = host.contains(QLatin1Char(':')) ||
                       std::all_of(host.cbegin(), host.cend(), [](QChar c) { return c.isDigit() || c == QLatin1Char('.'); });
  // An empty host also ends here, since all_of holds for an empty range.
  if (numeric) return host;
  if (host.startsWith(QLatin1String("www."))) host.remove(0, 4);
  // Removes one leading label when more than one dot is left: "img.site.com" becomes "site.com",
  // but "a.b.site.com" only "b.site.com".
  if (host.count(QLatin1Char('.')) > 1) host.remove(0, host.indexOf(QLatin1Char('.')) + 1);
  return host;
}

QString GallerySite() { return QStringLiteral("pinterest.com"); }

// The order decides: a picture or video file on the gallery's site is appended as an address, and
// only its other pages lead to the gallery choice.
TDroppedLinkAction DroppedLinkAction(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
    return dlRefused;
  if (IsImage(url.path()) || IsVideo(url.path())) return dlAppendAddress;
  if (SiteName(url) == GallerySite()) return dlPickFromGallery;
  return dlPageImage;
}
