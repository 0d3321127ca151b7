#include "online/Links.h"

#include "common/ccFileKinds.h"
#include "online/HtmlScan.h"
#include "online/HttpClient.h"

#include <QFile>
#include <algorithm>
#include <vector>

namespace {
// Shipped lists hold a few thousand lines at most.
constexpr qint64 kMaxListBytes = 16 * 1024 * 1024;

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

bool HasInvalidUrlChar(const QString& line) {
  for (QChar c : line) {
    const char16_t u = c.unicode();
    if (u < 32 || u == 127) return true;
    switch (u) {
      case ' ': case '"': case '<': case '>': case '[': case '\\': case ']': case '^': case '`': case '{': case '|': case '}':
        return true;
      default:
        break;
    }
  }
  return false;
}

TSanitizedLinks SanitizeLinks(const QStringList& lines) {
  // Sorted by an upper-cased key made once per line, as "sort -f" orders.
  std::vector<std::pair<QString, QString>> keyed;
  keyed.reserve(size_t(lines.size()));
  for (const QString& line : lines) {
    QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || IsComment(trimmed)) continue;
    QString key = trimmed.toUpper();
    keyed.emplace_back(std::move(key), std::move(trimmed));
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  keyed.erase(std::unique(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
              keyed.end());
  TSanitizedLinks out;
  out.Links.reserve(qsizetype(keyed.size()));
  for (auto& k : keyed) out.Links << std::move(k.second);
  for (qsizetype i = out.Links.size() - 1; i >= 0; --i)
    if (HasInvalidUrlChar(out.Links[i])) {
      out.Log.prepend(QStringLiteral("URL(s) removed because contain invalid characters: ") + out.Links[i]);
      out.Links.removeAt(i);
    }
  for (qsizetype i = out.Links.size() - 1; i >= 0; --i)
    if (!IsWebAddress(out.Links[i])) {
      out.Log.prepend(QStringLiteral("URL does not start with 'www' or 'http(s)'. Fixed. ") + out.Links[i]);
      out.Links[i].prepend(QStringLiteral("http://"));
    }
  return out;
}

TExtractedLinks ExtractLinksFromHtml(const QString& html) {
  TExtractedLinks out;
  const QByteArray bytes = html.toUtf8();
  ForEachTag(bytes, [&out](QByteArrayView name, QByteArrayView tag) {
    if (name == "a") {
      const QString href = TagAttribute(tag, "href").trimmed();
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
    line.removeIf([](QChar c) { return c.unicode() < 32; });
    line = line.trimmed();
    if (line.isEmpty()) continue;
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
  return ParseOnlineList(DecodeWebText(f.read(kMaxListBytes)));
}

TLinkMark CheckLinkLine(const QString& line, const std::function<bool(const QString&)>& download, QString* marked) {
  const QString address = line.trimmed();
  if (address.isEmpty() || address.startsWith(QLatin1String("#*#"))) {
    *marked = line;
    return lmSkipped;
  }
  if (!IsWebAddress(address) || HasInvalidUrlChar(address)) {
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
  if (numeric) return host;
  if (host.startsWith(QLatin1String("www."))) host.remove(0, 4);
  if (host.count(QLatin1Char('.')) > 1) host.remove(0, host.indexOf(QLatin1Char('.')) + 1);
  return host;
}

QString GallerySite() { return QStringLiteral("pinterest.com"); }

TDroppedLinkAction DroppedLinkAction(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
    return dlRefused;
  if (IsImage(url.path()) || IsVideo(url.path())) return dlAppendAddress;
  if (SiteName(url) == GallerySite()) return dlPickFromGallery;
  return dlPageImage;
}
