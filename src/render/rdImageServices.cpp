#include "render/rdImageServices.h"

#include "render/rdBitmap.h"
#include "render/rdImageLoad.h"

#include <QFile>
#include <QImageReader>

bool TRenderImageServices::GetImageResolution(const QString& file, int& width, int& height) {
  ::GetImageResolution(file, width, height);
  return width > 0 && height > 0;
}

bool TRenderImageServices::IsValidGraph(const QString& file) { return ::IsValidGraph(file); }

bool TRenderImageServices::IsNotAPicture(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly) || f.read(64).isEmpty()) return false;  // cannot judge what cannot be read
  if (::IsValidGraph(file)) return false;
  // A real picture beyond our memory bound (its file is large enough to hold it) is refused
  // here but is still a picture; a small file claiming that much is not.
  const QSize claimed = QImageReader(file).size();
  const bool tooLargeButReal = claimed.isValid() && qint64(claimed.width()) * claimed.height() > MaxDecodePixels &&
                               qint64(claimed.width()) * claimed.height() <= f.size() * MaxPixelsPerByte;
  return !tooLargeButReal;
}

QImage TRenderImageServices::LoadThumbnail(const QString& file, int width, int& resX, int& resY, int& frameCount) {
  return ::LoadThumbnail(file, width, resX, resY, frameCount);
}

bool TRenderImageServices::SaveJpeg(const QImage& image, const QString& file) {
  return SaveBitmapAsJpeg(image, file, 85);
}

void UseRenderImageServices() {
  static TRenderImageServices services;
  SetImageServices(&services);
}
