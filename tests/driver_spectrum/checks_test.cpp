// Parameter checks of the spectrum exports: the status, the position and
// display name of the report, and what reached the instrument before the
// refusal (nothing, or the values set before the refused one).
#include <string>
#include <vector>

#include "common/test_names.h"
#include "driver_spectrum/spectrum_support.h"
#include "common/command_cases.h"

namespace spectest {
namespace {

using CheckCase = qxareatest::CheckCase<Out>;

// Each row gives the test name, the call, the position and display name expected in the error
// report, the commands expected before the refusal, and the status. Positions count the session
// handle as parameter 1, so the instance is 2. A row that ends early takes the defaults of
// CheckCase: no command list means that nothing may have gone out. In rows for calls that write
// several settings, the list shows how far the call got.
std::vector<CheckCase> Cases() {
  return {
      // the instance first
      {"Statistics instance 0",
       [](ViSession vi, Out &) { return quenrix_ConfigureSpectrumMeasurementStatistics(vi, 0, 0, 10); }, 2,
       "Instance", {}, QUENRIX_ERROR_INVALID_PARAMETER},
      {"Fetch instance 33",
       [](ViSession vi, Out &o) {
         // Instance 33 is one past 32, which the LastSpan row of the command tests still sends as
         // MEAS32. The other arguments are acceptable, so the instance is the only thing that can
         // be refused.
         return quenrix_FetchSpectrumMeas(vi, 33, 0, 0, 10, &o.reliability, o.values.data(), &o.count);
       },
       2, "Instance", {}, QUENRIX_ERROR_INVALID_PARAMETER},
      {"LastSpan instance 0",
       [](ViSession vi, Out &) { return quenrix_ConfigureSpectrumMeasurementFrequencyLastSpan(vi, 0); }, 2,
       "Instance", {}, QUENRIX_ERROR_INVALID_PARAMETER},
      {"ReferenceMarkerSearchPeak instance 33",
       [](ViSession vi, Out &o) {
         return quenrix_FetchSpectrumMeasReferenceMarkerSearchPeak(vi, 33, 0, 0, &o.reliability, &o.x, &o.y);
       },
       2, "Instance", {}, QUENRIX_ERROR_INVALID_PARAMETER},
      // attribute values, refused by the core with the attribute's range
      {"Statistics repetition 2",
       [](ViSession vi, Out &) { return quenrix_ConfigureSpectrumMeasurementStatistics(vi, 1, 2, 10); }, 3,
       "Repetition"},
      {"Statistics count 1001",
       [](ViSession vi, Out &) { return quenrix_ConfigureSpectrumMeasurementStatistics(vi, 1, 0, 1001); }, 4,
       "Statistic Count", {"CONF:MOLV:MEAS1:SPEC:REP SING"}},
      {"AveragingMode 2",
       [](ViSession vi, Out &) { return quenrix_ConfigureSpectrumMeasurementAveragingMode(vi, 1, 2); }, 3,
       "Averaging Mode"},
      {"StartStop start below 70 MHz",
       [](ViSession vi, Out &) { return quenrix_ConfigureSpectrumMeasurementFrequencyStartStop(vi, 1, 1e6, 2e9); },
       3, "Start"},
      {"StartStop stop above 6 GHz",
       [](ViSession vi, Out &) { return quenrix_ConfigureSpectrumMeasurementFrequencyStartStop(vi, 1, 1e9, 7e9); },
       4, "Stop", {"CONF:MOLV:MEAS1:SPEC:FREQ:STAR 1000000000"}},
      {"CenterSpan span 999 Hz",
       [](ViSession vi, Out &) { return quenrix_ConfigureSpectrumMeasurementFrequencyCenterSpan(vi, 1, 1e9, 999); },
       4, "Span", {"CONF:MOLV:MEAS1:SPEC:FREQ:CENT 1000000000"}},
      {"SpanMode 2", [](ViSession vi, Out &) { return quenrix_ConfigureSpectrumMeasurementFrequencySpanMode(vi, 1, 2); },
       3, "Mode"},
      // the flag is written before the refused bandwidth
      {"SweepRBW above 10 MHz",
       [](ViSession vi, Out &) { return quenrix_ConfigureSpectrumMeasurementFrequencySweepRBW(vi, 1, VI_FALSE, 2e7); },
       4, "RBW", {"CONF:MOLV:MEAS1:SPEC:FSW:RBW:AUTO OFF"}},
      {"SweepVBW below -100 Hz",
       [](ViSession vi, Out &) { return quenrix_ConfigureSpectrumMeasurementFrequencySweepVBW(vi, 1, VI_FALSE, -101); },
       4, "VBW", {"CONF:MOLV:MEAS1:SPEC:FSW:VBW:AUTO OFF"}},
      {"SweepTime 2001 s",
       [](ViSession vi, Out &) { return quenrix_ConfigureSpectrumMeasurementFrequencySweepTime(vi, 1, VI_FALSE, 2001); },
       4, "Sweep Time", {"CONF:MOLV:MEAS1:SPEC:FSW:SWT:AUTO OFF"}},
      {"ZeroSpanRBW type 2",
       [](ViSession vi, Out &) { return quenrix_ConfigureSpectrumMeasurementZeroSpanRBW(vi, 1, 2, 1e6); }, 3, "Type"},
      {"ZeroSpanRBW Gauss above 10 MHz",
       [](ViSession vi, Out &) { return quenrix_ConfigureSpectrumMeasurementZeroSpanRBW(vi, 1, 0, 2e7); }, 4, "RBW",
       {"CONF:MOLV:MEAS1:SPEC:ZSP:RBW:TYPE GAUS"}},
      {"ZeroSpanRBW band pass above 40 MHz",
       [](ViSession vi, Out &) { return quenrix_ConfigureSpectrumMeasurementZeroSpanRBW(vi, 1, 1, 4.1e7); }, 4, "RBW",
       {"CONF:MOLV:MEAS1:SPEC:ZSP:RBW:TYPE BAND"}},
      {"ZeroSpanRBW band pass below -40 MHz",
       [](ViSession vi, Out &) { return quenrix_ConfigureSpectrumMeasurementZeroSpanRBW(vi, 1, 1, -4.1e7); }, 4, "RBW",
       {"CONF:MOLV:MEAS1:SPEC:ZSP:RBW:TYPE BAND"}},
      {"ZeroSpanRBW Gauss below -100 Hz",
       [](ViSession vi, Out &) { return quenrix_ConfigureSpectrumMeasurementZeroSpanRBW(vi, 1, 0, -101); }, 4, "RBW",
       {"CONF:MOLV:MEAS1:SPEC:ZSP:RBW:TYPE GAUS"}},
      {"ZeroSpanVBW above 10 MHz",
       [](ViSession vi, Out &) { return quenrix_ConfigureSpectrumMeasurementZeroSpanVBW(vi, 1, VI_FALSE, 1.1e7); }, 4,
       "VBW", {"CONF:MOLV:MEAS1:SPEC:ZSP:VBW:AUTO OFF"}},
      {"ZeroSpanSweepTime -1 s",
       [](ViSession vi, Out &) { return quenrix_ConfigureSpectrumMeasurementZeroSpanSweepTime(vi, 1, -1.0); }, 3,
       "Sweep Time"},
      {"Trigger slope 2",
       [](ViSession vi, Out &) {
         // The trigger rows walk through one call that writes its six settings in parameter order.
         // Each row spoils one value and keeps the others acceptable, so the expected list grows
         // by one command per row. Here the source is already out when slope 2, parameter 4, is
         // refused.
         return quenrix_ConfigureSpectrumMeasurementTrigger(vi, 1, Str("Free Run"), 2, -20, 0, 1, 0);
       },
       4, "Slope", {"TRIG:MOLV:MEAS1:SPEC:SOUR 'Free Run'"}},
      {"Trigger threshold 1 dB",
       [](ViSession vi, Out &) {
         // Slope 0 is accepted and appears as REDG, so two commands precede the refused threshold.
         return quenrix_ConfigureSpectrumMeasurementTrigger(vi, 1, Str("Free Run"), 0, 1.0, 0, 1, 0);
       },
       5, "Threshold", {"TRIG:MOLV:MEAS1:SPEC:SOUR 'Free Run'", "TRIG:MOLV:MEAS1:SPEC:SLOP REDG"}},
      {"Trigger offset 0.6 s",
       [](ViSession vi, Out &) {
         return quenrix_ConfigureSpectrumMeasurementTrigger(vi, 1, Str("Free Run"), 0, -20, 0.6, 1, 0);
       },
       6, "Offset",
       {"TRIG:MOLV:MEAS1:SPEC:SOUR 'Free Run'", "TRIG:MOLV:MEAS1:SPEC:SLOP REDG", "TRIG:MOLV:MEAS1:SPEC:THR -20"}},
      {"Trigger time-out 0",
       [](ViSession vi, Out &) {
         // A time-out of 0 is refused although 0 is accepted for the offset just before it, which
         // is why OFFS 0 is in the expected list.
         return quenrix_ConfigureSpectrumMeasurementTrigger(vi, 1, Str("Free Run"), 0, -20, 0, 0, 0);
       },
       7, "Trigger Timeout",
       {"TRIG:MOLV:MEAS1:SPEC:SOUR 'Free Run'", "TRIG:MOLV:MEAS1:SPEC:SLOP REDG", "TRIG:MOLV:MEAS1:SPEC:THR -20",
        "TRIG:MOLV:MEAS1:SPEC:OFFS 0"}},
      {"Trigger gap 0.02 s",
       [](ViSession vi, Out &) {
         // The gap is the last parameter, number 8, so the five earlier settings stay written in
         // the instrument when it is refused. Nothing is rolled back.
         return quenrix_ConfigureSpectrumMeasurementTrigger(vi, 1, Str("Free Run"), 0, -20, 0, 1, 0.02);
       },
       8, "minimumGap",
       {"TRIG:MOLV:MEAS1:SPEC:SOUR 'Free Run'", "TRIG:MOLV:MEAS1:SPEC:SLOP REDG", "TRIG:MOLV:MEAS1:SPEC:THR -20",
        "TRIG:MOLV:MEAS1:SPEC:OFFS 0", "TRIG:MOLV:MEAS1:SPEC:TOUT 1"}},
      // selectors and outputs of the readers
      {"Fetch automatic detector",
       [](ViSession vi, Out &o) {
         // Detector 5 is the automatic one. A trace cannot be fetched for it and it is refused
         // before the query, while the marker readers accept it and send AUT.
         return quenrix_FetchSpectrumMeas(vi, 1, 5, 0, 10, &o.reliability, o.values.data(), &o.count);
       },
       3, "Detector Type", {}, QUENRIX_ERROR_INVALID_PARAMETER},
      {"Read detector -1",
       [](ViSession vi, Out &o) {
         return quenrix_ReadSpectrumMeas(vi, 1, -1, 0, 10, &o.reliability, o.values.data(), &o.count);
       },
       3, "Detector Type", {}, QUENRIX_ERROR_INVALID_PARAMETER},
      {"Fetch result type 4",
       [](ViSession vi, Out &o) {
         // Result types 0 to 3 stand for CURR, AVER, MAX and MIN, so 4 is the first index past the
         // table.
         return quenrix_FetchSpectrumMeas(vi, 1, 0, 4, 10, &o.reliability, o.values.data(), &o.count);
       },
       4, "Result Type", {}, QUENRIX_ERROR_INVALID_PARAMETER},
      {"Fetch null power",
       [](ViSession vi, Out &o) { return quenrix_FetchSpectrumMeas(vi, 1, 0, 0, 10, &o.reliability, nullptr, &o.count); },
       7, "Power", {}, QUENRIX_ERROR_INVALID_PARAMETER},
      {"MarkerNextPeak marker 3",
       [](ViSession vi, Out &o) {
         // Only markers 1 and 2 are accepted. This row and the next probe both sides of that
         // range, 3 and 0.
         return quenrix_FetchSpectrumMeasMarkerNextPeak(vi, 1, 3, 0, 0, &o.reliability, &o.x, &o.y);
       },
       3, "Marker", {}, QUENRIX_ERROR_INVALID_PARAMETER},
      {"MarkerNextPeak marker 0",
       [](ViSession vi, Out &o) {
         return quenrix_FetchSpectrumMeasMarkerNextPeak(vi, 1, 0, 0, 0, &o.reliability, &o.x, &o.y);
       },
       3, "Marker", {}, QUENRIX_ERROR_INVALID_PARAMETER},
      {"MarkerNextPeak detector 6",
       [](ViSession vi, Out &o) {
         // Markers also take detector 5, so the first index refused here is 6, whereas the trace
         // readers already stop at 5.
         return quenrix_FetchSpectrumMeasMarkerNextPeak(vi, 1, 1, 6, 0, &o.reliability, &o.x, &o.y);
       },
       4, "Detector Type", {}, QUENRIX_ERROR_INVALID_PARAMETER},
      {"MarkerNextPeak statistic 4",
       [](ViSession vi, Out &o) {
         return quenrix_FetchSpectrumMeasMarkerNextPeak(vi, 1, 1, 0, 4, &o.reliability, &o.x, &o.y);
       },
       5, "Statistic", {}, QUENRIX_ERROR_INVALID_PARAMETER},
      {"MarkerNextPeak null x",
       [](ViSession vi, Out &o) {
         // A null output pointer is refused before the query is sent, so the expected command list
         // is empty. Counting session, instance, marker, detector, statistic and reliability puts
         // x at 7 and y at 8.
         return quenrix_FetchSpectrumMeasMarkerNextPeak(vi, 1, 1, 0, 0, &o.reliability, nullptr, &o.y);
       },
       7, "X Value", {}, QUENRIX_ERROR_INVALID_PARAMETER},
      {"MarkerNextPeak null y",
       [](ViSession vi, Out &o) {
         return quenrix_FetchSpectrumMeasMarkerNextPeak(vi, 1, 1, 0, 0, &o.reliability, &o.x, nullptr);
       },
       8, "Y Value", {}, QUENRIX_ERROR_INVALID_PARAMETER},
      {"ReferenceMarkerNextPeak detector 6",
       [](ViSession vi, Out &o) {
         // The reference marker calls take no marker number, so every later parameter moves down
         // by one against MarkerNextPeak: the detector is 3 instead of 4, x is 6 instead of 7 and
         // y is 7 instead of 8.
         return quenrix_FetchSpectrumMeasReferenceMarkerNextPeak(vi, 1, 6, 0, &o.reliability, &o.x, &o.y);
       },
       3, "Detector Type", {}, QUENRIX_ERROR_INVALID_PARAMETER},
      {"ReferenceMarkerNextPeak statistic -1",
       [](ViSession vi, Out &o) {
         return quenrix_FetchSpectrumMeasReferenceMarkerNextPeak(vi, 1, 0, -1, &o.reliability, &o.x, &o.y);
       },
       4, "Statistic", {}, QUENRIX_ERROR_INVALID_PARAMETER},
      {"ReferenceMarkerSearchPeak null x",
       [](ViSession vi, Out &o) {
         return quenrix_FetchSpectrumMeasReferenceMarkerSearchPeak(vi, 1, 0, 0, &o.reliability, nullptr, &o.y);
       },
       6, "X Value", {}, QUENRIX_ERROR_INVALID_PARAMETER},
      {"ReferenceMarkerSearchPeak null y",
       [](ViSession vi, Out &o) {
         return quenrix_FetchSpectrumMeasReferenceMarkerSearchPeak(vi, 1, 0, 0, &o.reliability, &o.x, nullptr);
       },
       7, "Y Value", {}, QUENRIX_ERROR_INVALID_PARAMETER},
  };
}

// Joins the session fixture with the row as test parameter. Google Test builds a new fixture
// object for each row.
class Refused : public SpectrumSession, public ::testing::WithParamInterface<CheckCase> {};

// Runs one row and checks three things: the reported refusal, the exact traffic before it, and
// that the outputs were left alone.
TEST_P(Refused, ReportsThePositionAndName) {
  const CheckCase &c = GetParam();
  Out out;
  // The call is an argument, so it has already run, and left its error report, when ExpectRefusal
  // starts.
  ExpectRefusal(vi_, c.call(vi_, out), c.status, c.position, c.displayName, "\n");
  // The whole list is compared, so an extra, missing or reordered command fails the row, not only
  // a wrong one.
  EXPECT_EQ(Commands(), c.sentBefore);
  // These three checks matter for the readers. The configuration rows ignore their Out argument
  // and pass them trivially.
  EXPECT_EQ(out.count, kUntouched);
  EXPECT_EQ(out.x, kUnwritten);
  EXPECT_EQ(out.values[0], kUnwritten);
}

// Google Test needs parameter names that are unique within the suite, so a new row needs a name of
// its own.
INSTANTIATE_TEST_SUITE_P(Spectrum, Refused, ::testing::ValuesIn(Cases()), RowName());

// The last span reports a failure without naming a parameter.
TEST_F(SpectrumSession, LastSpanFailureCarriesNoParameter) {
  // The emulator is told to answer this command with an error, so the failure comes from the
  // instrument and not from the driver's own parameter checks.
  ScriptError("CONF:MOLV:MEAS1:SPEC:FREQ:LASP", -221, "Settings conflict");
  EXPECT_EQ(quenrix_ConfigureSpectrumMeasurementFrequencyLastSpan(vi_, 1), QUENRIX_ERROR_INSTRUMENT_STATUS);
  const ErrorReport report = GetError(vi_);
  // The call has no value besides session and instance that the instrument could object to, so the
  // report must not contain the sentence naming a parameter. The next test expects that sentence
  // for a refused bandwidth.
  EXPECT_EQ(report.text.find("Error related to function parameter"), std::string::npos) << report.text;
}

// An instrument refusing the bandwidth leaves the automatic flag written off.
TEST_F(SpectrumSession, InstrumentRefusingTheBandwidthLeavesTheFlagWritten) {
  // 5 MHz lies inside the driver's range, so the value passes the checks and is sent. Only the
  // scripted error refuses it, after AUTO OFF has gone out.
  ScriptError("CONF:MOLV:MEAS1:SPEC:FSW:RBW", -222, "Data out of range");
  EXPECT_EQ(quenrix_ConfigureSpectrumMeasurementFrequencySweepRBW(vi_, 1, VI_FALSE, 5e6),
            QUENRIX_ERROR_INSTRUMENT_STATUS);
  EXPECT_NE(GetError(vi_).text.find("Error related to function parameter no. 4 - 'RBW'."), std::string::npos);
  // Read from the emulator's settings, not from a driver attribute, so this shows what the
  // instrument itself holds after the failure.
  EXPECT_EQ(qxemu::Setting(emu_, "CONF:MOLV:MEAS1:SPEC:FSW:RBW:AUTO"), "OFF");
}

// With range checking off the checks pass every value, but no mnemonic is
// read outside its table: the automatic detector reaches the instrument as
// "AUT" (which has no such trace), a detector beyond the table is refused.
TEST_F(SpectrumSession, RangeCheckingOffKeepsTheSelectorsInsideTheirTables) {
  ASSERT_EQ(quenrix_ConfigureErrorChecking(vi_, VI_FALSE, VI_FALSE, VI_TRUE), 0);
  // The VISA timeout limits how long a read waits, so a query below that gets no answer cannot
  // hold up the test for long.
  ASSERT_EQ(quenrix_SetVISATimeout(vi_, 300), 0);
  // Clears what the set-up calls may have sent, because the checks below compare the complete log.
  qxemu::ClearLog(emu_);
  Out out;
  // Three indices outside their tables: detector 6, statistic 9 and detector -1. Each must fail on
  // its own, as no mnemonic exists to build the query from.
  EXPECT_LT(quenrix_FetchSpectrumMeas(vi_, 1, 6, 0, 10, &out.reliability, out.values.data(), &out.count), 0);
  EXPECT_LT(quenrix_FetchSpectrumMeasMarkerNextPeak(vi_, 1, 1, 0, 9, &out.reliability, &out.x, &out.y), 0);
  EXPECT_LT(quenrix_FetchSpectrumMeasReferenceMarkerNextPeak(vi_, 1, -1, 0, &out.reliability, &out.x, &out.y), 0);
  EXPECT_TRUE(Commands().empty());
  EXPECT_LT(quenrix_FetchSpectrumMeas(vi_, 1, 5, 0, 10, &out.reliability, out.values.data(), &out.count), 0);
  // The three refusals left the log empty, so this one query is its whole content. The failed read
  // must also leave the caller's array as it was.
  EXPECT_EQ(Commands(), std::vector<std::string>{"FETC:MOLV:MEAS1:SPEC:AUT:CURR?"});
  EXPECT_EQ(out.values[0], kUnwritten);
  // Marker 3 reaches the instrument, which has no such marker.
  qxemu::ClearLog(emu_);
  // The marker number is printed into the header as a number and not looked up in a table, so
  // without range checking 3 goes out as MARK3.
  EXPECT_LT(quenrix_FetchSpectrumMeasMarkerNextPeak(vi_, 1, 3, 0, 0, &out.reliability, &out.x, &out.y), 0);
  EXPECT_EQ(Commands(), std::vector<std::string>{"FETC:MOLV:MEAS1:SPEC:MARK3:NPE? RMS,CURR"});
  // A zero-span filter type without a bandwidth attribute writes no bandwidth.
  qxemu::ClearLog(emu_);
  // The status is not checked, only the traffic. A command setting the type would still be
  // allowed, since ZSP:RBW:TYPE does not contain the text searched for.
  quenrix_ConfigureSpectrumMeasurementZeroSpanRBW(vi_, 1, 2, 1e6);
  for (const std::string &c : Commands()) EXPECT_EQ(c.find("ZSP:RBW:GAUS"), std::string::npos) << c;
}

// Calls with a handle that is not the fixture's session must fail before any traffic. The two
// bandwidth calls write two settings each, and not even the first may go out.
TEST_F(SpectrumSession, UnknownSessionSendsNothing) {
  Out out;
  EXPECT_LT(quenrix_FetchSpectrumMeas(4242, 1, 0, 0, 10, &out.reliability, out.values.data(), &out.count), 0);
  EXPECT_LT(quenrix_FetchSpectrumMeasMarkerNextPeak(4242, 1, 1, 0, 0, &out.reliability, &out.x, &out.y), 0);
  EXPECT_LT(quenrix_ConfigureSpectrumMeasurementFrequencySweepRBW(4242, 1, VI_FALSE, 1e6), 0);
  EXPECT_LT(quenrix_ConfigureSpectrumMeasurementZeroSpanRBW(4242, 1, 0, 1e6), 0);
  EXPECT_LT(quenrix_ConfigureSpectrumMeasurementFrequencyLastSpan(4242, 1), 0);
  // One check covers all five calls: the log belongs to the fixture's emulator and must still be
  // empty.
  EXPECT_TRUE(Commands().empty());
  EXPECT_EQ(out.count, kUntouched);
}

}  // namespace
}  // namespace spectest
