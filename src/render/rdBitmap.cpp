#include "render/rdBitmap.h"

#include "common/ccErrors.h"
#include "common/ccMessages.h"
#include "common/ccText.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QSaveFile>
#include <turbojpeg.h>

namespace {
QString RamText(qint64 bytes) {
  static const char* const units[] = {" bytes", " KB", " MB", " GB", " TB"};
  double v = double(bytes);
  int u = 0;
  while (v >= 1024.0 && u < 4) {
    v /= 1024.0;
    ++u;
  }
  return QString::number(v, 'f', 2) + QString::fromLatin1(units[u]);
}
}  // namespace

qint64 BitmapRamSize(const QImage& bitmap, int width, int height) {
  const int depth = bitmap.isNull() ? QImage(1, 1, WorkingFormat).depth() : bitmap.depth();
  return qint64(width) * height * (depth / 8);
}

void CheckLargeSize(const QImage& bitmap, int width, int height) {
  if (width <= 0) throw EKorvexError(QStringLiteral("SetLargeSize -  Width parameter is invalid: ") + QString::number(width));
  if (height <= 0) throw EKorvexError(QStringLiteral("SetLargeSize - Height parameter is invalid: ") + QString::number(height));
  const qint64 size = BitmapRamSize(bitmap, width, height);
  if (size > 536870911)
    ShowWarningBox(QStringLiteral("Image to be created is very large: %1 x %2. Required RAM: ").arg(width).arg(height) +
                   RamText(size));
}

void RaiseCannotSetSize(const QImage& bitmap, int width, int height) {
  throw EKorvexError(QStringLiteral("Cannot set bitmap size to: %1 x %2px. Required RAM: ").arg(width).arg(height) +
                     RamText(BitmapRamSize(bitmap, width, height)));
}

void SetLargeSize(QImage& bitmap, int width, int height) {
  CheckLargeSize(bitmap, width, height);
  const QImage::Format format = bitmap.isNull() ? WorkingFormat : bitmap.format();
  QImage resized(width, height, format);
  if (resized.isNull()) RaiseCannotSetSize(bitmap, width, height);
  bitmap = std::move(resized);
}

QImage CreateBitmap(int width, int height, QImage::Format format) {
  QImage bitmap(1, 1, format);
  SetLargeSize(bitmap, width, height);
  return bitmap;
}

QImage CreateTextBitmap(int width, int height, const QString& text, const QColor& color) {
  QImage bitmap = CreateBitmap(width, height);
  bitmap.fill(color);
  if (!text.isEmpty()) {
    QPainter painter(&bitmap);
    painter.setFont(QFont(QStringLiteral("Verdana"), 8));
    painter.setPen(QColor(0, 255, 0));
    painter.drawText(bitmap.rect(), Qt::AlignCenter, text);
  }
  return bitmap;
}

void FillBitmap(QImage& bitmap, const QColor& color) { bitmap.fill(color); }

QByteArray BitmapToJpeg(const QImage& bitmap, int quality) {
  KX_ASSERT(!bitmap.isNull(), QStringLiteral("BitmapToJpeg: the bitmap is empty!"));
  const QImage src = bitmap.format() == WorkingFormat ? bitmap : bitmap.convertToFormat(WorkingFormat);
  tjhandle tj = tjInitCompress();
  if (!tj) return QByteArray();
  unsigned char* out = nullptr;
  unsigned long size = 0;
  const int rc = tjCompress2(tj, src.constBits(), src.width(), int(src.bytesPerLine()), src.height(), TJPF_BGRX, &out,
                             &size, TJSAMP_420, qBound(1, quality, 100), TJFLAG_FASTDCT);
  QByteArray bytes;
  if (rc == 0) bytes = QByteArray(reinterpret_cast<const char*>(out), qsizetype(size));
  tjFree(out);
  tjDestroy(tj);
  return bytes;
}

bool SaveBitmapAsJpeg(const QImage& bitmap, const QString& fileName, int quality) {
  const QString folder = QFileInfo(fileName).absolutePath();
  if (!QDir().mkpath(folder)) throw EKorvexError(QStringLiteral("Cannot create output folder!\r\n") + folder);
  const QByteArray bytes = BitmapToJpeg(bitmap, quality);
  if (bytes.isEmpty()) return false;  // nothing half-written replaces a good file
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return false;
  return file.commit();
}
