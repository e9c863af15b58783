/*
 * Formats trace lines on the caller's stack and hands each to two independent sinks: a callback,
 * called directly, and a descriptor behind a bounded buffer. Line builds the text, calls the
 * callback, then appends to the buffer and drains what the descriptor takes. SetCallback and
 * SetFileSink each change one sink and end in UpdateOn, which refreshes the gOn flag that trace
 * points test. FlushFileSink pushes out the remainder, also at exit. DescribeBytes and
 * DescribeCommand turn raw bytes into bounded, escaped text for such lines.
 */
#include "platform/trace.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#endif

namespace qxtrace {

std::atomic<bool> gOn{false};

namespace {

using Clock = std::chrono::steady_clock;

// Time stamps count from the first one asked for (nothing runs at load).
Clock::time_point Start() {
  static const Clock::time_point start = Clock::now();
  return start;
}

std::atomic<uint32_t> nextThread{1};
thread_local uint32_t threadNumber = 0;

// Zero marks a thread that has no number yet, which is why numbering starts at 1; a thread keeps
// its number once given.
uint32_t ThreadNumber() {
  if (threadNumber == 0) threadNumber = nextThread.fetch_add(1, std::memory_order_relaxed);
  return threadNumber;
}

// ---------------------------------------------------------------------------
// The callback sink
// ---------------------------------------------------------------------------
std::mutex callbackLock;
// Function and user pointer are read and replaced together under callbackLock, so a line cannot
// pair one installation's function with another's pointer.
Callback callback = nullptr;
void *callbackUser = nullptr;

// ---------------------------------------------------------------------------
// The file sink: a bounded buffer in front of a descriptor that is written
// only as far as it takes bytes without waiting.
// ---------------------------------------------------------------------------
constexpr size_t kMaxPending = 256 * 1024;
constexpr size_t kWritePiece = 1024;  // small enough for a pipe or terminal with any room left

struct FileSink {
  std::mutex lock;
  int fd = -1;
  bool ownsFd = false;
  std::string pending;  // bytes pending[head, size) wait for the descriptor
  size_t head = 0;
  uint64_t droppedSinceNote = 0;
};

FileSink fileSink;
std::atomic<bool> fileOn{false};
std::atomic<uint64_t> droppedTotal{0};

// Takes callbackLock itself, and std::mutex is not recursive, so callers must have released it.
void UpdateOn() {
  bool any;
  {
    std::scoped_lock guard(callbackLock);
    any = callback != nullptr;
  }
  gOn.store(any || fileOn.load(), std::memory_order_relaxed);
}

// True when the descriptor takes bytes now.
bool Writable(int fd) {
#ifdef _WIN32
  (void)fd;
  return true;
#else
  pollfd p{fd, POLLOUT, 0};
  return poll(&p, 1, 0) > 0 && (p.revents & POLLOUT) != 0;
#endif
}

long WriteSome(int fd, const char *data, size_t size) {
#ifdef _WIN32
  return _write(fd, data, static_cast<unsigned>(size));
#else
  return static_cast<long>(write(fd, data, size));
#endif
}

// Writes pending bytes while the descriptor takes them; caller holds the lock.
void DrainLocked(FileSink &sink) {
  while (sink.head < sink.pending.size() && Writable(sink.fd)) {
    const size_t piece = std::min(kWritePiece, sink.pending.size() - sink.head);
    const long n = WriteSome(sink.fd, sink.pending.data() + sink.head, piece);
    // What was not accepted stays pending and is tried again with the next line or flush.
    if (n <= 0) break;
    sink.head += static_cast<size_t>(n);
  }
  if (sink.head == sink.pending.size()) {
    sink.pending.clear();
    sink.head = 0;
  } else if (sink.head > kMaxPending / 2) {
    // The written prefix is cut off only once it exceeds 131072 bytes, which spares moving the
    // remainder after every partial write.
    sink.pending.erase(0, sink.head);
    sink.head = 0;
  }
}

void AppendLocked(FileSink &sink, const char *line, size_t length) {
  // The note goes in ahead of the new line, where the gap is, and only once 64 bytes are free for
  // it.
  if (sink.droppedSinceNote > 0 && sink.pending.size() - sink.head + 64 <= kMaxPending) {
    char note[64];
    const int n = std::snprintf(note, sizeof note, "quenrix trace: %llu lines dropped (sink too slow)\n",
                                static_cast<unsigned long long>(sink.droppedSinceNote));
    sink.pending.append(note, static_cast<size_t>(n));
    sink.droppedSinceNote = 0;
  }
  // A line goes in whole or not at all, with 1 for its line feed: at 262000 bytes pending, a line
  // of 200 needs 262201, over the limit of 262144, and is counted as dropped.
  if (sink.pending.size() - sink.head + length + 1 > kMaxPending) {
    ++sink.droppedSinceNote;
    droppedTotal.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  sink.pending.append(line, length);
  sink.pending.push_back('\n');
}

void EmitToFile(const char *line, size_t length) {
  if (!fileOn.load(std::memory_order_relaxed)) return;
  std::scoped_lock guard(fileSink.lock);
  // The flag was read without the lock, so the sink may have been closed since.
  if (fileSink.fd < 0) return;
  AppendLocked(fileSink, line, length);
  DrainLocked(fileSink);
}

// Caller holds the lock. Pending bytes are discarded, not written, and standard error is left open
// because ownsFd is false for it.
void CloseFileLocked(FileSink &sink) {
  if (sink.ownsFd && sink.fd >= 0) {
#ifdef _WIN32
    _close(sink.fd);
#else
    close(sink.fd);
#endif
  }
  sink.fd = -1;
  sink.ownsFd = false;
  sink.pending.clear();
  sink.head = 0;
}

void FlushAtExit() { FlushFileSink(500); }

bool IsOff(const char *target) {
  return target == nullptr || target[0] == '\0' || std::strcmp(target, "0") == 0 || std::strcmp(target, "off") == 0;
}

}  // namespace

void SetCallback(Callback cb, void *user) {
  {
    std::scoped_lock guard(callbackLock);
    callback = cb;
    callbackUser = user;
  }
  UpdateOn();
}

// The old sink is closed first, so when the new target cannot be opened the file sink ends up off.
// A caller that wants the old sink's pending lines written must flush before.
bool SetFileSink(const char *target) {
  bool ok = true;
  {
    std::scoped_lock guard(fileSink.lock);
    CloseFileLocked(fileSink);
    if (!IsOff(target)) {
      if (std::strcmp(target, "stderr") == 0) {
        fileSink.fd = 2;
      } else {
#ifdef _WIN32
        fileSink.fd = _open(target, _O_WRONLY | _O_CREAT | _O_APPEND | _O_BINARY | _O_NOINHERIT, 0644);
#else
        fileSink.fd = open(target, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
#endif
        fileSink.ownsFd = fileSink.fd >= 0;
        ok = fileSink.fd >= 0;
      }
    }
    fileOn.store(fileSink.fd >= 0);
  }
  static std::once_flag atExit;
  if (fileOn.load()) std::call_once(atExit, [] { std::atexit(FlushAtExit); });
  UpdateOn();
  return ok;
}

void StartFromEnvironment() {
  static std::once_flag once;
  std::call_once(once, [] {
    const char *target = std::getenv("QUENRIX_TRACE");
    if (!IsOff(target)) SetFileSink(target);
  });
}

// Holds the sink's lock for the whole wait, so threads emitting to the file block meanwhile. The
// deadline is tested after a drain, so even a budget of 0 gets one attempt.
void FlushFileSink(int64_t budgetMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(budgetMs);
  std::scoped_lock guard(fileSink.lock);
  while (fileSink.fd >= 0 && fileSink.head < fileSink.pending.size()) {
    DrainLocked(fileSink);
    if (Clock::now() >= deadline) break;
    if (fileSink.head < fileSink.pending.size()) {
#ifndef _WIN32
      pollfd p{fileSink.fd, POLLOUT, 0};
      poll(&p, 1, 5);
#endif
    }
  }
}

uint64_t DroppedLines() { return droppedTotal.load(); }

int64_t NowUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - Start()).count();
}

void Line(uint32_t session, const char *format, ...) {
  char line[kMaxLine];
  const int64_t us = NowUs();
  // Seconds, then microseconds padded to six digits: 1000042 us prints as 1.000042.
  int used = std::snprintf(line, sizeof line, "quenrix %lld.%06lld s=%lu t=%lu ", static_cast<long long>(us / 1000000),
                           static_cast<long long>(us % 1000000), static_cast<unsigned long>(session),
                           static_cast<unsigned long>(ThreadNumber()));
  if (used < 0) return;
  va_list args;
  va_start(args, format);
  const int body = std::vsnprintf(line + used, sizeof line - static_cast<size_t>(used), format, args);
  va_end(args);
  if (body < 0) return;
  // vsnprintf returns the length the uncut text would have: with a prefix of 40 and a body of
  // 2000, 2040 is clamped to the 1023 characters the buffer holds.
  const size_t length = std::min(sizeof line - 1, static_cast<size_t>(used) + static_cast<size_t>(body));
  Callback cb;
  void *user;
  {
    std::scoped_lock guard(callbackLock);
    cb = callback;
    user = callbackUser;
  }
  // Called outside callbackLock so that the callback may itself call SetCallback. A call under way
  // can still use the old pair after SetCallback returns, so what user points to must outlive it.
  if (cb != nullptr) cb(user, session, line);
  try {
    EmitToFile(line, length);
  } catch (...) {
    // A line that cannot be buffered is dropped; the I/O goes on.
  }
}

namespace {

// Appends one byte, escaped, while it fits.
bool PutEscaped(unsigned char c, char *out, size_t size, size_t *used) {
  char piece[5];
  size_t n = 1;
  switch (c) {
    case '\n': std::memcpy(piece, "\\n", n = 2); break;
    case '\r': std::memcpy(piece, "\\r", n = 2); break;
    case '\t': std::memcpy(piece, "\\t", n = 2); break;
    case '\\': std::memcpy(piece, "\\\\", n = 2); break;
    case '"': std::memcpy(piece, "\\\"", n = 2); break;
    default:
      if (c >= 0x20 && c < 0x7F) {
        piece[0] = static_cast<char>(c);
      } else {
        std::snprintf(piece, sizeof piece, "\\x%02X", c);
        n = 4;
      }
  }
  // Refusing the whole piece keeps an escape from being cut in half; the 1 is for the terminator.
  if (*used + n + 1 > size) return false;
  std::memcpy(out + *used, piece, n);
  *used += n;
  out[*used] = '\0';
  return true;
}

// Where an IEEE 488.2 definite block ("#<digits><length>") or an indefinite
// one ("#0") starts within the shown part, and how long its header says it is.
bool FindBlock(const unsigned char *p, size_t size, size_t *at, size_t *headerLength, unsigned long long *length) {
  const size_t limit = std::min(size, kShownBytes);
  for (size_t i = 0; i + 1 < limit; ++i) {
    if (p[i] != '#' || p[i + 1] < '0' || p[i + 1] > '9') continue;
    // For "#3100" digits is 3, the header 5 bytes long and the length 100; "#0" announces no
    // length, so all that follows counts as the block.
    const size_t digits = static_cast<size_t>(p[i + 1] - '0');
    if (i + 2 + digits > size) return false;
    unsigned long long n = 0;
    for (size_t d = 0; d < digits; ++d) {
      if (p[i + 2 + d] < '0' || p[i + 2 + d] > '9') return false;
      n = n * 10 + static_cast<unsigned long long>(p[i + 2 + d] - '0');
    }
    *at = i;
    *headerLength = 2 + digits;
    *length = digits == 0 ? size - i - 2 : n;
    return true;
  }
  return false;
}

}  // namespace

void DescribeBytes(const void *data, size_t size, char (&text)[kBytesTextSize]) {
  const auto *p = static_cast<const unsigned char *>(data);
  size_t used = 0;
  text[0] = '"';
  text[1] = '\0';
  used = 1;
  size_t blockAt = 0, headerLength = 0;
  unsigned long long blockLength = 0;
  const bool block = p != nullptr && FindBlock(p, size, &blockAt, &headerLength, &blockLength);
  // For a block the text ends with its header; the announced length and the bytes actually present
  // are both reported, since they may differ.
  const size_t shown = block ? blockAt + headerLength : std::min(size, kShownBytes);
  for (size_t i = 0; i < shown && p != nullptr; ++i)
    if (!PutEscaped(p[i], text, sizeof text - 80, &used)) break;
  // The loop above stops 80 bytes short of the buffer's end, which leaves room for the tail.
  char tail[80];
  if (block)
    std::snprintf(tail, sizeof tail, "\"<block of %llu bytes> (%zu bytes)", blockLength, size);
  else if (shown < size)
    std::snprintf(tail, sizeof tail, "\"... (%zu bytes)", size);
  else
    std::snprintf(tail, sizeof tail, "\"");
  std::snprintf(text + used, sizeof text - used, "%s", tail);
}

namespace {

// The length of the header of the first program message unit (up to the
// first blank, ';' or line end), when it names a password; 0 otherwise.
size_t PasswordHeaderLength(const unsigned char *p, size_t size) {
  size_t end = 0;
  while (end < size && end < kShownBytes && p[end] > ' ' && p[end] != ';') ++end;
  // OR with 0x20 folds ASCII case. The four letters may stand anywhere in the header, so
  // SYST:PASS:CEN matches and gives 13.
  for (size_t i = 0; i + 4 <= end; ++i) {
    if ((p[i] | 0x20) == 'p' && (p[i + 1] | 0x20) == 'a' && (p[i + 2] | 0x20) == 's' && (p[i + 3] | 0x20) == 's')
      return end;
  }
  return 0;
}

}  // namespace

void DescribeCommand(const void *data, size_t size, char (&text)[kBytesTextSize]) {
  const auto *p = static_cast<const unsigned char *>(data);
  const size_t header = p != nullptr ? PasswordHeaderLength(p, size) : 0;
  if (header == 0) {
    DescribeBytes(data, size, text);
    return;
  }
  // Only the header's bytes are passed on, so the parameters stay out of the text: SYST:PASS:CEN
  // 1234 gives the quoted header, the marker and "(18 bytes)".
  DescribeBytes(data, header, text);
  const size_t used = std::strlen(text);
  std::snprintf(text + used, sizeof text - used, "<parameters not traced> (%zu bytes)", size);
}

}  // namespace qxtrace
