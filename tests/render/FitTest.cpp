/*
 * Checks how pictures are sized for a monitor: fitted, enlarged up to a limit, cropped, tiled,
 * zoomed or forced to given sides. Several tests hold a table of picture sizes with results worked
 * out by hand, and run each row on a new image because the resizing functions change their image
 * in place. Tests that compare pixels keep an untouched copy for the same reason. The later tests
 * write photo-like JPEGs to a temporary folder and check that a reduced decode ends at the same
 * size as a whole one once both are fitted.
 */
#include "support/TestSupport.h"

#include "common/ccErrors.h"
#include "common/ccMessages.h"
#include "render/rdFit.h"
#include "render/rdImageLoad.h"

#include <gtest/gtest.h>

namespace {
// A picture whose every column differs, so mirrored tiles can be recognised.
QImage Picture(int w, int h) {
  // QImage leaves new pixels unset, so the loops must write all of them. The qMax guards keep a
  // picture one pixel wide or high from dividing by zero.
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(x * 255 / qMax(1, w - 1), y * 255 / qMax(1, h - 1), 60));
  return image;
}

// Tiling off: these pictures are small enough to count as tiny on a 1920 x 1080 monitor.
RGraphProp Options(TFillType fill, bool limit) {
  // Fields not set here keep their defaults, and the expected sizes in the tables depend on those
  // as well.
  RGraphProp o;
  o.FillType = fill;
  o.ZoomMaxEnlarge = limit;
  o.TileAuto = false;
  return o;
}
}  // namespace

TEST(Fitting, RoundingAndPercent) {
  // The exact half tells this rounding from half-to-even, which would give 2 for 2.5.
  EXPECT_EQ(RoundHalfUp(2.5), 3);
  EXPECT_EQ(RoundHalfUp(2.49), 2);
  EXPECT_EQ(RoundHalfUp(1187.9999), 1188);
  // The part comes first and the whole second: 1,555,200 of 2,073,600 pixels is 75 %. A whole of
  // zero has to raise an assertion error, not return infinity.
  EXPECT_DOUBLE_EQ(Percent(1440 * 1080, 1920 * 1080), 75.0);
  EXPECT_THROW(Percent(1, 0), EAssertionFailed);
}

