#pragma once
// Splits [0, count) into one contiguous range per core and runs them at once. Small jobs
// stay on the calling thread.

#include <QThread>
#include <algorithm>
#include <thread>
#include <vector>

template <typename F>
void ParallelRanges(int count, int minPerThread, F&& work) {
  const int threads = std::clamp(count / std::max(1, minPerThread), 1, std::max(1, QThread::idealThreadCount()));
  if (threads <= 1) {
    work(0, count);
    return;
  }
  std::vector<std::thread> pool;
  const int step = (count + threads - 1) / threads;
  for (int t = 1; t < threads; ++t) {
    const int begin = t * step, end = std::min(count, begin + step);
    if (begin < end) pool.emplace_back([&work, begin, end] { work(begin, end); });
  }
  work(0, std::min(count, step));
  for (auto& th : pool) th.join();
}
