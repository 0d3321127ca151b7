// The properties editor's preview of a 24-megapixel photo on a 1920 × 1080 monitor: the time
// from a property change to the redrawn preview, against one decode of the file at the
// reduction the desktop uses. The summary prints each change as a ratio of that decode.

#include "BenchPhoto.h"
#include "common/ccHugePages.h"
#include "common/ccLog.h"
#include "render/rdBitmap.h"
#include "render/rdFit.h"
#include "render/rdImageLoad.h"
#include "render/rdImageServices.h"
#include "render/rdPreviewRenderer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>

namespace {
QString gPhoto;
const QSize kMonitor(1920, 1080);

TPreviewRequest Base() {
  TPreviewRequest r;
  r.File = gPhoto;
  r.Prop.Rotate = roNone;
  r.Monitor = kMonitor;
  r.Display = QSize(384, 216);
  return r;
}

// Sleeps in an event loop, as the dialog does, until the result of `serial` arrives.
void RenderAndWait(TPreviewRenderer& renderer, const TPreviewRequest& request) {
  QEventLoop loop;
  quint64 serial = 0;
  const QMetaObject::Connection c = QObject::connect(&renderer, &TPreviewRenderer::Rendered, &loop, [&](const TPreviewResult& r) {
    if (r.Serial == serial) loop.quit();
  });
  serial = renderer.Request(request);
  loop.exec();
  QObject::disconnect(c);
}

struct TChange {
  const char* Name;
  void (*Set)(RGraphProp&);
};
const TChange kChanges[] = {
    {"saturation", [](RGraphProp& p) { p.Saturation = 600; }},
    {"contrast", [](RGraphProp& p) { p.Contrast = 80; }},
    {"brightness", [](RGraphProp& p) { p.Brightness = 80; }},
    {"darkness", [](RGraphProp& p) { p.Darkness = 100; }},
    {"flip", [](RGraphProp& p) { p.Flip = true; }},
    {"mirror", [](RGraphProp& p) { p.Mirror = true; }},
    {"rotate left", [](RGraphProp& p) { p.Rotate = roLeft; }},
    {"rotate right", [](RGraphProp& p) { p.Rotate = roRight; }},
    {"zoom -70%", [](RGraphProp& p) { p.ZoomType = rsCustom, p.ZoomCustom = -70; }},
    {"zoom -50% (finer reduction)", [](RGraphProp& p) { p.ZoomType = rsCustom, p.ZoomCustom = -50; }},
    {"fill", [](RGraphProp& p) { p.FillType = ftFill; }},
    {"fit", [](RGraphProp& p) { p.FillType = ftFit; }},
    {"smoothing", [](RGraphProp& p) { p.Smooth = true; }},
};

// One decode as the desktop decodes for that monitor.
void BM_Decode(benchmark::State& state) {
  const RGraphProp prop = Base().Prop;
  for (auto _ : state)
    benchmark::DoNotOptimize(LoadGraphAtLeast(gPhoto, false, [&](QSize s) { return ShrinkTargetSize(s, kMonitor.width(), kMonitor.height(), prop); }));
}

// The dialog opening: nothing decoded yet.
void BM_FirstPreview(benchmark::State& state) {
  state.SetLabel("first preview (the dialog opens)");
  for (auto _ : state) {
    TPreviewRenderer renderer;
    RenderAndWait(renderer, Base());
  }
}

// Each iteration flips between the plain properties and the changed ones.
void BM_Change(benchmark::State& state) {
  const TChange& change = kChanges[state.range(0)];
  state.SetLabel(change.Name);
  TPreviewRenderer renderer;
  TPreviewRequest plain = Base(), changed = Base();
  change.Set(changed.Prop);
  RenderAndWait(renderer, plain);
  bool on = false;
  for (auto _ : state) {
    on = !on;
    RenderAndWait(renderer, on ? changed : plain);
  }
}

// A size that needs a finer reduction than the one kept: a decode cannot be avoided.
void BM_FirstFinerZoom(benchmark::State& state) {
  state.SetLabel("first change to zoom -50% (every pixel)");
  for (auto _ : state) {
    state.PauseTiming();
    TPreviewRenderer renderer;
    TPreviewRequest plain = Base(), zoomed = Base();
    zoomed.Prop.ZoomType = rsCustom;
    zoomed.Prop.ZoomCustom = -50;
    RenderAndWait(renderer, plain);
    state.ResumeTiming();
    RenderAndWait(renderer, zoomed);
  }
}
BENCHMARK(BM_FirstFinerZoom)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);

// Keeps each run's time so the summary can set them against the decode.
class TSummary : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) Times[r.benchmark_name()] = {r.GetAdjustedRealTime(), r.report_label};
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, std::pair<double, std::string>> Times;
};
}  // namespace

BENCHMARK(BM_Decode)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);
BENCHMARK(BM_FirstPreview)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);
BENCHMARK(BM_Change)->DenseRange(0, int(std::size(kChanges)) - 1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  UseHugePagesForLargeAllocations();  // as the program does at its start
  QGuiApplication app(argc, argv);
  UseRenderImageServices();
  QTemporaryDir dir;
  gPhoto = dir.filePath(QStringLiteral("photo24.jpg"));
  MakePhoto(gPhoto);
  TRichLog log;
  benchmark::Initialize(&argc, argv);
  TSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  const auto decode = summary.Times.lower_bound("BM_Decode");
  if (decode == summary.Times.end() || decode->first.rfind("BM_Decode", 0) != 0) return 0;
  const double d = decode->second.first;
  std::printf("\nAgainst one decode (%.1f ms):\n", d);
  std::vector<double> ratios;
  for (const auto& [name, run] : summary.Times) {
    if (name.rfind("BM_Change", 0) == 0) ratios.push_back(run.first / d);
    if (name.rfind("BM_Decode", 0) != 0) std::printf("  %-34s %.2f x\n", (run.second.empty() ? name : run.second).c_str(), run.first / d);
  }
  if (!ratios.empty()) {
    std::sort(ratios.begin(), ratios.end());
    std::printf("  median of the changes: %.2f x, highest %.2f x\n", ratios[ratios.size() / 2], ratios.back());
  }
  return 0;
}