TEST(Fitting, MonitorSizesByTheWallpapersOptions) {
  // Collects the message boxes of the whole test, so the last check can show that none of these
  // fits raised one.
  TScopedRecordingBoxes boxes;
  // Each row gives the size after cropping. For 4000 x 3000 with ftFill the width needs the factor
  // 0.48, which makes 1920 x 1440, and the 360 rows too many are cut. For 1000 x 500 without the
  // limit the fit is 1920 x 960; 10 % more is 2112 x 1056, and only the width has to be cut.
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
      // As wide as the monitor: still a small picture, enlarged by at most 30 % (2496 x 1040),
      // not fitted with the 10 % tolerance (2112 x 880); then cropped to the monitor's width.
      {{1920, 800}, Options(ftAuto, true), {1920, 1040}},
  };
  for (const auto& c : cases) {
    QImage image = Picture(c.picture.width(), c.picture.height());
    FitToMonitor(image, 1920, 1080, c.options);
    EXPECT_EQ(image.size(), c.result) << c.picture.width() << "x" << c.picture.height();
  }
  // The same picture as in the second row, but AutoSize only names a size and cuts nothing: 1440 x
  // 1080 plus 10 % is 1584 x 1188. The 108 rows above the monitor's height go later, in
  // FitToMonitor.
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
  // Kept const and copied before use, as tiling replaces the image it is given. At 300 x 200 it
  // covers about 2.9 % of the monitor's pixels.
  const QImage original = Picture(300, 200);
  EXPECT_EQ(o.GetImageScale(original.size(), QSize(1920, 1080)), isTiny);
  QImage strip = original;
  FitToMonitor(strip, 1920, 1080, o);
  // One row of tiles fills the width and keeps the picture's height. This has to be an ASSERT,
  // since the loop below reads pixels at positions that rely on this size.
  ASSERT_EQ(strip.size(), QSize(1920, 200));
  // 1920 / 300 is 6.4, so a seventh tile begins at 1800 and is cut off after 120 columns.
  for (int k = 0; k < 7; ++k) {
    const int left = k * 300;
    const int probe = qMin(left + 10, 1919);
    // Even tiles are plain and odd ones mirrored. For k = 1 the tile starts at 300, the probe is
    // 310, and the expected pixel comes from column 299 - 10 = 289.
    const QRgb expected = k % 2 ? original.pixel(299 - (probe - left), 50) : original.pixel(probe - left, 50);
    EXPECT_EQ(strip.pixel(probe, 50), expected) << "tile " << k;
  }
  // Grid tiling: odd rows flipped when Vertical is set.
  QImage grid = original;
  // Horizon is not set here, yet odd columns are expected mirrored, so the checks also rely on its
  // default.
  RTileType t;
  t.OneRow = false;
  t.Vertical = true;
  // 700 x 500 takes three columns and three rows of 300 x 200 tiles. The probes at 310 and 210 lie
  // ten pixels inside the second column and row, hence 299 - 10 = 289 and 199 - 10 = 189.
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
  // The zoom is a change in percent, not a final scale: -50 halves 1000 x 800 and 50 makes it 1500
  // x 1200, which is higher than the monitor and still not cropped. Both 0 and 100 leave the size
  // as it is.
  for (const auto& [zoom, size] : {std::pair{-50, QSize(500, 400)}, std::pair{0, QSize(1000, 800)},
                                   std::pair{100, QSize(1000, 800)}, std::pair{50, QSize(1500, 1200)}}) {
    o.ZoomCustom = zoom;
    QImage image = Picture(1000, 800);
    FitToMonitor(image, 1920, 1080, o);
    EXPECT_EQ(image.size(), size) << zoom;
  }
  // A source this small is left alone with a message, not an exception, so both the unchanged size
  // and the single box are checked.
  QImage tiny = Picture(10, 10);
  StretchInPlace(tiny, 100, 100);
  EXPECT_EQ(tiny.size(), QSize(10, 10));
  // Must stop the test on failure, because the next line reads the first entry.
  ASSERT_EQ(boxes->Shown().size(), 1);
  EXPECT_EQ(boxes->Shown()[0].Text, QStringLiteral("Cannot stretch images under 12 pixel!"));
  QImage any = Picture(100, 100);
  // Taking off 100 % would leave a picture without pixels, so this is refused with an exception,
  // as is a forced width of 0 below.
  EXPECT_THROW(ResizeByPercent(any, -100), EKorvexError);
  TImgResizer r;
  r.ResizeOp = rsForceWH;
  r.OutWidth = 0;
  EXPECT_THROW(r.ResizeImage(any), EKorvexError);
  r.ResizeOp = rsOrig_;
  EXPECT_THROW(r.ResizeImage(any), EKorvexError);
}

TEST(Fitting, ResizerModesByHand) {
  // The factor is a percentage used by the up and down modes; outW and outH serve the force modes.
  // Where a mode has no use for a value the row holds 0 or 1.
  struct TCase {
    const char* name;
    QSize picture;
    TResizeOpp op;
    int factor, outW, outH;
    bool keepSmall, resizePanorama;
    QSize result;
  };
  // Forcing one side keeps the proportions: 90 / 60 x 100 = 150. A picture counts as small only if
  // both sides are below the target, so 100 against 100 is resized. For the panorama, half of 6001
  // is 3000.5, which rounds to the even 3000 and leaves 3001.
  const TCase cases[] = {
      {"up 50 %", {100, 60}, rsResizeUp, 50, 1, 1, false, true, {150, 90}},
      {"down 50 %", {101, 60}, rsResizeDown, 50, 1, 1, false, true, {51, 30}},  // 101 - 50.5: halves go to even
      {"force width", {101, 60}, rsForceWidth, 0, 200, 1, false, true, {200, 119}},    // 60 x 200/101 = 118.8
      {"force height", {100, 60}, rsForceHeight, 0, 1, 90, false, true, {150, 90}},
      {"force both", {100, 60}, rsForceWH, 0, 30, 70, false, true, {30, 70}},
      {"small kept", {100, 60}, rsForceWH, 0, 101, 61, true, true, {100, 60}},
      {"as wide: not small", {100, 60}, rsForceWH, 0, 100, 61, true, true, {100, 61}},
      {"panorama kept", {6001, 1000}, rsResizeDown, 50, 1, 1, false, false, {6001, 1000}},
      {"panorama resized", {6001, 1000}, rsResizeDown, 50, 1, 1, false, true, {3001, 500}},
      {"6000 wide: no panorama", {6000, 1000}, rsResizeDown, 50, 1, 1, false, false, {3000, 500}},
  };
  for (const TCase& c : cases) {
    TImgResizer r;
    r.ResizeOp = c.op;
    r.ResizeFactor = c.factor;
    r.OutWidth = c.outW;
    r.OutHeight = c.outH;
    r.KeepSmallImg = c.keepSmall;
    r.ResizePanoram = c.resizePanorama;
    // Only sizes are compared, so a plain fill will do; it also gives the otherwise unset pixels a
    // value.
    QImage image(c.picture, QImage::Format_RGB32);
    image.fill(Qt::gray);
    r.ResizeImage(image);
    EXPECT_EQ(image.size(), c.result) << c.name;
  }
}

