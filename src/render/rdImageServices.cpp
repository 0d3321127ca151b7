#include "render/rdImageServices.h"

#include "render/rdBitmap.h"
#include "render/rdImageLoad.h"

bool TRenderImageServices::GetImageResolution(const QString& file, int& width, int& height) {
  ::GetImageResolution(file, width, height);
  return width > 0 && height > 0;
}

bool TRenderImageServices::IsValidGraph(const QString& file) { return ::IsValidGraph(file); }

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
