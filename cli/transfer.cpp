// upload and download: files to and from the instrument's mass memory
// (quenrix_WriteFromFileToInstrument, quenrix_ReadToFileFromInstrument),
// with a progress bar when stderr is a terminal.
//
// The driver copies a file in one call. The bar follows that call through
// the I/O trace, whose lines say how many bytes each write sent and each
// read received; if those lines ever say less, the bar only moves less.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "cli/cli.h"
#include "cli/line_input.h"

namespace qxcli {
namespace {

struct Progress {
  bool echo = false;  // --trace: the lines go to stderr as well
  bool upload = true;
  std::atomic<unsigned long long> done{0};
  std::atomic<unsigned long long> total{0};  // 0: not known (yet)
  int headerStep = 0;  // download: reading the block header "#", digit, length
};

unsigned long long Number(const char *text) { return std::strtoull(text, nullptr, 10); }

// The quoted text after "-> " of a read line, e.g. "7" of `-> "7", VI_...`.
std::string Quoted(const char *line) {
  const char *start = std::strstr(line, "-> \"");
  if (start == nullptr) return {};
  start += 4;
  const char *end = std::strchr(start, '"');
  return end == nullptr ? std::string() : std::string(start, end);
}

void CountRead(Progress &p, const char *line) {
  const char *upTo = std::strstr(line, "viRead up to ");
  if (upTo == nullptr) return;
  const std::string quoted = Quoted(line);
  // The block header comes one piece at a time: "#", its digit count, its length.
  if (p.headerStep == 0 && quoted == "#") {
    p.headerStep = 1;
    return;
  }
  if (p.headerStep == 1) {
    p.headerStep = 2;
    return;
  }
  if (p.headerStep == 2) {
    p.total = Number(quoted.c_str());
    p.headerStep = 3;
    return;
  }
  if (const char *counted = std::strstr(line, "\"... (")) {
    p.done += Number(counted + 6);
  } else if (std::strstr(line, "VI_SUCCESS_MAX_CNT") != nullptr) {
    p.done += Number(upTo + 13);
  }
}

void CountWrite(Progress &p, const char *line) {
  if (std::strstr(line, "viWrite ") == nullptr) return;
  if (const char *sent = std::strstr(line, " -> ")) p.done += Number(sent + 4);
}

void OnTrace(void *user, ViSession, ViConstString line) {
  auto &p = *static_cast<Progress *>(user);
  if (p.echo) std::fprintf(stderr, "%s\n", line);
  if (p.upload)
    CountWrite(p, line);
  else
    CountRead(p, line);
}

std::string Size(unsigned long long bytes) {
  char text[32];
  if (bytes >= 1024ull * 1024)
    std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / (1024.0 * 1024.0));
  else if (bytes >= 1024)
    std::snprintf(text, sizeof text, "%.1f KiB", static_cast<double>(bytes) / 1024.0);
  else
    std::snprintf(text, sizeof text, "%llu B", bytes);
  return text;
}

void Draw(const Progress &p, const std::string &name) {
  constexpr int kWidth = 30;
  const unsigned long long total = p.total.load();
  const unsigned long long done = total > 0 ? std::min(p.done.load(), total) : p.done.load();
  if (total == 0) {
    std::fprintf(stderr, "\r%s  %s   ", name.c_str(), Size(done).c_str());
  } else {
    const int filled = static_cast<int>(static_cast<double>(done) * kWidth / static_cast<double>(total));
    std::fprintf(stderr, "\r%s [%.*s%*s] %3d%%  %s of %s   ", name.c_str(), filled, "##############################",
                 kWidth - filled, "", static_cast<int>(done * 100 / total), Size(done).c_str(), Size(total).c_str());
  }
  std::fflush(stderr);
}

// Runs the copy; draws the bar every tenth of a second meanwhile when stderr is a terminal.
template <typename Copy>
ViStatus WithProgress(const SessionOptions &options, Progress &progress, const std::string &name, Copy &&copy) {
  const bool bar = IsTerminal(stderr);
  if (!bar) return copy();
  progress.echo = options.trace;
  quenrix_SetTraceCallback(OnTrace, &progress);
  std::mutex mu;
  std::condition_variable finished;
  bool over = false;
  std::thread drawer([&] {
    std::unique_lock lock(mu);
    while (!finished.wait_for(lock, std::chrono::milliseconds(100), [&] { return over; })) Draw(progress, name);
  });
  const ViStatus status = copy();
  {
    std::scoped_lock lock(mu);
    over = true;
  }
  finished.notify_one();
  drawer.join();
  // Back to the trace as the options asked for it (or none).
  quenrix_SetTraceCallback(nullptr, nullptr);
  StartTrace(options.trace);
  if (status >= VI_SUCCESS && progress.total > 0) progress.done = progress.total.load();
  Draw(progress, name);
  std::fputc('\n', stderr);
  return status;
}

}  // namespace

int RunUpload(const SessionOptions &options, const std::string &local, const std::string &remote) {
  std::error_code failed;
  const auto bytes = std::filesystem::file_size(local, failed);
  if (failed) throw UsageError("cannot read " + local + ": " + failed.message());
  Session session(options);
  Progress progress;
  progress.upload = true;
  progress.total = bytes;
  std::string source = local, destination = remote;
  session.Check(WithProgress(options, progress, remote,
                             [&] { return quenrix_WriteFromFileToInstrument(session.handle(), source.data(),
                                                                            destination.data()); }),
                "quenrix_WriteFromFileToInstrument");
  return kExitOk;
}

int RunDownload(const SessionOptions &options, const std::string &local, const std::string &remote) {
  Session session(options);
  Progress progress;
  progress.upload = false;
  std::string source = remote, destination = local;
  session.Check(WithProgress(options, progress, remote,
                             [&] { return quenrix_ReadToFileFromInstrument(session.handle(), source.data(),
                                                                           destination.data()); }),
                "quenrix_ReadToFileFromInstrument");
  return kExitOk;
}

}  // namespace qxcli
