#pragma once
// Splits [0, count) into one contiguous range per core and runs them at once. Small jobs
// stay on the calling thread.

#include <QThread>
#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

template <typename F>
void ParallelRanges(int count, int minPerThread, F&& work) {
  const int threads = std::clamp(count / std::max(1, minPerThread), 1, std::max(1, QThread::idealThreadCount()));
  if (threads <= 1) {
    work(0, count);
    return;
  }
  // An exception in any range reaches the caller once every thread has finished; one
  // escaping a worker thread would end the process.
  std::mutex lock;
  std::exception_ptr first;
  auto guarded = [&](int begin, int end) {
    try {
      work(begin, end);
    } catch (...) {
      std::lock_guard<std::mutex> hold(lock);
      if (!first) first = std::current_exception();
    }
  };
  std::vector<std::thread> pool;
  const int step = (count + threads - 1) / threads;
  for (int t = 1; t < threads; ++t) {
    const int begin = t * step, end = std::min(count, begin + step);
    if (begin < end) pool.emplace_back([&guarded, begin, end] { guarded(begin, end); });
  }
  guarded(0, std::min(count, step));
  for (auto& th : pool) th.join();
  if (first) std::rethrow_exception(first);
}

// Runs work(i) for every i in [0, count) on every core, each thread taking the next index
// as it finishes one: for jobs of uneven size.
template <typename F>
void ParallelEach(int count, F&& work) {
  const int threads = std::clamp(count, 1, std::max(1, QThread::idealThreadCount()));
  std::atomic<int> next{0};
  ParallelRanges(threads, 1, [&](int begin, int end) {
    for (int t = begin; t < end; ++t)
      for (int i = next++; i < count; i = next++) work(i);
  });
}
