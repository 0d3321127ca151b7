#include "render/rdExif.h"

#include "render/rdBitmap.h"

#include <QFile>
#include <QPainter>
#include <QTransform>
#include <cmath>
#include <libexif/exif-data.h>

namespace {
// EXIF lives in the first APP1 segment; reading 256 KB is plenty and never the whole photo.
constexpr qint64 kExifReadLimit = 256 * 1024;

QDateTime ParseExifDate(const char* text) {
  return QDateTime::fromString(QString::fromLatin1(text).trimmed(), QStringLiteral("yyyy:MM:dd HH:mm:ss"));
}
}  // namespace

TExifData ExifFromBytes(const QByteArray& bytes) {
  TExifData result;
  ExifData* data = exif_data_new_from_data(reinterpret_cast<const unsigned char*>(bytes.constData()),
                                           static_cast<unsigned int>(bytes.size()));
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
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return ExifFromBytes(file.read(kExifReadLimit));
}

int ExifAngle(int orientation) {
  switch (orientation) {
    case 2: case 6: return 90;
    case 3: case 7: return 180;
    case 4: case 8: return 270;
    default: return 0;
  }
}

void RotateExif(QImage& bitmap, const TExifData& exif) { RotateBitmap(bitmap, ExifAngle(exif.Orientation)); }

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
