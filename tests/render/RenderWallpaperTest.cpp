// The rendering the desktop and the properties editor share: the kept decode gives the same
// pixels as a fresh one and is dropped when the file or the decoder's reduction changes, and
// the preview worker renders the newest request.
#include "render/rdImageServices.h"
#include "render/rdPreviewRenderer.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPainter>
#include <gtest/gtest.h>
#include <vector>

namespace {
// A photo-like JPEG: gradients and edges, so every effect and every reduction shows.
QString Photo(const TTestDir& dir, const char* name, QSize size, int seed) {
  QImage image(size, QImage::Format_RGB32);
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x)
      image.setPixel(x, y, qRgb((x * 255 / size.width() + seed) & 255, (y * 255 / size.height()) & 255, ((x / 37 + y / 23) * 40 + seed) & 255));
  QPainter(&image).fillRect(QRect(size.width() / 3, size.height() / 4, size.width() / 5, size.height() / 3), QColor(seed, 20, 200));
  const QString file = dir.Path(QString::fromLatin1(name));
  EXPECT_TRUE(image.save(file, "JPG", 92));
  return file;
}

QImage Rgb32(const QImage& i) { return i.convertToFormat(QImage::Format_RGB32); }

const QSize kMonitor(960, 540);

struct TStep {
  const char* Name;
  void (*Change)(RGraphProp&);
  bool Decodes;  // whether the step needs the file decoded again
};
}  // namespace

TEST(RenderWallpaper, TheKeptDecodeGivesFreshPixelsAndIsRedoneOnlyWhenItsPixelsWouldChange) {
  UseRenderImageServices();
  TTestDir dir;
  const QString file = Photo(dir, "photo.jpg", {2400, 1600}, 0);
  const TStep steps[] = {
      {"auto zoom", [](RGraphProp&) {}, true},
      {"contrast", [](RGraphProp& p) { p.Contrast = 60; }, false},
      {"brightness", [](RGraphProp& p) { p.Brightness = -40; }, false},
      {"darkness", [](RGraphProp& p) { p.Darkness = -128; }, false},
      {"saturation", [](RGraphProp& p) { p.Saturation = -600; }, false},
      {"flip", [](RGraphProp& p) { p.Flip = true; }, false},
      {"mirror", [](RGraphProp& p) { p.Mirror = true; }, false},
      {"smoothing", [](RGraphProp& p) { p.Smooth = true; }, false},
      {"fit", [](RGraphProp& p) { p.FillType = ftFit; }, false},
      {"exif turn", [](RGraphProp& p) { p.Rotate = roExif; }, true},
      {"no turn", [](RGraphProp& p) { p.Rotate = roNone; }, true},
      {"custom zoom -50", [](RGraphProp& p) { p.ZoomType = rsCustom, p.ZoomCustom = -50; }, true},
      {"custom zoom -40", [](RGraphProp& p) { p.ZoomCustom = -40; }, false},
      {"rotated left", [](RGraphProp& p) { p.ZoomType = rsAutoDetect, p.Rotate = roLeft; }, true},
  };
  TDecodeCache cache;
  RGraphProp prop;
  prop.Rotate = roNone;
  BkgClrRec background;
  int decodes = 0;
  for (const TStep& s : steps) {
    SCOPED_TRACE(s.Name);
    s.Change(prop);
    const QImage kept = RenderWallpaper(file, prop, kMonitor, kMonitor, background, &cache);
    const QImage fresh = RenderWallpaper(file, prop, kMonitor, kMonitor, background);
    ASSERT_EQ(kept.size(), kMonitor);
    EXPECT_TRUE(Rgb32(kept) == Rgb32(fresh));
    EXPECT_EQ(cache.Decodes() - decodes, s.Decodes ? 1 : 0);
    decodes = cache.Decodes();
  }
}

TEST(RenderWallpaper, TwoKeptDecodesServeSizesThatGoBackAndForth) {
  UseRenderImageServices();
  TTestDir dir;
  const QString file = Photo(dir, "photo.jpg", {2400, 1600}, 0);
  RGraphProp reduced, everyPixel;
  everyPixel.ZoomType = rsCustom;
  everyPixel.ZoomCustom = -50;
  for (const int keep : {1, 2}) {
    SCOPED_TRACE(keep);
    TDecodeCache cache(keep);
    for (int round = 0; round < 2; ++round)
      for (const RGraphProp& prop : {reduced, everyPixel})
        EXPECT_TRUE(Rgb32(RenderWallpaper(file, prop, kMonitor, kMonitor, BkgClrRec(), &cache)) ==
                    Rgb32(RenderWallpaper(file, prop, kMonitor, kMonitor, BkgClrRec())));
    EXPECT_EQ(cache.Decodes(), keep == 2 ? 2 : 4);
  }
}

