// Any bytes as a web page: the preview picture scan and the link extractors must neither
// crash nor hang, and what the scan finds is always an http(s) address with a host.

#include "common/ccFileKinds.h"
#include "online/Links.h"
#include "online/PageImage.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray page(reinterpret_cast<const char*>(data), qsizetype(size));
  const QUrl picture = FindOgImage(page, QUrl(QStringLiteral("https://news.example/a/b.html")));
  if (!picture.isEmpty() && (picture.host().isEmpty() || !picture.scheme().startsWith(QLatin1String("http")))) __builtin_trap();
  const QString text = QString::fromUtf8(page);
  ExtractLinksFromHtml(text);
  for (const QString& link : ExtractLinksFromText(text))
    if (link.isEmpty()) __builtin_trap();
  const TSanitizedLinks clean = SanitizeLinks(text.split(QLatin1Char('\n')));
  for (const QString& link : clean.Links)
    if (HasInvalidUrlChar(link) || !IsWebAddress(link)) __builtin_trap();
  return 0;
}
