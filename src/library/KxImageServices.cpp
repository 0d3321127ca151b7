/*
 * Reads picture sizes, tests whether files decode, makes thumbnails and writes JPEGs through Qt.
 * Callers reach it by ImageServices(), which returns the object installed with SetImageServices
 * or, without one, a static fallback. Validity tests and thumbnails compare the size in the header
 * with a pixel limit before they decode, so a huge picture costs no memory.
 */
#include "library/KxImageServices.h"

#include "common/ccAtomicFile.h"
#include "common/ccFileKinds.h"
#include "common/ccFileNames.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

namespace {
// Not owned: whoever installs the object keeps it alive until another one, or null, is installed.
IImageServices* gServices = nullptr;
constexpr qint64 kMaxPixels = 40000LL * 20000;  // beyond this a picture is not a wallpaper

// A reader on a file we open ourselves: a name that is not UTF-8 cannot go to Qt by name.
struct TOpenedReader {
  // Declared before the reader and so destroyed after it, since the reader keeps a bare pointer to
  // this device.
  QFile File;
  QImageReader Reader;
  explicit TOpenedReader(const QString& file) {
    OpenForReading(File, file);
    Reader.setDevice(&File);
  }
};
}  // namespace

IImageServices& ImageServices() {
  static TQtImageServices fallback;
  return gServices ? *gServices : fallback;
}

void SetImageServices(IImageServices* services) { gServices = services; }

bool TQtImageServices::GetImageResolution(const QString& file, int& width, int& height) {
  TOpenedReader opened(file);
  QImageReader& reader = opened.Reader;
  const QSize size = reader.size();
  if (!size.isValid()) return false;
  width = size.width();
  height = size.height();
  return true;
}

bool TQtImageServices::IsValidGraph(const QString& file) {
  TOpenedReader opened(file);
  QImageReader& reader = opened.Reader;
  const QSize size = reader.size();
  if (size.isValid() && qint64(size.width()) * size.height() > kMaxPixels) return false;
  return !reader.read().isNull();
}

bool TQtImageServices::IsNotAPicture(const QString& file) {
  QFile f;
  return OpenForReading(f, file) && !f.read(64).isEmpty() && !IsValidGraph(file);
}

QImage TQtImageServices::LoadThumbnail(const QString& file, int width, int& resX, int& resY, int& frameCount) {
  TOpenedReader opened(file);
  QImageReader& reader = opened.Reader;
  reader.setAutoTransform(true);
  const QSize size = reader.size();
  if (!size.isValid() || size.isEmpty() || qint64(size.width()) * size.height() > kMaxPixels) return QImage();
  resX = size.width();
  resY = size.height();
  frameCount = IsGif(file) ? qMax(1, reader.imageCount()) : 1;
  // Shrinks only: 4000 by 3000 at width 182 gives height 136, and a very flat picture keeps at
  // least one row.
  if (width > 0 && size.width() > width) reader.setScaledSize(QSize(width, qMax(1, int(qint64(size.height()) * width / size.width()))));
  // Ten frames mean six reads, ending on the sixth; one or two frames mean a single read.
  QImage image;
  // The middle frame of an animation shows it best; GIF frames can only be read in order.
  for (int i = 0; i <= (frameCount > 2 ? frameCount / 2 : 0); ++i) image = reader.read();
  return image;
}

bool TQtImageServices::SaveJpeg(const QImage& image, const QString& file) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // Encoding goes to memory first, so a failure here leaves an existing file untouched.
  if (!image.save(&buffer, "JPG", 85)) return false;
  return WriteFileAtomically(file, bytes);
}
