#pragma once
// Animated GIFs in the drawing window: decoded as they play, each frame shown for its own
// delay (or the user's), centred and, when asked, enlarged. A file that fits in the cache's
// budget is decoded once and then replayed from memory.

#include "animation/anFrameServer.h"
#include "animation/anGifReader.h"

#include <QTimer>
#include <vector>

// Where the frame goes in the window, and how large.
struct TGifPlacement {
  int DrawPosX = 0, DrawPosY = 0;
  int LargeWidth = 0, LargeHeight = 0;  // the frame's size when it is drawn stretched
  bool Stretched = false;
};
TGifPlacement ComputeCenterAndZoom(QSize client, QSize frame, TMagnificationType type, int magnifValue);

// Composed frames kept for replaying, at most this many bytes.
constexpr qint64 kGifCacheBytes = qint64(64) << 20;

class TFrameServerGif : public TFrameServer {
public:
  explicit TFrameServerGif(TDrawingForm* drawingForm);
  ~TFrameServerGif() override;

  int MagnifValue = 20;
  TMagnificationType MagnifType = mgNone;
  int AutoFrameDelay = 100;
  int UserFrameDelay() const { return FUserFrameDelay; }
  void SetUserFrameDelay(int ms);
  TFrameDelayType FrameDelayType() const { return FFrameDelayType; }
  void SetFrameDelayType(TFrameDelayType type);

  bool Open(const QString& file, QString* why) override;
  void Close() override;
  bool Start(bool blankDesktop, QString* why) override;
  void Stop() override;
  void Pause() override;
  void Resume() override;
  void DrawNextFrame() override;
  void ComputeCenterAndZoom();
  TGifPlacement Placement() const { return FPlacement; }
  qint64 CachedBytes() const { return FCacheBytes; }
  bool Cached() const { return FCacheComplete; }
  quint32 CurrentFrame() const { return FCurFrame; }

private:
  // The next frame and how long it shows; false (and the reason) when the file broke.
  bool GetNextFrame(TGifFrame* frame, QString* why);
  void OnGifTimer();
  bool DrawFrame();

  TGifReader FReader;
  QTimer FTimer;
  int FUserFrameDelay = 100;
  TFrameDelayType FFrameDelayType = fdAuto;
  TGifPlacement FPlacement{-77, -77, 0, 0, false};
  quint32 FCurFrame = 0;
  std::vector<TGifFrame> FCache;
  qint64 FCacheBytes = 0;
  bool FCacheComplete = false;
  bool FCacheGivenUp = false;
  QString FLastError;
};
