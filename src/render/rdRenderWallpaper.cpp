#include "render/rdRenderWallpaper.h"

#include "common/ccErrors.h"
#include "common/ccFileNames.h"
#include "render/rdBitmap.h"
#include "render/rdExif.h"
#include "render/rdFit.h"
#include "render/rdImageLoad.h"

QImage TDecodeCache::Load(const QString& file, const RGraphProp& prop, int W, int H) {
  const TFileFacts facts = FileFacts(file);
  const bool exif = prop.Rotate == roExif;
  if (!facts.IsFile) return QImage();
  if (!FImage.isNull() && FFile == file && facts.Exists && facts.Size == FSize && facts.Modified == FModified &&
      FExifRotate == exif) {
    // A JPEG is decoded reduced: the same reduction gives the same pixels.
    if (!FReducible || JpegDecodedSize(FShown, ShrinkTargetSize(FShown, W, H, prop)) == FImage.size()) return FImage;
  }
  bool reducible = false;
  QSize shown;
  QImage picture = LoadGraphAtLeast(file, exif, [&](QSize s) {
    reducible = true;
    shown = s;
    return ShrinkTargetSize(s, W, H, prop);
  });
  ++FDecodes;
  FFile = file;
  FSize = facts.Size;
  FModified = facts.Modified;
  FExifRotate = exif;
  FReducible = reducible && !picture.isNull() && picture.size() == JpegDecodedSize(shown, ShrinkTargetSize(shown, W, H, prop));
  FShown = shown;
  FImage = picture;
  return picture;
}

QImage RenderWallpaper(const QString& file, const RGraphProp& prop, QSize fit, QSize monitor, const BkgClrRec& background,
                       TDecodeCache* cache) {
  const int W = fit.width(), H = fit.height();
  TDecodeCache own;
  QImage P = (cache ? cache : &own)->Load(file, prop, W, H);
  if (P.isNull()) return P;
  if (prop.Flip) MirrorHorizontal(P);
  if (prop.Mirror) MirrorHalf(P);
  FitToMonitor(P, W, H, prop);
  if (P.isNull()) throw EKorvexError(QStringLiteral("Cannot resample ") + file + QStringLiteral(". Please send the file to us."));
  if (prop.Rotate == roLeft) RotateBitmap(P, 270);
  if (prop.Rotate == roRight) RotateBitmap(P, 90);
  AdjustContrast(P, prop.Contrast);
  AdjustBrightness(P, prop.Brightness);
  AdjustDarkness(P, prop.Darkness);
  AdjustSaturation(P, prop.Saturation);
  if (prop.Smooth) SmoothBitmap(P);
  if (P.width() > W || P.height() > H) CropCentreTo(P, monitor);
  return PictureOnBackground(std::move(P), monitor, background);
}
