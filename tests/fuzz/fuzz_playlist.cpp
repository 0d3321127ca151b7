// Any bytes as a playlist file: loading must fail cleanly or succeed, never crash, read past
// the end or allocate more than a small multiple of the file's size.

#include "common/ccAppData.h"
#include "common/ccCachedStream.h"
#include "common/ccMessages.h"
#include "library/KxWallpaperListIO.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdint>

namespace {
class TQuietBoxes : public IMessageBoxes {
public:
  bool ShowBox(TMsgKind, const QString&, const QString&) override { return false; }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static int argc = 1;
  static char name[] = "fuzz_playlist";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QGuiApplication(argc, argv);
  }();
  static QTemporaryDir dir;
  static TQuietBoxes boxes;
  (void)app;
  SetMessageBoxes(&boxes);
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
      for (int i = 0; i < list.Count(); ++i) list.Items(i)->ItemName();
    }
  } catch (const EStreamError&) {
  }
  return 0;
}
