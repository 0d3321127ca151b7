#include "render/rdRenderWallpaper.h"

#include "common/ccErrors.h"
#include "common/ccFileNames.h"
#include "render/rdBitmap.h"
#include "render/rdExif.h"
#include "render/rdFit.h"
#include "render/rdImageLoad.h"

#include <utility>

QImage TDecodeCache::Load(const QString& file, const RGraphProp& prop, int W, int H) {
  const TFileFacts facts = FileFacts(file);
  const bool exif = prop.Rotate == roExif;
  if (!facts.IsFile) return QImage();
  auto fits = [&](const TEntry& e) {
    if (e.Image.isNull() || e.File != file || e.Size != facts.Size || e.Modified != facts.Modified || e.ExifRotate != exif)
      return false;
    // A JPEG is decoded reduced: the same reduction gives the same pixels.
    return !e.Reducible || JpegDecodedSize(e.Shown, ShrinkTargetSize(e.Shown, W, H, prop)) == e.Image.size();
  };
  if (fits(FEntries[0])) return FEntries[0].Image;
  std::swap(FEntries[0], FEntries[1]);
  if (fits(FEntries[0])) return FEntries[0].Image;
  // What is dropped goes before the decode, so no more than `keep` + 1 pictures are held.
  FEntries[0] = TEntry();
  if (FKeep == 1) FEntries[1] = TEntry();
  // A picture the automatic mode will shrink is decoded just as large as the shrunk size: the
  // same fitting for a fraction of the work. Every other case needs every pixel.
  bool reducible = false;
  QSize shown;
  QImage picture = LoadGraphAtLeast(file, exif, [&](QSize s) {
    reducible = true;
    shown = s;
    return ShrinkTargetSize(s, W, H, prop);
  });
  ++FDecodes;
  // A decode that fell back to every pixel (a CMYK file) does not depend on the reduction.
  reducible = reducible && !picture.isNull() && picture.size() == JpegDecodedSize(shown, ShrinkTargetSize(shown, W, H, prop));
  FEntries[0] = {file, facts.Size, facts.Modified, exif, reducible, shown, picture};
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
