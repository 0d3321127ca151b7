/*
 * Plays an animated GIF into the drawing window from a single-shot timer. Open counts the images
 * and prepares the reader, Start works out the placement and draws the first frame, and each
 * timeout draws one more and rearms the timer. GetNextFrame takes frames from the reader on the
 * first pass while filling the cache, then from the cache alone once the whole file is in it; a
 * file over the byte budget is decoded again on each pass. Reader, cache and FCurFrame must stay
 * in step, so Stop rewinds and drops a half-filled cache.
 */
#include "animation/anFrameServerGif.h"

#include "common/ccLog.h"

#include <QPainter>
#include <cmath>

TGifPlacement ComputeCenterAndZoom(QSize client, QSize frame, TMagnificationType type, int magnifValue) {
  TGifPlacement p;
  const int cw = client.width(), ch = client.height(), fw = frame.width(), fh = frame.height();
  if (fw <= 0 || fh <= 0) return p;
  // A frame larger than the window gets a negative position here, which crops it evenly on both
  // sides.
  if (frame == client || type == mgNone) {
    p.DrawPosX = (cw - fw) / 2;
    p.DrawPosY = (ch - fh) / 2;
    p.LargeWidth = fw;
    p.LargeHeight = fh;
    return p;
  }
  if (type == mgPercent) {
    // 20 means 120 %; halves go to the even neighbour.
    p.LargeWidth = fw + int(std::nearbyint(double(fw) * magnifValue / 100));
    p.LargeHeight = fh + int(std::nearbyint(double(fh) * magnifValue / 100));
  } else if (qint64(fw) * ch == qint64(fh) * cw) {
    p.LargeWidth = cw;
    p.LargeHeight = ch;
  } else if (qint64(cw) * fh <= qint64(fw) * ch) {
    // Width is the tighter side. A 400 × 200 frame in 1920 × 1080 compares 384000 with 432000 and
    // becomes 1920 × 960, placed at 0, 60.
    p.LargeWidth = cw;
    p.LargeHeight = int(qint64(cw) * fh / fw);
  } else {
    // Height is the tighter side. A 400 × 300 frame in 1920 × 1080 compares 576000 with 432000 and
    // becomes 1440 × 1080, placed at 240, 0.
    p.LargeWidth = int(qint64(ch) * fw / fh);
    p.LargeHeight = ch;
  }
  // Integer division can give 0: a 3000 × 1 frame in a window 1920 wide would get height 1920 /
  // 3000 = 0, and is raised to 1.
  p.LargeWidth = qMax(1, p.LargeWidth);
  p.LargeHeight = qMax(1, p.LargeHeight);
  p.Stretched = true;
  p.DrawPosX = (cw - p.LargeWidth) / 2;
  p.DrawPosY = (ch - p.LargeHeight) / 2;
  return p;
}

TFrameServerGif::TFrameServerGif(TDrawingForm* drawingForm) : TFrameServer(drawingForm) {
  FTimer.setSingleShot(true);
  FTimer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&FTimer, &QTimer::timeout, [this] { OnGifTimer(); });
}

TFrameServerGif::~TFrameServerGif() { Close(); }

// The sign is dropped before the limits apply: -50 becomes 50, and 0 becomes 1.
void TFrameServerGif::SetUserFrameDelay(int ms) { FUserFrameDelay = qBound(1, std::abs(ms), 600000); }

void TFrameServerGif::SetFrameDelayType(TFrameDelayType type) { FFrameDelayType = type; }

bool TFrameServerGif::Open(const QString& file, QString* why) {
  Close();
  FrameCount = 0;
  FCurFrame = 0;
  FileName = file;
  QString error;
  // A negative count means the file could not be read as a GIF. The reader is then not tried,
  // error stays empty, and the message falls back to its fixed text.
  const int images = CountGifImages(file);
  if (images < 0 || !FReader.Open(file, &error)) {
    const QString text = QStringLiteral("Cannot load GIF: ") + file + QStringLiteral("\r\n") + (error.isEmpty() ? QStringLiteral("not a GIF") : error);
    LogIfReady(lvErrors, text);
    if (why) *why = text;
    Close();
    return false;
  }
  if (images <= 1) {
    const QString text = QStringLiteral("This is not an animated GIF: ") + file;
    LogIfReady(lvErrors, text);
    if (why) *why = text;
    Close();
    return false;
  }
  // These three values decide the cache below. At 4 bytes a pixel, eight frames of 1920 × 1080
  // take 66355200 bytes and fit the budget of 67108864; nine do not.
  FrameCount = quint32(images);
  FrameWidth = FReader.Size().width();
  FrameHeight = FReader.Size().height();
  // Known at once when the frames cannot all be kept: then none is.
  FCacheGivenUp = qint64(images) * FrameWidth * FrameHeight * 4 > kGifCacheBytes;
  return true;
}

void TFrameServerGif::Close() {
  FTimer.stop();
  FCurFrame = 0;
  FReader.Close();
  FCache.clear();
  FCacheBytes = 0;
  FCacheComplete = false;
  FCacheGivenUp = false;
}

