/*
 * Brings a picture to the size of a monitor by zooming, fitting, filling, tiling and cropping.
 * FitToMonitor chooses one of three paths: a custom zoom, the automatic size worked out by
 * TImgResizer::AutoSize, or tiling for pictures judged tiny. Resampling goes through
 * StretchInPlace, which refuses sources under 12 pixels, and cutting goes through CropBitmap,
 * which shares pixels where it can. The functions replace the caller's bitmap, so later steps must
 * read its size again. ShrinkTargetSize predicts the automatic result with the same resizer
 * settings, so both have to change together.
 */
#include "render/rdFit.h"

#include "common/ccFileNames.h"
#include "common/ccErrors.h"
#include "common/ccMessages.h"
#include "render/rdBitmap.h"
#include "render/rdImageLoad.h"
#include "render/rdResample.h"

#include <QFileInfo>
#include <QPainter>
#include <cmath>

// Halves go upwards, also below zero: 2.5 gives 3 and -2.5 gives -2. The std::nearbyint used
// elsewhere here sends ties to the even number in the default rounding mode, so 2.5 gives 2;
// swapping one for the other shifts sizes by a pixel.
int RoundHalfUp(double x) {
  const double whole = std::floor(x);
  return int(whole) + (x - whole >= 0.5 ? 1 : 0);
}

// The product is formed in 64 bits and the division in double, so the fraction survives: 1 of 3
// gives 33.33, not 33.
double Percent(qint64 part, qint64 total) {
  KX_ASSERT(total != 0, QStringLiteral("Percent error. 0 divider."));
  return double(part * 100) / double(total);
}

// The limit applies to the source, not the target. A refused picture keeps its old size, so
// callers cannot count on the requested one afterwards.
void StretchInPlace(QImage& bitmap, int width, int height) {
  if (bitmap.width() < 12 || bitmap.height() < 12) {
    ShowInfoBox(QStringLiteral("Cannot stretch images under 12 pixel!"));
    return;
  }
  if (bitmap.size() == QSize(width, height)) return;
  CheckLargeSize(bitmap, width, height);
  QImage target = StretchBitmap(bitmap, width, height);
  // A null result is reported ahead of the assignment that would replace the caller's picture with
  // it.
  if (target.isNull()) RaiseCannotSetSize(bitmap, width, height);
  bitmap = std::move(target);
}

// The percent is a change, not a target: 20 turns 100 pixels into 120, and -50 turns them into 50.
void ResizeByPercent(QImage& bitmap, int percent) {
  if (percent < -99) throw EKorvexError(QStringLiteral("Invalid ResizePercent parameter!"));
  if (percent == 0) return;
  const int w = bitmap.width() + int(std::nearbyint(bitmap.width() * percent / 100.0));
  const int h = bitmap.height() + int(std::nearbyint(bitmap.height() * percent / 100.0));
  StretchInPlace(bitmap, w, h);
}

// The height follows the picture's aspect: 1920 × 1080 brought to width 300 gives 168.75, rounded
// to 169. The picture must not be empty, since its width is the divisor.
void ResizeToWidth(QImage& bitmap, int width) {
  StretchInPlace(bitmap, width, int(std::nearbyint(double(width) * bitmap.height() / bitmap.width())));
}

// Width and height are a box, and the side with room to spare is reduced. A 400 × 300 picture in a
// 200 × 100 box becomes 133 × 100; the fraction is cut off, so the result stays inside the box.
void ResizeKeepRatio(QImage& bitmap, int width, int height) {
  const double box = double(width) / height, pic = double(bitmap.width()) / bitmap.height();
  if (box > pic) width = int(qint64(height) * bitmap.width() / bitmap.height());
  else if (box < pic) height = int(qint64(width) * bitmap.height() / bitmap.width());
  // A very thin picture can come out at 0 on its short side, hence the minimum of 1.
  StretchInPlace(bitmap, qMax(1, width), qMax(1, height));
}

