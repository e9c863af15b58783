// Numbers on the wire keep a decimal point whatever locale the host
// application has set; the driver itself never changes the process locale.
#include <clocale>
#include <cstdlib>
#include <filesystem>

#include "api_support.h"
#include "common/decimal_comma.h"

namespace {

using namespace qxtest;

class DecimalComma : public EmulatorTest {
 protected:
  void SetUp() override {
    std::string why;
    if (!qxtestlocale::SetDecimalCommaLocale(&why)) GTEST_SKIP() << why;
    EmulatorTest::SetUp();
  }
  void TearDown() override {
    if (emu_) EmulatorTest::TearDown();
    qxtestlocale::RestoreCLocale();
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
