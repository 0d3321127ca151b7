#include "render/rdExif.h"

#include "common/ccFileNames.h"
#include "render/rdBitmap.h"

#include <QFile>
#include <QPainter>
#include <QTransform>
#include <cmath>
#include <cstring>
#include <libexif/exif-data.h>

namespace {
// EXIF lives in the first APP1 segment; reading 256 KB is plenty and never the whole photo.
constexpr qint64 kExifReadLimit = 256 * 1024;

QDateTime ParseExifDate(const char* text) {
  return QDateTime::fromString(QString::fromLatin1(text).trimmed(), QStringLiteral("yyyy:MM:dd HH:mm:ss"));
}
}  // namespace

QByteArray ExifSegment(const QByteArray& jpeg) {
  const auto* b = reinterpret_cast<const quint8*>(jpeg.constData());
  const qsizetype n = jpeg.size();
  if (n < 4 || b[0] != 0xFF || b[1] != 0xD8) return QByteArray();
  qsizetype at = 2;
  while (at + 4 <= n) {
    if (b[at] != 0xFF) {
      ++at;  // stray bytes between segments
      continue;
    }
    const quint8 marker = b[at + 1];
    if (marker == 0xFF) {
      ++at;  // fill byte
      continue;
    }
    if (marker == 0xDA || marker == 0xD9) break;  // start of scan, end of image
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      at += 2;
      continue;
    }
    const int length = (b[at + 2] << 8) | b[at + 3];
    if (length < 2 || at + 2 + length > n) break;
    if (marker == 0xE1 && length >= 8 && std::memcmp(b + at + 4, "Exif\0\0", 6) == 0)
      return jpeg.mid(at + 4, length - 2);
    at += 2 + length;
  }
  return QByteArray();
}

TExifData ExifFromBytes(const QByteArray& bytes) {
  TExifData result;
  // libexif's own search stops at the first segment that is not APPn (a comment, a table).
  const QByteArray segment = ExifSegment(bytes);
  if (segment.isEmpty()) return result;
  ExifData* data = exif_data_new_from_data(reinterpret_cast<const unsigned char*>(segment.constData()),
                                           static_cast<unsigned int>(segment.size()));
  if (!data) return result;
  const ExifByteOrder order = exif_data_get_byte_order(data);
  if (ExifEntry* e = exif_data_get_entry(data, EXIF_TAG_ORIENTATION); e && e->format == EXIF_FORMAT_SHORT && e->components >= 1)
    result.Orientation = exif_get_short(e->data, order);
  for (ExifTag tag : {EXIF_TAG_DATE_TIME_ORIGINAL, EXIF_TAG_DATE_TIME_DIGITIZED, EXIF_TAG_DATE_TIME}) {
    ExifEntry* e = exif_data_get_entry(data, tag);
    if (!e || e->format != EXIF_FORMAT_ASCII || e->size == 0) continue;
    char text[64] = {};
    exif_entry_get_value(e, text, sizeof(text));
    const QDateTime date = ParseExifDate(text);
    if (date.isValid()) {
      result.DateTaken = date;
      break;
    }
  }
  exif_data_unref(data);
  return result;
}

TExifData LoadExifData(const QString& fileName) {
  QFile file;
  if (!OpenForReading(file, fileName)) return {};
  return ExifFromBytes(file.read(kExifReadLimit));
}

// The EXIF orientations as "mirror left to right first, then turn clockwise":
// 2 mirror; 3 half turn; 4 mirror + half turn (upside down); 5 mirror + 270 (transpose);
// 6 quarter turn; 7 mirror + quarter turn (transverse); 8 three quarters.
int ExifAngle(int orientation) {
  switch (orientation) {
    case 3: case 4: return 180;
    case 6: case 7: return 90;
    case 5: case 8: return 270;
    default: return 0;
  }
}

bool ExifMirrored(int orientation) { return orientation == 2 || orientation == 4 || orientation == 5 || orientation == 7; }

void RotateExif(QImage& bitmap, const TExifData& exif) {
  if (ExifMirrored(exif.Orientation) && !bitmap.isNull()) bitmap = bitmap.mirrored(true, false);
  RotateBitmap(bitmap, ExifAngle(exif.Orientation));
}

void RotateBitmap(QImage& bitmap, double angle) {
  if (angle == 0 || bitmap.isNull()) return;
  const double a = std::fmod(angle, 360.0);
  if (a == 0) return;
  // Quarter turns are exact pixel moves; other angles are resampled smoothly.
  QTransform t;
  t.rotate(a);
  const bool quarter = std::fmod(std::fabs(a), 90.0) == 0;
  QImage rotated = bitmap.transformed(t, quarter ? Qt::FastTransformation : Qt::SmoothTransformation);
  if (rotated.format() != WorkingFormat) {
    // The uncovered corners of other angles show the fill colour (black).
    QImage target(rotated.size(), WorkingFormat);
    target.fill(Qt::black);
    QPainter p(&target);
    p.drawImage(0, 0, rotated);
    p.end();
    rotated = target;
  }
  bitmap = rotated;
}
