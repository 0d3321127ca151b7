#pragma once
// Plays an animation frame by frame at the pace its frames ask for (or a fixed one), looping,
// and hands every frame to whoever shows it. Running, paused or stopped; one signal per change.

#include "animation/anGifReader.h"

#include <QObject>
#include <QTimer>
#include <functional>

enum TAnimState { asStopped, asRunning, asPaused };

class TAnimator : public QObject {
  Q_OBJECT
public:
  explicit TAnimator(QObject* parent = nullptr);

  std::function<void(const QImage&)> ShowFrame;
  int FixedDelayMs = 0;  // 0: each frame's own delay

  // False (and stopped) when the file cannot play, with the reason.
  bool Start(const QString& file, QString* why = nullptr);
  void Pause();
  void Resume();
  // While paused: the next frame, now.
  void Step();
  void Stop();
  TAnimState State() const { return FState; }
  int FramesShown() const { return FShown; }
  QString LastError() const { return FError; }

signals:
  void StateChanged(TAnimState state);

private:
  void SetState(TAnimState state);
  // Shows the next frame; false when the file broke (then stopped).
  bool Advance();

  TGifReader FReader;
  QTimer FTimer;
  TAnimState FState = asStopped;
  int FShown = 0;
  int FDelay = 100;
  QString FError;
};
