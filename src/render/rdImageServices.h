#pragma once
// The wallpaper library's image needs, served by our decoders.

#include "library/KxImageServices.h"

class TRenderImageServices : public IImageServices {
public:
  bool GetImageResolution(const QString& file, int& width, int& height) override;
  bool IsValidGraph(const QString& file) override;
  bool IsNotAPicture(const QString& file) override;
  QImage LoadThumbnail(const QString& file, int width, int& resX, int& resY, int& frameCount) override;
  bool SaveJpeg(const QImage& image, const QString& file) override;
};

// Installs the render services for the rest of the process.
void UseRenderImageServices();