// Height comes before width in the parameters. The size is capped to the picture but the position
// is not, so x and y can still push the part over an edge.
void CropBitmap(QImage& bitmap, int x, int y, int height, int width) {
  KX_ASSERT(width > 0 && height > 0, QStringLiteral("CropBitmap: invalid size"));
  const QRect part(x, y, qMin(width, bitmap.width()), qMin(height, bitmap.height()));
  if (part == bitmap.rect()) return;
  if (!bitmap.rect().contains(part) || bitmap.depth() < 8) {
    bitmap = bitmap.copy(part);  // beyond the edges: the copy fills the rest
    return;
  }
  // A window on the same pixels, no copy: a crop of a 4K picture would touch 33 MB of fresh
  // memory. Read-only, so the first change to either picture makes its own copy.
  auto* whole = new QImage(bitmap);
  // Start of the window: y full rows down, then x pixels of whole bytes, so at 32 bits x = 10 adds
  // 40. This is why depths under 8 bits take the copying path above. constBits keeps the shared
  // pixels from being detached.
  const uchar* first = whole->constBits() + qsizetype(part.y()) * whole->bytesPerLine() + qsizetype(part.x()) * (whole->depth() / 8);
  // The row stride stays that of the whole picture, because the window's rows lie that far apart
  // in memory. The heap QImage holds a reference to the pixels and is deleted by the cleanup
  // function once the last user of the window is gone.
  bitmap = QImage(first, part.width(), part.height(), whole->bytesPerLine(), whole->format(),
                  [](void* keep) { delete static_cast<QImage*>(keep); }, whole);
}

// The offset is cut to a whole number, so an odd spare pixel is lost on the right or bottom: 101
// to 100 starts at 0. On a side where the picture is smaller the offset is 0 and CropBitmap leaves
// that side uncut.
void CropCentre(QImage& bitmap, int width, int height) {
  CropBitmap(bitmap, qMax(0, (bitmap.width() - width) / 2), qMax(0, (bitmap.height() - height) / 2), height, width);
}

void CropCentreTo(QImage& bitmap, const QImage& reference) { CropCentreTo(bitmap, reference.size()); }

// Rounds the offset instead of cutting it, so it can start one pixel later than CropCentre: 3
// spare pixels give 1.5 and start at 2, where CropCentre starts at 1.
void CropCentreTo(QImage& bitmap, QSize size) {
  const int x = qMax(0, int(std::nearbyint((bitmap.width() - size.width()) / 2.0)));
  const int y = qMax(0, int(std::nearbyint((bitmap.height() - size.height()) / 2.0)));
  CropBitmap(bitmap, x, y, size.height(), size.width());
}

void MirrorHorizontal(QImage& bitmap) { bitmap = bitmap.mirrored(true, false); }
void FlipVertical(QImage& bitmap) { bitmap = bitmap.mirrored(false, true); }

// Tiles are laid from the top left, with every second column or row mirrored if asked, so
// neighbouring edges match. The bitmap must not be empty, as its sides are divisors.
void TileBitmap(QImage& bitmap, int width, int height, const RTileType& t) {
  const QImage tile = bitmap;
  const int w = tile.width(), h = tile.height();
  const QImage lr = t.Horizon ? tile.mirrored(true, false) : tile;
  const QImage ud = t.Vertical ? tile.mirrored(false, true) : tile;
  const QImage both = tile.mirrored(true, true);
  QImage target = CreateBitmap(width, height);
  target.fill(Qt::black);
  QPainter painter(&target);
  if (t.OneRow) {
    // The single row is centred vertically; black stays above and below it, and a tile taller than
    // the target is cut at both ends.
    const int y = (height - h) / 2;
    for (int k = 0; k <= width / w; ++k) painter.drawImage(k * w, y, (k % 2 && t.Horizon) ? lr : tile);
  } else {
    // The loops include the quotient itself, so a partial tile covers the remainder: width 1920
    // with 500-pixel tiles draws four, and the painter clips the last.
    for (int r = 0; r <= height / h; ++r) {
      for (int k = 0; k <= width / w; ++k) {
        const bool oddRow = r % 2, oddCol = k % 2;
        const QImage* pick = &tile;
        if (!oddRow && oddCol) pick = t.Horizon ? &lr : &tile;
        else if (oddRow && !oddCol) pick = t.Vertical ? &ud : &tile;
        else if (oddRow && oddCol) pick = (t.Horizon && t.Vertical) ? &both : t.Horizon ? &lr : t.Vertical ? &ud : &tile;
        painter.drawImage(k * w, r * h, *pick);
      }
    }
  }
  painter.end();
  bitmap = std::move(target);
}

// The file name and size are recorded even when decoding fails; InputBMP is then null.
bool TImgResizer::LoadImage(const QString& fileName) {
  FileName = fileName;
  OrigFileSize = qMax<qint64>(0, FileFacts(fileName).Size);
  InputBMP = LoadGraph(fileName, true, UseWic);
  return !InputBMP.isNull();
}

// True means the picture was loaded; ResizeImage may still have left its size alone.
bool TImgResizer::LoadImageAndResize(const QString& fileName) {
  if (!LoadImage(fileName)) return false;
  ResizeImage(InputBMP);
  return true;
}

