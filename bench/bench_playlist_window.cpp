// The playlist window at 100,000 items: the first paint against loading the file alone, the
// memory the window adds per item (RSS at 100,000 minus RSS at 10,000) against the bytes a
// record takes, and a page of scrolling with cached thumbnails against drawing the same
// pictures with a bare QPainter.

#include "common/ccAppData.h"
#include "library/KxWallpaperListIO.h"
#include "library/ui/TPlayListGrid.h"

#include <QApplication>
#include <algorithm>
#include <QPainter>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
QTemporaryDir* gDir;
constexpr QSize kView{1000, 700};

QString PlaylistOf(int count) {
  const QString file = gDir->filePath(QStringLiteral("big%1.Korvex").arg(count));
  if (!QFile::exists(file)) {
    TWallpaperListIO list;
    list.RememberAsLast = false;
    list.FileThreshSmall = list.FileThreshBig = 0;
    QStringList names;
    for (int i = 0; i < count; ++i)
      names << QStringLiteral("/home/user/Pictures/Holidays %1/IMG_%2.jpg").arg(i / 500).arg(i, 6, 10, QLatin1Char('0'));
    list.AppendFiles(names, false);
    list.SaveAs(file, 0);
  }
  return file;
}

// The window as the program shows it: a list, its grid, its thumbnail service.
struct TWindow {
  TWallpaperListIO List;
  TPlayList Playlist{List};
  TThumbnailService Thumbs{List};
  TPlayListGrid Grid{Playlist, Thumbs};
  explicit TWindow(const QString& file) {
    List.RememberAsLast = false;
    Playlist.Load(file);
    Grid.resize(kView);
    Grid.CountChanged();
  }
};

void BM_LoadFileAlone(benchmark::State& state) {
  const QString file = PlaylistOf(100000);
  for (auto _ : state) {
    TWallpaperListIO list;
    list.RememberAsLast = false;
    int cursor = 0;
    list.Load(file, cursor);
    benchmark::DoNotOptimize(list.Count());
  }
}

void BM_LoadAndFirstPaint(benchmark::State& state) {
  const QString file = PlaylistOf(100000);
  QImage target(kView, QImage::Format_RGB32);
  for (auto _ : state) {
    TWindow w(file);
    w.Grid.render(&target);
    benchmark::DoNotOptimize(target.constBits());
  }
}

// Solid thumbnails, already in the cache: scrolling costs drawing, nothing else.
QImage Thumb(int i) {
  QImage image(182, 118, QImage::Format_RGB32);
  image.fill(QColor::fromHsv((i * 37) % 360, 120, 200));
  return image;
}

