#include "online/PageImage.h"

#include "online/HtmlScan.h"
#include "online/HttpClient.h"
#include "online/Links.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <bit>
#include <cstring>
#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif
#include <QImageReader>

namespace {
constexpr qint64 kMaxPageBytes = 4 * 1024 * 1024;

// 0: og:image and its variants; 1: twitter:image; 2: link rel=image_src; -1: none.
int MetaRank(std::optional<QByteArrayView> key) {
  if (!key) return -1;
  const QByteArrayView k = key->trimmed();
  auto is = [&k](const char* name) { return k.compare(QByteArrayView(name), Qt::CaseInsensitive) == 0; };
  if (is("og:image") || is("og:image:secure_url") || is("og:image:url")) return 0;
  if (is("twitter:image") || is("twitter:image:src")) return 1;
  return -1;
}

QUrl Fetchable(const QString& value, const QUrl& pageUrl) {
  QString content = value.trimmed();
  const qsizetype query = content.indexOf(QLatin1Char('?'));
  if (query >= 0) content.truncate(query);
  if (content.isEmpty()) return QUrl();
  const QUrl picture = pageUrl.resolved(QUrl(content));
  const QString scheme = picture.scheme().toLower();
  if (picture.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !picture.host().isEmpty())
    return picture;
  return QUrl();
}

QString SafeNamePart(QString part) {
  QString out;
  for (QChar c : part) {
    const bool bad = c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c);
    out += bad ? QLatin1Char('_') : c;
  }
  // Never a hidden file, never "." or "..": leading dots and blanks go.
  while (out.startsWith(QLatin1Char('.')) || out.startsWith(QLatin1Char(' '))) out.remove(0, 1);
  return out.left(80).trimmed();
}
}  // namespace

namespace {
// Whether the tag at p (just past "<") is the word, in any case, followed by what may follow
// a tag's name.
template <size_t N>
bool TagIs(const char* p, const char* end, const char (&lowerName)[N]) {
  constexpr size_t n = N - 1;
  if (size_t(end - p) <= n) return false;
  for (size_t i = 0; i < n; ++i)
    if ((p[i] | 0x20) != lowerName[i]) return false;
  const char c = p[n];
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '/' || c == '>';
}


// "image" in any case: every name we look for holds it. Anchored on its rarest letter, "g";
// the upper-case one is looked for only when the tag has one.
bool HasImageWord(QByteArrayView tag) {
  const char* const start = tag.data();
  const char* const end = start + tag.size() - 1;  // "e" follows the "g"
  auto fits = [start](const char* g) {
    return g - 3 >= start && (g[-3] | 0x20) == 'i' && (g[-2] | 0x20) == 'm' && (g[-1] | 0x20) == 'a' && (g[1] | 0x20) == 'e';
  };
  for (const char anchor : {'g', 'G'}) {
    for (const char* p = start + 3; p < end;) {
      const char* g = static_cast<const char*>(memchr(p, anchor, size_t(end - p)));
      if (!g) break;
      if (fits(g)) return true;
      p = g + 1;
    }
  }
  return false;
}

// Whether a 16-bit mask has an odd number of bits set (no popcnt in the base instruction set).
inline bool OddBits(unsigned m) {
  m ^= m >> 8;
  m ^= m >> 4;
  m ^= m >> 2;
  m ^= m >> 1;
  return m & 1;
}

// The next "<" from p. Tags mostly follow each other within a few bytes, where a library
// call costs more than the search: the first 16 bytes are looked at here.
inline const char* NextTagOpen(const char* p, const char* end) {
#if defined(__SSE2__) || defined(_M_X64)
  if (end - p >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    if (const unsigned m = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('<'))))) return p + std::countr_zero(m);
    p += 16;
  }
#endif
  return static_cast<const char*>(memchr(p, '<', size_t(end - p)));
}

// Where the meta or link tag whose name starts at q ends (its ">", quotes respected; null
// when the page ends first), and whether it holds "image": one pass over the tag in the
// common case, where the quotes before its first ">" pair up.
const char* TagEndWithImageWord(const char* open, const char* q, const char* end, bool link, bool* hasImage) {
#if defined(__SSE2__) || defined(_M_X64)
  const __m128i gt = _mm_set1_epi8('>'), dq = _mm_set1_epi8('"'), sq = _mm_set1_epi8('\''), g = _mm_set1_epi8('g'), a = _mm_set1_epi8('a'), lower = _mm_set1_epi8(0x20);
  unsigned doubles = 0, singles = 0;
  bool image = false;
  // "g" at i is the word when "ima" stands before it (inside the tag) and "e" after; a link
  // matters only as rel=image_src, so there "_" follows too.
  auto fits = [open, end, link](const char* at) {
    return at - 3 > open && at + 2 < end && (at[-3] | 0x20) == 'i' && (at[-2] | 0x20) == 'm' && (at[-1] | 0x20) == 'a' && (at[1] | 0x20) == 'e' &&
           (!link || at[2] == '_');
  };
  for (const char* p = q; end - p >= 16; p += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const unsigned closes = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, gt)));
    unsigned before = closes ? (closes & -closes) - 1 : 0xFFFFu;
    // Quote bits folded by XOR keep their counts' parities; counted only at the ">".
    doubles ^= unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, dq))) & before;
    singles ^= unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, sq))) & before;
    if (closes && (OddBits(doubles) || OddBits(singles))) break;  // a ">" inside quotes: walked slowly below
    if (!image) {
      // "ag" pairs only: the byte before each is in the tag, since p > open.
      const __m128i prev = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p - 1)), lower);
      const __m128i pairs = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(v, lower), g), _mm_cmpeq_epi8(prev, a));
      for (unsigned gs = unsigned(_mm_movemask_epi8(pairs)) & before; gs && !image; gs &= gs - 1) image = fits(p + std::countr_zero(gs));
    }
    if (closes) {
      *hasImage = image;
      return p + std::countr_zero(closes);
    }
  }
