// Workers sharing a memory budget: one waits while the others hold it, a share larger than
// the whole runs alone, and every wait ends once the bytes come back.
#include "common/ccMemoryBudget.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

TEST(MemoryBudget, WorkersWaitWhileItIsUsedUpAndHugeSharesRunAlone) {
  const struct {
    qint64 Budget, Share;
    int Workers, MostAtOnce;
  } cases[] = {{100, 40, 6, 2}, {100, 100, 4, 1}, {100, 1000, 4, 1}, {100, 0, 4, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Budget << " / " << c.Share);
    TMemoryBudget budget(c.Budget);
    std::atomic<int> inside{0}, most{0};
    std::vector<std::thread> workers;
    for (int i = 0; i < c.Workers; ++i)
      workers.emplace_back([&] {
        const TBudgetShare share(budget, c.Share);
        const int now = ++inside;
        for (int m = most; now > m && !most.compare_exchange_weak(m, now);) {}
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        --inside;
      });
    for (auto& w : workers) w.join();
    EXPECT_EQ(most, c.MostAtOnce);
  }
}