bool TFrameServerGif::Start(bool blankDesktop, QString* why) {
  const bool result = TFrameServer::Start(blankDesktop, why);
  ComputeCenterAndZoom();
  // The first frame now (running means showing); each one then asks for the next.
  OnGifTimer();
  // OnGifTimer rearms the timer after a drawn frame and also while the window is covered, so an
  // idle timer means that DrawFrame failed and left its reason in FLastError.
  if (!FTimer.isActive()) {
    if (why) *why = FLastError;
    return false;
  }
  return result;
}

void TFrameServerGif::Stop() {
  FTimer.stop();
  // A complete cache survives Stop, and index 0 replays it from its first frame.
  FCurFrame = 0;
  if (!FCacheComplete && FReader.FramesRead() > 0) {
    // Played from the start next time: what was read so far no longer follows on.
    FReader.Rewind();
    FCache.clear();
    FCacheBytes = 0;
  }
}

void TFrameServerGif::Pause() { FTimer.stop(); }

// The next frame comes as soon as the event loop runs, whatever was left of the paused frame's
// delay.
void TFrameServerGif::Resume() { FTimer.start(0); }

void TFrameServerGif::ComputeCenterAndZoom() {
  if (FrameCount == 0 || !FDrawingForm) return;
  FPlacement = ::ComputeCenterAndZoom(FDrawingForm->ClientSize(), QSize(FrameWidth, FrameHeight), MagnifType, MagnifValue);
}

bool TFrameServerGif::GetNextFrame(TGifFrame* frame, QString* why) {
  if (FCacheComplete) {
    *frame = FCache[FCurFrame % FCache.size()];
    FCurFrame = (FCurFrame + 1) % quint32(FCache.size());
    return true;
  }
  if (!FReader.NextFrame(frame, why)) {
    // An empty reason is the plain end of the file; any text means that it broke.
    if (why && !why->isEmpty()) return false;
    // The end: the whole file is in the cache, or it is read again.
    if (!FCacheGivenUp && !FCache.empty()) {
      FCacheComplete = true;
      FReader.Close();
      FCurFrame = 0;
      // This recurses only once, since FCacheComplete now sends the call to the cache.
      return GetNextFrame(frame, why);
    }
    if (!FReader.Rewind(why) || !FReader.NextFrame(frame, why)) {
      if (why && why->isEmpty()) *why = QStringLiteral("The animation has no frames.");
      return false;
    }
    FCurFrame = 0;
  }
  // The index names the frame to come and wraps after the last: with three images it goes 1, 2, 0.
  FCurFrame = FCurFrame + 1 >= FrameCount ? 0 : FCurFrame + 1;
  if (!FCacheGivenUp) {
    FCacheBytes += frame->Image.sizeInBytes();
    if (FCacheBytes > kGifCacheBytes) {
      // Too large to keep: decoded as played from now on.
      FCacheGivenUp = true;
      FCache.clear();
      FCache.shrink_to_fit();
      FCacheBytes = 0;
    } else {
      FCache.push_back(*frame);
    }
  }
  return true;
}

void TFrameServerGif::DrawNextFrame() { DrawFrame(); }

bool TFrameServerGif::DrawFrame() {
  if (!FDrawingForm || !FDrawingForm->Exists()) {
    FLastError = QStringLiteral("The animation window is not open.");
    return false;
  }
  TGifFrame frame;
  QString why;
  if (!GetNextFrame(&frame, &why)) {
    FTimer.stop();
    FLastError = why;
    LogIfReady(lvErrors, QStringLiteral("Cannot play GIF: ") + FileName + QStringLiteral("\r\n") + why);
    if (OnFailed) OnFailed(why);
    return false;
  }
  const int delay = FFrameDelayType == fdUser ? FUserFrameDelay : frame.DelayMs;
  AutoFrameDelay = frame.DelayMs;
  // This replaces the 0 left by Resume or the 250 of a covered window. On a stopped timer it sets
  // the interval without starting it, so a single step while paused does not set the play going
  // again.
  FTimer.setInterval(delay);
  TDesktopLayerWindow& window = FDrawingForm->Window();
  // The image wraps the window's own pixels, so painting goes straight into its buffer. The
  // painter is ended before Present, when all drawing is done.
  QImage target(window.Pixels(), window.Rect().width(), window.Rect().height(), window.Stride(), QImage::Format_RGB32);
  QPainter p(&target);
  // Transparent parts show the window's colour.
  const QRect rect(FPlacement.DrawPosX, FPlacement.DrawPosY, FPlacement.Stretched ? FPlacement.LargeWidth : frame.Image.width(),
                   FPlacement.Stretched ? FPlacement.LargeHeight : frame.Image.height());
  p.fillRect(rect, QColor(FDrawingForm->Color));
  if (FPlacement.Stretched) {
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(rect, frame.Image);
  } else {
    p.drawImage(rect.topLeft(), frame.Image);
  }
  p.end();
  window.Present();
  return true;
}

void TFrameServerGif::OnGifTimer() {
  // Wholly covered: nothing is decoded or drawn, and the play goes on when it shows again.
  if (FDrawingForm && !FDrawingForm->Visible()) {
    FTimer.start(250);
    return;
  }
  if (DrawFrame()) FTimer.start();
}