// Pictures no larger than the output with a limit set take the bounded enlargement; the others are
// scaled by aspect.
QSize TImgResizer::AutoSize(QSize p) const {
  KX_ASSERT(MaxEnlargePrc >= -99, QStringLiteral("Cannot decrease size with 100%"));
  const int W = p.width(), H = p.height(), OW = OutWidth, OH = OutHeight;
  if ((W == OW && H == OH) || MaxEnlargePrc == 0) return p;
  // The ratio of areas exceeds 1 here, so a limit of 100 or less decides by itself: 1000 × 500 for
  // 2000 × 1000 with a limit of 50 gives 1500 × 750.
  if (MaxEnlargePrc < INT_MAX && W <= OW && H <= OH) {
    double factor = double(qint64(OW) * OH) / double(qint64(W) * H);
    if (factor > MaxEnlargePrc / 100.0) factor = MaxEnlargePrc / 100.0;
    return {RoundHalfUp(W * (1 + factor)), RoundHalfUp(H * (1 + factor))};
  }
  const TFillType rule = FillType == ftAuto ? ftFit : FillType;
  const double a = double(W) / H, b = double(OW) / OH;
  // Fitting uses the side that is reached first, filling the other one. A 1000 × 1000 picture on
  // 1920 × 1080 gives 1080 × 1080 fitted and 1920 × 1920 filled.
  auto scaled = [&](TFillType r) -> QSize {
    const bool boxWider = b >= a;
    const bool byHeight = (r == ftFit) == boxWider;
    if (byHeight) return {RoundHalfUp(W / (double(H) / OH)), OH};
    return {OW, RoundHalfUp(H / (double(W) / OW))};
  };
  QSize size = scaled(rule);
  // The automatic mode grows the fitted size by the share of the area left empty, up to
  // FitTolerance. For 3600 × 2160 on 1920 × 1080 the fit is 1800 × 1080, which leaves 6.25%; the
  // result is 1913 × 1148, so 7 columns stay empty and 68 rows are cropped later.
  if (FillType == ftAuto) {
    double q = 100 - Percent(qint64(size.width()) * size.height(), qint64(OW) * OH);
    q = qMin(q, double(FitTolerance));
    if (q > 0) size = {RoundHalfUp(size.width() * q / 100 + size.width()), RoundHalfUp(size.height() * q / 100 + size.height())};
  }
  return size;
}

// Changes the size only; whatever sticks out beyond the output is cropped by FitImage.
void TImgResizer::ResizeImage(QImage& bmp) const {
  KX_ASSERT(!bmp.isNull(), QStringLiteral("Input bitmap is NIL!"));
  if (KeepSmallImg && bmp.width() < OutWidth && bmp.height() < OutHeight) return;
  if (ResizeOp == rsForceWH) {
    if (OutWidth < 1) throw EKorvexError(QStringLiteral("Invalid OutWidth  in TImgResizer"));
    if (OutHeight < 1) throw EKorvexError(QStringLiteral("Invalid OutHeight in TImgResizer"));
  }
  if (!ResizePanoram && IsPanorama(bmp.size())) return;
  const double w = bmp.width(), h = bmp.height();
  switch (ResizeOp) {
    case rsAutoDetect: {
      const QSize size = AutoSize(bmp.size());
      if (size != bmp.size()) StretchInPlace(bmp, size.width(), size.height());
      break;
    }
    case rsResizeUp: ResizeByPercent(bmp, ResizeFactor); break;
    // Not the inverse of the step up: with a factor of 20, 100 pixels go up to 120 and then down
    // to 96.
    case rsResizeDown: ResizeByPercent(bmp, -ResizeFactor); break;
    case rsForceWidth: StretchInPlace(bmp, OutWidth, RoundHalfUp(OutWidth / (w / h))); break;
    case rsForceHeight: StretchInPlace(bmp, RoundHalfUp(OutHeight / (h / w)), OutHeight); break;
    case rsForceWH: StretchInPlace(bmp, OutWidth, OutHeight); break;
    default: throw EKorvexError(QStringLiteral("Unknown case."));
  }
}

namespace {
// FitTolerance is not a parameter and keeps its class default of 10, for FitImage and
// ShrinkTargetSize alike.
TImgResizer MonitorResizer(int resizeFactor, int outWidth, int maxEnlargePrc, TFillType fillType, TResizeOpp resizeOp,
                           int outHeight) {
  TImgResizer r;
  r.ResizePanoram = true;
  r.UseWic = true;
  r.KeepSmallImg = false;
  r.FileName = QStringLiteral("<NA>");
  r.ResizeFactor = resizeFactor;
  r.OutWidth = outWidth;
  r.OutHeight = outHeight;
  r.MaxEnlargePrc = maxEnlargePrc;
  r.FillType = fillType;
  r.ResizeOp = resizeOp;
  return r;
}
}  // namespace

