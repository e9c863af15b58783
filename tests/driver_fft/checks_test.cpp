// Parameter checks of the FFT spectrum exports: the status, the position and
// display name of the report, and what reached the instrument before the
// refusal (nothing, or the values set before the refused one).
#include <algorithm>
#include <string>
#include <vector>

#include "common/test_names.h"
#include "driver_fft/fft_support.h"
#include "common/command_cases.h"
#include "emulator/scpi_errors.h"

namespace ffttest {
namespace {

using CheckCase = qxareatest::CheckCase<Out>;

// Five entries each, because the peak search takes five ranges, each with a flag, a start and an
// end.
const ViBoolean kFlags[] = {0, 0, 0, 0, 0};
const ViReal64 kReals[] = {0, 0, 0, 0, 0};
// Rows that end in this constant expect exactly this status. The others leave the status out and
// take the default of CheckCase.
constexpr ViStatus kRefused = QUENRIX_ERROR_INVALID_PARAMETER;

// A row holds the name, the call, the position, the display name, the commands sent before the
// refusal and the status. Positions count the session as 1, so the instance is 2 and the statistic
// count is 4. Exports write their values one after another, so a late refusal leaves the earlier
// ones set: a time-out of 301 s is refused after source, slope, threshold, offset mode and offset
// have gone out. An empty list means that nothing was sent.
std::vector<CheckCase> Cases() {
  return {
      {"Statistics instance 33", [](ViSession vi, Out &) { return quenrix_ConfigureFFTMeasStatistics(vi, 33, 0, 1); },
       2, "Instance", {}, kRefused},
      {"PeakSearch instance 0",
       [](ViSession vi, Out &) { return quenrix_ConfigureFFTMeasPeakSearch(vi, 0, kFlags, kReals, kReals); }, 2,
       "Instance", {}, kRefused},
      {"TriggerOffset instance 0",
       [](ViSession vi, Out &) { return quenrix_ConfigureFFTMeasTriggerOffset(vi, 0, 1, 0, 0, 0); }, 2, "Instance",
       {}, kRefused},
      {"Trigger instance 33",
       [](ViSession vi, Out &) { return quenrix_ConfigureFFTMeasTrigger(vi, 33, Str("Free Run"), 0, -30, 0, 1); }, 2,
       "Instance", {}, kRefused},
      {"FetchPower instance 0",
       [](ViSession vi, Out &o) {
         // The result type, the buffers and the size are all valid here, so a report at position 2
         // can come from the instance alone.
         return quenrix_FetchFFTMeasPower(vi, 0, 0, 10, &o.reliability, o.values.data(), &o.count);
       },
       2, "Instance", {}, kRefused},
      // attribute values, refused by the core with the attribute's range
      {"Statistics count 1001", [](ViSession vi, Out &) { return quenrix_ConfigureFFTMeasStatistics(vi, 1, 0, 1001); },
       4, "Statistic Count", {"CONF:MOLV:MEAS1:FFTS:REP SING"}},
      {"Statistics repetition 5", [](ViSession vi, Out &) { return quenrix_ConfigureFFTMeasStatistics(vi, 1, 5, 10); },
       3, "Repetition"},
      {"Control detector 2", [](ViSession vi, Out &) { return quenrix_ConfigureFFTMeasControl(vi, 1, 10e6, 2048, 2); },
       5, "Measurement Detector", {"CONF:MOLV:MEAS1:FFTS:FSP 10000000", "CONF:MOLV:MEAS1:FFTS:FFTL 2048"}},
      {"AveragingMode -1", [](ViSession vi, Out &) { return quenrix_ConfigureFFTMeasAveragingMode(vi, 1, -1); }, 3,
       "Averaging Mode"},
      {"Trigger slope 2",
       [](ViSession vi, Out &) { return quenrix_ConfigureFFTMeasTrigger(vi, 1, Str("Free Run"), 2, -30, 0, 1); }, 4,
       "Slope", {"TRIG:MOLV:MEAS1:FFTS:SOUR 'Free Run'"}},
      {"Trigger threshold -51 dB",
       [](ViSession vi, Out &) { return quenrix_ConfigureFFTMeasTrigger(vi, 1, Str("Free Run"), 0, -51, 0, 1); }, 5,
       "Threshold", {"TRIG:MOLV:MEAS1:FFTS:SOUR 'Free Run'", "TRIG:MOLV:MEAS1:FFTS:SLOP REDG"}},
      {"Trigger offset 0.2 s after the offset mode",
       [](ViSession vi, Out &) { return quenrix_ConfigureFFTMeasTrigger(vi, 1, Str("Free Run"), 0, -30, 0.2, 1); }, 6,
       "Offset",
       {"TRIG:MOLV:MEAS1:FFTS:SOUR 'Free Run'", "TRIG:MOLV:MEAS1:FFTS:SLOP REDG", "TRIG:MOLV:MEAS1:FFTS:THR -30",
        "TRIG:MOLV:MEAS1:FFTS:OMOD VAR"}},
      {"Trigger time-out 301 s",
       [](ViSession vi, Out &) { return quenrix_ConfigureFFTMeasTrigger(vi, 1, Str("Free Run"), 0, -30, 0, 301); }, 7,
       "Trigger Timeout",
       {"TRIG:MOLV:MEAS1:FFTS:SOUR 'Free Run'", "TRIG:MOLV:MEAS1:FFTS:SLOP REDG", "TRIG:MOLV:MEAS1:FFTS:THR -30",
        "TRIG:MOLV:MEAS1:FFTS:OMOD VAR", "TRIG:MOLV:MEAS1:FFTS:OFFS 0"}},
      {"TriggerGap 0.011 s", [](ViSession vi, Out &) { return quenrix_ConfigureFFTMeasTriggerGap(vi, 1, 0.011); }, 3,
       "Gap"},
      {"TriggerOffset mode 2", [](ViSession vi, Out &) { return quenrix_ConfigureFFTMeasTriggerOffset(vi, 1, 2, 0, 0, 0); },
       3, "Offset Mode"},
      {"TriggerOffset fixed 0.2 s",
       [](ViSession vi, Out &) { return quenrix_ConfigureFFTMeasTriggerOffset(vi, 1, 0, 0.2, 0, 0); }, 4,
       "Fixed Offset", {"TRIG:MOLV:MEAS1:FFTS:OMOD FIX"}},
      // the variable offsets are checked after the mode is written
      {"TriggerOffset variable start 0.2 s",
       [](ViSession vi, Out &) { return quenrix_ConfigureFFTMeasTriggerOffset(vi, 1, 1, 0, 0.2, 0); }, 5,
       "Variable Offset Start", {"TRIG:MOLV:MEAS1:FFTS:OMOD VAR"}, kRefused},
      {"TriggerOffset variable stop -0.2 s",
       [](ViSession vi, Out &) { return quenrix_ConfigureFFTMeasTriggerOffset(vi, 1, 1, 0, 0, -0.2); }, 6,
       "Variable Offset Stop", {"TRIG:MOLV:MEAS1:FFTS:OMOD VAR"}, kRefused},
      {"PeakSearch null flags",
       [](ViSession vi, Out &) { return quenrix_ConfigureFFTMeasPeakSearch(vi, 1, nullptr, kReals, kReals); }, 3,
       "Enable Full Span", {}, kRefused},
      {"PeakSearch null from",
       [](ViSession vi, Out &) { return quenrix_ConfigureFFTMeasPeakSearch(vi, 1, kFlags, nullptr, kReals); }, 4,
       "From", {}, kRefused},
      {"PeakSearch null to",
       [](ViSession vi, Out &) { return quenrix_ConfigureFFTMeasPeakSearch(vi, 1, kFlags, kReals, nullptr); }, 5, "To",
       {}, kRefused},
      {"PeakSearchMarkers 6", [](ViSession vi, Out &) { return quenrix_ConfigureFFTMeasPeakSearchMarkers(vi, 1, 6); },
       3, "Number Of Markers"},
      // selectors and outputs of the readers
      {"FetchPower result type 4",
       [](ViSession vi, Out &o) {
         // The highest result type is 3, the minimum, so 4 is the first value past the end. The
         // type selects the ending of the query, and without one there is nothing to send.
         return quenrix_FetchFFTMeasPower(vi, 1, 4, 10, &o.reliability, o.values.data(), &o.count);
       },
       3, "Result Type", {}, kRefused},
      {"ReadPower null power",
       [](ViSession vi, Out &o) { return quenrix_ReadFFTMeasPower(vi, 1, 0, 10, &o.reliability, nullptr, &o.count); },
       6, "Power", {}, kRefused},
      {"FetchIQAmplitudes signal 2",
       [](ViSession vi, Out &o) {
         return quenrix_FetchFFTMeasIQAmplitudes(vi, 1, 2, 10, &o.reliability, o.values.data(), &o.count);
       },
       3, "Signal", {}, kRefused},
      {"ReadIQAmplitudes null amplitude",
       [](ViSession vi, Out &o) {
         // The null pointer has to be noticed before the query goes out. Otherwise the instrument
         // would run a measurement whose result has nowhere to go.
         return quenrix_ReadFFTMeasIQAmplitudes(vi, 1, 0, 10, &o.reliability, nullptr, &o.count);
       },
       6, "Amplitude", {}, kRefused},
      {"FetchPeakSearchResult result type 2",
       [](ViSession vi, Out &o) {
         // Type 2 is refused here although the power readers go up to 3, so the two kinds of
         // reader need separate limits.
         return quenrix_FetchFFTMeasPeakSearchResult(vi, 1, 2, 5, &o.reliability, o.frequency.data(), o.power.data(),
                                                     &o.count);
       },
       3, "Result Type", {}, kRefused},
      {"FetchPeakSearchResult null frequency",
       [](ViSession vi, Out &o) {
         return quenrix_FetchFFTMeasPeakSearchResult(vi, 1, 0, 5, &o.reliability, nullptr, o.power.data(), &o.count);
       },
       6, "Frequency", {}, kRefused},
      {"ReadPeakSearchResult null power",
       [](ViSession vi, Out &o) {
         return quenrix_ReadFFTMeasPeakSearchResult(vi, 1, 0, 5, &o.reliability, o.frequency.data(), nullptr,
                                                    &o.count);
       },
       7, "Power", {}, kRefused},
      {"ReadPeakSearchResult null count",
       [](ViSession vi, Out &o) {
         // The count is the last of eight parameters, and a null there is refused up front like
         // the null arrays.
         return quenrix_ReadFFTMeasPeakSearchResult(vi, 1, 0, 5, &o.reliability, o.frequency.data(), o.power.data(),
                                                    nullptr);
       },
       8, "Returned Values", {}, kRefused},
  };
}

// FftSession is already a test fixture, so the parameter comes in through WithParamInterface.
// TestWithParam would bring a second Test base class.
class Refused : public FftSession, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(Refused, ReportsThePositionAndName) {
  const CheckCase &c = GetParam();
  Out out;
  // The call runs while the arguments are evaluated, so the error it leaves behind is in place
  // when ExpectRefusal starts.
  ExpectRefusal(vi_, c.call(vi_, out), c.status, c.position, c.displayName, "\n");
  EXPECT_EQ(Commands(), c.sentBefore);
  // Out starts with marker values. A refused call must leave them alone, even where the refusal
  // concerns another parameter.
  EXPECT_EQ(out.count, kUntouched);
  EXPECT_EQ(out.values[0], kUnwritten);
  EXPECT_EQ(out.frequency[0], kUnwritten);
}

// The row names contain spaces, dots and signs, which gtest does not accept in test names, so
// RowName supplies the names.
INSTANTIATE_TEST_SUITE_P(Fft, Refused, ::testing::ValuesIn(Cases()), RowName());

// A refusal of the offset mode within the trigger export is reported at
// position 2; the offset and the time-out stay unwritten.
TEST_F(FftSession, TriggerOffsetModeRefusalIsReportedAtPositionTwo) {
  // The arguments of the call below are all valid. The error comes from the emulator alone, when
  // the offset mode reaches it.
  ScriptError("TRIG:MOLV:MEAS1:FFTS:OMOD", qxemu::kScpiSettingsConflict, "Settings conflict");
  EXPECT_EQ(quenrix_ConfigureFFTMeasTrigger(vi_, 1, Str("Free Run"), 0, -30, 0.01, 1), QUENRIX_ERROR_INSTRUMENT_STATUS);
  const ErrorReport report = GetError(vi_);
  // The trigger export has no offset mode among its parameters, since it sets the mode itself. One
  // search for the whole sentence ties the position to the name.
  EXPECT_NE(report.text.find("Error related to function parameter no. 2 - 'Offset Mode'.\n"), std::string::npos)
      << report.text;
  // The list ends with the refused command, which shows that the driver looks for an error before
  // it writes the offset.
  EXPECT_EQ(Commands(), (std::vector<std::string>{"TRIG:MOLV:MEAS1:FFTS:SOUR 'Free Run'",
                                                  "TRIG:MOLV:MEAS1:FFTS:SLOP REDG", "TRIG:MOLV:MEAS1:FFTS:THR -30",
                                                  "TRIG:MOLV:MEAS1:FFTS:OMOD VAR"}));
}

TEST_F(FftSession, InstrumentErrorAfterThePeakSearchRanges) {
  const ViBoolean flags[] = {1, 1, 1, 1, 1};
  const ViReal64 reals[] = {0, 0, 0, 0, 0};
  // All five ranges travel in one command, so one scripted error covers the whole call.
  ScriptError("CONF:MOLV:MEAS1:FFTS:PSE", qxemu::kScpiSettingsConflict, "Settings conflict");
  EXPECT_EQ(quenrix_ConfigureFFTMeasPeakSearch(vi_, 1, flags, reals, reals), QUENRIX_ERROR_INSTRUMENT_STATUS);
}

// Extreme reals are written whole: the command never gets cut.
TEST_F(FftSession, PeakSearchWritesExtremeRangesWhole) {
  // The same array serves as start and end, so each number is sent twice. The first takes 317
  // characters: a sign, 309 digits, the point and six decimals. The five together take 1551, so
  // the numbers alone fill 3102 characters, which is where the bound of 3000 below comes from.
  const ViBoolean flags[] = {0, 0, 0, 0, 0};
  const ViReal64 reals[] = {-1.7976931348623157e308, 1e300, -1e300, 1e300, -1e300};
  // The instrument refuses numbers of that many digits; the driver sends them whole.
  EXPECT_EQ(quenrix_ConfigureFFTMeasPeakSearch(vi_, 1, flags, reals, reals), QUENRIX_ERROR_INSTRUMENT_STATUS);
  const std::vector<std::string> commands = Commands();
  // Stops before commands[0] is read from an empty list, and also shows that the text was not
  // split into several commands.
  ASSERT_EQ(commands.size(), 1u);
  const std::string &command = commands[0];
  EXPECT_EQ(command.rfind("CONF:MOLV:MEAS1:FFTS:PSE OFF,-179769313486231570814527423731704356798070", 0), 0u);
  // Five ranges of three fields make 15 fields and so 14 commas. A lost field in the middle would
  // show here.
  EXPECT_EQ(std::count(command.begin(), command.end(), ','), 14);
  // Six complete decimals at the very end show that the tail was not cut either.
  EXPECT_EQ(command.substr(command.size() - 7), ".000000");
  EXPECT_GT(command.size(), 3000u);
}

TEST_F(FftSession, RangeCheckingOffKeepsTheSelectorsInsideTheirTables) {
  ASSERT_EQ(quenrix_ConfigureErrorChecking(vi_, VI_FALSE, VI_FALSE, VI_TRUE), 0);
  // Empties the log, so that the check for no commands below sees the three readers and not what
  // the setup sent.
  qxemu::ClearLog(emu_);
  Out out;
  // Selectors choose the ending of the query, so their limits hold even with range checking off:
  // 4, -1 and 2 have no ending to choose. Just the sign of the status is checked.
  EXPECT_LT(quenrix_FetchFFTMeasPower(vi_, 1, 4, 10, &out.reliability, out.values.data(), &out.count), 0);
  EXPECT_LT(quenrix_FetchFFTMeasIQAmplitudes(vi_, 1, -1, 10, &out.reliability, out.values.data(), &out.count), 0);
  EXPECT_LT(quenrix_FetchFFTMeasPeakSearchResult(vi_, 1, 2, 5, &out.reliability, out.frequency.data(),
                                                 out.power.data(), &out.count),
            0);
  EXPECT_TRUE(Commands().empty());
  // Unchecked variable offsets go to the instrument, which refuses them.
  EXPECT_EQ(quenrix_ConfigureFFTMeasTriggerOffset(vi_, 1, 1, 0, 0.5, 0.5), QUENRIX_ERROR_INSTRUMENT_STATUS);
  // With checking on, the start would be refused at position 5. Now both values go out in one
  // command, with twelve decimals each.
  EXPECT_EQ(Commands(), (std::vector<std::string>{"TRIG:MOLV:MEAS1:FFTS:OMOD VAR",
                                                  "TRIG:MOLV:MEAS1:FFTS:OSST 0.500000000000,0.500000000000"}));
}

TEST_F(FftSession, UnknownSessionSendsNothing) {
  Out out;
  const ViBoolean flags[] = {0, 0, 0, 0, 0};
  const ViReal64 reals[] = {0, 0, 0, 0, 0};
  // 4242 stands for a session that was never opened. The other arguments are valid, so the session
  // is the sole reason for the negative status.
  EXPECT_LT(quenrix_FetchFFTMeasPeakSearchResult(4242, 1, 0, 5, &out.reliability, out.frequency.data(),
                                                 out.power.data(), &out.count),
            0);
  EXPECT_LT(quenrix_ConfigureFFTMeasPeakSearch(4242, 1, flags, reals, reals), 0);
  EXPECT_LT(quenrix_ConfigureFFTMeasTriggerOffset(4242, 1, 1, 0, 0, 0), 0);
  EXPECT_LT(quenrix_ConfigureFFTMeasTrigger(4242, 1, Str("Free Run"), 0, -30, 0, 1), 0);
  // The log belongs to the fixture's own session, so an empty log shows that the calls did not
  // fall back to it.
  EXPECT_TRUE(Commands().empty());
  EXPECT_EQ(out.count, kUntouched);
}

}  // namespace
}  // namespace ffttest
