// Thumbnails the way the playlist grid gets them: every file of a folder through the shared
// thumbnail service (pool, freedesktop shortcut, our cache written). Exits when all arrived;
// bench/thumbnails.sh times it against vipsthumbnail.
// usage: bench_thumbnails THUMBFOLDER FILE...

#include "common/ccAppData.h"
#include "common/ccLog.h"
#include "library/KxThumbnails.h"
#include "render/rdImageServices.h"

#include <QGuiApplication>
#include <cstdio>

class TBenchList : public TWallpaperList {
public:
  using TWallpaperList::Append;
};

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc < 3) {
    std::fputs("usage: bench_thumbnails THUMBFOLDER FILE...\n", stderr);
    return 2;
  }
  SetAppName(QStringLiteral("Korvex Wallpaper Changer"));
  TRichLog log(nullptr, QStringLiteral("Log"));  // the decoders report to the program's log
  UseRenderImageServices();
  LibraryEnv().ThumbFolder = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/');
  TBenchList list;
  std::vector<PWallpaper> all;
  for (int i = 2; i < argc; ++i) {
    list.Append(MakeWallpaper(QString::fromLocal8Bit(argv[i]), false));
    all.push_back(list.Items(list.Count() - 1));
  }
  TThumbnailService service(list);
  service.SetCacheLimit(1);  // made and written, not kept: the rate is what is measured
  int ready = 0, failed = 0;
  QObject::connect(&service, &TThumbnailService::Ready, [&](PWallpaper w) {
    if (w->FailedThumbnail) ++failed;
    if (++ready == int(all.size())) QCoreApplication::quit();
  });
  service.Want(all);
  QCoreApplication::exec();
  if (failed) std::fprintf(stderr, "%d thumbnails failed\n", failed);
  return failed ? 1 : 0;
}