TEST(Fitting, CropsAndMirrors) {
  QImage image = Picture(100, 60);
  const QImage original = image;
  // The margins are halved: (100 - 40) / 2 = 30 columns and (60 - 20) / 2 = 20 rows are dropped
  // before the first kept pixel.
  CropCentre(image, 40, 20);
  EXPECT_EQ(image.size(), QSize(40, 20));
  EXPECT_EQ(image.pixel(0, 0), original.pixel(30, 20));
  // An odd margin leaves the extra pixel on the right and bottom: 61 - 40 = 21 -> 10 left.
  QImage odd = Picture(101, 61);
  const QImage oddOriginal = odd;
  CropCentre(odd, 80, 40);
  // The first and last kept pixels together pin the window: it starts at 10, so column 79 comes
  // from 89 and row 39 from 49.
  EXPECT_EQ(odd.pixel(0, 0), oddOriginal.pixel(10, 10));
  EXPECT_EQ(odd.pixel(79, 39), oddOriginal.pixel(89, 49));
  QImage big = original;
  CropCentre(big, 400, 400);  // larger than the picture: stays whole
  EXPECT_EQ(big.size(), QSize(100, 60));
  QImage m = original;
  MirrorHorizontal(m);
  EXPECT_EQ(m.pixel(0, 5), original.pixel(99, 5));
  // Works on the image already mirrored above, so the corner now comes from the opposite corner of
  // the original.
  FlipVertical(m);
  EXPECT_EQ(m.pixel(0, 0), original.pixel(99, 59));
  QImage w = original;
  ResizeToWidth(w, 50);
  EXPECT_EQ(w.size(), QSize(50, 30));
  QImage k = original;
  // The box is square but the picture is not: the width reaches 50 first, and the height follows
  // as 60 x 50 / 100 = 30.
  ResizeKeepRatio(k, 50, 50);
  EXPECT_EQ(k.size(), QSize(50, 30));
}

namespace {
// A photo-like JPEG: smooth gradients with sharp shapes, so a poor reduction would show.
QString PhotoJpeg(const TTestDir& dir, const QString& name, QSize size) {
  QImage image(size, QImage::Format_RGB32);
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x)
      image.setPixel(x, y, qRgb(x * 255 / size.width(), y * 255 / size.height(), ((x / 97 + y / 61) % 2) * 200));
  const QString file = dir.Path(name);
  // An ASSERT cannot be used here, because it returns without a value and this function returns a
  // string.
  EXPECT_TRUE(image.save(file, "JPEG", 95));
  return file;
}

// Average absolute difference per colour channel, on the scale 0 to 255. Both images must have the
// same size and at least one pixel: the loops run over the first image only, and the sum is
// divided by its area.
double MeanDifference(const QImage& a, const QImage& b) {
  double sum = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
    }
  return sum / (3.0 * a.width() * a.height());
}
}  // namespace