// A page of scrolling: the view moves and its cells are drawn. `onScreen`: into the shown
// window's backing store (what the user waits for, platform flush included); otherwise into
// an image, as the bare painter below draws.
void ScrollPages(benchmark::State& state, bool onScreen) {
  TWindow w(PlaylistOf(100000));
  if (onScreen) w.Grid.show();
  w.Thumbs.SetCacheLimit(qint64(1) << 30);
  QImage target(kView, QImage::Format_RGB32);
  int page = 0;
  const int rowsPerPage = kView.height() / 128;
  for (auto _ : state) {
    state.PauseTiming();
    // Make the page's pictures cached, as they are once seen.
    const int first = page * rowsPerPage * w.Playlist.ColCount();
    std::vector<PWallpaper> wanted;
    for (int i = first; i < first + (rowsPerPage + 1) * w.Playlist.ColCount() && i < w.List.Count(); ++i)
      wanted.push_back(w.List.Items(i));
    w.Thumbs.Want(wanted);
    // Until the page's pictures have come, with the workers kept as a user's scrolling keeps
    // them (waiting for the pool to finish would end its threads every page).
    auto allCached = [&] { return std::all_of(wanted.begin(), wanted.end(), [&](PWallpaper x) { return w.Thumbs.Cached(x) != nullptr; }); };
    while (!allCached()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    QCoreApplication::processEvents();
    state.ResumeTiming();
    w.Grid.verticalScrollBar()->setValue(page * rowsPerPage);
    if (onScreen) w.Grid.viewport()->repaint();
    else w.Grid.viewport()->render(&target);
    benchmark::DoNotOptimize(target.constBits());
    page = (page + 1) % 500;
  }
}
void BM_ScrollAPage(benchmark::State& state) { ScrollPages(state, false); }
void BM_ScrollAPageOnScreen(benchmark::State& state) { ScrollPages(state, true); }

// The same page with a bare QPainter: fill, picture, name, for each cell.
void BM_BarePainterPage(benchmark::State& state) {
  TWallpaperListIO list;
  list.RememberAsLast = false;
  int cursor = 0;
  list.Load(PlaylistOf(100000), cursor);
  std::vector<QImage> thumbs;
  for (int i = 0; i < 64; ++i) thumbs.push_back(Thumb(i));
  QImage target(kView, QImage::Format_RGB32);
  const int cols = TPlayList::ColumnCountFor(kView.width(), 192);
  const int rows = kView.height() / 128 + 1;
  int page = 0;
  for (auto _ : state) {
    QPainter p(&target);
    p.fillRect(target.rect(), Qt::white);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) {
        const int pos = (page * (rows - 1) + r) * cols + c;
        const QRect cell(c * 192, r * 128, 192, 128);
        p.drawImage(cell.topLeft() + QPoint(5, 5), thumbs[size_t(pos % 64)]);
        p.drawText(cell.adjusted(5, 0, -5, -5), Qt::AlignHCenter | Qt::AlignBottom,
                   CellName(*list.Items(pos % list.Count()), pos, TCellNameShow()));
      }
    p.end();
    benchmark::DoNotOptimize(target.constBits());
    page = (page + 1) % 500;
  }
}

// Resident bytes of this process now.
double RssBytes() {
  QFile status(QStringLiteral("/proc/self/status"));
  status.open(QIODevice::ReadOnly);
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toDouble() * 1024.0;
  return 0;
}

// Run in a process of its own: RSS with a window (or a bare list) of n items loaded.
int MeasureRss(const QString& what, int n, const QString& file) {
  if (what == QLatin1String("window")) {
    auto* w = new TWindow(file);
    w->Grid.show();
    QCoreApplication::processEvents();
    w->Grid.viewport()->repaint();
    std::printf("%.0f\n", RssBytes());
  } else {
    auto* list = new TWallpaperListIO;
    list->RememberAsLast = false;
    int cursor = 0;
    list->Load(file, cursor);
    std::printf("%.0f\n", RssBytes());
  }
  Q_UNUSED(n);
  return 0;
}

double RssOf(const QString& what, int n) {
  QProcess p;
  p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--rss"), what, QString::number(n), PlaylistOf(n)});
  p.waitForFinished(120000);
  return p.readAllStandardOutput().trimmed().toDouble();
}
}  // namespace

BENCHMARK(BM_LoadFileAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAndFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollAPage)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ScrollAPageOnScreen)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_BarePainterPage)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc == 5 && QByteArray(argv[1]) == "--rss") {
    SetAppName(QStringLiteral("Korvex Wallpaper Changer"));
    return MeasureRss(QString::fromLocal8Bit(argv[2]), atoi(argv[3]), QString::fromLocal8Bit(argv[4]));
  }
  QTemporaryDir dir;
  gDir = &dir;
  qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
  SetAppName(QStringLiteral("Korvex Wallpaper Changer"));
  LibraryEnv().ThumbFolder = dir.filePath(QStringLiteral("Thumbs/"));
  {
    // Each figure from a fresh process: freed memory never shrinks a process's RSS.
    const double record = (RssOf(QStringLiteral("list"), 100000) - RssOf(QStringLiteral("list"), 10000)) / 90000.0;
    const double window = RssOf(QStringLiteral("window"), 100000) - RssOf(QStringLiteral("window"), 10000);
    std::printf("bytes per record (list alone, RSS): %.0f\n", record);
    std::printf("window RSS at 100,000 minus at 10,000: %.0f bytes = %.2f x (90,000 x bytes per record); aim <= 1.10\n", window,
                window / (90000.0 * record));
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
