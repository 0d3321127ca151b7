// Effects on a 3840 x 2160 wallpaper, each against one plain copy of the same bitmap in the
// same run: the tone effects, smoothing, the fade of all four bands, and fitting a
// 6000 x 4000 photo to the monitor.

#include "BenchPhoto.h"
#include "render/rdEffects.h"
#include "render/rdFit.h"

#include <QGuiApplication>
#include <QImage>
#include <benchmark/benchmark.h>

namespace {
QImage Photo(int w, int h) { return PatternImage(w, h); }

// Built on the first call and then shared, so a caller that writes to it must take a copy() first.
const QImage& Uhd() {
  static const QImage image = Photo(3840, 2160);
  return image;
}

void BM_PlainCopy(benchmark::State& state) { CopyEachIteration(state, Uhd()); }

// The effect is a template argument, so each one is registered as a benchmark under its own name.
template <void (*Effect)(QImage&, int)>
void BM_Tone(benchmark::State& state) {
  QImage image = Uhd().copy();
  for (auto _ : state) Effect(image, int(state.range(0)));
}

void BM_Smooth(benchmark::State& state) {
  QImage image = Uhd().copy();
  for (auto _ : state) SmoothBitmap(image);
}

void BM_FadeFourBands(benchmark::State& state) {
  // Leaves 960 columns and 540 rows of the monitor uncovered; split evenly, 480 on each side and
  // 270 above and below.
  const QImage picture = Photo(2880, 1620);  // a 75 % picture: bands on all four sides
  BkgClrRec s;
  s.FillType = ftFade;
  s.EffectColor = ecAutoDetBorder;
  s.EffectShape = esRectangles;
  QImage monitor(3840, 2160, QImage::Format_RGB32);
  const TBands all{true, true, true, true};
  for (auto _ : state) FadeBorder(picture, monitor, all, s);
}

void BM_FitToMonitor6000(benchmark::State& state) {
  const QImage photo = Photo(6000, 4000);
  const RGraphProp options;
  for (auto _ : state) {
    // Shares its pixels with `photo` until something writes through `image`, which detaches it; so
    // every round starts from the untouched photo.
    QImage image = photo;
    FitToMonitor(image, 3840, 2160, options);
    benchmark::DoNotOptimize(image.constBits());
  }
}
}  // namespace

BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Tone<AdjustContrast>)->Arg(128)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Tone<AdjustBrightness>)->Arg(60)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Tone<AdjustDarkness>)->Arg(60)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Tone<AdjustSaturation>)->Arg(128)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Smooth)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FadeFourBands)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FitToMonitor6000)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  // Must come before the application object, which picks its platform plugin while it is
  // constructed; offscreen needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
