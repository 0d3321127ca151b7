// Any bytes as a GIF: counting its images, opening and playing it (twice round) must neither
// crash nor hang, and every frame is the logical screen's size, within the limit.

#include "animation/anGifReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("fuzz.gif"));
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
  }
  // The image count walks the file without decoding it.
  if (CountGifImages(path, 4096) > 4096) __builtin_trap();
  TGifReader reader;
  if (!reader.Open(path)) return 0;
  const QSize screen = reader.Size();
  if (qint64(screen.width()) * screen.height() > kMaxGifPixels) __builtin_trap();
  TGifFrame frame;
  for (int round = 0; round < 2; ++round) {
    for (int n = 0; n < 64 && reader.NextFrame(&frame); ++n)
      if (frame.Image.size() != screen) __builtin_trap();
    if (!reader.Rewind()) break;
  }
  return 0;
}
