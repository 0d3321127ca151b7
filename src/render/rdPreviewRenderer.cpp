/*
 * Request leaves its job in a single pending slot and wakes the worker, which renders it with a
 * decode cache of its own and puts the result in FDone. A queued call to DeliverResults then emits
 * the results on the object's thread. FLock guards these hand-overs only; rendering, scaling and
 * emitting run without it, so a slot may call Request again.
 */
#include "render/rdPreviewRenderer.h"

#include "common/ccErrors.h"
#include "common/ccFileNames.h"

#include <QFileInfo>

// The thread starts here, which works because FWorker is declared last: the lock, condition and
// slots already exist when Run uses them.
TPreviewRenderer::TPreviewRenderer(QObject* parent) : QObject(parent), FWorker([this] { Run(); }) {}

TPreviewRenderer::~TPreviewRenderer() {
  {
    std::lock_guard<std::mutex> hold(FLock);
    FStop = true;
  }
  FWake.notify_one();
  FWorker.join();
}

quint64 TPreviewRenderer::Request(TPreviewRequest request) {
  quint64 serial = 0;
  {
    std::lock_guard<std::mutex> hold(FLock);
    serial = ++FSerial;
    FPending = std::move(request);
  }
  FWake.notify_one();
  return serial;
}

TDecodeCache TPreviewRenderer::Decode() const {
  std::lock_guard<std::mutex> hold(FLock);
  return FPublished;
}

void TPreviewRenderer::Run() {
  TDecodeCache cache(2);
  for (;;) {
    TPreviewRequest request;
    TPreviewResult result;
    {
      std::unique_lock<std::mutex> hold(FLock);
      FWake.wait(hold, [this] { return FStop || FPending.has_value(); });
      // Tested before the pending slot, so a request still waiting at destruction is dropped.
      if (FStop) return;
      request = std::move(*FPending);
      FPending.reset();
      // Read under the same lock that takes the request, so it is that request's serial: if 5, 6
      // and 7 arrive during a render, only 7 is rendered next.
      result.Serial = FSerial;
    }
    try {
      if (!request.Monitor.isValid() || request.Monitor.isEmpty()) result.Failure = QStringLiteral("No monitor to preview on.");
      else result.Full = RenderWallpaper(request.File, request.Prop, request.Monitor, request.Monitor, request.Background, &cache);
      if (result.Failure.isEmpty() && result.Full.isNull())
        result.Failure = QStringLiteral("Cannot load wallpaper ") + PrintableFileName(QFileInfo(request.File).fileName());
    } catch (const EKorvexError& e) {
      result.Full = QImage();
      result.Failure = e.Message();
    }
    if (!result.Full.isNull() && request.Display.isValid() && !request.Display.isEmpty())
      result.Shown = result.Full.scaled(request.Display, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    {
      std::lock_guard<std::mutex> hold(FLock);
      FPublished = cache;
      FDone.push_back(std::move(result));
    }
    // The result itself is handed over under our lock; the call only wakes the other thread.
    QMetaObject::invokeMethod(this, "DeliverResults", Qt::QueuedConnection);
  }
}

void TPreviewRenderer::DeliverResults() {
  std::vector<TPreviewResult> done;
  {
    std::lock_guard<std::mutex> hold(FLock);
    // One call may take several results, and a later queued call then finds the list empty.
    done.swap(FDone);
  }
  for (const TPreviewResult& r : done) emit Rendered(r);
}
