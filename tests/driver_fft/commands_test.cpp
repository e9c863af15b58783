// Every FFT spectrum export against the emulator over loopback: one row per
// representative call with the exact commands the instrument receives, the
// status and what the call delivered; the settings the instrument then holds.
#include <string>
#include <vector>

#include "common/test_names.h"
#include "driver_fft/fft_support.h"
#include "common/command_cases.h"

namespace ffttest {
namespace {

using CommandCase = qxareatest::CommandCase<Out>;
using Call = CommandCase::Call;
using Check = CommandCase::Check;


const ViBoolean kAllOff[] = {0, 0, 0, 0, 0};
const ViReal64 kZeros[] = {0, 0, 0, 0, 0};
// The 2 is there on purpose: any nonzero flag has to be sent as ON, as the fourth range of the
// mixed row shows.
const ViBoolean kMixed[] = {1, 0, 0, 2, 0};
// The pairs mix zeros, negative numbers and fractions, to show that each number is written with
// six decimals and that start and end stay paired.
const ViReal64 kFrom[] = {0, -2e6, 0.5, -1.25, 1e6};
const ViReal64 kTo[] = {0, 0, 1234567.891, 1.25, 2e6};

// Results of a measurement that never ran: indicator 0 and NAV values.
void NotMeasured(const Out &o) {
  EXPECT_EQ(o.reliability, 0);
  // The callers offer room for 20000 values, so the count has to come from the instrument's answer
  // and not from the size passed in.
  EXPECT_EQ(o.count, 2048);
  EXPECT_EQ(o.values[0], kNotAvailable);
  EXPECT_EQ(o.values[2047], kNotAvailable);
  // The first element past the results still holds its marker, so the driver wrote 2048 values and
  // no more.
  EXPECT_EQ(o.values[2048], kUnwritten);
}

// A row holds the name, the call and the exact commands in order, then optionally the status and a
// check of the outputs. The control rows pin the choice of the nearest table value. A span of 7
// MHz lies 2 MHz from 5 and 3 from 10, so 5 is sent. A length of 1536 is 512 away from both 1024
// and 2048 and takes the smaller, while 1537 takes 2048. Values beyond a table get its last entry.
std::vector<CommandCase> Cases() {
  return {
      {"Statistics", [](ViSession vi, Out &) { return quenrix_ConfigureFFTMeasStatistics(vi, 1, 1, 50); },
       {"CONF:MOLV:MEAS1:FFTS:REP CONT", "CONF:MOLV:MEAS1:FFTS:SCO 50"}},
      {"Timeout", [](ViSession vi, Out &) { return quenrix_ConfigureFFTMeasTimeout(vi, 3, 7); },
       {"CONF:MOLV:MEAS3:FFTS:TOUT 7"}},
      {"ResultRejection", [](ViSession vi, Out &) { return quenrix_ConfigureFFTMeasResultRejection(vi, 1, VI_TRUE); },
       {"CONF:MOLV:MEAS1:FFTS:MOEX ON"}},
      // The span and the length are coerced to the nearest table values.
      {"Control coerced", [](ViSession vi, Out &) { return quenrix_ConfigureFFTMeasControl(vi, 1, 7e6, 3000, 1); },
       {"CONF:MOLV:MEAS1:FFTS:FSP 5000000", "CONF:MOLV:MEAS1:FFTS:FFTL 2048", "CONF:MOLV:MEAS1:FFTS:DET RMS"}},
      {"Control tie takes the smaller length",
       [](ViSession vi, Out &) { return quenrix_ConfigureFFTMeasControl(vi, 1, 1e6, 1536, 0); },
       {"CONF:MOLV:MEAS1:FFTS:FSP 1250000", "CONF:MOLV:MEAS1:FFTS:FFTL 1024", "CONF:MOLV:MEAS1:FFTS:DET PEAK"}},
      {"Control beyond the tables",
       [](ViSession vi, Out &) { return quenrix_ConfigureFFTMeasControl(vi, 1, 1e9, 100000, 0); },
       {"CONF:MOLV:MEAS1:FFTS:FSP 40000000", "CONF:MOLV:MEAS1:FFTS:FFTL 16384", "CONF:MOLV:MEAS1:FFTS:DET PEAK"}},
      {"Control just past the tie",
       [](ViSession vi, Out &) { return quenrix_ConfigureFFTMeasControl(vi, 1, 1.875001e6, 1537, 0); },
       {"CONF:MOLV:MEAS1:FFTS:FSP 2500000", "CONF:MOLV:MEAS1:FFTS:FFTL 2048", "CONF:MOLV:MEAS1:FFTS:DET PEAK"}},
      {"AveragingMode", [](ViSession vi, Out &) { return quenrix_ConfigureFFTMeasAveragingMode(vi, 1, 0); },
       {"CONF:MOLV:MEAS1:FFTS:AMOD LIN"}},
      // The offset mode becomes variable before the offset is written.
      {"Trigger",
       [](ViSession vi, Out &) { return quenrix_ConfigureFFTMeasTrigger(vi, 1, Str("Free Run"), 1, -25.0, 0.01, 3.0); },
       {"TRIG:MOLV:MEAS1:FFTS:SOUR 'Free Run'", "TRIG:MOLV:MEAS1:FFTS:SLOP FEDG", "TRIG:MOLV:MEAS1:FFTS:THR -25",
        "TRIG:MOLV:MEAS1:FFTS:OMOD VAR", "TRIG:MOLV:MEAS1:FFTS:OFFS 0.01", "TRIG:MOLV:MEAS1:FFTS:TOUT 3"}},
      {"TriggerTimeoutState", [](ViSession vi, Out &) { return quenrix_ConfigureFFTMeasTriggerTimeoutState(vi, 1, 1); },
       {"TRIG:MOLV:MEAS1:FFTS:TOUT ON"}},
      {"TriggerGap", [](ViSession vi, Out &) { return quenrix_ConfigureFFTMeasTriggerGap(vi, 1, 0.001); },
       {"TRIG:MOLV:MEAS1:FFTS:MGAP 0.001"}},
      {"TriggerOffset fixed",
       [](ViSession vi, Out &) { return quenrix_ConfigureFFTMeasTriggerOffset(vi, 1, 0, 0.05, 9.0, 9.0); },
       {"TRIG:MOLV:MEAS1:FFTS:OMOD FIX", "TRIG:MOLV:MEAS1:FFTS:OFFS 0.05"}},
      {"TriggerOffset variable",
       [](ViSession vi, Out &) { return quenrix_ConfigureFFTMeasTriggerOffset(vi, 2, 1, 9.0, -0.01, 0.02); },
       {"TRIG:MOLV:MEAS2:FFTS:OMOD VAR", "TRIG:MOLV:MEAS2:FFTS:OSST -0.010000000000,0.020000000000"}},
      {"TriggerOffset variable limits",
       [](ViSession vi, Out &) { return quenrix_ConfigureFFTMeasTriggerOffset(vi, 1, 1, 0, -0.15, 0.15); },
       {"TRIG:MOLV:MEAS1:FFTS:OMOD VAR", "TRIG:MOLV:MEAS1:FFTS:OSST -0.150000000000,0.150000000000"}},
      {"PeakSearch all off",
       [](ViSession vi, Out &) { return quenrix_ConfigureFFTMeasPeakSearch(vi, 1, kAllOff, kZeros, kZeros); },
       {"CONF:MOLV:MEAS1:FFTS:PSE OFF,0.000000,0.000000,OFF,0.000000,0.000000,OFF,0.000000,0.000000,"
        "OFF,0.000000,0.000000,OFF,0.000000,0.000000"}},
      {"PeakSearch mixed",
       [](ViSession vi, Out &) { return quenrix_ConfigureFFTMeasPeakSearch(vi, 4, kMixed, kFrom, kTo); },
       {"CONF:MOLV:MEAS4:FFTS:PSE ON,0.000000,0.000000,OFF,-2000000.000000,0.000000,OFF,0.500000,1234567.891000,"
        "ON,-1.250000,1.250000,OFF,1000000.000000,2000000.000000"}},
      {"PeakSearchMarkers", [](ViSession vi, Out &) { return quenrix_ConfigureFFTMeasPeakSearchMarkers(vi, 1, 3); },
       {"CONF:MOLV:MEAS1:FFTS:PSE:NOAM 3"}},
      {"Init", [](ViSession vi, Out &) { return quenrix_FFTMeasInit(vi, 5); }, {"INIT:MOLV:MEAS5:FFTS"}},
      {"Abort", [](ViSession vi, Out &) { return quenrix_FFTMeasAbort(vi, 5); }, {"ABOR:MOLV:MEAS5:FFTS"}},
      {"Stop", [](ViSession vi, Out &) { return quenrix_FFTMeasStop(vi, 5); }, {"STOP:MOLV:MEAS5:FFTS"}},
      {"FetchPower average",
       [](ViSession vi, Out &o) {
         // Fetching does not start a measurement, and none has run in this session, so NotMeasured
         // applies.
         return quenrix_FetchFFTMeasPower(vi, 1, 1, 20000, &o.reliability, o.values.data(), &o.count);
       },
       {"FETC:MOLV:MEAS1:FFTS:POW:AVER?"}, 0, NotMeasured},
      {"ReadPower minimum",
       [](ViSession vi, Out &o) {
         // Reading runs a measurement first, so the values are numbers here where the fetch row
         // gets NAV.
         return quenrix_ReadFFTMeasPower(vi, 1, 3, 20000, &o.reliability, o.values.data(), &o.count);
       },
       {"READ:MOLV:MEAS1:FFTS:POW:MIN?"}, 0,
       [](const Out &o) {
         EXPECT_EQ(o.count, 2048);
         EXPECT_LT(o.values[0], -100.0);  // measured: the noise floor
       }},
      {"FetchIQAmplitudes I",
       [](ViSession vi, Out &o) {
         return quenrix_FetchFFTMeasIQAmplitudes(vi, 1, 0, 20000, &o.reliability, o.values.data(), &o.count);
       },
       {"FETC:MOLV:MEAS1:FFTS:I?"}, 0, NotMeasured},
      {"ReadIQAmplitudes Q",
       [](ViSession vi, Out &o) {
         return quenrix_ReadFFTMeasIQAmplitudes(vi, 2, 1, 20000, &o.reliability, o.values.data(), &o.count);
       },
       {"READ:MOLV:MEAS2:FFTS:Q?"}, 0, [](const Out &o) { EXPECT_EQ(o.count, 2048); }},
      {"FetchPeakSearchResult current",
       [](ViSession vi, Out &o) {
         // The room for 10 pairs is more than the instrument delivers, so the check can tell the
         // delivered count from the offered one.
         return quenrix_FetchFFTMeasPeakSearchResult(vi, 1, 0, 10, &o.reliability, o.frequency.data(), o.power.data(),
                                                     &o.count);
       },
       {"FETC:MOLV:MEAS1:FFTS:PEAK:CURR?"}, 0,
       [](const Out &o) {
         EXPECT_EQ(o.count, 1);  // one marker after reset: one pair, NAV
         EXPECT_EQ(o.frequency[0], kNotAvailable);
         EXPECT_EQ(o.power[0], kNotAvailable);
         // The second pair must stay unwritten although the caller had room for it.
         EXPECT_EQ(o.frequency[1], kUnwritten);
       }},
      {"ReadPeakSearchResult average",
       [](ViSession vi, Out &o) {
         // The same shape as the fetch row with one marker, but after a real measurement, so the
         // power is a level and not NAV.
         return quenrix_ReadFFTMeasPeakSearchResult(vi, 1, 1, 10, &o.reliability, o.frequency.data(), o.power.data(),
                                                    &o.count);
       },
       {"READ:MOLV:MEAS1:FFTS:PEAK:AVER?"}, 0,
       [](const Out &o) {
         EXPECT_EQ(o.count, 1);
         EXPECT_LT(o.power[0], -100.0);
       }},
  };
}

// The base class brings the session and RunRow, so a new export needs a new row and no new test
// body.
class Sent : public CommandRows<FftSession, Out> {};

TEST_P(Sent, ExactlyTheseCommands) { RunRow(); }

INSTANTIATE_TEST_SUITE_P(Fft, Sent, ::testing::ValuesIn(Cases()), RowName());

// ---------------------------------------------------------------------------
// What the instrument holds afterwards
// ---------------------------------------------------------------------------
TEST_F(FftSession, TriggerLeavesTheOffsetModeVariable) {
  // The call has no parameter for the mode, yet it leaves the mode variable. Whoever wants a fixed
  // offset has to set it after this call.
  ASSERT_EQ(quenrix_ConfigureFFTMeasTrigger(vi_, 1, Str("Free Run"), 0, -30.0, 0.0, 1.0), 0);
  // Starts at a value that is no mode, so a getter that succeeds without writing would be noticed.
  ViInt32 mode = -1;
  ASSERT_EQ(quenrix_GetAttributeViInt32(vi_, Str("i1"), QUENRIX_ATTR_FFT_MEASUREMENT_TRIGGER_OFFSET_MODE, &mode), 0);
  EXPECT_EQ(mode, QUENRIX_VAL_FFT_OFFSET_MODE_VAR);
}

TEST_F(FftSession, CoercedValuesReadBack) {
  // 19 MHz is nearest to 20 MHz. The length 6000 lies 1904 above 4096 and 2192 below 8192, so 4096
  // is kept.
  ASSERT_EQ(quenrix_ConfigureFFTMeasControl(vi_, 1, 19e6, 6000, 0), 0);
  ViReal64 span = 0;
  ViInt32 length = 0;
  ASSERT_EQ(quenrix_GetAttributeViReal64(vi_, Str("i1"), QUENRIX_ATTR_FFT_MEASUREMENT_FREQUENCY_SPAN, &span), 0);
  ASSERT_EQ(quenrix_GetAttributeViInt32(vi_, Str("i1"), QUENRIX_ATTR_FFT_MEASUREMENT_FFT_LENGTH, &length), 0);
  // Exact comparison works because the span is a whole number taken from the table and not the
  // result of a calculation.
  EXPECT_EQ(span, 20e6);
  EXPECT_EQ(length, 4096);
}

TEST_F(FftSession, PeakSearchRangesAreKept) {
  ASSERT_EQ(quenrix_ConfigureFFTMeasPeakSearch(vi_, 1, kMixed, kFrom, kTo), 0);
  // The emulator keeps the numbers without trailing zeros, so 1234567.891000 on the wire becomes
  // 1234567.891 here. Comparing the whole list also proves the order of the five ranges.
  EXPECT_EQ(qxemu::Setting(emu_, "CONF:MOLV:MEAS1:FFTS:PSE"),
            "ON,0,0,OFF,-2000000,0,OFF,0.5,1234567.891,ON,-1.25,1.25,OFF,1000000,2000000");
}

TEST_F(FftSession, VariableOffsetsReachTheInstrument) {
  // Both offsets are exact in binary, so the stored text has no rounding digits. The fixed offset
  // of 0 has no part in variable mode.
  ASSERT_EQ(quenrix_ConfigureFFTMeasTriggerOffset(vi_, 1, 1, 0, -0.125, 0.0625), 0);
  EXPECT_EQ(qxemu::Setting(emu_, "TRIG:MOLV:MEAS1:FFTS:OSST"), "-0.125,0.0625");
}

TEST_F(FftSession, InitRunsTheMeasurementToTheEnd) {
  ViInt32 main = -1, sync = -1, resources = -1;
  ASSERT_EQ(quenrix_FFTMeasInit(vi_, 1), 0);
  // Holds back the commands that follow until the measurement has ended. Without it the status
  // query could still find the measurement running.
  Send("*WAI");
  ASSERT_EQ(quenrix_QueryFFTMeasurementStatus(vi_, 1, &main, &sync, &resources), 0);
  // Ready, and not merely a value other than the starting -1, shows that the measurement came to
  // its end.
  EXPECT_EQ(main, QUENRIX_VAL_MAIN_STATE_RDY);
}

}  // namespace
}  // namespace ffttest
