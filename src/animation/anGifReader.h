#pragma once
// Animated GIFs decoded as they play, one frame at a time, and composed as browsers compose
// them: each frame's disposal (2 clears its rectangle to transparent, 3 puts back what was
// under it), transparency, frames offset from or hanging over the logical screen (clipped).
// Nothing is sized from the header alone before it is checked; the whole file is never
// decoded at once.

#include <QImage>
#include <QString>
#include <memory>

struct TGifFrame {
  QImage Image;     // the whole logical screen, ARGB32 (transparent where nothing is drawn)
  int DelayMs = 100;
};

// The frame's delay as asked for in hundredths of a second: 0 and 1 (which browsers speed
// up to ten per second) show for 100 ms, anything else as asked.
int GifDelayMs(int centiseconds);

// The largest logical screen we compose (8192 × 8192 pixels).
constexpr qint64 kMaxGifPixels = qint64(8192) * 8192;

class TGifReader {
public:
  TGifReader();
  ~TGifReader();
  TGifReader(const TGifReader&) = delete;
  TGifReader& operator=(const TGifReader&) = delete;

  // False with the reason when the file is no GIF we can play.
  bool Open(const QString& file, QString* why = nullptr);
  void Close();
  // The logical screen; an empty one takes the first image's extent.
  QSize Size() const { return FSize; }
  // The next frame; false at the end of the file (Rewind starts again) or on a broken frame,
  // with the reason in *why (empty at a clean end).
  bool NextFrame(TGifFrame* frame, QString* why = nullptr);
  // Past the next frame, as NextFrame would go, but without decoding what no later frame
  // sees (a frame that is put back or cleared afterwards, one off the screen).
  bool SkipFrame(QString* why = nullptr);
  bool Rewind(QString* why = nullptr);
  int FramesRead() const { return FFrames; }

private:
  bool ReadFrame(TGifFrame* frame, QString* why);
  struct TState;
  std::unique_ptr<TState> F;
  QString FFile;
  QSize FSize;
  int FFrames = 0;
};

// The images in the file, counted without decoding them, up to `limit`; -1 when it is no GIF.
int CountGifImages(const QString& file, int limit = 1 << 30);

// The frame in the middle of the animation, for thumbnails; null when the file cannot play.
QImage ExtractMiddleFrame(const QString& file);