// Only the overhang is cut; a side shorter than the monitor stays short.
void FitImage(QImage& bitmap, int resizeFactor, int outWidth, int maxEnlargePrc, TFillType fillType, TResizeOpp resizeOp,
              int outHeight) {
  MonitorResizer(resizeFactor, outWidth, maxEnlargePrc, fillType, resizeOp, outHeight).ResizeImage(bitmap);
  if (bitmap.width() > outWidth || bitmap.height() > outHeight) CropCentre(bitmap, outWidth, outHeight);
}

TImageScale GetImageScale(const QImage& input, const QImage& desktopSize, const RGraphProp& options) {
  return options.GetImageScale(input.size(), desktopSize.size());
}

QSize ShrinkTargetSize(QSize picture, int mw, int mh, const RGraphProp& o) {
  // Only pictures larger than the monitor both ways are shrunk by their aspect; panoramas
  // are judged by their full width.
  if (o.ZoomType != rsAutoDetect || picture.width() <= mw || picture.height() <= mh || TImgResizer::IsPanorama(picture))
    return QSize();
  // These settings must match the FitImage call in FitToMonitor, or the picture would be decoded
  // for another size than the one it is fitted to.
  const QSize target =
      MonitorResizer(0, mw, o.ZoomMaxEnlarge ? o.ZoomMaxValue : INT_MAX, o.FillType, rsAutoDetect, mh).AutoSize(picture);
  if (target.width() > picture.width() || target.height() > picture.height()) return QSize();
  // On the sides the fit touches, the reduced picture must stay larger than the monitor, or
  // the fitting would take a decode that lands exactly on the monitor for a small picture
  // and enlarge it.
  QSize need = target;
  // For 3840 × 2160 on 1920 × 1080 the target is the monitor itself, so at least 1921 × 1081 is
  // asked for.
  if (target.width() >= mw) need.setWidth(qMax(target.width(), mw + 1));
  if (target.height() >= mh) need.setHeight(qMax(target.height(), mh + 1));
  return need;
}

namespace {
constexpr qint64 kMaxZoomPixels = 64LL << 20;
}

void FitToMonitor(QImage& bitmap, int mw, int mh, const RGraphProp& o) {
  if (o.ZoomType == rsCustom) {
    // 100 keeps the picture's size (it is passed over), every other value zooms by that percent.
    if (o.ZoomCustom == 100) return;
    const double factor = 1.0 + qMax(-99, o.ZoomCustom) / 100.0;
    // Adding 1 to each side allows for rounding, and the product is taken in 64 bits because a big
    // zoom can exceed an int.
    const qint64 zoomed = qint64(bitmap.width() * factor + 1) * qint64(bitmap.height() * factor + 1);
    // A large zoom is cropped to the monitor afterwards anyway: only the part that stays is
    // enlarged, so memory follows the monitor, not the zoom.
    if (zoomed > kMaxZoomPixels && zoomed > 4 * qint64(mw) * mh) {
      // The two spare pixels keep rounding from leaving a gap: 1920 columns at factor 10 need 192,
      // so 194 are kept, enlarged to 1940 and cropped back to 1920.
      const int cw = qMin(bitmap.width(), int(std::ceil(mw / factor)) + 2);
      const int ch = qMin(bitmap.height(), int(std::ceil(mh / factor)) + 2);
      CropCentre(bitmap, cw, ch);
      StretchInPlace(bitmap, qMax(1, int(std::nearbyint(cw * factor))), qMax(1, int(std::nearbyint(ch * factor))));
      if (bitmap.width() > mw || bitmap.height() > mh) CropCentre(bitmap, qMin(mw, bitmap.width()), qMin(mh, bitmap.height()));
      return;
    }
    ResizeByPercent(bitmap, o.ZoomCustom);
    return;
  }
  if (bitmap.size() == QSize(mw, mh)) return;
  const TImageScale scale = o.GetImageScale(bitmap.size(), QSize(mw, mh));
  if (scale != isTiny || !o.TileAuto) {
    // INT_MAX switches off the bounded branch of AutoSize, so small pictures are also scaled by
    // aspect.
    FitImage(bitmap, 0, mw, o.ZoomMaxEnlarge ? o.ZoomMaxValue : INT_MAX, o.FillType, rsAutoDetect, mh);
    return;
  }
  // One row without vertical mirroring keeps the tile's own height, so the result can be lower
  // than the monitor.
  const int height = o.TileType.Vertical ? mh : o.TileType.OneRow ? bitmap.height() : mh;
  TileBitmap(bitmap, mw, height, o.TileType);
}
