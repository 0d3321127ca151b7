#pragma once
// The animator: picks the frame server for a file, passes on the user's animation settings
// and keeps the play state, with one signal per real change of it. Main thread only.

#include "animation/anFrameServer.h"

#include <QObject>
#include <memory>

enum TAnimationStatus { asStopped, asPaused, asRunning };

class TVideoAnimator : public QObject {
  Q_OBJECT
public:
  explicit TVideoAnimator(QObject* parent = nullptr);
  ~TVideoAnimator() override;

  QString FileName;
  int MagnifValue = 20;
  TMagnificationType MagnifType = mgPercent;
  TFrameDelayType FrameDelayType = fdAuto;
  int UserFrameDelay = 100;
  TInputType InputType = itUnknown;
  quint32 FrameCount = 0;
  int FrameHeight = -1, FrameWidth = -1;
  QRgb Color = 6586105;
  bool BlankDesktop = true;
  // Where the video player module is; empty: where the installation keeps it.
  QString LibraryPath;

  // False (and the window hidden) when the file cannot play, with the reason.
  bool OpenFile(const QString& file, TDrawingForm* drawingForm, QString* why = nullptr);
  void Close();
  bool Start(QString* why = nullptr);
  void Stop();
  bool Paused() const { return FStatus == asPaused; }
  void SetPaused(bool paused);
  void Resume();
  void TogglePause();
  void DrawNextFrame();
  TAnimationStatus Status() const { return FStatus; }
  TFrameServer* FrameDecoder() const { return FFrameDecoder.get(); }
  QString LastError() const { return FError; }

signals:
  void StatusChanged(TAnimationStatus status);

private:
  void SetStatus(TAnimationStatus status);

  TAnimationStatus FStatus = asStopped;
  std::unique_ptr<TFrameServer> FFrameDecoder;
  TDrawingForm* FDrawingForm = nullptr;
  QString FError;
};
