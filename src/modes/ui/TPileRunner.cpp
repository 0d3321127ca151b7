/*
 * Builds a photo pile frame by frame, alternating between this object's thread and a worker. Start
 * opens the job, PlanNext plans a frame and starts the worker, and Laid shows the result and calls
 * PlanNext again until no frame is left or planning fails. FJob marks the runner as busy from
 * Start to Finish.
 */
#include "modes/ui/TPileRunner.h"

#include "common/ccErrors.h"

TPileRunner::TPileRunner(QObject* parent) : QObject(parent) {}

TPileRunner::~TPileRunner() {
  // Its hand-over, posted to us, goes with us.
  if (FWorker.joinable()) FWorker.join();
}

QString TPileRunner::Start(TMonitorsPnlEx& panel, std::function<void(const QString& failure)> done) {
  if (Busy()) return QStringLiteral("A photo pile is being built already.");
  try {
    FJob = panel.BeginPhotoPile();
  } catch (const EKorvexError& e) {
    return e.Message();
  }
  if (!FJob) return QStringLiteral("The photo pile's background image was not found.");
  FPanel = &panel;
  FDone = std::move(done);
  PlanNext();
  return QString();
}

void TPileRunner::PlanNext() {
  FFrame = FPanel->NextPileFrame(*FJob);
  if (!FFrame) {
    const bool set = FPanel->EndPhotoPile(*FJob);
    Finish(set ? QString() : QStringLiteral("The photo pile was not set as the wallpaper."));
    return;
  }
  TPilePlan plan;
  try {
    plan = FFrame->PlanPhotoPile(FPanel->PileParams, FJob->CurPos);
  } catch (const EKorvexError& e) {
    Finish(e.Message());
    return;
  }
  // Assigning to a std::thread that is still joinable would end the program.
  if (FWorker.joinable()) FWorker.join();
  FWorker = std::thread([this, plan = std::move(plan)]() mutable {
    TPileResult laid;
    try {
      laid = LayPhotoPile(plan);
    } catch (const EKorvexError&) {
      plan.Refused = true;  // shown black, as a pile that cannot be built
      laid = LayPhotoPile(plan);
    }
    {
      std::lock_guard<std::mutex> hold(FLock);
      FLaid = std::move(laid);
    }
    // Queued, so Laid runs on this object's thread and the worker leaves the panel and the
    // playlist alone.
    QMetaObject::invokeMethod(this, "Laid", Qt::QueuedConnection);
  });
}

void TPileRunner::Laid() {
  std::optional<TPileResult> laid;
  {
    std::lock_guard<std::mutex> hold(FLock);
    laid.swap(FLaid);
  }
  if (FWorker.joinable()) FWorker.join();
  if (!FJob || !laid) return;
  FPanel->PileFrameDone(*FJob, FFrame, *laid);
  PlanNext();
}

void TPileRunner::Finish(const QString& failure) {
  // The job is cleared before the callback runs, so `done` finds the runner free and may start
  // another pile.
  FJob.reset();
  FFrame = nullptr;
  if (auto done = std::move(FDone)) done(failure);
}
