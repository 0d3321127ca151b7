#pragma once
// Lays a photo pile on the monitors without holding up the windows: each monitor's photos are
// chosen on this thread (the playlist's), laid on a worker, and shown here, one monitor after
// the other. One pile at a time.

#include "render/rdMonitorsPnl.h"

#include <QObject>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

class TPileRunner : public QObject {
  Q_OBJECT
public:
  explicit TPileRunner(QObject* parent = nullptr);
  ~TPileRunner() override;  // waits for a laying under way; its pile is dropped

  bool Busy() const { return FJob.has_value(); }
  // Empty when the pile is under way, and `done` will get the outcome (empty: on the desktop);
  // else why it did not start (one is under way, the background is missing).
  QString Start(TMonitorsPnlEx& panel, std::function<void(const QString& failure)> done);

private:
  void PlanNext();
  Q_INVOKABLE void Laid();
  void Finish(const QString& failure);

  TMonitorsPnlEx* FPanel = nullptr;
  std::optional<TPileJob> FJob;
  TMonFrame* FFrame = nullptr;
  std::function<void(const QString&)> FDone;
  std::thread FWorker;
  std::mutex FLock;                    // guards FLaid
  std::optional<TPileResult> FLaid;    // handed over by the worker
};
