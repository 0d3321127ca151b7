#pragma once
// Renders property previews on a worker thread, exactly as the desktop renders the picture.
// The newest request wins: requests made while one renders replace each other, and the
// caller never waits. The decode is kept between requests, so a slider step only redraws.

#include "render/rdRenderWallpaper.h"

#include <QObject>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

struct TPreviewRequest {
  QString File;
  RGraphProp Prop;
  QSize Monitor;  // the monitor's real size: the render is this large
  BkgClrRec Background;
  QSize Display;  // the shown copy fits in this
};

struct TPreviewResult {
  quint64 Serial = 0;
  QImage Full;   // what the desktop gets on that monitor
  QImage Shown;  // scaled for display
  QString Failure;
};

class TPreviewRenderer : public QObject {
  Q_OBJECT
public:
  explicit TPreviewRenderer(QObject* parent = nullptr);
  ~TPreviewRenderer() override;

  // Returns the serial its result will carry.
  quint64 Request(TPreviewRequest request);
  // The decode the worker keeps, for a change of the desktop that should not decode again.
  TDecodeCache Decode() const;

signals:
  // On the renderer's own thread; a result may be overtaken by a newer request's.
  void Rendered(const TPreviewResult& result);

private:
  void Run();
  // On the renderer's thread: emits what the worker finished.
  Q_INVOKABLE void DeliverResults();

  mutable std::mutex FLock;
  std::condition_variable FWake;
  std::optional<TPreviewRequest> FPending;
  quint64 FSerial = 0;
  bool FStop = false;
  TDecodeCache FPublished;  // a copy of the worker's, taken after each render
  std::vector<TPreviewResult> FDone;
  std::thread FWorker;
};
