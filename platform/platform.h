// The small platform module: everything that differs between Linux and
// Windows lives behind these declarations (time, sleeping, sockets).
#ifndef QUENRIX_PLATFORM_PLATFORM_H
#define QUENRIX_PLATFORM_PLATFORM_H

#include <cstdint>

namespace qxplat {

// Sleeps the calling thread for at least `ms` milliseconds (0 or less: returns).
void SleepMs(int64_t ms);

// Milliseconds on a monotonic wall clock (never goes back, counts while asleep).
int64_t MonotonicMs();

}  // namespace qxplat

#endif  // QUENRIX_PLATFORM_PLATFORM_H
