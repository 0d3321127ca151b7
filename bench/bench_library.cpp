// The playlist at scale: loading and saving 100,000 items (against merely reading the
// file's bytes), appending 10,000 and 100,000 new names (and real files) to a list of the
// same size, and the memory one record takes.

#include "common/ccAppData.h"
#include "common/ccMessages.h"
#include "library/KxWallpaperListIO.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <vector>

namespace {
QTemporaryDir* gDir;

QStringList Names(int count, int offset) {
  QStringList names;
  names.reserve(count);
  for (int i = 0; i < count; ++i)
    names << QStringLiteral("/home/user/Pictures/Holidays %1/IMG_%2.jpg").arg((i + offset) / 500).arg(i + offset, 6, 10, QLatin1Char('0'));
  return names;
}

void Fill(TWallpaperList& list, int count, int offset) {
  list.FileThreshSmall = list.FileThreshBig = 0;  // the names are not on disk
  QStringList names = Names(count, offset);
  list.AppendFiles(names, false);
}

QString PlaylistOf(int count) {
  const QString file = gDir->filePath(QStringLiteral("big%1.Korvex").arg(count));
  if (!QFile::exists(file)) {
    TWallpaperListIO list;
    Fill(list, count, 0);
    list.SaveAs(file, 0);
  }
  return file;
}

void BM_ReadBytesOnly(benchmark::State& state) {
  const QString file = PlaylistOf(100000);
  for (auto _ : state) {
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    benchmark::DoNotOptimize(f.readAll());
  }
}

void BM_LoadPlaylist(benchmark::State& state) {
  const QString file = PlaylistOf(100000);
  for (auto _ : state) {
    TWallpaperListIO list;
    int cursor = 0;
    list.Load(file, cursor);
    benchmark::DoNotOptimize(list.Count());
  }
  state.SetItemsProcessed(state.iterations() * 100000);
}

void BM_SavePlaylist(benchmark::State& state) {
  TWallpaperListIO list;
  int cursor = 0;
  list.Load(PlaylistOf(100000), cursor);
  const QString out = gDir->filePath(QStringLiteral("saved.Korvex"));
  for (auto _ : state) list.SaveAs(out, 0);
  state.SetItemsProcessed(state.iterations() * 100000);
}

// Both sizes start with cold caches, as a real folder scan does; otherwise the small run
// keeps everything in cache between iterations and the comparison measures the cache.
void EvictCaches() {
  static std::vector<char> junk(64 * 1024 * 1024);
  for (size_t i = 0; i < junk.size(); i += 64) junk[i] = char(junk[i] + 1);
  benchmark::DoNotOptimize(junk.data());
}

// Appends `fresh` plus a tenth of names already listed to a list of n items; only the
// admission is timed. `withFiles`: the size filter runs (the new names exist on disk).
void TimeAppend(benchmark::State& state, const QStringList& fresh, bool withFiles) {
  const int n = int(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto* list = new TWallpaperList;
    Fill(*list, n, 0);
    if (withFiles) list->FileThreshBig = 51200000;
    QStringList names = fresh;
    names << Names(n / 10, 0);  // some are already listed: the duplicate filter has work
    EvictCaches();
    state.ResumeTiming();
    list->AppendFiles(names, false);
    benchmark::DoNotOptimize(list->Count());
    state.PauseTiming();
    delete list;
    state.ResumeTiming();
  }
}

void BM_AppendToListOfSameSize(benchmark::State& state) {
  const int n = int(state.range(0));
  TimeAppend(state, Names(n, n), false);
}

// The same with real files: the new names exist on disk, so the admission chain's size filter
// looks at every one of them, as it does when a folder is added.
const QStringList& RealFiles(int count) {
  static QStringList files;
  if (files.size() < count) {
    const QString folder = gDir->filePath(QStringLiteral("files"));
    QDir().mkpath(folder);
    for (int i = int(files.size()); i < count; ++i) {
      const QString path = folder + QStringLiteral("/IMG_%1.jpg").arg(i, 6, 10, QLatin1Char('0'));
      QFile f(path);
      f.open(QIODevice::WriteOnly);
      f.write("x");
      files << path;
    }
  }
  return files;
}

void BM_AppendFilesToListOfSameSize(benchmark::State& state) {
  TimeAppend(state, RealFiles(100000).mid(0, int(state.range(0))), true);
}
}  // namespace

BENCHMARK(BM_ReadBytesOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPlaylist)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavePlaylist)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppendToListOfSameSize)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppendFilesToListOfSameSize)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QTemporaryDir dir;
  gDir = &dir;
  qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
  SetAppName(QStringLiteral("Korvex Wallpaper Changer"));
  {
    const size_t before = mallinfo2().uordblks;
    auto* list = new TWallpaperList;
    Fill(*list, 100000, 0);
    const size_t after = mallinfo2().uordblks;
    std::printf("memory per record: %.0f bytes (sizeof(RWallpaper) = %zu, path of %d characters)\n",
                double(after - before) / 100000.0, sizeof(RWallpaper), int(Names(1, 0).first().size()));
    delete list;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
