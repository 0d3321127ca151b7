#include "online/PageImage.h"

#include "online/HtmlScan.h"
#include "online/HttpClient.h"
#include "online/Links.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <cstring>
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
}  // namespace

QUrl FindOgImage(QByteArrayView page, const QUrl& pageUrl) {
  // Every "<" is looked at, but only meta and link tags are read, comments are stepped over,
  // and the head's end stops the search: close to one memchr pass over the page.
  QUrl best;
  int bestRank = 3;
  const char* p = page.data();
  const char* const end = p + page.size();
  while (p < end) {
    const char* open = static_cast<const char*>(memchr(p, '<', size_t(end - p)));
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
    const char* close = TagEnd(q, end);
    if (!close) break;
    p = close + 1;
    const QByteArrayView tag(open, close + 1 - open);
    if (!HasImageWord(tag)) continue;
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
