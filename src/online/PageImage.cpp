#include "online/PageImage.h"

#include "online/HtmlScan.h"
#include "online/HttpClient.h"
#include "online/Links.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <QImageReader>

namespace {
constexpr qint64 kMaxPageBytes = 4 * 1024 * 1024;

// 0: og:image and its variants; 1: twitter:image; 2: link rel=image_src; -1: none.
int MetaRank(const QString& key) {
  const QString k = key.trimmed().toLower();
  if (k == QLatin1String("og:image") || k == QLatin1String("og:image:secure_url") || k == QLatin1String("og:image:url"))
    return 0;
  if (k == QLatin1String("twitter:image") || k == QLatin1String("twitter:image:src")) return 1;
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

QUrl FindOgImage(QByteArrayView page, const QUrl& pageUrl) {
  QUrl best;
  int bestRank = 3;
  ForEachTag(page, [&](QByteArrayView name, QByteArrayView tag) {
    if (name == "/head" || name == "body") return false;
    int rank = -1;
    QString value;
    if (name == "meta") {
      rank = MetaRank(TagAttribute(tag, "property"));
      if (rank < 0) rank = MetaRank(TagAttribute(tag, "name"));
      if (rank >= 0) value = TagAttribute(tag, "content");
    } else if (name == "link") {
      if (TagAttribute(tag, "rel").trimmed().compare(QLatin1String("image_src"), Qt::CaseInsensitive) == 0) {
        rank = 2;
        value = TagAttribute(tag, "href");
      }
    }
    if (rank < 0 || rank >= bestRank) return true;
    const QUrl picture = Fetchable(value, pageUrl);
    if (picture.isEmpty()) return true;
    best = picture;
    bestRank = rank;
    return rank > 0;  // the first og:image ends the search
  });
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
