// Helpers of the stress tests: threads that share one session and a close
// that races them. These tests also run under ThreadSanitizer in CI, so they
// stay short and touch only the library's public calls.
#ifndef QUENRIX_TESTS_STRESS_STRESS_SUPPORT_H
#define QUENRIX_TESTS_STRESS_STRESS_SUPPORT_H

#include <atomic>
#include <thread>
#include <vector>

#include "api/api_support.h"

namespace stresstest {

constexpr int kThreads = 8;

// Starts `count` threads running body(index) and joins them all when it goes.
class Threads {
 public:
  template <class Body>
  Threads(int count, Body body) {
    for (int i = 0; i < count; ++i) threads_.emplace_back([body, i] { body(i); });
  }
  ~Threads() { Join(); }
  void Join() {
    for (std::thread &t : threads_)
      if (t.joinable()) t.join();
  }

 private:
  std::vector<std::thread> threads_;
};

// Spins (yielding) until `flag` holds.
inline void WaitFor(const std::atomic<bool> &flag) {
  while (!flag.load()) std::this_thread::yield();
}

// Until `count` calls have started after `start`, so that a close meets
// calls in progress rather than threads that have not begun.
inline void WaitForCalls(const std::atomic<int> &calls, int count) {
  while (calls.load() < count) std::this_thread::yield();
}

}  // namespace stresstest

#endif  // QUENRIX_TESTS_STRESS_STRESS_SUPPORT_H
