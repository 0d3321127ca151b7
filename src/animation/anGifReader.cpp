#include "animation/anGifReader.h"

#include "common/ccPictureBounds.h"

#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <gif_lib.h>
#include <vector>

struct TGifReader::TState {
  GifFileType* Gif = nullptr;
  QImage Canvas;
  QImage Saved;       // for disposal 3: what the last frame covers of the canvas, before it
  QRect LastRect;     // the last frame's rectangle on the screen, clipped to it
  int LastDisposal = 0;
  // The graphics control of the next image.
  int Disposal = 0, DelayCs = 0, Transparent = -1;
  ~TState() {
    if (Gif) DGifCloseFile(Gif, nullptr);
  }
};

namespace {
// giflib looks at "GIF" alone; the version must be one of the two there are.
bool HasKnownGifVersion(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QByteArray head = f.read(6);
  return head == "GIF87a" || head == "GIF89a";
}

QString GifError(int code) {
  const char* text = GifErrorString(code);
  return text ? QString::fromLatin1(text) : QStringLiteral("GIF error %1").arg(code);
}

// The rows of an interlaced image in the order they arrive.
std::vector<int> RowOrder(int height, bool interlaced) {
  std::vector<int> rows;
  rows.reserve(size_t(height));
  if (!interlaced) {
    for (int y = 0; y < height; ++y) rows.push_back(y);
    return rows;
  }
  for (const auto& [start, step] : {std::pair{0, 8}, std::pair{4, 8}, std::pair{2, 4}, std::pair{1, 2}})
    for (int y = start; y < height; y += step) rows.push_back(y);
  return rows;
}
}  // namespace

int GifDelayMs(int centiseconds) { return centiseconds <= 1 ? 100 : qMin(centiseconds, 65535) * 10; }

TGifReader::TGifReader() = default;
TGifReader::~TGifReader() = default;

void TGifReader::Close() {
  F.reset();
  FFrames = 0;
}

bool TGifReader::Open(const QString& file, QString* why) {
  Close();
  FFile = file;
  auto fail = [why](const QString& text) {
    if (why) *why = text;
    return false;
  };
  int error = 0;
  if (!HasKnownGifVersion(file)) return fail(QStringLiteral("Not a GIF we can play: ") + GifError(D_GIF_ERR_NOT_GIF_FILE));
  GifFileType* gif = DGifOpenFileName(QFile::encodeName(file).constData(), &error);
  if (!gif) return fail(QStringLiteral("Not a GIF we can play: ") + GifError(error));
  F = std::make_unique<TState>();
  F->Gif = gif;
  QSize size(gif->SWidth, gif->SHeight);
  if (size.isEmpty()) {
    // No logical screen: the first image's extent, read ahead and then started again.
    GifRecordType type;
    while (DGifGetRecordType(gif, &type) == GIF_OK && type != TERMINATE_RECORD_TYPE) {
      if (type == IMAGE_DESC_RECORD_TYPE) {
        if (DGifGetImageDesc(gif) == GIF_OK)
          size = QSize(gif->Image.Left + gif->Image.Width, gif->Image.Top + gif->Image.Height);
        break;
      }
      if (type == EXTENSION_RECORD_TYPE) {
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif, &code, &block) != GIF_OK) break;
        while (block && DGifGetExtensionNext(gif, &block) == GIF_OK) {}
      }
    }
    DGifCloseFile(gif, nullptr);
    F->Gif = DGifOpenFileName(QFile::encodeName(file).constData(), &error);
    if (!F->Gif) return fail(QStringLiteral("Not a GIF we can play: ") + GifError(error));
  }
  if (size.isEmpty()) return fail(QStringLiteral("The GIF holds no picture."));
  if (qint64(size.width()) * size.height() > kMaxGifPixels)
    return fail(QStringLiteral("The GIF is larger than 8192 x 8192 pixels."));
  // The same bound as every picture: a screen far larger than the file's data could ever
  // paint is a bomb, not a picture (a 62-byte file claiming 8192 x 8192).
  if (!PlausiblePictureSize(size, QFileInfo(file).size()))
    return fail(QStringLiteral("The GIF's screen is larger than its data can paint."));
  FSize = size;
  F->Canvas = QImage(size, QImage::Format_ARGB32);
  if (F->Canvas.isNull()) return fail(QStringLiteral("Not enough memory for the GIF."));
  F->Canvas.fill(Qt::transparent);
  return true;
}

bool TGifReader::Rewind(QString* why) {
  const QString file = FFile;
  return Open(file, why);
}

namespace {
// Rows of `from` copied into `to` at `at` (same format, `from` inside `to` there).
void PutRows(QImage& to, const QImage& from, QPoint at) {
  const size_t bytes = size_t(from.width()) * 4;
  for (int y = 0; y < from.height(); ++y)
    std::memcpy(to.scanLine(at.y() + y) + size_t(at.x()) * 4, from.constScanLine(y), bytes);
}
}  // namespace

bool TGifReader::NextFrame(TGifFrame* frame, QString* why) { return ReadFrame(frame, why); }

bool TGifReader::SkipFrame(QString* why) { return ReadFrame(nullptr, why); }

