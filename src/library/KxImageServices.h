#pragma once
// What the wallpaper library needs from image loading. The library is given one of these;
// the default reads headers and decodes through Qt's image readers.

#include <QImage>
#include <QString>

class IImageServices {
public:
  virtual ~IImageServices() = default;
  // Size from the file header without decoding; false when unknown.
  virtual bool GetImageResolution(const QString& file, int& width, int& height) = 0;
  // The file decodes into a picture.
  virtual bool IsValidGraph(const QString& file) = 0;
  // Positively not a picture: readable, and neither decodes nor is a real picture too large
  // for us. A file that cannot be read (an I/O error, no permission) is not judged.
  virtual bool IsNotAPicture(const QString& file) = 0;
  // A thumbnail `width` pixels wide; fills the picture's size and frame count. Null on failure.
  virtual QImage LoadThumbnail(const QString& file, int width, int& resX, int& resY, int& frameCount) = 0;
  virtual bool SaveJpeg(const QImage& image, const QString& file) = 0;
};

class TQtImageServices : public IImageServices {
public:
  bool GetImageResolution(const QString& file, int& width, int& height) override;
  bool IsValidGraph(const QString& file) override;
  bool IsNotAPicture(const QString& file) override;
  QImage LoadThumbnail(const QString& file, int width, int& resX, int& resY, int& frameCount) override;
  bool SaveJpeg(const QImage& image, const QString& file) override;
};

IImageServices& ImageServices();
void SetImageServices(IImageServices* services);
