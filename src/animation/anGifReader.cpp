#include "animation/anGifReader.h"

#include <QFile>
#include <gif_lib.h>
#include <vector>

struct TGifReader::TState {
  GifFileType* Gif = nullptr;
  QImage Canvas;
  QImage Saved;       // for disposal 3: the canvas before the last frame
  QRect LastRect;     // the last frame's rectangle on the screen
  int LastDisposal = 0;
  // The graphics control of the next image.
  int Disposal = 0, DelayCs = 0, Transparent = -1;
  ~TState() {
    if (Gif) DGifCloseFile(Gif, nullptr);
  }
};

namespace {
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

bool TGifReader::NextFrame(TGifFrame* frame, QString* why) {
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
    const QRect r = F->LastRect.intersected(canvas.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(canvas.scanLine(y));
      std::fill(line + r.left(), line + r.right() + 1, QRgb(0));
    }
  } else if (F->LastDisposal == DISPOSE_PREVIOUS && !F->Saved.isNull()) {
    canvas = F->Saved;
  }
  const QRect rect(d.Left, d.Top, d.Width, d.Height);
  F->Saved = F->Disposal == DISPOSE_PREVIOUS ? canvas.copy() : QImage();

  // The image row by row; only what falls on the screen is drawn.
  std::vector<GifPixelType> row(size_t(d.Width));
  bool ok = true;
  for (const int y : RowOrder(d.Height, d.Interlace)) {
    if (DGifGetLine(gif, row.data(), d.Width) != GIF_OK) {
      ok = false;
      break;
    }
    const int cy = d.Top + y;
    if (cy < 0 || cy >= canvas.height()) continue;
    auto* line = reinterpret_cast<QRgb*>(canvas.scanLine(cy));
    for (int x = 0; x < d.Width; ++x) {
      const int cx = d.Left + x;
      if (cx < 0 || cx >= canvas.width()) continue;
      const int index = row[size_t(x)];
      if (index == F->Transparent) continue;
      if (!colours || index >= colours->ColorCount) continue;
      const GifColorType c = colours->Colors[index];
      line[cx] = qRgb(c.Red, c.Green, c.Blue);
    }
  }
  F->LastDisposal = F->Disposal;
  F->LastRect = rect;
  const int delay = GifDelayMs(F->DelayCs);
  F->Disposal = 0;
  F->DelayCs = 0;
  F->Transparent = -1;
  if (!ok) return fail(QStringLiteral("The GIF ends early."));
  ++FFrames;
  // Shared with the canvas: copied only if the caller keeps it while the next frame is drawn.
  frame->Image = canvas;
  frame->DelayMs = delay;
  return true;
}

int CountGifImages(const QString& file, int limit) {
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
  TGifFrame frame;
  for (int i = 0; i <= count / 2; ++i) {
    // Let go of the last frame first, or the canvas is copied to keep it.
    frame = TGifFrame();
    if (!reader.NextFrame(&frame)) return QImage();
  }
  return frame.Image;
}
