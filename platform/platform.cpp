/*
 * Sleeping and a millisecond clock on std::chrono; the clock's origin is unspecified, so only
 * differences between readings mean anything.
 */
#include "platform/platform.h"

#include <chrono>
#include <thread>

namespace qxplat {

void SleepMs(int64_t ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

int64_t MonotonicMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace qxplat
