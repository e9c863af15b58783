// Sessions in simulation: no I/O, fixed answers.
#include "api_support.h"

namespace {

using namespace qxtest;

TEST(Simulation, StartIdentifiesAndCloses) {
  // A zero handle would make the attribute reads below meaningless, so the test stops there.
  ViSession vi = OpenSimulated();
  ASSERT_NE(vi, 0u);
  EXPECT_EQ(GetText(vi, QUENRIX_ATTR_INSTRUMENT_MANUFACTURER), "Velmora");
  EXPECT_EQ(GetText(vi, QUENRIX_ATTR_INSTRUMENT_MODEL), "ZRM");
  EXPECT_EQ(GetText(vi, QUENRIX_ATTR_INSTRUMENT_FIRMWARE_REVISION), "1.0.10");
  EXPECT_EQ(GetText(vi, QUENRIX_ATTR_DRIVER_PREFIX), "QUENRIX");
  EXPECT_EQ(GetBool(vi, QUENRIX_ATTR_SIMULATE), VI_TRUE);
  EXPECT_EQ(quenrix_close(vi), 0);
  // The first close ends the session, so the same handle is refused when it comes a second time.
  EXPECT_EQ(quenrix_close(vi), QUENRIX_ERROR_INVALID_SESSION);
}

}  // namespace
