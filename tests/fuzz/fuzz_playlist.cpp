// Any bytes as a playlist file: loading must fail cleanly or succeed, never crash, read past
// the end or allocate more than a small multiple of the file's size.

#include "common/ccAppData.h"
#include "common/ccCachedStream.h"
#include "FuzzSupport.h"
#include "library/KxWallpaperListIO.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzSetUpOnce("fuzz_playlist");
  static QTemporaryDir dir;
  qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
  SetAppName(QStringLiteral("Korvex Wallpaper Changer"));
  const QString path = dir.filePath(QStringLiteral("fuzz.Korvex"));
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
  }
  TWallpaperListIO list;
  int cursor = 0;
  try {
    if (list.Load(path, cursor)) {
      if (cursor < 0 || (list.Count() > 0 && cursor >= list.Count())) __builtin_trap();
      for (int i = 0; i < list.Count(); ++i) list.Items(i)->ItemName();
    }
  } catch (const EStreamError&) {
  }
  return 0;
}