#endif
  const char* close = TagEnd(q, end);
  *hasImage = close && HasImageWord(QByteArrayView(open, close + 1 - open));
  return close;
}
}  // namespace

QUrl FindOgImage(QByteArrayView page, const QUrl& pageUrl) {
  // Every "<" is looked at, but only meta and link tags are read, comments are stepped over,
  // and the head's end stops the search: close to one memchr pass over the page.
  QUrl best;
  int bestRank = 3;
  const char* p = page.data();
  const char* const end = p + page.size();
  while (p < end) {
    const char* open = NextTagOpen(p, end);
    if (!open) break;
    const char* q = open + 1;
    p = q;
    if (end - q >= 3 && q[0] == '!' && q[1] == '-' && q[2] == '-') {
      // The comment ends at the first ">" after "--".
      const char* close = q + 3;
      while ((close = static_cast<const char*>(memchr(close, '>', size_t(end - close)))) && !(close[-1] == '-' && close[-2] == '-' && close - 2 >= q + 3))
        ++close;
      if (!close) break;
      p = close + 1;
      continue;
    }
    const char first = char(*q | 0x20);
    if (first != 'm' && first != 'l' && first != 'b' && first != '/') continue;  // most tags
    if (TagIs(q, end, "/head") || TagIs(q, end, "body")) break;
    const bool meta = first == 'm' && TagIs(q, end, "meta");
    if (!meta && !(first == 'l' && TagIs(q, end, "link"))) continue;
    bool image = false;
    const char* close = TagEndWithImageWord(open, q, end, !meta, &image);
    if (!close) break;
    p = close + 1;
    if (!image) continue;
    const QByteArrayView tag(open, close + 1 - open);
    int rank = -1;
    QString value;
    if (meta) {
      // property or name, and content, in one reading of the tag.
      std::optional<QByteArrayView> content;
      ForEachAttribute(tag, [&](QByteArrayView attr, QByteArrayView v) {
        if (attr.size() == 7 && attr.compare(QByteArrayView("content"), Qt::CaseInsensitive) == 0) content = v;
        else if ((attr.size() == 8 && attr.compare(QByteArrayView("property"), Qt::CaseInsensitive) == 0) ||
                 (attr.size() == 4 && attr.compare(QByteArrayView("name"), Qt::CaseInsensitive) == 0))
          if (const int r = MetaRank(v); r >= 0 && (rank < 0 || r < rank)) rank = r;
        return true;
      });
      if (rank >= 0 && content) value = content->isEmpty() ? QString() : DecodeHtmlEntities(DecodeWebText(content->toByteArray()));
    } else if (const auto rel = TagAttributeBytes(tag, "rel"); rel && rel->trimmed().compare(QByteArrayView("image_src"), Qt::CaseInsensitive) == 0) {
      rank = 2;
      value = TagAttribute(tag, "href");
    }
    if (rank < 0 || rank >= bestRank) continue;
    const QUrl picture = Fetchable(value, pageUrl);
    if (picture.isEmpty()) continue;
    best = picture;
    bestRank = rank;
    if (rank == 0) break;  // the first og:image ends the search
  }
  return best;
}

QString DownloadPageImage(const QUrl& pageUrl, const QString& file) {
  TWebLimits pageLimits;
  pageLimits.MaxBytes = kMaxPageBytes;
  pageLimits.TotalTimeoutMs = 30000;
  pageLimits.StallSeconds = 15;
  const TWebAnswer page = WebRequest(pageUrl.toString(QUrl::FullyEncoded), QString(), QByteArray(), pageLimits);
  if (!page.Ok || page.Status / 100 != 2) return page.Error.isEmpty() ? QStringLiteral("HTTP status %1").arg(page.Status) : page.Error;
  const QUrl picture = FindOgImage(page.Body, pageUrl);
  if (picture.isEmpty()) return QStringLiteral("the page names no picture");
  if (!DownloadToFile(picture.toString(QUrl::FullyEncoded), pageUrl.toString(QUrl::FullyEncoded), file, true))
    return QStringLiteral("cannot download ") + picture.toString();
  // A page may name anything; only a picture joins the playlist.
  QImageReader reader(file);
  reader.setDecideFormatFromContent(true);
  if (reader.read().isNull()) {
    QFile::remove(file);
    return QStringLiteral("the page's picture is not an image: ") + picture.toString();
  }
  return QString();
}

QString DraggedImageName(const QString& folder, const QString& site, const QString& stem) {
  QString base = SafeNamePart(site) + QLatin1Char('-') + SafeNamePart(stem);
  if (base == QLatin1String("-")) base = QStringLiteral("image");
  const QString dir = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
  QString name = dir + base + QStringLiteral(".jpg");
  for (int n = 2; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++n)
    name = dir + base + QStringLiteral(" (%1).jpg").arg(n);
  return name;
}

QString RandomStem() { return QUuid::createUuid().toString(QUuid::Id128).left(6).toUpper(); }

QString FetchPageImage(const QUrl& page, const QString& folder, QString* why) {
  if (!QDir().mkpath(folder)) {
    if (why) *why = QStringLiteral("Cannot create ") + folder;
    return QString();
  }
  const QString file = DraggedImageName(folder, SiteName(page), RandomStem());
  const QString failure = DownloadPageImage(page, file);
  if (failure.isEmpty()) return file;
  if (why) *why = failure;
  return QString();
}
