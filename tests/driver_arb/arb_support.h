// The ARB tests: the common area fixture with two waveform files of our own
// format in the instrument's mass memory, uploaded through the driver.
#ifndef QUENRIX_TESTS_DRIVER_ARB_ARB_SUPPORT_H
#define QUENRIX_TESTS_DRIVER_ARB_ARB_SUPPORT_H

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/area_session.h"
#include "common/upload_session.h"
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

class ArbSession : public UploadSession {
 protected:
  void SetUp() override {
    UploadSession::SetUp();
    ASSERT_EQ(Upload("three.wv", ThreeTones()), 0) << GetError(vi_).text;
    ASSERT_EQ(Upload("multi.wv", TwoSegments()), 0) << GetError(vi_).text;
    qxemu::ClearLog(emu_);
  }
};

}  // namespace arbtest

#endif  // QUENRIX_TESTS_DRIVER_ARB_ARB_SUPPORT_H
