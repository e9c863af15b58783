// The trace's lines while a test runs (a callback sink of the trace).
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/trace.h"

namespace qxtest {

class TraceCapture {
 public:
  TraceCapture() { qxtrace::SetCallback(&TraceCapture::Take, this); }
  ~TraceCapture() { qxtrace::SetCallback(nullptr, nullptr); }
  TraceCapture(const TraceCapture &) = delete;
  TraceCapture &operator=(const TraceCapture &) = delete;

  std::vector<std::string> Lines() {
    std::scoped_lock guard(lock_);
    return lines_;
  }
  // Every line, one per row, for failure messages.
  std::string Text() {
    std::string all;
    for (const std::string &line : Lines()) all += line + "\n";
    return all;
  }
  bool Has(const std::string &part) { return Text().find(part) != std::string::npos; }

 private:
  static void Take(void *self, uint32_t, const char *line) {
    auto *capture = static_cast<TraceCapture *>(self);
    std::scoped_lock guard(capture->lock_);
    capture->lines_.emplace_back(line);
  }
  std::mutex lock_;
  std::vector<std::string> lines_;
};

}  // namespace qxtest
