// The ARB tests: the common area fixture with two waveform files of our own
// format in the instrument's mass memory, uploaded through the driver.
#ifndef QUENRIX_TESTS_DRIVER_ARB_ARB_SUPPORT_H
#define QUENRIX_TESTS_DRIVER_ARB_ARB_SUPPORT_H

#include <filesystem>
#include <fstream>
#include <string>

#include "common/area_session.h"
#include "common/host.h"
#include "common/test_names.h"
#include "emulator/waveform_file.h"
#include "emulator/waveform_synth.h"

namespace arbtest {
using namespace qxareatest;
namespace fs = std::filesystem;

// Three tones 1 MHz apart at 10 MHz, 2000 samples, with a checksum.
inline std::string ThreeTones() {
  qxwave::FileText text;
  text.date = "2024-05-01";
  text.version = "2.5";
  text.options = "3 tones";
  std::string problem;
  return qxwave::ToneFile(10000000, 2000, {{-1e6, 0}, {0, 0}, {1e6, 0}}, text, &problem);
}

// Two segments at 1 MHz: a tone, then two tones 6 dB apart; no checksum.
inline std::string TwoSegments() {
  qxwave::FileText text;
  text.crc = false;
  text.options = "slots";
  std::string problem;
  return qxwave::MultisegmentFile(1000000, {{"burst", 100, {{0, 0}}}, {"pair", 300, {{1e4, 0}, {2e4, -6}}}}, text,
                                  &problem);
}

inline qxwave::Header HeaderOf(const std::string &file) {
  qxwave::Header header;
  EXPECT_EQ(qxwave::ReadHeader(file, &header), qxwave::ReadError::None);
  return header;
}

class ArbSession : public AreaSession {
 protected:
  void SetUp() override {
    AreaSession::SetUp();
    static int tests = 0;
    dir_ = fs::temp_directory_path() / ("quenrix_arb_" + std::to_string(qxtest::ProcessId()) + "_" + std::to_string(++tests));
    fs::create_directories(dir_);
    ASSERT_EQ(Upload("three.wv", ThreeTones()), 0) << GetError(vi_).text;
    ASSERT_EQ(Upload("multi.wv", TwoSegments()), 0) << GetError(vi_).text;
    qxemu::ClearLog(emu_);
  }
  void TearDown() override {
    AreaSession::TearDown();
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  // Puts `bytes` into the instrument's mass memory as `name` through a local file.
  ViStatus Upload(const std::string &name, const std::string &bytes) {
    const fs::path local = dir_ / "upload.bin";
    std::ofstream(local, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return quenrix_WriteFromFileToInstrument(vi_, Str(local.string().c_str()), Str(name.c_str()));
  }

  fs::path dir_;
};

}  // namespace arbtest

#endif  // QUENRIX_TESTS_DRIVER_ARB_ARB_SUPPORT_H
