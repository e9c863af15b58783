// The process's own memory counters: resident bytes now and at their peak.
// Linux can reset the peak to what is resident now; Windows cannot, so a
// test there measures from the peak as it finds it.
#ifndef QUENRIX_TESTS_STREAM_PEAK_MEMORY_H
#define QUENRIX_TESTS_STREAM_PEAK_MEMORY_H

#include <cstdint>

#ifdef _WIN32
#define QUENRIX_PEAK_ON_WINDOWS 1
#else
#define QUENRIX_PEAK_ON_WINDOWS 0
#endif

#ifdef _WIN32
#ifndef PSAPI_VERSION
#define PSAPI_VERSION 2
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// psapi.h needs the types of windows.h first.
#include <psapi.h>
#else
#include <cstdio>
#include <cstring>
#endif

namespace streamtest {

// Whether the peak says how much a growing response took: a long response
// grows by realloc, which glibc does by remapping pages. An allocator that
// copies instead (AddressSanitizer's, which also keeps freed blocks in
// quarantine; the Windows heap) holds the old and the new block for a moment,
// so its peak tells of the allocator, not of the bound.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPeakTellsOfTheBound = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPeakTellsOfTheBound = false;
#else
constexpr bool kPeakTellsOfTheBound = !QUENRIX_PEAK_ON_WINDOWS;
#endif
#else
constexpr bool kPeakTellsOfTheBound = !QUENRIX_PEAK_ON_WINDOWS;
#endif
constexpr const char kPeakUntold[] =
    "the allocator copies on realloc (AddressSanitizer or the Windows heap): the process's peak memory tells "
    "nothing of the bound";

#ifdef _WIN32

inline bool ResetPeakMemory() { return false; }

inline bool MemoryCounters(int64_t *now, int64_t *peak) {
  PROCESS_MEMORY_COUNTERS c{};
  if (!K32GetProcessMemoryInfo(GetCurrentProcess(), &c, sizeof c)) return false;
  *now = static_cast<int64_t>(c.WorkingSetSize);
  *peak = static_cast<int64_t>(c.PeakWorkingSetSize);
  return true;
}

#else

// Writing 5 to clear_refs sets the peak (VmHWM) to the resident size.
inline bool ResetPeakMemory() {
  FILE *f = std::fopen("/proc/self/clear_refs", "w");
  if (!f) return false;
  const bool ok = std::fputs("5", f) >= 0;
  return std::fclose(f) == 0 && ok;
}

inline bool MemoryCounters(int64_t *now, int64_t *peak) {
  FILE *f = std::fopen("/proc/self/status", "r");
  if (!f) return false;
  char line[256];
  long long kb = 0;
  int found = 0;
  while (std::fgets(line, sizeof line, f)) {
    if (std::sscanf(line, "VmHWM: %lld kB", &kb) == 1)
      *peak = kb * 1024, ++found;
    else if (std::sscanf(line, "VmRSS: %lld kB", &kb) == 1)
      *now = kb * 1024, ++found;
  }
  std::fclose(f);
  return found == 2;
}

#endif

}  // namespace streamtest

#endif  // QUENRIX_TESTS_STREAM_PEAK_MEMORY_H
