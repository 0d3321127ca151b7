// Any text as a skin: cleaning it must neither crash nor hang, and what is left holds nothing
// more to drop (nothing a second reading would find hidden).

#include "settings/SkinSheet.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString sheet = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  const auto inFolder = [](const QString& url) { return url.startsWith(QLatin1String("/skins/")) ? url : QString(); };
  const RCleanSkin clean = CleanSkinSheet(sheet, inFolder);
  const RCleanSkin again = CleanSkinSheet(clean.Sheet, inFolder);
  if (!again.Dropped.isEmpty() || again.Sheet != clean.Sheet) __builtin_trap();
  if (clean.Sheet.size() > sheet.size() * 4 + 16) __builtin_trap();
  return 0;
}
