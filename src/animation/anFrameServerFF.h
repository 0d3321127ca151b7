#pragma once
// Videos in the drawing window, played by our player module (which alone links FFmpeg, and
// is loaded only when the first video plays). The module decodes into the window's buffer on
// a thread of its own; this side starts, pauses, steps and stops it.

#include "animation/anFrameServer.h"

#include <QImage>
#include <QObject>
#include <memory>

// The module's file, looked for in LibraryPath.
QString FrameDecoderModuleName();
// Where the module is: the system folder's "FrameDec/", else the installation's library folder.
QString FrameDecoderFolder();

class TFrameServerFF : public TFrameServer {
public:
  explicit TFrameServerFF(TDrawingForm* drawingForm);
  ~TFrameServerFF() override;

  QString LibraryPath;
  // How long Stop waits for the player's thread before leaving it to end on its own.
  int StopTimeoutMs = 2000;
  // How long Start waits to hear that the file opened.
  int OpenWaitMs = 3000;

  bool Open(const QString& file, QString* why) override;
  void Close() override;
  bool Start(bool blankDesktop, QString* why) override;
  void Stop() override;
  void Pause() override;
  void Resume() override;
  void DrawNextFrame() override;
  bool Playing() const;
  // Whether the last Stop saw the player's thread end (else it was left to end on its own).
  bool StoppedInTime() const { return FStoppedInTime; }
  // Frames the player has put into the window since Start.
  int FramesPresented() const;

  // The stand-in for a video in thumbnails and piles: 234 × 174, black, "Video".
  static QImage ExtractMiddleFrame(const QString& file, int* frameCount);

private:
  struct TPlay;
  std::unique_ptr<TPlay> FPlay;
  bool FStoppedInTime = true;
  QObject FContext;  // queued calls from the player's thread die with it
};
