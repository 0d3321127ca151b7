#pragma once
// Bytes that workers share: each takes what its next job needs before starting it and waits
// while the rest is in use. A job larger than the whole budget waits until it is all free
// and then runs alone.

#include <QtGlobal>
#include <condition_variable>
#include <mutex>

class TMemoryBudget {
public:
  explicit TMemoryBudget(qint64 bytes) : FTotal(qMax<qint64>(1, bytes)), FFree(FTotal) {}

  // What was taken; give that back to Release.
  qint64 Take(qint64 bytes) {
    const qint64 taken = qBound<qint64>(0, bytes, FTotal);
    std::unique_lock lock(FMutex);
    FChanged.wait(lock, [&] { return FFree >= taken; });
    FFree -= taken;
    return taken;
  }
  void Release(qint64 taken) {
    {
      std::lock_guard lock(FMutex);
      FFree += taken;
    }
    FChanged.notify_all();
  }

private:
  const qint64 FTotal;
  qint64 FFree;
  std::mutex FMutex;
  std::condition_variable FChanged;
};

// Taken for one scope.
class TBudgetShare {
public:
  TBudgetShare(TMemoryBudget& budget, qint64 bytes) : FBudget(budget), FTaken(budget.Take(bytes)) {}
  ~TBudgetShare() { FBudget.Release(FTaken); }
  TBudgetShare(const TBudgetShare&) = delete;
  TBudgetShare& operator=(const TBudgetShare&) = delete;

private:
  TMemoryBudget& FBudget;
  qint64 FTaken;
};
