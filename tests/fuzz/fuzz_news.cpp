// Any bytes as a news file: parsing it and comparing its version must neither crash nor
// hang, and a published version is never newer than itself.

#include "online/HttpClient.h"
#include "online/News.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = DecodeWebText(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
  const RNews news = ParseNews(text);
  if (IsNewerVersion(news.AppVersion, news.AppVersion)) __builtin_trap();
  IsNewerVersion(news.AppVersion, QStringLiteral("13.6.0.1"));
  return 0;
}
