/*
 * Converts between plain JPEG bytes and the WB1 container, which is an 8-byte signature, 100
 * scrambled bytes, then the JPEG from its byte 100 onwards. Loading picks the key from the
 * signature, unscrambles the first block with the plain second one, and decodes the result;
 * MakeWb1 runs the same arithmetic backwards. Both directions must keep the same keys and block
 * size.
 */
#include "render/rdWb1.h"

#include "common/ccAtomicFile.h"
#include "common/ccFileNames.h"

#include <QFile>

namespace {
constexpr quint8 kKey0000 = 0x5A;
constexpr quint8 kKey1111 = 0xA7;
constexpr int kHeader = 8, kBlock = 100;
constexpr qint64 kMaxWb1Bytes = 256LL * 1024 * 1024;

// The signature matches in either letter case; -1 cannot collide with a key, since keys are bytes.
int KeyOf(const QByteArray& signature) {
  const QByteArray upper = signature.toUpper();
  if (upper == "WWBB0000") return kKey0000;
  if (upper == "WWBB1111") return kKey1111;
  return -1;
}
}  // namespace

void TWb1Obj::Clear() {
  JpgStream.clear();
  InternalJPG = QImage();
  FFileName.clear();
}

bool TWb1Obj::LoadFromFile(const QString& fullFileName) {
  Clear();
  QFile file;
  // A wallpaper container is a photo; nothing larger is read into memory.
  if (!OpenForReading(file, fullFileName) || file.size() > kMaxWb1Bytes) return false;
  const QByteArray bytes = file.readAll();
  if (bytes.size() < kHeader + 2 * kBlock) return false;
  const int key = KeyOf(bytes.left(kHeader));
  if (key < 0) return false;
  const char* a = bytes.constData() + kHeader;
  const char* b = a + kBlock;
  JpgStream.reserve(bytes.size() - kHeader);
  // Undoes MakeWb1: with key 0x5A, a JPEG byte 0xFF and its partner 0x10 were stored as 0x4A, and
  // 0x10 ^ 0xB5 ^ 0x5A gives 0xFF again.
  for (int i = 0; i < kBlock; ++i) JpgStream.append(char(quint8(b[i]) ^ quint8(~quint8(a[i])) ^ quint8(key)));
  JpgStream.append(b, kBlock);
  JpgStream.append(bytes.constData() + kHeader + 2 * kBlock, bytes.size() - kHeader - 2 * kBlock);
  FFileName = fullFileName;
  InternalJPG = QImage::fromData(JpgStream, "JPG");
  return !InternalJPG.isNull();
}

bool TWb1Obj::SaveAsJpg(const QString& fullFileName) const {
  return WriteFileAtomically(fullFileName, JpgStream);
}

QByteArray MakeWb1(const QByteArray& jpeg, bool variant1111) {
  // Two whole blocks are needed, because each scrambled byte takes its partner 100 bytes further
  // on.
  if (jpeg.size() < 2 * kBlock) return QByteArray();
  const quint8 key = variant1111 ? kKey1111 : kKey0000;
  QByteArray out = variant1111 ? QByteArray("WWBB1111") : QByteArray("WWBB0000");
  for (int i = 0; i < kBlock; ++i)
    out.append(char(quint8(~(quint8(jpeg[i]) ^ quint8(jpeg[kBlock + i]) ^ key))));
  out.append(jpeg.mid(kBlock));
  return out;
}
