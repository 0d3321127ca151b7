#include "support/TestSupport.h"

#include "common/ccErrors.h"
#include "common/ccMessages.h"
#include "render/rdFit.h"

#include <gtest/gtest.h>

namespace {
// A picture whose every column differs, so mirrored tiles can be recognised.
QImage Picture(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(x * 255 / qMax(1, w - 1), y * 255 / qMax(1, h - 1), 60));
  return image;
}

// Tiling off: these pictures are small enough to count as tiny on a 1920 x 1080 monitor.
RGraphProp Options(TFillType fill, bool limit) {
  RGraphProp o;
  o.FillType = fill;
  o.ZoomMaxEnlarge = limit;
  o.TileAuto = false;
  return o;
}
}  // namespace

TEST(Fitting, RoundingAndPercent) {
  EXPECT_EQ(RoundHalfUp(2.5), 3);
  EXPECT_EQ(RoundHalfUp(2.49), 2);
  EXPECT_EQ(RoundHalfUp(1187.9999), 1188);
  EXPECT_DOUBLE_EQ(Percent(1440 * 1080, 1920 * 1080), 75.0);
  EXPECT_THROW(Percent(1, 0), EAssertionFailed);
}

TEST(Fitting, MonitorSizesByTheWallpapersOptions) {
  TScopedRecordingBoxes boxes;
  const struct {
    QSize picture;
    RGraphProp options;
    QSize result;
  } cases[] = {
      {{1920, 1080}, Options(ftAuto, true), {1920, 1080}},   // untouched
      {{1600, 1200}, Options(ftAuto, true), {1584, 1080}},   // 1440x1080 fit, +10 %, centre crop
      {{1000, 500}, Options(ftAuto, true), {1300, 650}},     // enlargement limited to 30 %
      {{1000, 500}, Options(ftFit, false), {1920, 960}},     // no limit: fit
      {{1000, 500}, Options(ftAuto, false), {1920, 1056}},   // 2112x1056, cropped
      {{4000, 3000}, Options(ftFill, true), {1920, 1080}},   // fill covers, overflow cropped
      {{2000, 100}, Options(ftFit, true), {1920, 96}},       // fitted to the width
  };
  for (const auto& c : cases) {
    QImage image = Picture(c.picture.width(), c.picture.height());
    FitToMonitor(image, 1920, 1080, c.options);
    EXPECT_EQ(image.size(), c.result) << c.picture.width() << "x" << c.picture.height();
  }
  TImgResizer r;
  r.OutWidth = 1920;
  r.OutHeight = 1080;
  r.FillType = ftAuto;
  r.MaxEnlargePrc = 30;
  EXPECT_EQ(r.AutoSize({1600, 1200}), QSize(1584, 1188));
  // With tiling on, a 2000 x 100 strip is still fitted: wider than the monitor, never tiny.
  RGraphProp tiling;
  EXPECT_EQ(tiling.GetImageScale({2000, 100}, {1920, 1080}), isSmall);
  QImage strip = Picture(2000, 100);
  FitToMonitor(strip, 1920, 1080, tiling);
  EXPECT_EQ(strip.size(), QSize(1920, 106));  // fit 1920 x 96, +10 % tolerance, cropped
  EXPECT_TRUE(boxes->Shown().isEmpty());
}

TEST(Fitting, TinyPicturesAreTiledWithMirroredTiles) {
  RGraphProp o;  // TileAuto, Horizon, OneRow, threshold 40
  const QImage original = Picture(300, 200);
  EXPECT_EQ(o.GetImageScale(original.size(), QSize(1920, 1080)), isTiny);
  QImage strip = original;
  FitToMonitor(strip, 1920, 1080, o);
  ASSERT_EQ(strip.size(), QSize(1920, 200));
  for (int k = 0; k < 7; ++k) {
    const int left = k * 300;
    const int probe = qMin(left + 10, 1919);
    const QRgb expected = k % 2 ? original.pixel(299 - (probe - left), 50) : original.pixel(probe - left, 50);
    EXPECT_EQ(strip.pixel(probe, 50), expected) << "tile " << k;
  }
  // Grid tiling: odd rows flipped when Vertical is set.
  QImage grid = original;
  RTileType t;
  t.OneRow = false;
  t.Vertical = true;
  TileBitmap(grid, 700, 500, t);
  EXPECT_EQ(grid.pixel(10, 10), original.pixel(10, 10));
  EXPECT_EQ(grid.pixel(310, 10), original.pixel(289, 10));        // left to right
  EXPECT_EQ(grid.pixel(10, 210), original.pixel(10, 189));        // upside down
  EXPECT_EQ(grid.pixel(310, 210), original.pixel(289, 189));      // both
}

TEST(Fitting, CustomZoomAndTinySources) {
  TScopedRecordingBoxes boxes;
  RGraphProp o;
  o.ZoomType = rsCustom;
  for (const auto& [zoom, size] : {std::pair{-50, QSize(500, 400)}, std::pair{0, QSize(1000, 800)},
                                   std::pair{100, QSize(1000, 800)}, std::pair{50, QSize(1500, 1200)}}) {
    o.ZoomCustom = zoom;
    QImage image = Picture(1000, 800);
    FitToMonitor(image, 1920, 1080, o);
    EXPECT_EQ(image.size(), size) << zoom;
  }
  QImage tiny = Picture(10, 10);
  StretchInPlace(tiny, 100, 100);
  EXPECT_EQ(tiny.size(), QSize(10, 10));
  ASSERT_EQ(boxes->Shown().size(), 1);
  EXPECT_EQ(boxes->Shown()[0].Text, QStringLiteral("Cannot stretch images under 12 pixel!"));
  QImage any = Picture(100, 100);
  EXPECT_THROW(ResizeByPercent(any, -100), EKorvexError);
  TImgResizer r;
  r.ResizeOp = rsForceWH;
  r.OutWidth = 0;
  EXPECT_THROW(r.ResizeImage(any), EKorvexError);
  r.ResizeOp = rsOrig_;
  EXPECT_THROW(r.ResizeImage(any), EKorvexError);
}

TEST(Fitting, CropsAndMirrors) {
  QImage image = Picture(100, 60);
  const QImage original = image;
  CropCentre(image, 40, 20);
  EXPECT_EQ(image.size(), QSize(40, 20));
  EXPECT_EQ(image.pixel(0, 0), original.pixel(30, 20));
  QImage big = original;
  CropCentre(big, 400, 400);  // larger than the picture: stays whole
  EXPECT_EQ(big.size(), QSize(100, 60));
  QImage m = original;
  MirrorHorizontal(m);
  EXPECT_EQ(m.pixel(0, 5), original.pixel(99, 5));
  FlipVertical(m);
  EXPECT_EQ(m.pixel(0, 0), original.pixel(99, 59));
  QImage w = original;
  ResizeToWidth(w, 50);
  EXPECT_EQ(w.size(), QSize(50, 30));
  QImage k = original;
  ResizeKeepRatio(k, 50, 50);
  EXPECT_EQ(k.size(), QSize(50, 30));
}