TEST(Fitting, APictureToBeShrunkIsDecodedSmallerAndFitsTheSame) {
  TTestDir dir;
  const QString landscape = PhotoJpeg(dir, QStringLiteral("land.jpg"), {3000, 2000});
  // The same photo, turned by its EXIF orientation (6: shown 2000 x 3000).
  QString output;
  const QString turned = dir.Path(QStringLiteral("turned.jpg"));
  // After -c Python counts its arguments from 1: the fixtures folder, which goes on the import
  // path so that make_images is found, then the source JPEG and the file to write.
  ASSERT_TRUE(RunPython({QStringLiteral("-c"),
                         QStringLiteral("import sys; sys.path.insert(0, sys.argv[1]); from make_images import with_exif; "
                                        "open(sys.argv[3], 'wb').write(with_exif(open(sys.argv[2], 'rb').read(), 6))"),
                         SourcePath(QStringLiteral("tests/fixtures")), landscape, turned},
                        &output))
      << output.toStdString();
  RGraphProp prop;  // the automatic mode
  struct TCase {
    QString File;
    QSize Monitor;
  };
  for (const TCase& c : {TCase{landscape, {800, 600}}, TCase{landscape, {1920, 1080}}, TCase{turned, {1080, 1920}},
                         TCase{turned, {1920, 1080}}}) {
    SCOPED_TRACE(QStringLiteral("%1 on %2x%3").arg(c.File).arg(c.Monitor.width()).arg(c.Monitor.height()).toStdString());
    QImage full = LoadGraph(c.File, true, true);
    // The callback receives the picture's size and answers with the size the fit will need, so the
    // target is known before the pixels are decoded. For the landscape photo on 1920 x 1080 that
    // fit is 1620 x 1080 plus 10 %, or 1782 x 1188.
    QImage reduced = LoadGraphAtLeast(c.File, true, [&](QSize shown) {
      return ShrinkTargetSize(shown, c.Monitor.width(), c.Monitor.height(), prop);
    });
    ASSERT_FALSE(reduced.isNull());
    // Shows that a reduction really took place; without it the comparison below could pass with
    // two whole decodes. The next check catches a turned photo that was left on its side.
    EXPECT_LT(qint64(reduced.width()) * reduced.height(), qint64(full.width()) * full.height());
    EXPECT_EQ(reduced.width() > reduced.height(), full.width() > full.height());
    FitToMonitor(full, c.Monitor.width(), c.Monitor.height(), prop);
    FitToMonitor(reduced, c.Monitor.width(), c.Monitor.height(), prop);
    // Has to hold before MeanDifference may run, since that reads both images at the same
    // positions.
    ASSERT_EQ(reduced.size(), full.size());
    EXPECT_LT(MeanDifference(reduced, full), 2.0);
  }
}

TEST(Fitting, AReducedJpegDecodeNeverChangesTheFit) {
  // The same picture as PNG (decoded whole) and JPEG (decoded reduced): equal placement for
  // every fill type, including a fit that lies inside the monitor.
  TTestDir dir;
  // 2880 x 2160 is a narrow case: ftFit needs 1440 x 1080, exactly half of it, while ftAuto needs
  // 1584 x 1188, for which half is too small.
  for (const QSize picture : {QSize(2880, 2160), QSize(3240, 2160), QSize(6000, 4000)}) {
    const QString jpeg = PhotoJpeg(dir, QStringLiteral("p.jpg"), picture);
    const QString png = dir.Path(QStringLiteral("p.png"));
    // The PNG is made from the decoded JPEG and loses nothing, so both files hold the same
    // picture. Each round overwrites both.
    ASSERT_TRUE(QImage(jpeg).save(png));
    for (const TFillType fill : {ftAuto, ftFill, ftFit}) {
      SCOPED_TRACE(QStringLiteral("%1x%2 fill %3").arg(picture.width()).arg(picture.height()).arg(int(fill)).toStdString());
      RGraphProp prop;
      prop.FillType = fill;
      QImage whole = LoadGraph(png, true, true);
      QImage reduced = LoadGraphAtLeast(jpeg, true, [&](QSize shown) { return ShrinkTargetSize(shown, 1920, 1080, prop); });
      ASSERT_FALSE(reduced.isNull());
      FitToMonitor(whole, 1920, 1080, prop);
      FitToMonitor(reduced, 1920, 1080, prop);
      EXPECT_EQ(reduced.size(), whole.size());
    }
  }
}

TEST(Fitting, OnlyTheAutomaticModeShrinkingAPictureNamesATargetSize) {
  // An invalid QSize means that there is no target. Only the zoom type differs between the three,
  // so the same 6000 x 4000 picture shows its effect.
  RGraphProp automatic, custom, original;
  custom.ZoomType = rsCustom;
  original.ZoomType = rsOrig_;
  EXPECT_TRUE(ShrinkTargetSize({6000, 4000}, 1920, 1080, automatic).isValid());
  EXPECT_FALSE(ShrinkTargetSize({6000, 4000}, 1920, 1080, custom).isValid());
  EXPECT_FALSE(ShrinkTargetSize({6000, 4000}, 1920, 1080, original).isValid());
  EXPECT_FALSE(ShrinkTargetSize({1600, 900}, 1920, 1080, automatic).isValid());   // enlarged
  EXPECT_FALSE(ShrinkTargetSize({4000, 900}, 1920, 1080, automatic).isValid());   // not larger both ways
  EXPECT_FALSE(ShrinkTargetSize({12000, 1500}, 1920, 1080, automatic).isValid());  // a panorama
}
