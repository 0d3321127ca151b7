// Any bytes as a playlist file: loading must fail cleanly or succeed, never crash, read past
// the end or allocate more than a small multiple of the file's size.

#include "common/ccAppData.h"
#include "common/ccCachedStream.h"
#include "FuzzSupport.h"
#include "library/KxWallpaperListIO.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzSetUpOnce("fuzz_playlist");
  static QTemporaryDir dir;
  qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
  SetAppName(QStringLiteral("Korvex Wallpaper Changer"));
  const QString path = dir.filePath(QStringLiteral("fuzz.Korvex"));
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
  }
  TWallpaperListIO list;
  int cursor = 0;
  try {
    if (list.Load(path, cursor)) {
      if (cursor < 0 || (list.Count() > 0 && cursor >= list.Count())) __builtin_trap();
      // What a file says is cleaned on the way in: downloads stay in their folder, every
      // property inside the range the properties editor offers.
      auto inRange = [](const RGraphProp& g) {
        return g.Brightness >= -128 && g.Brightness <= 128 && g.Contrast >= -128 && g.Contrast <= 128 &&
               g.Saturation >= -600 && g.Saturation <= 800 && g.Darkness >= -128 && g.TileThreshold >= 2 &&
               g.TileThreshold <= 99 && g.ZoomMaxValue >= 1 && g.ZoomMaxValue <= 500 && g.ZoomCustom >= -99 &&
               g.ZoomCustom <= 1000;
      };
      if (!inRange(list.DefaultWallpaper()->GraphProp)) __builtin_trap();
      for (int i = 0; i < list.Count(); ++i) {
        const RWallpaper& w = *list.Items(i);
        w.ItemName();
        if (w.IsOnline() && !w.LocalFile.isEmpty() && !IsInDownloadsFolder(w.LocalFile)) __builtin_trap();
        if (!w.InheritProp && !inRange(w.GraphProp)) __builtin_trap();
        if (!w.ThumbID.isEmpty() && (w.ThumbID.contains('/') || w.ThumbID.contains("..") || w.ThumbID.contains('\\')))
          __builtin_trap();
      }
    }
  } catch (const EStreamError&) {
  }
  return 0;
}
