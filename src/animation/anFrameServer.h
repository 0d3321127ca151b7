#pragma once
// A frame server: one animation file played into the drawing window. The GIF server draws
// each frame on a timer; the video server hands the window's buffer to the player module.

#include "animation/anDrawingForm.h"

#include <QString>
#include <functional>

enum TInputType { itGIF, itAVI, itUnknown };
enum TFrameDelayType { fdAuto, fdUser };
enum TMagnificationType { mgNone, mgPercent, mgFullScreen };

class TFrameServer {
public:
  explicit TFrameServer(TDrawingForm* drawingForm) : FDrawingForm(drawingForm) {}
  virtual ~TFrameServer() = default;
  TFrameServer(const TFrameServer&) = delete;
  TFrameServer& operator=(const TFrameServer&) = delete;

  QString FileName;
  TDrawingForm* FDrawingForm;  // borrowed
  quint8 AspectRatio = 0;
  quint32 FrameCount = 0;  // 0: nothing usable
  int FrameHeight = -1, FrameWidth = -1;
  // Playing stopped on an error after a good start; called on the UI thread.
  std::function<void(const QString&)> OnFailed;

  virtual bool Open(const QString& file, QString* why) = 0;
  virtual void Close() = 0;
  // Clears the window first when asked.
  virtual bool Start(bool blankDesktop, QString* why) {
    (void)why;
    if (blankDesktop && FDrawingForm) FDrawingForm->ClearBkg();
    return true;
  }
  virtual void Stop() = 0;
  virtual void Pause() = 0;
  virtual void Resume() = 0;
  virtual void DrawNextFrame() = 0;
};
