/*
 * Reads picture files for the command line: it reports a picture's format and sizes, makes one
 * thumbnail, or makes many at once. RunImageCommand picks the verb and turns an EKorvexError into
 * a message and exit code 1; bad usage gives 2. For many files, Thumbs lets several threads take
 * indexes from one shared counter, with a common memory budget to limit what they decode together.
 */
#include "cli/ImageCommands.h"

#include "common/ccErrors.h"
#include "common/ccFileNames.h"
#include "common/ccMemoryBudget.h"
#include "render/rdBitmap.h"
#include "render/rdImageLoad.h"

#include <QFileInfo>
#include <QThread>
#include <atomic>
#include <thread>
#include <vector>
#include <cstdio>

namespace {
void Out(const QString& text) { std::printf("%s\n", qPrintable(text)); }
void Err(const QString& text) { std::fprintf(stderr, "korvexctl: %s\n", qPrintable(text)); }

const char* const kUsage =
    "usage: korvexctl image info FILE\n"
    "       korvexctl image thumb FILE --width N --out OUT.jpg\n"
    "       korvexctl image thumbs OUTDIR --width N FILE...\n";

// 640 MiB, which is 671,088,640 bytes.
constexpr qint64 kThumbsBudgetBytes = qint64(640) << 20;

// Thumbnails of many files on every core, as the playlist grid makes them.
int Thumbs(const QStringList& args) {
  if (args.size() < 4 || args[1] != QLatin1String("--width")) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const QString outDir = args[0];
  const int width = args[2].toInt();
  const QStringList files = args.mid(3);
  // Text that is no number is read as 0 and so refused here as well.
  if (width <= 0 || width > 8192) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::atomic<int> next{0}, failed{0};
  // The workers decode only as much at once as this holds: a few huge pictures wait for each
  // other instead of one each on every core.
  TMemoryBudget budget(kThumbsBudgetBytes);
  auto work = [&] {
    // Each step of the counter hands an index to one worker only. With three files and two
    // workers, 0, 1 and 2 are worked on, while 3 and 4 end the two loops.
    for (int i = next++; i < files.size(); i = next++) {
      // Each file fails on its own; the batch goes on.
      QString why;
      // An exception that left a std::thread would end the whole program, so it becomes this
      // file's reason instead.
      try {
        int w = 0, h = 0, frames = 0;
        QImage thumb;
        {
          // The share is held for the decoding only; the inner block ends it before the JPEG is
          // written.
          const TBudgetShare share(budget, ThumbnailBytes(files[i], width));
          thumb = LoadThumbnail(files[i], width, w, h, frames);
        }
        const QString out = outDir + QLatin1Char('/') + QFileInfo(files[i]).completeBaseName() + QStringLiteral(".jpg");
        if (thumb.isNull()) why = QStringLiteral("not a picture");
        else if (!SaveBitmapAsJpeg(thumb, out, 85)) why = QStringLiteral("cannot write ") + out;
      } catch (const EKorvexError& e) {
        why = e.Message();
      }
      if (!why.isEmpty()) {
        ++failed;
        Err(files[i] + QStringLiteral(": ") + why);
      }
    }
  };
  std::vector<std::thread> threads;
  const int n = qBound(1, QThread::idealThreadCount(), 16);
  // Starts at 1 because this thread works too: eight cores give seven new threads.
  for (int t = 1; t < n; ++t) threads.emplace_back(work);
  work();
  // The workers use this function's variables by reference, so all must end before it returns. The
  // counts are final only after this.
  for (auto& t : threads) t.join();
  Out(QStringLiteral("%1 thumbnails, %2 failed").arg(files.size() - failed).arg(int(failed)));
  return failed > 0 ? 1 : 0;
}
}  // namespace

int RunImageCommand(const QStringList& args) {
  if (args.size() < 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const QString verb = args[0];
  // Comes before the file test, since the second word of thumbs is the output folder.
  if (verb == QLatin1String("thumbs")) {
    try {
      return Thumbs(args.mid(1));
    } catch (const EKorvexError& e) {
      Err(e.Message());
      return 1;
    }
  }
  const QString file = args[1];
  if (!IsExistingFile(file)) {
    Err(QStringLiteral("no such file: ") + file);
    return 1;
  }
  try {
    if (verb == QLatin1String("info")) {
      int code = gfUnknown;
      code = DetectGraphFormat(file);
      int w = -1, h = -1;
      GetImageResolution(file, w, h);
      const QImage image = LoadGraph(file);
      Out(QStringLiteral("Format: %1 %2").arg(code).arg(GraphFormatName(code)));
      Out(QStringLiteral("Header resolution: %1x%2").arg(w).arg(h));
      Out(image.isNull() ? QStringLiteral("Decoded: no") : QStringLiteral("Decoded: %1x%2").arg(image.width()).arg(image.height()));
      Out(QStringLiteral("Frames: %1").arg(image.isNull() ? 0 : FrameCountOf(file)));
      // A picture that cannot be decoded still gets its four lines, with 0 frames.
      return image.isNull() ? 1 : 0;
    }
    if (verb == QLatin1String("thumb")) {
      int width = 0;
      QString out;
      // Options are read in pairs. A last --width without its number is not read, so the width
      // stays 0 and is refused below.
      for (int i = 2; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--width")) width = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--out")) out = args[i + 1];
      }
      if (width <= 0 || width > 8192 || out.isEmpty()) {
        std::fputs(kUsage, stderr);
        return 2;
      }
      int w = 0, h = 0, frames = 0;
      // w and h receive the size of the source picture, not of the thumbnail.
      const QImage thumb = LoadThumbnail(file, width, w, h, frames);
      if (thumb.isNull()) {
        Err(QStringLiteral("cannot make a thumbnail of ") + file);
        return 1;
      }
      if (!SaveBitmapAsJpeg(thumb, out, 85)) {
        Err(QStringLiteral("cannot write ") + out);
        return 1;
      }
      Out(QStringLiteral("%1x%2 thumbnail of a %3x%4 picture written to %5")
              .arg(thumb.width()).arg(thumb.height()).arg(w).arg(h).arg(out));
      return 0;
    }
  } catch (const EKorvexError& e) {
    Err(e.Message());
    return 1;
  }
  Err(QStringLiteral("unknown image command \"") + verb + QStringLiteral("\""));
  std::fputs(kUsage, stderr);
  return 2;
}
