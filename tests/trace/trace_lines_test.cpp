// The trace's own parts: how bytes are shown, what a line carries, and a
// sink that cannot keep up (a pipe nobody reads), which must never hold the
// caller up: lines are dropped and counted instead.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "common/host.h"
#include "platform/trace.h"

namespace {

std::string Shown(const std::string &bytes) {
  char text[qxtrace::kBytesTextSize];
  qxtrace::DescribeBytes(bytes.data(), bytes.size(), text);
  return text;
}

struct ShownCase {
  const char *label;
  std::string bytes;
  std::string shown;
};

TEST(TraceBytes, AreQuotedEscapedCutAndBlocksSummarised) {
  const std::string longText(500, 'a');
  const std::string block = "#3100" + std::string(100, '\x01') + "\n";
  const ShownCase cases[] = {
      {"plain", "*IDN?\n", "\"*IDN?\\n\""},
      {"escapes", std::string("a\"b\\c\r\t\0\xff", 9), "\"a\\\"b\\\\c\\r\\t\\x00\\xFF\""},
      {"empty", "", "\"\""},
      {"long", longText, "\"" + std::string(qxtrace::kShownBytes, 'a') + "\"... (500 bytes)"},
      {"block", block, "\"#3100\"<block of 100 bytes> (106 bytes)"},
      {"prefixed block", "MMEM:DATA 'f',#15hello\n", "\"MMEM:DATA 'f',#15\"<block of 5 bytes> (23 bytes)"},
      {"hash without digits", "#abc", "\"#abc\""},
      {"truncated block header", "#9123", "\"#9123\""},
  };
  for (const ShownCase &c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(Shown(c.bytes), c.shown);
  }
}

// A password command shows its header, never its parameters.
TEST(TraceBytes, PasswordsAreNeverShown) {
  const ShownCase cases[] = {
      {"password", "SYST:PASS:CEN \"s3cret\"\n", "\"SYST:PASS:CEN\"<parameters not traced> (23 bytes)"},
      {"long form", ":system:password:new 'a','b'", "\":system:password:new\"<parameters not traced> (28 bytes)"},
      {"other command", "SYST:ERR?\n", "\"SYST:ERR?\\n\""},
  };
  for (const ShownCase &c : cases) {
    SCOPED_TRACE(c.label);
    char text[qxtrace::kBytesTextSize];
    qxtrace::DescribeCommand(c.bytes.data(), c.bytes.size(), text);
    EXPECT_EQ(std::string(text), c.shown);
    EXPECT_EQ(std::string(text).find("s3cret"), std::string::npos);
  }
}

class Captured {
 public:
  Captured() { qxtrace::SetCallback(&Captured::Take, this); }
  ~Captured() { qxtrace::SetCallback(nullptr, nullptr); }
  std::vector<std::pair<uint32_t, std::string>> lines;
  std::mutex lock;

 private:
  static void Take(void *self, uint32_t session, const char *line) {
    auto *c = static_cast<Captured *>(self);
    std::scoped_lock guard(c->lock);
    c->lines.emplace_back(session, line);
  }
};

TEST(TraceLines, CarryTimeSessionAndThreadAndAreCut) {
  EXPECT_FALSE(qxtrace::On());
  {
    Captured captured;
    EXPECT_TRUE(qxtrace::On());
    qxtrace::Line(4097, "viWrite %d", 42);
    qxtrace::Line(0, "%s", std::string(5000, 'z').c_str());
    ASSERT_EQ(captured.lines.size(), 2u);
    EXPECT_EQ(captured.lines[0].first, 4097u);
    const std::string &first = captured.lines[0].second;
    EXPECT_EQ(first.rfind("quenrix ", 0), 0u) << first;
    EXPECT_NE(first.find(" s=4097 t="), std::string::npos) << first;
    EXPECT_EQ(first.substr(first.size() - 10), "viWrite 42");
    EXPECT_EQ(captured.lines[1].second.size(), qxtrace::kMaxLine - 1);
  }
  EXPECT_FALSE(qxtrace::On());
}

// The write end of a pipe that nobody reads as the file sink: far more lines
// than the pipe and the buffer hold. The loop must end (a blocking write
// would hang it) and the surplus is counted, then reported once there is room.
TEST(TraceSink, SlowSinkDropsAndCountsInsteadOfBlocking) {
  QUENRIX_SKIP_ON_WINDOWS("a pipe has no file name there (no /dev/fd) to give as the file sink");
#ifndef _WIN32
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const std::string path = "/dev/fd/" + std::to_string(fds[1]);
  ASSERT_TRUE(qxtrace::SetFileSink(path.c_str()));
  const uint64_t droppedBefore = qxtrace::DroppedLines();
  const std::string payload(200, 'p');
  for (int i = 0; i < 20000; ++i) qxtrace::Line(1, "line %d %s", i, payload.c_str());
  EXPECT_GT(qxtrace::DroppedLines(), droppedBefore);
  // Drain the pipe while the sink catches up; the drop note follows.
  fcntl(fds[0], F_SETFL, O_NONBLOCK);
  std::string seen;
  char chunk[65536];
  for (int round = 0; round < 2000 && seen.find("lines dropped") == std::string::npos; ++round) {
    const ssize_t n = read(fds[0], chunk, sizeof chunk);
    if (n > 0) seen.append(chunk, static_cast<size_t>(n));
    qxtrace::Line(1, "after");
  }
  EXPECT_NE(seen.find("lines dropped (sink too slow)"), std::string::npos);
  EXPECT_EQ(seen.rfind("quenrix ", 0), 0u);
  qxtrace::SetFileSink("off");
  EXPECT_FALSE(qxtrace::On());
  close(fds[0]);
  close(fds[1]);
#endif
}

TEST(TraceSink, FileTargetAppendsLinesAndOffStops) {
  const std::string name = (std::filesystem::temp_directory_path() /
                            ("quenrix-trace-" + std::to_string(qxtest::ProcessId()) + ".log")).string();
  const char *path = name.c_str();
  std::remove(path);
  ASSERT_TRUE(qxtrace::SetFileSink(path));
  qxtrace::Line(7, "first");
  qxtrace::SetFileSink("off");
  qxtrace::Line(7, "not written");  // nothing is on: a caller would not even get here
  FILE *f = std::fopen(path, "r");
  ASSERT_NE(f, nullptr);
  char text[256] = {};
  const size_t n = std::fread(text, 1, sizeof text - 1, f);
  std::fclose(f);
  std::remove(path);
  const std::string written(text, n);
  EXPECT_NE(written.find(" s=7 t="), std::string::npos) << written;
  EXPECT_NE(written.find("first\n"), std::string::npos) << written;
  EXPECT_EQ(written.find("not written"), std::string::npos) << written;
  EXPECT_FALSE(qxtrace::SetFileSink("/nonexistent-dir/trace.log"));
  EXPECT_FALSE(qxtrace::On());
}

}  // namespace
