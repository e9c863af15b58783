// File transfer through the instrument's mass memory, over each LAN transport.
#include "common/host.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "api_support.h"
#include "common/file_bytes.h"

namespace {

using namespace qxtest;
namespace fs = std::filesystem;

// Every byte value, then a few megabytes of noise (with CR, LF and "#" in it).
std::string BinaryContent() {
  std::string bytes;
  // Four passes over 0 to 255 put 1024 bytes in known places before the noise, so even a cut or
  // altered transfer meets NUL, CR, LF and "#" early.
  for (int round = 0; round < 4; ++round)
    for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
  // The fixed seed gives the same bytes on each run with the same standard library, so a failure
  // can be repeated.
  std::mt19937 random(7);
  // The distribution draws int because the standard does not allow it a char type; each draw is
  // narrowed afterwards. Filling stops at 3145745 bytes, 17 past a multiple of 1024, so the last
  // piece of a chunked transfer is a partial one.
  std::uniform_int_distribution<int> byte(0, 255);
  while (bytes.size() < 3u * 1024 * 1024 + 17) bytes.push_back(static_cast<char>(byte(random)));
  return bytes;
}

class MassMemory : public EmulatorTest, public ::testing::WithParamInterface<Lan> {
 protected:
  void SetUp() override {
    EmulatorTest::SetUp();
    // Process id and transport name keep test processes that run side by side out of each other's
    // directory.
    dir_ = fs::temp_directory_path() / ("quenrix_files_" + std::to_string(qxtest::ProcessId()) + "_" + LanName(GetParam()));
    fs::create_directories(dir_);
    std::string resource = ResourceOf(GetParam());
    ASSERT_EQ(quenrix_init(Str(resource), VI_FALSE, VI_FALSE, &vi_), 0) << GetError(VI_NULL).text;
  }
  void TearDown() override {
    EXPECT_EQ(quenrix_close(vi_), 0);
    fs::remove_all(dir_);
    EmulatorTest::TearDown();
  }

  // Writes `content` to the instrument as `name`, reads it back and returns what came back.
  std::string RoundTrip(const std::string &content, const std::string &name) {
    fs::path source = dir_ / "source.bin";
    fs::path back = dir_ / "back.bin";
    WriteAll(source, content);
    WriteAll(back, "stale content that the read must replace");
    // EXPECT and not ASSERT, here and below: ASSERT needs a function that returns void.
    EXPECT_EQ(quenrix_WriteFromFileToInstrument(vi_, Str(source.string()), Str(name)), 0) << GetError(vi_).text;
    // The emulator is asked directly, so a name garbled the same way by write and read still
    // fails.
    std::vector<std::string> names = qxemu::MassMemoryNames(emu_);
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << ::testing::PrintToString(names);
    EXPECT_EQ(quenrix_ReadToFileFromInstrument(vi_, Str(name), Str(back.string())), 0) << GetError(vi_).text;
    return ReadAll(back);
  }

  fs::path dir_;
  ViSession vi_ = 0;
};

TEST_P(MassMemory, BinaryFileOfAFewMegabytes) {
  const std::string content = BinaryContent();
  std::string back = RoundTrip(content, "big.bin");
  EXPECT_EQ(back.size(), content.size());
  // Compared with == inside EXPECT_TRUE so that a mismatch does not print megabytes.
  EXPECT_TRUE(back == content);
}

// An empty file travels as the empty block "#10" and comes back empty.
TEST_P(MassMemory, EmptyFile) {
  std::string back = RoundTrip("", "empty.bin");
  EXPECT_TRUE(back.empty()) << back.size();
  EXPECT_TRUE(ReceivedMessage("MMEM:DATA 'empty.bin',#10")) << ::testing::PrintToString(Received());
}

TEST_P(MassMemory, FileNameWithQuotes) {
  // A quote inside the quoted name is doubled on the wire, so a'b.txt travels as 'a''b.txt'. In
  // the second name, a quote left single would end the string early and expose ";*RST" as a
  // command.
  EXPECT_EQ(RoundTrip("quoted", "a'b.txt"), "quoted");
  EXPECT_EQ(RoundTrip("two", "it''s;*RST.txt"), "two");
  EXPECT_TRUE(ReceivedMessage("MMEM:DATA? 'a''b.txt'")) << ::testing::PrintToString(Received());
}

TEST_P(MassMemory, MissingLocalFile) {
  EXPECT_LT(quenrix_WriteFromFileToInstrument(vi_, Str((dir_ / "does-not-exist").string()), Str("x.bin")), 0);
  GetError(vi_);
}

INSTANTIATE_TEST_SUITE_P(Both, MassMemory, ::testing::ValuesIn(kLans),
                         [](const auto &info) { return LanName(info.param); });

}  // namespace