TEST(RenderWallpaper, AFileChangedOnDiskIsDecodedAgain) {
  UseRenderImageServices();
  TTestDir dir;
  const QString file = Photo(dir, "photo.jpg", {1200, 800}, 0);
  TDecodeCache cache;
  const RGraphProp prop;
  const QImage before = RenderWallpaper(file, prop, kMonitor, kMonitor, BkgClrRec(), &cache);
  // Another picture under the same name (a larger file, so the change shows even within a
  // second of the first write).
  ASSERT_TRUE(QFile::remove(file));
  Photo(dir, "photo.jpg", {1600, 1000}, 120);
  const QImage after = RenderWallpaper(file, prop, kMonitor, kMonitor, BkgClrRec(), &cache);
  EXPECT_EQ(cache.Decodes(), 2);
  EXPECT_FALSE(Rgb32(after) == Rgb32(before));
  EXPECT_TRUE(Rgb32(after) == Rgb32(RenderWallpaper(file, prop, kMonitor, kMonitor, BkgClrRec())));
  // Gone: nothing is rendered from what was kept.
  ASSERT_TRUE(QFile::remove(file));
  EXPECT_TRUE(RenderWallpaper(file, prop, kMonitor, kMonitor, BkgClrRec(), &cache).isNull());
}

namespace {
// Waits for the result of `serial`, gathering every result that arrives.
bool WaitFor(std::vector<TPreviewResult>& results, quint64 serial) {
  const QDeadlineTimer deadline(60000);
  while (!deadline.hasExpired()) {
    if (!results.empty() && results.back().Serial == serial) return true;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return false;
}
}  // namespace

TEST(PreviewRenderer, RendersTheNewestRequestAsTheDesktopWouldAndKeepsTheDecodeForApplying) {
  UseRenderImageServices();
  TTestDir dir;
  const QString file = Photo(dir, "photo.jpg", {2400, 1600}, 0);
  TPreviewRenderer renderer;
  std::vector<TPreviewResult> results;
  QObject::connect(&renderer, &TPreviewRenderer::Rendered, [&](const TPreviewResult& r) { results.push_back(r); });

  TPreviewRequest request{file, RGraphProp(), kMonitor, BkgClrRec(), QSize(320, 320)};
  request.Background.FillType = ftSolid;
  quint64 last = 0;
  // A slider dragged: many steps at once; only the last must be drawn.
  for (int contrast = -100; contrast <= 100; contrast += 10) {
    request.Prop.Contrast = qint16(contrast);
    last = renderer.Request(request);
  }
  ASSERT_TRUE(WaitFor(results, last));
  EXPECT_LT(results.size(), 21u);
  for (size_t i = 1; i < results.size(); ++i) EXPECT_GT(results[i].Serial, results[i - 1].Serial);
  const TPreviewResult& newest = results.back();
  EXPECT_TRUE(newest.Failure.isEmpty()) << newest.Failure.toStdString();
  EXPECT_TRUE(Rgb32(newest.Full) == Rgb32(RenderWallpaper(file, request.Prop, kMonitor, kMonitor, request.Background)));
  EXPECT_EQ(newest.Shown.size(), QSize(320, 180));

  // Applying reuses the decode: rendering with the renderer's copy decodes nothing.
  TDecodeCache kept = renderer.Decode();
  const int decodes = kept.Decodes();
  EXPECT_TRUE(Rgb32(RenderWallpaper(file, request.Prop, kMonitor, kMonitor, request.Background, &kept)) == Rgb32(newest.Full));
  EXPECT_EQ(kept.Decodes(), decodes);

  request.File = dir.Path(QStringLiteral("missing.jpg"));
  ASSERT_TRUE(WaitFor(results, renderer.Request(request)));
  EXPECT_TRUE(results.back().Full.isNull());
  EXPECT_EQ(results.back().Failure, QStringLiteral("Cannot load wallpaper missing.jpg"));
}
