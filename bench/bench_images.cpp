// In-process figures for a 24-megapixel photo: decoding alone at a scale (the decode limit)
// against decoding and resampling to a wallpaper width, as thumbnails and wallpapers do.

#include "BenchPhoto.h"
#include "common/ccLog.h"
#include "render/rdBitmap.h"
#include "render/rdImageLoad.h"
#include "render/rdResample.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <turbojpeg.h>

namespace {
// Empty until main() sets it; the photo must be written there before a benchmark runs.
QString gPhoto;

void BM_DecodeOnly(benchmark::State& state) {
  const int denom = int(state.range(0));
  QFile f(gPhoto);
  f.open(QIODevice::ReadOnly);
  // Read once before the loop, so file access stays out of the decoding time; parsing the header
  // and allocating the output are inside it.
  const QByteArray bytes = f.readAll();
  tjhandle tj = tjInitDecompress();
  for (auto _ : state) {
    int w, h, ss, cs;
    tjDecompressHeader3(tj, reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size(), &w, &h, &ss, &cs);
    // TJSCALED rounds up; with denom 2 the 6000 x 4000 photo becomes 3000 x 2000. The decoder
    // derives its reduction from the width and height it is given, so both must come from the same
    // factor.
    const int sw = TJSCALED(w, (tjscalingfactor{1, denom})), sh = TJSCALED(h, (tjscalingfactor{1, denom}));
    QImage out(sw, sh, QImage::Format_RGB32);
    tjDecompress2(tj, reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size(), out.bits(), sw,
                  int(out.bytesPerLine()), sh, TJPF_BGRX, TJFLAG_FASTDCT);  // as our loader decodes
    benchmark::DoNotOptimize(out.bits());
  }
  tjDestroy(tj);
}

void BM_DecodeAndResample(benchmark::State& state) {
  const int width = int(state.range(0));
  for (auto _ : state) {
    int w, h;
    // Takes the path, not bytes in memory, so its file access is timed, unlike in BM_DecodeOnly.
    benchmark::DoNotOptimize(ExtractThumbnailJpg(gPhoto, width, -1, w, h));
  }
}
}  // namespace

BENCHMARK(BM_DecodeOnly)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeAndResample)->Arg(3840)->Arg(1920)->Arg(192)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  // Deletes its folder when it goes out of scope, so it has to outlive the benchmarks.
  QTemporaryDir dir;
  gPhoto = dir.filePath(QStringLiteral("photo24.jpg"));
  MakePhoto(gPhoto);
  TRichLog log;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
