#include "render/rdResample.h"

#include "render/rdBitmap.h"

// Qt's smooth scaling averages every source pixel when shrinking (no aliasing on photos),
// interpolates when enlarging, and spreads large images over the available cores; it beat
// the alternatives we measured (see bench/bench_resample.cpp).
QImage StretchBitmap(const QImage& source, int width, int height) {
  if (source.isNull() || width <= 0 || height <= 0) return QImage();
  if (source.size() == QSize(width, height)) return source.format() == WorkingFormat ? source : source.convertToFormat(WorkingFormat);
  const QImage src = source.format() == WorkingFormat ? source : source.convertToFormat(WorkingFormat);
  return src.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
