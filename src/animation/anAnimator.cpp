/*
 * Drives one GIF reader from a single-shot timer. Start opens the file and shows the first frame
 * at once, and each timeout shows the next and rearms the timer with the delay that frame set.
 * Frames are read only in Advance, which loops at the end of the file and goes through Stop on
 * failure, so the timer must not be started after it returns false.
 */
#include "animation/anAnimator.h"

TAnimator::TAnimator(QObject* parent) : QObject(parent) {
  FTimer.setSingleShot(true);
  FTimer.setTimerType(Qt::PreciseTimer);
  connect(&FTimer, &QTimer::timeout, this, [this] {
    if (FState == asRunning && Advance()) FTimer.start(FDelay);
  });
}

void TAnimator::SetState(TAnimState state) {
  if (state == FState) return;
  FState = state;
  emit StateChanged(state);
}

bool TAnimator::Start(const QString& file, QString* why) {
  Stop();
  FError.clear();
  if (!FReader.Open(file, &FError)) {
    if (why) *why = FError;
    return false;
  }
  FShown = 0;
  SetState(asRunning);
  if (!Advance()) {
    if (why) *why = FError;
    return false;
  }
  FTimer.start(FDelay);
  return true;
}

bool TAnimator::Advance() {
  TGifFrame frame;
  QString why;
  if (!FReader.NextFrame(&frame, &why)) {
    // The end of the file starts it again; a broken frame ends the play.
    if (!why.isEmpty() || FReader.FramesRead() == 0 || !FReader.Rewind(&why) || !FReader.NextFrame(&frame, &why)) {
      // An empty reason here means the file ended cleanly without giving a frame, so one is
      // supplied. Stop leaves FError alone, and Start can still hand it out.
      FError = why.isEmpty() ? QStringLiteral("The animation has no frames.") : why;
      Stop();
      return false;
    }
  }
  FDelay = FixedDelayMs > 0 ? FixedDelayMs : frame.DelayMs;
  ++FShown;
  if (ShowFrame) ShowFrame(frame.Image);
  return true;
}

void TAnimator::Pause() {
  if (FState != asRunning) return;
  FTimer.stop();
  SetState(asPaused);
}

void TAnimator::Resume() {
  if (FState != asPaused) return;
  SetState(asRunning);
  FTimer.start(FDelay);
}

void TAnimator::Step() {
  if (FState == asPaused) Advance();
}

void TAnimator::Stop() {
  FTimer.stop();
  FReader.Close();
  SetState(asStopped);
}
