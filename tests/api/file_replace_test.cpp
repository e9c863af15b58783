// quenrix_ReadToFileFromInstrument over each LAN transport: the local file
// is replaced only when the whole block has arrived. A missing instrument
// file, a silent instrument or a short block leave an existing file as it
// was and no temporary behind; a device is written directly.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "api_support.h"
#include "common/file_bytes.h"

namespace {

using namespace qxtest;
namespace fs = std::filesystem;

std::vector<std::string> Listing(const fs::path &dir) {
  std::vector<std::string> names;
  for (const fs::directory_entry &e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

const std::string kOldContent = std::string(2700, 'o');

class FileReplace : public EmulatorTest, public ::testing::WithParamInterface<Lan> {
 protected:
  void SetUp() override {
    EmulatorTest::SetUp();
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    dir_ = fs::temp_directory_path() / ("quenrix_replace_" + std::to_string(stamp) + "_" + LanName(GetParam()));
    fs::create_directories(dir_);
    target_ = dir_ / "local.bin";
    WriteAll(target_, kOldContent);
    // A short time-out: the silent cases wait for it.
    ASSERT_EQ(quenrix_InitWithOptions(Str(ResourceOf(GetParam())), VI_FALSE, VI_FALSE, Str("VisaTimeout=700"), &vi_),
              0)
        << GetError(VI_NULL).text;
  }
  void TearDown() override {
    EXPECT_EQ(quenrix_close(vi_), 0);
    std::error_code ec;
    fs::remove_all(dir_, ec);
    EmulatorTest::TearDown();
  }

  ViStatus Read(const std::string &name) {
    return quenrix_ReadToFileFromInstrument(vi_, Str(name), Str(target_.string()));
  }
  void Store(const std::string &name, const std::string &content) {
    fs::path source = dir_ / "source.tmp";
    WriteAll(source, content);
    ASSERT_EQ(quenrix_WriteFromFileToInstrument(vi_, Str(source.string()), Str(name)), 0) << GetError(vi_).text;
    fs::remove(source);
  }

  fs::path dir_;
  fs::path target_;
  ViSession vi_ = 0;
};

struct FailureCase {
  const char *name;
  qxemu::FaultKind kind;  // on "MMEM:DATA?"; Delay stands for "no fault"
  long amount;
};

constexpr FailureCase kFailures[] = {
    {"MissingInstrumentFile", qxemu::FaultKind::Delay, 0},
    {"SilentInstrument", qxemu::FaultKind::NeverAnswer, 0},
    {"ShortBlock", qxemu::FaultKind::TruncateBlock, 1000},
    {"BlockLongerThanSent", qxemu::FaultKind::LyingBlockLength, 500},
};

TEST_P(FileReplace, AFailedTransferLeavesTheFileAsItWas) {
  Store("there.bin", std::string(3000, 'n'));
  for (const FailureCase &c : kFailures) {
    SCOPED_TRACE(c.name);
    int fault = 0;
    if (c.kind != qxemu::FaultKind::Delay) {
      qxemu::Fault f;
      f.kind = c.kind;
      f.header = "MMEM:DATA?";
      f.amount = c.amount;
      fault = qxemu::AddFault(emu_, f);
    }
    EXPECT_LT(Read(c.kind == qxemu::FaultKind::Delay ? "missing.bin" : "there.bin"), 0);
    GetError(vi_);
    if (fault != 0) qxemu::RemoveFault(emu_, fault);
    EXPECT_EQ(ReadAll(target_), kOldContent);
    EXPECT_EQ(Listing(dir_), std::vector<std::string>{"local.bin"}) << "no temporary left behind";
    // The session is usable again for the next case.
    ViChar errors[512];
    quenrix_ErrorList(vi_, sizeof errors, errors);
    quenrix_ClearStatus(vi_);
  }
}

TEST_P(FileReplace, ACompleteTransferReplacesTheFileAndKeepsItsPermissions) {
  const std::string content = std::string(5000, 'n') + "\n#\r";
  Store("new.bin", content);
  // Windows keeps no POSIX permission bits; there the replacement is checked alone.
#ifndef _WIN32
  const fs::perms before = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  fs::permissions(target_, before);
#endif
  ASSERT_EQ(Read("new.bin"), 0) << GetError(vi_).text;
  EXPECT_EQ(ReadAll(target_), content);
  EXPECT_EQ(Listing(dir_), std::vector<std::string>{"local.bin"});
#ifndef _WIN32
  EXPECT_EQ(fs::status(target_).permissions() & fs::perms::mask, before);
#endif
}

TEST_P(FileReplace, ATargetThatDoesNotExistYetIsCreatedWhole) {
  fs::remove(target_);
  Store("fresh.bin", "fresh");
  ASSERT_EQ(Read("fresh.bin"), 0) << GetError(vi_).text;
  EXPECT_EQ(ReadAll(target_), "fresh");
  EXPECT_LT(Read("missing.bin"), 0);
  GetError(vi_);
  EXPECT_EQ(ReadAll(target_), "fresh");
}

// A link keeps being a link: the file it points to gets the bytes.
TEST_P(FileReplace, ALinkedTargetReplacesTheFileTheLinkNames) {
#ifdef _WIN32
  GTEST_SKIP() << "creating symbolic links needs a privilege on Windows";
#else
  const fs::path link = dir_ / "link.bin";
  fs::create_symlink(target_, link);
  Store("linked.bin", "linked");
  ASSERT_EQ(quenrix_ReadToFileFromInstrument(vi_, Str("linked.bin"), Str(link.string())), 0) << GetError(vi_).text;
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
  EXPECT_EQ(ReadAll(target_), "linked");
#endif
}

// A device cannot be replaced: it is written directly, as before.
TEST_P(FileReplace, ADeviceIsWrittenDirectly) {
#ifdef _WIN32
  const std::string device = "NUL";
#else
  const std::string device = "/dev/null";
#endif
  Store("dev.bin", "to the device");
  ASSERT_EQ(quenrix_ReadToFileFromInstrument(vi_, Str("dev.bin"), Str(device)), 0) << GetError(vi_).text;
#ifndef _WIN32
  EXPECT_TRUE(fs::is_character_file(device));
#endif
}

INSTANTIATE_TEST_SUITE_P(Lans, FileReplace, ::testing::ValuesIn(kLans),
                         [](const auto &info) { return LanName(info.param); });

}  // namespace
