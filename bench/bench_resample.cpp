// Choosing the resampler: Qt's smooth scaling against libswscale's area and bicubic
// filters, shrinking a 6000 × 4000 photo to the common wallpaper sizes and to a thumbnail,
// and enlarging a small picture.

#include "render/rdResample.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

extern "C" {
#include <libswscale/swscale.h>
}

namespace {
// The lambda runs on the first call only; afterwards every caller gets a reference to the same
// 6000 x 4000 picture.
const QImage& Photo() {
  static const QImage photo = [] {
    QImage image(6000, 4000, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < image.width(); ++x) line[x] = qRgb((x * 7 + y) & 255, (x ^ y) & 255, (y * 3) & 255);
    }
    return image;
  }();
  return photo;
}

const QImage& Small() {
  // copy() takes the top left corner into pixels of its own. Enlarged to 1920 x 1440 it grows by
  // 2.4 both ways, so the shape stays 4:3.
  static const QImage small = Photo().copy(0, 0, 800, 600);
  return small;
}

// Scales with the filter chosen by `flags`. The context is made and freed on each call, so the
// figures include setting up the filter and allocating the result, not just the pixel work.
QImage SwScale(const QImage& src, int w, int h, int flags) {
  QImage dst(w, h, QImage::Format_RGB32);
  // BGRA is the byte order of Format_RGB32 on a little-endian machine; the same format on both
  // sides means no colour conversion is asked for.
  SwsContext* ctx = sws_getContext(src.width(), src.height(), AV_PIX_FMT_BGRA, w, h, AV_PIX_FMT_BGRA, flags, nullptr,
                                   nullptr, nullptr);
  const uint8_t* srcData[] = {src.constBits()};
  const int srcStride[] = {int(src.bytesPerLine())};
  uint8_t* dstData[] = {dst.bits()};
  const int dstStride[] = {int(dst.bytesPerLine())};
  // Passes the whole picture as one slice: it starts at row 0 and is src.height() rows high.
  sws_scale(ctx, srcData, srcStride, 0, src.height(), dstData, dstStride);
  sws_freeContext(ctx);
  return dst;
}

// All keep the photo's 3:2 shape; they shrink it by 1.5625, 3.125 and 31.25.
const QSize kSizes[] = {{3840, 2560}, {1920, 1280}, {192, 128}};

void BM_Qt(benchmark::State& state) {
  const QSize size = kSizes[state.range(0)];
  for (auto _ : state) benchmark::DoNotOptimize(StretchBitmap(Photo(), size.width(), size.height()));
}
void BM_SwsArea(benchmark::State& state) {
  const QSize size = kSizes[state.range(0)];
  for (auto _ : state) benchmark::DoNotOptimize(SwScale(Photo(), size.width(), size.height(), SWS_AREA));
}
void BM_SwsBicubic(benchmark::State& state) {
  const QSize size = kSizes[state.range(0)];
  for (auto _ : state) benchmark::DoNotOptimize(SwScale(Photo(), size.width(), size.height(), SWS_BICUBIC));
}
void BM_QtEnlarge(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(StretchBitmap(Small(), 1920, 1440));
}
void BM_SwsEnlarge(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(SwScale(Small(), 1920, 1440, SWS_BICUBIC));
}
}  // namespace

// DenseRange includes both ends, so 0 to 2 covers the three entries of kSizes; a size added there
// needs a wider range in all three registrations.
BENCHMARK(BM_Qt)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SwsArea)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SwsBicubic)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QtEnlarge)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SwsEnlarge)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
