// Numbers on the wire keep a decimal point whatever locale the host
// application has set; the driver itself never changes the process locale.
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>

#include "api_support.h"

namespace {

using namespace qxtest;

// A locale compiled for this process, removed when the process ends.
struct BuiltLocale {
  std::string dir;
  ~BuiltLocale() {
    std::error_code ignored;
    if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
  }
};
BuiltLocale gBuilt;

// Sets a German locale (decimal comma) for the whole process. Where none is
// installed, one is compiled into a temporary folder with localedef.
bool SetDecimalCommaLocale(std::string *why) {
  const char *const names[] = {"de_DE.UTF-8", "de_DE.utf8", "de_DE"};
  for (const char *name : names)
    if (std::setlocale(LC_ALL, name) && std::localeconv()->decimal_point[0] == ',') return true;
  std::string dir = (std::filesystem::temp_directory_path() / ("quenrix_locale_" + std::to_string(::getpid()))).string();
  std::filesystem::create_directories(dir);
  gBuilt.dir = dir;
  std::string command = "localedef -i de_DE -f UTF-8 " + dir + "/de_DE.UTF-8 >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) {
    *why = "no decimal-comma locale is installed and localedef could not build de_DE.UTF-8";
    return false;
  }
  ::setenv("LOCPATH", dir.c_str(), 1);
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") && std::localeconv()->decimal_point[0] == ',') return true;
  *why = "de_DE.UTF-8 was built but could not be selected";
  return false;
}

class DecimalComma : public EmulatorTest {
 protected:
  void SetUp() override {
    std::string why;
    if (!SetDecimalCommaLocale(&why)) GTEST_SKIP() << why;
    EmulatorTest::SetUp();
  }
  void TearDown() override {
    if (emu_) EmulatorTest::TearDown();
    std::setlocale(LC_ALL, "C");
  }
};

TEST_F(DecimalComma, SimulatedStartKeepsPointsAndTheLocale) {
  ViSession vi = OpenSimulated("OpcTimeout=99.9");
  std::string revision = GetText(vi, QUENRIX_ATTR_DRIVER_REVISION);
  EXPECT_TRUE(IsDriverRevision(revision, true)) << revision;
  EXPECT_EQ(GetInt(vi, QUENRIX_ATTR_OPERATION_COMPLETE_OPC_TIMEOUT), 99);
  EXPECT_EQ(std::localeconv()->decimal_point[0], ',');  // the host's choice is left alone
  EXPECT_EQ(quenrix_close(vi), 0);
}

TEST_F(DecimalComma, RealSessionWritesAndReadsPoints) {
  ViSession vi = 0;
  ASSERT_EQ(quenrix_init(Str(SocketResource()), VI_TRUE, VI_TRUE, &vi), 0) << GetError(VI_NULL).text;
  // Only the bytes on the wire matter here, not whether the instrument takes the value.
  ASSERT_EQ(quenrix_SetCheckStatus(vi, VI_FALSE), 0);
  constexpr ViAttr kGeneratorBaseLevel = 1150006;
  EXPECT_EQ(quenrix_SetAttributeViReal64(vi, Str("i1"), kGeneratorBaseLevel, -12.5), 0) << GetError(vi).text;
  ASSERT_EQ(quenrix_SetCheckStatus(vi, VI_TRUE), 0);
  ASSERT_EQ(quenrix_ClearStatus(vi), 0) << GetError(vi).text;
  EXPECT_TRUE(ReceivedMessage("SOUR:MOLV:GEN1:RFS:LEV -12.5")) << ::testing::PrintToString(Received());
  qxemu::Fault fault;
  fault.kind = qxemu::FaultKind::AnswerText;
  fault.header = "SYSTem:VERSion?";
  fault.text = "-12.5";
  qxemu::AddFault(emu_, fault);
  ViReal64 level = 0;
  EXPECT_EQ(quenrix_QueryViReal64(vi, Str("SYST:VERS?"), &level), 0) << GetError(vi).text;
  EXPECT_EQ(level, -12.5);
  std::string revision = GetText(vi, QUENRIX_ATTR_DRIVER_REVISION);
  EXPECT_TRUE(IsDriverRevision(revision, false)) << revision;
  EXPECT_EQ(quenrix_close(vi), 0);
}

}  // namespace
