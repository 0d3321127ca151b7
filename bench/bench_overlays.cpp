// The three overlays on a 3840 x 2160 wallpaper, the computer's facts read each time as the
// monitor does, against one plain copy of the same bitmap in the same run.

#include "BenchPhoto.h"
#include "modes/mdOverlays.h"

#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
const QImage& Uhd() {
  static const QImage image = PatternImage(3840, 2160);
  return image;
}

void BM_PlainCopy(benchmark::State& state) { CopyEachIteration(state, Uhd()); }

TMdOverlays AllThree(bool shadow) {
  TMdOverlays o;
  o.OvCalendar.Show = true;
  o.OvCalendar.ShowWeeks = true;
  o.OvCalendar.SolidBkg = true;
  o.OvTextOverlay.ShowWallName = true;
  o.OvTextOverlay.CustomText = QStringLiteral("Go buy milk");
  o.OvTextOverlay.ShowExifDate = true;
  o.OvTextOverlay.UseShadowText = shadow;
  o.OvHardwSpecs.Show = true;
  return o;
}

// The overlays are drawn over the monitor's finished bitmap, in place.
void BM_AllOverlays(benchmark::State& state) {
  const TMdOverlays o = AllThree(state.range(0) != 0);
  QImage target = Uhd().copy();
  const QDateTime now(QDate(2024, 3, 5), QTime(10, 0));
  // A real photo file, so the date line reads its EXIF block as on the desktop.
  QTemporaryDir dir;
  const QString photo = dir.filePath(QStringLiteral("Holiday at the sea.jpg"));
  Uhd().copy(0, 0, 64, 48).save(photo, "JPEG");
  for (auto _ : state) {
    o.Draw(target, photo, now);
    benchmark::DoNotOptimize(target.bits());
  }
}
}  // namespace

BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AllOverlays)->Arg(1)->ArgName("shadow")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AllOverlays)->Arg(0)->ArgName("shadow")->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
