#include "modes/ui/TPileRunner.h"

#include "common/ccErrors.h"

#include <QtConcurrent/QtConcurrentRun>

TPileRunner::TPileRunner(QObject* parent) : QObject(parent) {
  connect(&FWatcher, &QFutureWatcher<TPileResult>::finished, this, &TPileRunner::Laid);
}

TPileRunner::~TPileRunner() {
  FWatcher.disconnect(this);
  FWatcher.waitForFinished();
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
  FWatcher.setFuture(QtConcurrent::run([plan = std::move(plan)] {
    try {
      return LayPhotoPile(plan);
    } catch (const EKorvexError&) {
      TPilePlan refused = plan;
      refused.Refused = true;  // shown black, as a pile that cannot be built
      return LayPhotoPile(refused);
    }
  }));
}

void TPileRunner::Laid() {
  if (!FJob) return;
  FPanel->PileFrameDone(*FJob, FFrame, FWatcher.result());
  PlanNext();
}

void TPileRunner::Finish(const QString& failure) {
  FJob.reset();
  FFrame = nullptr;
  if (auto done = std::move(FDone)) done(failure);
}
