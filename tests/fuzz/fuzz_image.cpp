// Any bytes as an image file under every extension the loader knows: detection, the header
// probe and the full load must give a picture, null or -1, never a crash.

#include "FuzzSupport.h"
#include "render/rdImageLoad.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzSetUpOnce("fuzz_image");
  static QTemporaryDir dir;
  if (size == 0) return 0;
  // The first byte picks the extension, so every decoder and probe gets the bytes.
  static const char* const exts[] = {".jpg", ".png", ".gif", ".bmp", ".jp2", ".j2k", ".wb1", ".dat"};
  const QString path = dir.filePath(QStringLiteral("fuzz") + QString::fromLatin1(exts[data[0] % 8]));
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    file.write(reinterpret_cast<const char*>(data + 1), qint64(size - 1));
  }
  try {
    DetectGraphFormat(path);
  } catch (...) {
  }
  int w = 0, h = 0;
  GetImageResolution(path, w, h);
  const QImage image = LoadGraph(path, true, data[0] & 8);
  if (!image.isNull() && (image.width() <= 0 || image.height() <= 0)) __builtin_trap();
  return 0;
}
