/*
 * Turns a file into a running animation by choosing a GIF or a video frame server, and forwards
 * play, pause and step calls to it. OpenFile must succeed before Start can; Start then runs the
 * server, and Close stops and frees it. Status changes go through SetStatus, which signals
 * listeners. A failure leaves its text in FError, which outlives Stop and is cleared by the next
 * OpenFile.
 */
#include "animation/anVideoAnimator.h"

#include "animation/anFrameServerFF.h"
#include "animation/anFrameServerGif.h"
#include "common/ccErrors.h"
#include "common/ccFileKinds.h"

#include <QFileInfo>

TVideoAnimator::TVideoAnimator(QObject* parent) : QObject(parent) {}

TVideoAnimator::~TVideoAnimator() { Close(); }

void TVideoAnimator::SetStatus(TAnimationStatus status) {
  // Stop may run repeatedly, as when Close follows it; the repeat emits nothing. The field is set
  // before the signal, so a slot reading Status() sees the new state.
  if (status == FStatus) return;
  FStatus = status;
  emit StatusChanged(status);
}

bool TVideoAnimator::OpenFile(const QString& file, TDrawingForm* drawingForm, QString* why) {
  Close();
  FError.clear();
  auto fail = [&](const QString& text) {
    FError = text;
    if (why) *why = text;
    FFrameDecoder.reset();
    FrameCount = 0;
    // Nothing plays: nothing of the window may hide the wallpaper.
    if (FDrawingForm) FDrawingForm->Hide();
    return false;
  };
  // Kept before the checks below, so that fail can hide this window even when the file is missing.
  FDrawingForm = drawingForm;
  if (!QFileInfo(file).isFile()) return fail(QStringLiteral("The file does not exist: ") + file);
  FileName = file;
  const bool gif = IsGif(file), video = IsVideo(file);
  if (!gif && !video) return fail(QStringLiteral("Invalid input type. Input is not AVI/GIF!"));
  KX_ASSERT(drawingForm, QStringLiteral("TVideoAnimator-DrawingForm is NIL!"));
  if (!drawingForm->Exists()) return fail(QStringLiteral("Animated wallpapers are not available on this desktop."));
  FFrameDecoder.reset();
  if (gif) {
    InputType = itGIF;
    auto server = std::make_unique<TFrameServerGif>(drawingForm);
    // Copied once: changing the animator's fields later does not by itself reach a server already
    // made.
    server->MagnifValue = MagnifValue;
    server->MagnifType = MagnifType;
    server->SetFrameDelayType(FrameDelayType);
    server->SetUserFrameDelay(UserFrameDelay);
    FFrameDecoder = std::move(server);
  } else {
    InputType = itAVI;
    auto server = std::make_unique<TFrameServerFF>(drawingForm);
    server->LibraryPath = LibraryPath.isEmpty() ? FrameDecoderFolder() : LibraryPath;
    FFrameDecoder = std::move(server);
  }
  // A server that stops on an error stops the animation.
  FFrameDecoder->OnFailed = [this](const QString& text) {
    FError = text;
    Stop();
  };
  QString error;
  const bool opened = FFrameDecoder->Open(file, &error);
  FrameCount = FFrameDecoder->FrameCount;
  FrameHeight = FFrameDecoder->FrameHeight;
  FrameWidth = FFrameDecoder->FrameWidth;
  if (!opened) return fail(error);
  // A server that learns its real count only in Start must still report a nonzero one here.
  if (FrameCount == 0) return fail(QStringLiteral("Animation contains no frames!"));
  drawingForm->Show();
  return true;
}

void TVideoAnimator::Close() {
  Stop();
  FFrameDecoder.reset();
}

bool TVideoAnimator::Start(QString* why) {
  if (!FFrameDecoder) {
    FError = QStringLiteral("Cannot start animation. FrameDecoder is NIL!");
    if (why) *why = FError;
    return false;
  }
  if (FStatus != asStopped) Stop();
  // Set before the server starts, so a failure reported during its Start ends in asStopped and is
  // not overwritten. Listeners then see asRunning followed by asStopped.
  SetStatus(asRunning);
  QString error;
  if (!FFrameDecoder->Start(BlankDesktop, &error)) {
    FError = error;
    if (why) *why = error;
    Stop();
    return false;
  }
  // A video tells its size once it has opened.
  FrameCount = FFrameDecoder->FrameCount;
  FrameHeight = FFrameDecoder->FrameHeight;
  FrameWidth = FFrameDecoder->FrameWidth;
  return true;
}

void TVideoAnimator::Stop() {
  SetStatus(asStopped);
  if (FFrameDecoder) FFrameDecoder->Stop();
}

void TVideoAnimator::SetPaused(bool paused) {
  if (FStatus == asStopped) return;
  KX_ASSERT(FFrameDecoder, QStringLiteral("Invalid FrameDecoder1"));
  if (paused) {
    FFrameDecoder->Pause();
    SetStatus(asPaused);
  } else {
    FFrameDecoder->Resume();
    SetStatus(asRunning);
  }
}

void TVideoAnimator::Resume() {
  if (FStatus == asStopped) {
    // No reason is passed back here; a failed start shows in LastError and the status.
    Start();
    return;
  }
  KX_ASSERT(FFrameDecoder, QStringLiteral("Invalid FrameDecoder2"));
  FFrameDecoder->Resume();
  SetStatus(asRunning);
}

void TVideoAnimator::TogglePause() {
  // When stopped, neither branch applies, so unlike Resume this never starts playing.
  if (FStatus == asPaused) Resume();
  else if (FStatus == asRunning) SetPaused(true);
}

void TVideoAnimator::DrawNextFrame() {
  if (FFrameDecoder) FFrameDecoder->DrawNextFrame();
}
