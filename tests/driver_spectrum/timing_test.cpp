// The measurement runs on the emulator's clock: the state follows INIT, a
// fetch before the end waits for the results, READ starts and waits, and
// ABORt ends a running measurement. The measurements here last long enough
// to be seen running on a busy machine.
#include <chrono>
#include <string>
#include <vector>

#include "driver_spectrum/spectrum_support.h"

namespace spectest {
namespace {

constexpr int kOperationMs = 400;

class Timing : public AreaSession {
 protected:
  void SetUp() override {
    qxemu::Options options = EmulatorOptions();
    options.operationMs = kOperationMs;
    OpenWith(options, "");
    if (HasFatalFailure()) return;
    ASSERT_EQ(quenrix_SetVISATimeout(vi_, 5000), 0);
  }
  ViInt32 MainState() {
    ViInt32 main = -1, sync = -1, resources = -1;
    EXPECT_EQ(quenrix_QuerySpectrumMeasurementStatus(vi_, 1, &main, &sync, &resources), 0);
    return main;
  }
  ViStatus Fetch(Out &out) {
    return quenrix_FetchSpectrumMeas(vi_, 1, 0, 0, 20000, &out.reliability, out.values.data(), &out.count);
  }
  static double MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
};

TEST_F(Timing, FetchDuringTheMeasurementWaitsForItsEnd) {
  Out before;
  EXPECT_EQ(Fetch(before), 0);
  EXPECT_EQ(before.values[0], kNotAvailable);  // never ran
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(quenrix_SpectrumMeasInit(vi_, 1), 0);
  EXPECT_EQ(MainState(), QUENRIX_VAL_MAIN_STATE_RUN);
  Out during;
  EXPECT_EQ(Fetch(during), 0);
  EXPECT_GE(MillisecondsSince(start), kOperationMs - 50);
  EXPECT_LT(during.values[0], 0.0);  // a level in dBm
  EXPECT_EQ(MainState(), QUENRIX_VAL_MAIN_STATE_RDY);
}

TEST_F(Timing, ReadStartsAndWaits) {
  const auto start = std::chrono::steady_clock::now();
  Out out;
  EXPECT_EQ(quenrix_ReadSpectrumMeas(vi_, 1, 0, 0, 20000, &out.reliability, out.values.data(), &out.count), 0);
  EXPECT_GE(MillisecondsSince(start), kOperationMs - 50);
  EXPECT_EQ(out.count, 1001);
  EXPECT_LT(out.values[0], 0.0);
  EXPECT_EQ(MainState(), QUENRIX_VAL_MAIN_STATE_RDY);
}

TEST_F(Timing, AbortEndsARunningMeasurement) {
  ASSERT_EQ(quenrix_SpectrumMeasInit(vi_, 1), 0);
  ASSERT_EQ(quenrix_SpectrumMeasAbort(vi_, 1), 0);
  EXPECT_EQ(MainState(), QUENRIX_VAL_MAIN_STATE_RDY);
  const auto start = std::chrono::steady_clock::now();
  Out out;
  EXPECT_EQ(Fetch(out), 0);
  EXPECT_LT(MillisecondsSince(start), kOperationMs);
}

}  // namespace
}  // namespace spectest
