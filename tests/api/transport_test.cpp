// Sessions over the emulator's raw SCPI socket, over VXI-11 and over HiSLIP.
#include "api_support.h"

namespace {

using namespace qxtest;

// Runs each test below once for every entry of kLans, with the emulator fixture around each run.
class Transport : public EmulatorTest, public ::testing::WithParamInterface<Lan> {
 protected:
  std::string Resource() const { return ResourceOf(GetParam()); }
};

TEST_P(Transport, StartIdentifyResetClose) {
  ViSession vi = 0;
  // The two VI_TRUE arguments ask for the identity query and the reset; the reset is what puts
  // *RST in the emulator's log. A failed start leaves no session, hence GetError(VI_NULL).
  ASSERT_EQ(quenrix_init(Str(Resource()), VI_TRUE, VI_TRUE, &vi), 0) << GetError(VI_NULL).text;
  EXPECT_EQ(GetText(vi, QUENRIX_ATTR_INSTRUMENT_MANUFACTURER), "Velmora");
  EXPECT_EQ(GetText(vi, QUENRIX_ATTR_INSTRUMENT_MODEL), "ZRM");
  EXPECT_TRUE(ReceivedMessage("*RST")) << ::testing::PrintToString(Received());
  EXPECT_TRUE(ReceivedMessage("*ESE 1"));
  EXPECT_EQ(quenrix_close(vi), 0);
}

INSTANTIATE_TEST_SUITE_P(Both, Transport, ::testing::ValuesIn(kLans),
                         [](const auto &info) { return LanName(info.param); });

}  // namespace
