// The area fixture with a folder of its own for local files: waveform files
// of our own format go through it into the instrument's mass memory, as a
// user's program puts them there.
#ifndef QUENRIX_TESTS_COMMON_UPLOAD_SESSION_H
#define QUENRIX_TESTS_COMMON_UPLOAD_SESSION_H

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "common/area_session.h"
#include "common/host.h"
#include "emulator/waveform_file.h"

namespace qxareatest {

inline qxwave::Header HeaderOf(const std::string &file) {
  qxwave::Header header;
  EXPECT_EQ(qxwave::ReadHeader(file, &header), qxwave::ReadError::None);
  return header;
}

class UploadSession : public AreaSession {
 protected:
  // Every test a folder of its own, named after the process and the test.
  void SetUp() override {
    AreaSession::SetUp();
    static int tests = 0;
    dir_ = std::filesystem::temp_directory_path() /
           ("quenrix_upload_" + std::to_string(qxtest::ProcessId()) + "_" + std::to_string(++tests));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    AreaSession::TearDown();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  // Puts `bytes` into the instrument's mass memory as `name` through a local file.
  ViStatus Upload(const std::string &name, const std::string &bytes) {
    const std::filesystem::path local = dir_ / "upload.bin";
    std::ofstream(local, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return quenrix_WriteFromFileToInstrument(vi_, Str(local.string().c_str()), Str(name.c_str()));
  }

  std::filesystem::path dir_;
};

}  // namespace qxareatest

#endif  // QUENRIX_TESTS_COMMON_UPLOAD_SESSION_H