bool TGifReader::ReadFrame(TGifFrame* frame, QString* why) {
  if (why) why->clear();
  if (!F || !F->Gif) return false;
  auto fail = [why](const QString& text) {
    if (why) *why = text;
    return false;
  };
  GifFileType* gif = F->Gif;
  GifRecordType type;
  while (true) {
    if (DGifGetRecordType(gif, &type) != GIF_OK) return FFrames > 0 ? fail(QStringLiteral("The GIF ends early.")) : fail(GifError(gif->Error));
    if (type == TERMINATE_RECORD_TYPE) return false;
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif, &code, &block) != GIF_OK) return fail(QStringLiteral("The GIF ends early."));
      GraphicsControlBlock gcb{};
      if (code == GRAPHICS_EXT_FUNC_CODE && block && DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK) {
        F->Disposal = gcb.DisposalMode;
        F->DelayCs = gcb.DelayTime;
        F->Transparent = gcb.TransparentColor;
      }
      // Every extension's sub-blocks are skipped, known or not.
      while (block) {
        if (DGifGetExtensionNext(gif, &block) != GIF_OK) return fail(QStringLiteral("The GIF ends early."));
      }
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) continue;
    if (DGifGetImageDesc(gif) != GIF_OK) return fail(QStringLiteral("The GIF ends early."));
    break;
  }
  const GifImageDesc& d = gif->Image;
  const ColorMapObject* colours = d.ColorMap ? d.ColorMap : gif->SColorMap;
  if (d.Width <= 0 || d.Height <= 0 || qint64(d.Width) * d.Height > kMaxGifPixels) return fail(QStringLiteral("A frame of the GIF is too large."));

  // What the previous frame leaves behind.
  QImage& canvas = F->Canvas;
  if (F->LastDisposal == DISPOSE_BACKGROUND) {
    const QRect r = F->LastRect;
    for (int y = r.top(); y <= r.bottom(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(canvas.scanLine(y));
      std::fill(line + r.left(), line + r.right() + 1, QRgb(0));
    }
  } else if (F->LastDisposal == DISPOSE_PREVIOUS && !F->Saved.isNull()) {
    PutRows(canvas, F->Saved, F->LastRect.topLeft());
  }
  F->Saved = QImage();
  const QRect rect = QRect(d.Left, d.Top, d.Width, d.Height).intersected(canvas.rect());
  const int disposal = F->Disposal;
  const int delay = GifDelayMs(F->DelayCs);
  const int transparent = F->Transparent;
  F->Disposal = 0;
  F->DelayCs = 0;
  F->Transparent = -1;
  F->LastRect = rect;
  F->LastDisposal = disposal;

  // Skipped, a frame whose pixels nothing after it sees is not decoded: one that puts back
  // what was under it, one cleared afterwards, one wholly off the screen.
  if (!frame && (disposal == DISPOSE_PREVIOUS || disposal == DISPOSE_BACKGROUND || rect.isEmpty())) {
    if (disposal == DISPOSE_PREVIOUS) F->LastDisposal = 0;  // the canvas is as it was
    int codeSize = 0;
    GifByteType* block = nullptr;
    if (DGifGetCode(gif, &codeSize, &block) != GIF_OK) return fail(QStringLiteral("The GIF ends early."));
    while (block) {
      if (DGifGetCodeNext(gif, &block) != GIF_OK) return fail(QStringLiteral("The GIF ends early."));
    }
    ++FFrames;
    return true;
  }
  // Only what the frame covers is kept for putting back.
  if (disposal == DISPOSE_PREVIOUS && !rect.isEmpty()) F->Saved = canvas.copy(rect);

  // The image row by row; only what falls on the screen is drawn.
  std::vector<GifPixelType> row(size_t(d.Width));
  bool ok = true;
  for (const int y : RowOrder(d.Height, d.Interlace)) {
    if (DGifGetLine(gif, row.data(), d.Width) != GIF_OK) {
      ok = false;
      break;
    }
    const int cy = d.Top + y;
    if (cy < rect.top() || cy > rect.bottom()) continue;
    auto* line = reinterpret_cast<QRgb*>(canvas.scanLine(cy));
    for (int cx = rect.left(); cx <= rect.right(); ++cx) {
      const int index = row[size_t(cx - d.Left)];
      if (index == transparent) continue;
      if (!colours || index >= colours->ColorCount) continue;
      const GifColorType c = colours->Colors[index];
      line[cx] = qRgb(c.Red, c.Green, c.Blue);
    }
  }
  if (!ok) return fail(QStringLiteral("The GIF ends early."));
  ++FFrames;
  if (!frame) return true;
  // Shared with the canvas: copied only if the caller keeps it while the next frame is drawn.
  frame->Image = canvas;
  frame->DelayMs = delay;
  return true;
}

int CountGifImages(const QString& file, int limit) {
  if (!HasKnownGifVersion(file)) return -1;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(QFile::encodeName(file).constData(), &error);
  if (!gif) return -1;
  int count = 0;
  GifRecordType type;
  while (count < limit && DGifGetRecordType(gif, &type) == GIF_OK && type != TERMINATE_RECORD_TYPE) {
    GifByteType* block = nullptr;
    if (type == IMAGE_DESC_RECORD_TYPE) {
      int codeSize = 0;
      if (DGifGetImageDesc(gif) != GIF_OK || DGifGetCode(gif, &codeSize, &block) != GIF_OK) break;
      while (block && DGifGetCodeNext(gif, &block) == GIF_OK) {}
      if (block) break;
      ++count;
    } else if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      if (DGifGetExtension(gif, &code, &block) != GIF_OK) break;
      while (block && DGifGetExtensionNext(gif, &block) == GIF_OK) {}
      if (block) break;
    }
  }
  DGifCloseFile(gif, nullptr);
  return count;
}

QImage ExtractMiddleFrame(const QString& file) {
  const int count = CountGifImages(file);
  TGifReader reader;
  if (count <= 0 || !reader.Open(file)) return QImage();
  // The frames before it are composed only as far as the middle one can see them.
  for (int i = 0; i < count / 2; ++i)
    if (!reader.SkipFrame()) return QImage();
  TGifFrame frame;
  if (!reader.NextFrame(&frame)) return QImage();
  reader.Close();  // the frame's pixels are its own now, without a copy
  return frame.Image;
}
