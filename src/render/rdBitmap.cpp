/*
 * Allocates working bitmaps and turns finished ones into JPEG or BMP files. Creation runs through
 * SetLargeSize: CheckLargeSize validates and warns, the new image is allocated and blackened, and
 * only then does it replace the old one. Both JPEG savers encode in memory first and write the
 * finished bytes in one step, while the BMP is produced band by band into a file that is committed
 * last. Bad sizes and failed allocations are thrown as EKorvexError; a failed JPEG conversion
 * gives empty bytes.
 */
#include "render/rdBitmap.h"

#include "common/ccAtomicFile.h"
#include "common/ccErrors.h"
#include "common/ccHugePages.h"
#include "common/ccMessages.h"
#include "common/ccText.h"
#include "render/rdParallel.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QtEndian>
#include <turbojpeg.h>

namespace {
// Divides by 1024 until the value is below 1024 or the unit is TB: 536,870,912 gives "512.00 MB".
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
  // The working format keeps 24-bit pixels in 32 bits; the figures are those of the pixels.
  const QImage::Format format = bitmap.isNull() ? WorkingFormat : bitmap.format();
  const int depth = format == QImage::Format_RGB32 ? 24 : QImage(1, 1, format).depth();
  // Widening the first factor keeps the product from overflowing an int; 1920 x 1080 in the
  // working format gives 6,220,800 bytes.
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
  QImage resized = NewLargeImage(width, height, format);
  // The old bitmap is still untouched here, so a throw leaves the caller's picture as it was.
  if (resized.isNull()) RaiseCannotSetSize(bitmap, width, height);
  // New memory holds whatever was there before, pieces of other pictures among it.
  resized.fill(Qt::black);
  bitmap = std::move(resized);
}

QImage CreateBitmap(int width, int height, QImage::Format format) {
  // The single pixel only carries the format: SetLargeSize would give a null image the working
  // format.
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
  // TJPF_BGRX below describes the working format's bytes in memory, so other formats are converted
  // first; one that already fits is shared, not copied.
  const QImage src = bitmap.format() == WorkingFormat ? bitmap : bitmap.convertToFormat(WorkingFormat);
  tjhandle tj = tjInitCompress();
  if (!tj) return QByteArray();
  unsigned char* out = nullptr;
  unsigned long size = 0;
  const int rc = tjCompress2(tj, src.constBits(), src.width(), int(src.bytesPerLine()), src.height(), TJPF_BGRX, &out,
                             &size, TJSAMP_420, qBound(1, quality, 100), TJFLAG_FASTDCT);
  QByteArray bytes;
  if (rc == 0) bytes = QByteArray(reinterpret_cast<const char*>(out), qsizetype(size));
  // The library allocated this buffer, so it goes back through tjFree, after the QByteArray has
  // made its own copy.
  tjFree(out);
  tjDestroy(tj);
  return bytes;
}

bool SaveBitmapAsJpeg(const QImage& bitmap, const QString& fileName, int quality) {
  const QString folder = QFileInfo(fileName).absolutePath();
  if (!QDir().mkpath(folder)) throw EKorvexError(QStringLiteral("Cannot create output folder!\r\n") + folder);
  const QByteArray bytes = BitmapToJpeg(bitmap, quality);
  if (bytes.isEmpty()) return false;  // nothing half-written replaces a good file
  return WriteFileAtomically(fileName, bytes);
}

bool SaveBitmapAsJpeg(const QImage& bitmap, const QString& fileName) {
  const QByteArray bytes = BitmapToJpeg(bitmap, 75);
  if (bytes.isEmpty()) return false;  // nothing half-written replaces a good file
  return WriteFileAtomically(fileName, bytes);
}

// Failing to open, write or commit throws EStreamError; a normal return is true.
bool SaveBitmapAsBmp24(const QImage& bitmap, const QString& fileName) {
  // ARGB32 pixels have the same QRgb layout and are read directly, with their alpha dropped.
  const QImage image = bitmap.format() == QImage::Format_RGB32 || bitmap.format() == QImage::Format_ARGB32
                           ? bitmap
                           : bitmap.convertToFormat(QImage::Format_RGB32);
  const int w = image.width(), h = image.height();
  // BMP rows are padded to a multiple of 4 bytes: for w = 1366, 4098 becomes 4100.
  const qint64 stride = (qint64(w) * 3 + 3) & ~qint64(3);
  const qint64 pixelBytes = stride * h;
  // Replaces the old file in one step; there is never a moment without a wallpaper file.
  TAtomicFile out(fileName, false);  // made again at every change: no wait for the disk
  if (!out.Open()) throw EStreamError(QStringLiteral("Cannot write ") + fileName + QStringLiteral(": ") + out.ErrorText());

  QByteArray header(54, '\0');
  auto put32 = [&header](int at, quint32 v) { qToLittleEndian(v, header.data() + at); };
  header[0] = 'B';
  header[1] = 'M';
  put32(2, quint32(54 + pixelBytes));
  put32(10, 54);
  put32(14, 40);
  put32(18, quint32(w));
  // A positive height declares bottom-up rows, the order in which the loop below writes them.
  put32(22, quint32(h));
  qToLittleEndian<quint16>(1, header.data() + 26);
  qToLittleEndian<quint16>(24, header.data() + 28);
  put32(34, quint32(pixelBytes));
  put32(38, 3780);  // 96 DPI
  put32(42, 3780);
  bool ok = out.write(header) == header.size();
  // Bottom-up rows, converted in bands on every core and written band by band.
  const int band = std::max(1, int((4 << 20) / std::max<qint64>(1, stride)));
  // A band is about 4 MB of rows: a width of 1920 makes a stride of 5760, so a band has 728 rows
  // and a height of 1080 takes two, of 728 and 352. The padding bytes keep the zeros set here.
  QByteArray buffer(int(stride * std::min(band, h)), '\0');
  for (int top = 0; ok && top < h; top += band) {
    const int rows = std::min(band, h - top);
    ParallelRanges(rows, 64, [&](int begin, int end) {
      for (int r = begin; r < end; ++r) {
        const QRgb* src = reinterpret_cast<const QRgb*>(image.constScanLine(h - 1 - (top + r)));
        uchar* dst = reinterpret_cast<uchar*>(buffer.data()) + stride * r;
        for (int x = 0; x < w; ++x) {
          dst[3 * x] = uchar(qBlue(src[x]));
          dst[3 * x + 1] = uchar(qGreen(src[x]));
          dst[3 * x + 2] = uchar(qRed(src[x]));
        }
      }
    });
    const qint64 bytes = stride * rows;
    ok = out.write(buffer.constData(), bytes) == bytes;
  }
  // After a failed write the short circuit skips Commit, so the incomplete file does not take the
  // target's place.
  if (!ok || !out.Commit())
    throw EStreamError(QStringLiteral("Cannot write ") + fileName + QStringLiteral(": ") + out.ErrorText());
  return true;
}
