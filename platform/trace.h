// The I/O trace: one line per event (a resource opened or refused, a write, a
// read, a status check, a time-out, a device clear, a close), with a
// monotonic time stamp, the session and the thread. Off unless a program
// installs a callback (quenrix_SetTraceCallback) or the environment variable
// QUENRIX_TRACE names a sink ("stderr", or a file to append to). While it is
// off, a trace point costs one relaxed atomic load.
//
// Lines go to a callback on the calling thread, and to the environment's sink
// through a bounded buffer that is written without blocking: when the sink
// cannot take more, lines are dropped and counted, and the count is written
// once it can. The trace starts no thread.
#ifndef QUENRIX_PLATFORM_TRACE_H
#define QUENRIX_PLATFORM_TRACE_H

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace qxtrace {

extern std::atomic<bool> gOn;

// True while any sink is installed.
inline bool On() { return gOn.load(std::memory_order_relaxed); }

// A line without its line feed; `session` is the session it is about (0: none).
using Callback = void (*)(void *user, uint32_t session, const char *line);

// Installs the callback sink; nullptr removes it. The environment's sink stays.
void SetCallback(Callback callback, void *user);

// Reads QUENRIX_TRACE the first time it is called; later calls cost a flag test.
void StartFromEnvironment();

// Opens the file sink on `target` ("stderr" or a path; "" or "off" closes it).
// For tests and for StartFromEnvironment. False when the file cannot be opened.
bool SetFileSink(const char *target);

// Writes what the file sink still holds, waiting at most `budgetMs`.
void FlushFileSink(int64_t budgetMs);

// Lines the file sink dropped because it could not keep up, since the start.
uint64_t DroppedLines();

// Microseconds on the monotonic clock, for durations in lines.
int64_t NowUs();

#if defined(__GNUC__)
#define QXTRACE_PRINTF(a, b) __attribute__((format(printf, a, b)))
#else
#define QXTRACE_PRINTF(a, b)
#endif

// One line, printf-style; the prefix (time, session, thread) is added. A
// line longer than kMaxLine is cut. Call only when On().
void Line(uint32_t session, const char *format, ...) QXTRACE_PRINTF(2, 3);

constexpr size_t kMaxLine = 1024;

// Bytes as a line shows them: quoted, with escapes (\n, \r, \t, \\, \", \xHH),
// cut after kShownBytes with the full length added, and an IEEE 488.2 binary
// block summarised by its length instead of shown.
constexpr size_t kShownBytes = 96;
constexpr size_t kBytesTextSize = kShownBytes * 4 + 96;
void DescribeBytes(const void *data, size_t size, char (&text)[kBytesTextSize]);

// Bytes written to an instrument, shown as DescribeBytes does, except that a
// program message whose header names a password (SCPI SYSTem:PASSword...)
// shows its header only: a trace never holds a password.
void DescribeCommand(const void *data, size_t size, char (&text)[kBytesTextSize]);

// Milliseconds since `startUs` (NowUs), for "(%.1f ms)".
inline double MsSince(int64_t startUs) { return static_cast<double>(NowUs() - startUs) / 1000.0; }

}  // namespace qxtrace

#endif  // QUENRIX_PLATFORM_TRACE_H
