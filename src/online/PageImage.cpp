/*
 * Finds the preview picture a web page names and downloads it. DownloadPageImage fetches the page
 * with a small size limit, passes its bytes to FindOgImage and stores the picture it names.
 * FindOgImage works on the page as text with regular expressions, without building a document
 * tree.
 */
#include "online/PageImage.h"

#include "online/HttpClient.h"

#include <QRegularExpression>

namespace {
// A page is text; a few megabytes hold any real head.
constexpr qint64 kMaxPageBytes = 8 * 1024 * 1024;

// Walks the name=value pairs in order rather than searching for the name, so a name inside another
// attribute's quoted value is not taken for an attribute. A missing attribute and an empty value
// both give empty text.
QString AttributeValue(const QString& tag, const QString& name) {
  static const QRegularExpression kAttribute(
      QStringLiteral(R"re(([A-Za-z_:][-A-Za-z0-9_:.]*)\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s"'=<>`]+)))re"));
  for (auto it = kAttribute.globalMatch(tag); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    if (m.captured(1).compare(name, Qt::CaseInsensitive) != 0) continue;
    // A group that took no part starts at -1, so an empty quoted value is still recognised as the
    // match.
    return m.capturedStart(2) >= 0 ? m.captured(2) : m.capturedStart(3) >= 0 ? m.captured(3) : m.captured(4);
  }
  return QString();
}

// The entities an address can carry in an attribute: the five named ones and numbers.
QString DecodeEntities(const QString& text) {
  static const QRegularExpression kEntity(QStringLiteral(R"(&(#[0-9]{1,7}|#[xX][0-9A-Fa-f]{1,6}|amp|lt|gt|quot|apos);)"));
  QString out;
  qsizetype last = 0;
  // One pass only, so decoded text is not decoded again: "&amp;lt;" becomes "&lt;", not "<".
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
    // Zero, surrogates and numbers above 0x10FFFF are no characters; such an entity is dropped
    // from the text.
    if (c > 0 && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF)) out += QString::fromUcs4(&c, 1);
    last = m.capturedEnd();
  }
  return out + text.mid(last);
}
}  // namespace

QUrl FindOgImage(const QByteArray& page, const QUrl& pageUrl) {
  static const QRegularExpression kMeta(QStringLiteral(R"(<meta\b[^>]*>)"), QRegularExpression::CaseInsensitiveOption);
  const QString text = DecodeWebText(page);
  for (auto it = kMeta.globalMatch(text); it.hasNext();) {
    const QString tag = it.next().captured(0);
    const QString property = AttributeValue(tag, QStringLiteral("property")).trimmed();
    const QString name = AttributeValue(tag, QStringLiteral("name")).trimmed();
    if (property.compare(QLatin1String("og:image"), Qt::CaseInsensitive) != 0 &&
        name.compare(QLatin1String("og:image"), Qt::CaseInsensitive) != 0)
      continue;
    QString content = DecodeEntities(AttributeValue(tag, QStringLiteral("content"))).trimmed();
    content = content.left(content.indexOf(QLatin1Char('?')) >= 0 ? content.indexOf(QLatin1Char('?')) : content.size());
    // A tag without usable content does not end the search; the next one may have it.
    if (content.isEmpty()) continue;
    const QUrl picture = pageUrl.resolved(QUrl(content));
    const QString scheme = picture.scheme().toLower();
    if (picture.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !picture.host().isEmpty())
      return picture;
    return QUrl();  // the page's choice is not something we fetch
  }
  return QUrl();
}

QString DownloadPageImage(const QUrl& pageUrl, const QString& file) {
  TWebLimits pageLimits;
  pageLimits.MaxBytes = kMaxPageBytes;
  const TWebAnswer page = WebRequest(pageUrl.toString(QUrl::FullyEncoded), QString(), QByteArray(), pageLimits);
  // A complete answer with a bad status carries no error text, so the status itself becomes the
  // reason.
  if (!page.Ok || page.Status / 100 != 2) return page.Error.isEmpty() ? QStringLiteral("HTTP status %1").arg(page.Status) : page.Error;
  const QUrl picture = FindOgImage(page.Body, pageUrl);
  if (picture.isEmpty()) return QStringLiteral("the page names no picture");
  // The page is sent as the referer, and the default limits apply, not the page's.
  if (!DownloadToFile(picture.toString(QUrl::FullyEncoded), pageUrl.toString(QUrl::FullyEncoded), file, true))
    return QStringLiteral("cannot download ") + picture.toString();
  return QString();
}
