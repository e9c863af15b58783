// Parameter checks of the IQ exports: the status, the position and display
// name of the report, and what reached the instrument before the refusal.
#include <string>
#include <vector>

#include "driver_iq/iq_support.h"
#include "common/command_cases.h"
#include "tests/common/test_names.h"

namespace iqtest {
namespace {

// Targets for the calls that need valid output pointers. The arrays hold 16 elements, the same
// number the rows pass as array size, so the two have to change together.
struct Buffers {
  // The rows use n[0] for the reliability and n[1] for the count of the result calls.
  ViInt32 n[4] = {};
  ViReal64 r = 0;
  ViReal64 values[16] = {};
  ViReal64 values2[16] = {};
  ViInt32 flags[QUENRIX_IQ_RECORDER_MAX_RELIABILITY_FLAGS] = {};
};

using CheckCase = qxareatest::CheckCase<Buffers>;

// Step 0 is valid and step 1, at 10 MHz, is below the range, so one call shows both an accepted
// and a refused step. The rows for a list length of 2000 and 4000 pass these two-element arrays as
// well and so rely on the length being refused before any element is read.
const ViReal64 kFrequencies[] = {1e9, 10e6};
// Both powers are acceptable, so a refused list can only be due to its frequencies, its length or
// a null pointer.
const ViReal64 kPowers[] = {0.0, 0.0};
// Written out in rows where an argument itself is refused, such as an instance, a list length or a
// null pointer. Rows that leave the status out fall back on what CheckCase supplies.
constexpr ViStatus kInvalidParameter = QUENRIX_ERROR_INVALID_PARAMETER;

// A row gives the name, the call, the expected position, the display name, the commands already
// sent and the status. Positions count the session as 1, so the instance is 2 and the measurement
// length 3. Where a function writes several attributes in turn, the refusal comes midway and the
// earlier writes stay: an error limit of -20 is refused at position 5 after MLEN and SLEN have
// gone out. A row without commands expects that nothing was sent.
std::vector<CheckCase> SlotCases() {
  return {
      {"Parameters instance 0",
       [](ViSession vi, Buffers &) { return quenrix_ConfigureIQvsSlotMeasParameters(vi, 0, 0.0005, 0.001, -80); }, 2,
       "Instance", {}, kInvalidParameter},
      {"Parameters measurement length 2 s",
       [](ViSession vi, Buffers &) { return quenrix_ConfigureIQvsSlotMeasParameters(vi, 1, 2.0, 0.001, -80); }, 3,
       "Measurement Length"},
      {"Parameters frequency error limit -20 dB",
       [](ViSession vi, Buffers &) { return quenrix_ConfigureIQvsSlotMeasParameters(vi, 1, 0.0005, 0.001, -20); }, 5,
       "IQ vs Slot Measurement Frequency Error Limit",
       {"CONF:MOLV:MEAS1:IQVS:MLEN 0.0005", "CONF:MOLV:MEAS1:IQVS:SLEN 0.001"}},
      {"Statistics count 3001",
       [](ViSession vi, Buffers &) { return quenrix_ConfigureIQvsSlotMeasStatistics(vi, 1, 0, 3001); }, 4,
       "Statistic Count", {"CONF:MOLV:MEAS1:IQVS:REP SING"}},
      {"Filter 3", [](ViSession vi, Buffers &) { return quenrix_ConfigureIQvsSlotMeasFilter(vi, 1, 3); }, 3,
       "Filter Type"},
      {"Trigger gap 1 s",
       [](ViSession vi, Buffers &) {
         // Only the last argument is out of range, so the five writes before it must all appear,
         // in argument order. Counting from the session as 1, the source is 3, the timeout 7 and
         // the gap 8.
         return quenrix_ConfigureIQvsSlotMeasTrigger(vi, 1, Str("Free Run"), 0, -30, 0.1, 0.5, 1.0);
       },
       8, "IQ vs Slot Measurement Trigger Gap",
       {"TRIG:MOLV:MEAS1:IQVS:SOUR 'Free Run'", "TRIG:MOLV:MEAS1:IQVS:SLOP REDG", "TRIG:MOLV:MEAS1:IQVS:THR -30",
        "TRIG:MOLV:MEAS1:IQVS:OFFS 0.1", "TRIG:MOLV:MEAS1:IQVS:TOUT 0.5"}},
      {"Trigger mode 2", [](ViSession vi, Buffers &) { return quenrix_ConfigureIQvsSlotMeasTriggerMode(vi, 1, 2); },
       3, "Mode"},
      {"ListRange start 150",
       [](ViSession vi, Buffers &) { return quenrix_ConfigureIQvsSlotMeasListRange(vi, 1, VI_TRUE, 150, 2); }, 4,
       "Start Index", {"CONF:MOLV:MEAS1:IQVS:LIST ON"}},
      {"List length 2000",
       [](ViSession vi, Buffers &) { return quenrix_ConfigureIQvsSlotMeasList(vi, 1, 2000, kFrequencies, kPowers); },
       3, "List Length", {}, kInvalidParameter},
      {"List null frequencies",
       [](ViSession vi, Buffers &) { return quenrix_ConfigureIQvsSlotMeasList(vi, 1, 2, nullptr, kPowers); }, 4,
       "Frequencies", {}, kInvalidParameter},
      {"List null powers",
       [](ViSession vi, Buffers &) { return quenrix_ConfigureIQvsSlotMeasList(vi, 1, 2, kFrequencies, nullptr); }, 5,
       "Expected Nominal Powers", {}, kInvalidParameter},
      {"List 10 MHz at step 1 keeps step 0",
       [](ViSession vi, Buffers &) { return quenrix_ConfigureIQvsSlotMeasList(vi, 1, 2, kFrequencies, kPowers); }, 4,
       "Set IQ vs Slot Measurement List Step Frequency",
       {"CONF:MOLV:MEAS1:IQVS:LIST:FREQ 0, 1000000000", "CONF:MOLV:MEAS1:IQVS:LIST:ENP 0, 0"}},
      {"SingleIndexRetrigger index 4000",
       [](ViSession vi, Buffers &) { return quenrix_ConfigureIQvsSlotMeasSingleIndexRetrigger(vi, 1, 4000, 1); }, 3,
       "Index", {}, kInvalidParameter},
      {"Retrigger null", [](ViSession vi, Buffers &) { return quenrix_ConfigureIQvsSlotMeasRetrigger(vi, 1, 0, nullptr); },
       4, "Retrigger", {}, kInvalidParameter},
      {"Amplitude null results",
       [](ViSession vi, Buffers &b) {
         // The signal argument moves the results to position 6. The calls without a signal, such
         // as Level, report the same null pointer at position 5.
         return quenrix_FetchIQvsSlotMeasAmplitude(vi, 1, 0, 16, &b.n[0], nullptr, &b.n[1]);
       },
       6, "Results", {}, kInvalidParameter},
      {"Amplitude output before signal",
       [](ViSession vi, Buffers &b) {
         // Two arguments are wrong here, the signal 7 and the null results. The expected report
         // names Results, which pins down the order: the output pointer is checked before the
         // signal.
         return quenrix_ReadIQvsSlotMeasAmplitude(vi, 1, 7, 16, &b.n[0], nullptr, &b.n[1]);
       },
       6, "Results", {}, kInvalidParameter},
      {"Amplitude signal 2",
       [](ViSession vi, Buffers &b) { return quenrix_ReadIQvsSlotMeasAmplitude(vi, 1, 2, 16, &b.n[0], b.values, &b.n[1]); },
       3, "Signal"},
      {"Amplitude signal -1",
       [](ViSession vi, Buffers &b) {
         // The lower edge of the signal, where the row above takes the upper one with 2. All
         // buffers are valid, so the signal is the only reason to refuse.
         return quenrix_FetchIQvsSlotMeasAmplitude(vi, 1, -1, 16, &b.n[0], b.values, &b.n[1]);
       },
       3, "Signal"},
      {"Level null", [](ViSession vi, Buffers &b) { return quenrix_FetchIQvsSlotMeasLevel(vi, 1, 16, &b.n[0], nullptr, &b.n[1]); },
       5, "Results", {}, kInvalidParameter},
      {"Phase instance 33",
       [](ViSession vi, Buffers &b) { return quenrix_ReadIQvsSlotMeasPhase(vi, 33, 16, &b.n[0], b.values, &b.n[1]); }, 2,
       "Instance", {}, kInvalidParameter},
      {"FrequencyError null",
       [](ViSession vi, Buffers &b) { return quenrix_ReadIQvsSlotMeasFrequencyError(vi, 1, 16, &b.n[0], nullptr, &b.n[1]); },
       5, "Results", {}, kInvalidParameter},
      {"OverallFrequencyError null",
       [](ViSession vi, Buffers &b) { return quenrix_FetchIQvsSlotMeasOverallFrequencyError(vi, 1, &b.n[0], nullptr); },
       4, "Results", {}, kInvalidParameter},
      {"OverallFrequencyErrorErroCodes null",
       [](ViSession vi, Buffers &) { return quenrix_IQvsSlotMeasOverallFrequencyErrorErroCodes(vi, 1, nullptr); }, 3,
       "Error Codes", {}, kInvalidParameter},
  };
}

// The list range is written as stop, start, step length, state, so the expected commands grow with
// the position of the bad value in that order: a bad stop sends nothing, a bad start leaves the
// stop, a bad step length leaves both. The instance 33 row also passes 0 samples, which would be
// refused on their own, so it shows that the instance is checked first. Null powers are found only
// after the frequencies have been sent, while null frequencies stop the call before any command.
std::vector<CheckCase> RecorderCases() {
  return {
      {"Parameters samples before 0",
       [](ViSession vi, Buffers &) { return quenrix_ConfigureIQRecorderMeasParameters(vi, 1, 0, 10, Str("a")); }, 3,
       "Samples Before", {}, kInvalidParameter},
      {"Parameters samples after 4194305",
       [](ViSession vi, Buffers &) { return quenrix_ConfigureIQRecorderMeasParameters(vi, 1, 10, 4194305, Str("a")); },
       4, "Samples After", {}, kInvalidParameter},
      {"Parameters instance 33",
       [](ViSession vi, Buffers &) { return quenrix_ConfigureIQRecorderMeasParameters(vi, 33, 0, 0, Str("a")); }, 2,
       "Instance", {}, kInvalidParameter},
      {"WriteResultsToIQFile 3",
       [](ViSession vi, Buffers &) { return quenrix_ConfigureIQRecorderMeasFormatWriteResultsToIQFile(vi, 1, 3); }, 3,
       "writeToIQFile"},
      {"Format 2", [](ViSession vi, Buffers &) { return quenrix_ConfigureIQRecorderMeasFormat(vi, 1, 2); }, 3, "Format"},
      {"Filter type 2", [](ViSession vi, Buffers &) { return quenrix_ConfigureIQRecorderMeasFilter(vi, 1, 2, 1e6); }, 3,
       "Filter Type"},
      {"Ratio 0.05", [](ViSession vi, Buffers &) { return quenrix_ConfigureIQRecorderMeasRatio(vi, 1, 0.05); }, 3,
       "Ratio"},
      {"SampleRate 1 MHz", [](ViSession vi, Buffers &) { return quenrix_ConfigureIQRecorderMeasSampleRate(vi, 1, 1e6); },
       3, "Sample Rate"},
      {"MagnitudeUnit 2", [](ViSession vi, Buffers &) { return quenrix_ConfigureIQRecorderMeasMagnitudeUnit(vi, 1, 2); },
       3, "Magnitude Unit"},
      {"Trigger timeout 301 s",
       [](ViSession vi, Buffers &) {
         // One second above the 300 that the attribute table accepts. The four writes before the
         // timeout stay, and the gap after it must not be sent although its value is fine.
         return quenrix_ConfigureIQRecorderMeasTrigger(vi, 1, Str("Free Run"), 1, -30, 0.1, 301, 0);
       },
       7, "Timeout",
       {"TRIG:MOLV:MEAS1:IQR:SOUR 'Free Run'", "TRIG:MOLV:MEAS1:IQR:SLOP FEDG", "TRIG:MOLV:MEAS1:IQR:THR -30",
        "TRIG:MOLV:MEAS1:IQR:OFFS 0.1"}},
      {"ListRange stop 150",
       [](ViSession vi, Buffers &) { return quenrix_ConfigureIQRecorderMeasListRange(vi, 1, VI_TRUE, 0, 150, 0.001); },
       5, "Stop Index"},
      {"ListRange start 150 leaves the stop written",
       [](ViSession vi, Buffers &) { return quenrix_ConfigureIQRecorderMeasListRange(vi, 1, VI_TRUE, 150, 3, 0.001); },
       4, "Start Index", {"CONF:MOLV:MEAS1:IQR:LIST:STOP 3"}},
      {"ListRange step length 1 s, no state",
       [](ViSession vi, Buffers &) { return quenrix_ConfigureIQRecorderMeasListRange(vi, 1, VI_TRUE, 1, 3, 1.0); }, 6,
       "Step Length", {"CONF:MOLV:MEAS1:IQR:LIST:STOP 3", "CONF:MOLV:MEAS1:IQR:LIST:STAR 1"}},
      {"List length 4000",
       [](ViSession vi, Buffers &) { return quenrix_ConfigureIQRecorderMeasList(vi, 1, 4000, kFrequencies, kPowers); },
       3, "List Length", {}, kInvalidParameter},
      {"List null frequencies",
       [](ViSession vi, Buffers &) { return quenrix_ConfigureIQRecorderMeasList(vi, 1, 2, nullptr, kPowers); }, 4,
       "Frequencies", {}, kInvalidParameter},
      {"List null powers after the frequencies",
       [](ViSession vi, Buffers &) { return quenrix_ConfigureIQRecorderMeasList(vi, 1, 1, kFrequencies, nullptr); }, 5,
       "Expected Nominal Powers", {"CONF:MOLV:MEAS1:IQR:LIST:FREQ:ALL 1000000000"}, kInvalidParameter},
      {"IQAmplitudes null I",
       [](ViSession vi, Buffers &b) {
         return quenrix_FetchIQRecorderMeasIQAmplitudes(vi, 1, 16, &b.n[0], nullptr, b.values2, &b.n[1]);
       },
       5, "iAmplitudes", {}, kInvalidParameter},
      {"IQAmplitudes null Q",
       [](ViSession vi, Buffers &b) {
         return quenrix_ReadIQRecorderMeasIQAmplitudes(vi, 1, 16, &b.n[0], b.values, nullptr, &b.n[1]);
       },
       6, "qAmplitudes", {}, kInvalidParameter},
      {"IQAmplitudes instance 0",
       [](ViSession vi, Buffers &b) {
         // The pointers are all valid, which leaves the instance as the only cause.
         return quenrix_ReadIQRecorderMeasIQAmplitudes(vi, 0, 16, &b.n[0], b.values, b.values2, &b.n[1]);
       },
       2, "Instance", {}, kInvalidParameter},
      {"Reliability null",
       [](ViSession vi, Buffers &) { return quenrix_FetchIQRecorderMeasReliability(vi, 1, nullptr); }, 3,
       "Reliability Flags", {}, kInvalidParameter},
      {"SamplingRate instance 33",
       [](ViSession vi, Buffers &b) { return quenrix_FetchIQRecorderMeasSamplingRate(vi, 33, &b.r); }, 2, "Instance",
       {}, kInvalidParameter},
  };
}

// The parameter interface is added here and not in IqSession, because IqSession also serves as a
// plain fixture for the TEST_F cases.
class Refused : public IqSession, public ::testing::WithParamInterface<CheckCase> {};

// One body runs the rows of both functions above. A row passes only if the report and the list of
// sent commands both fit.
TEST_P(Refused, ReportsThePositionAndStopsThere) {
  const CheckCase &c = GetParam();
  // Built anew for each row, so no row sees what another call wrote.
  Buffers buffers;
  // The call runs while the arguments are evaluated, so its status and its error report are in
  // place before ExpectRefusal starts.
  ExpectRefusal(vi_, c.call(vi_, buffers), c.status, c.position, c.displayName, "");
  // The whole list is compared, in order. A missing write before the refusal fails just as a
  // command sent after it does.
  EXPECT_EQ(Commands(), c.sentBefore);
}

// GoogleTest accepts only letters, digits and underscores in these names, while the rows use
// spaces, points and minus signs, so the row name has to be converted first.
std::string CaseName(const ::testing::TestParamInfo<CheckCase> &info) { return qxtest::TestName(info.param.name); }

// The prefixes Slot and Recorder keep the two sets apart; both contain, for instance, a row called
// List null frequencies.
INSTANTIATE_TEST_SUITE_P(Slot, Refused, ::testing::ValuesIn(SlotCases()), CaseName);
INSTANTIATE_TEST_SUITE_P(Recorder, Refused, ::testing::ValuesIn(RecorderCases()), CaseName);

// With range checking off the values reach the instrument, which decides;
// only a signal without a query stays refused.
class Unchecked : public IqSession {
 protected:
  // The base has to run first, since the session and the emulator used below come from it.
  void SetUp() override {
    IqSession::SetUp();
    // The single VI_FALSE is the range check; the other two checks stay on. ASSERT stops the test
    // here, because with range checking still on the cases below would be refused for a different
    // reason.
    ASSERT_EQ(quenrix_ConfigureErrorChecking(vi_, VI_TRUE, VI_FALSE, VI_TRUE), 0);
    // Drops whatever the setup has sent, so that Commands() holds the traffic of the test alone.
    qxemu::ClearLog(emu_);
  }
};

TEST_F(Unchecked, SignalWithoutQueryStaysRefused) {
  ViReal64 values[4] = {};
  ViInt32 reliability = 0, count = 0;
  // The array and both counters are valid, so the signal is the only thing left to refuse.
  EXPECT_EQ(quenrix_FetchIQvsSlotMeasAmplitude(vi_, 1, 2, 4, &reliability, values, &count), kInvalidParameter);
  const ErrorReport report = GetError(vi_);
  // Two parts of the text are searched for separately, the cause and the parameter, so the wording
  // around them may change.
  EXPECT_NE(report.text.find("signal 2 has no query"), std::string::npos) << report.text;
  EXPECT_NE(report.text.find("parameter no. 3 - 'Signal'"), std::string::npos) << report.text;
  EXPECT_TRUE(Commands().empty());
}

TEST_F(Unchecked, OtherFilterTypeWritesNoBandwidth) {
  EXPECT_LT(quenrix_ConfigureIQRecorderMeasFilter(vi_, 1, 5, 1e6), 0);  // the core finds no mnemonic for 5
  // An empty log shows two things: the type was not sent, and the call stopped there without going
  // on to the bandwidth.
  EXPECT_TRUE(Commands().empty());
}

// The counterpart of the row with 0 samples before, which is refused at position 3 with nothing
// sent. Here the 0 travels to the instrument, which queues an error, and the file path write that
// follows picks it up. The report therefore names position 5 although the bad value was passed at
// position 3.
TEST_F(Unchecked, SamplesGoToTheInstrumentWhichRefusesThem) {
  EXPECT_LT(quenrix_ConfigureIQRecorderMeasParameters(vi_, 1, 0, 10, Str("a.iq")), 0);
  const ErrorReport report = GetError(vi_);
  EXPECT_NE(report.text.find("parameter no. 5 - 'IQ Recorder File Path'"), std::string::npos) << report.text;
  ViInt32 code = 0;
  ViChar message[256] = {};
  // The failed call leaves the entry in the instrument's queue, so it can still be read here with
  // its own code.
  EXPECT_EQ(quenrix_error_query(vi_, &code, message), 0);
  EXPECT_EQ(code, -222) << message;
  // Both commands are there: the path is sent although the instrument did not accept the capture
  // settings.
  EXPECT_EQ(Commands(), (std::vector<std::string>{"CONFigure:MOLV:MEAS1:IQRecorder:CAPTure 0, 10",
                                                 "CONF:MOLV:MEAS1:IQR:IQF 'a.iq'"}));
}

// A path the instrument refuses is reported with the file path's position.
TEST_F(IqSession, RefusedFilePathIsReported) {
  // The sample counts are within range, so the path is what gets refused, and by the instrument:
  // the status is the instrument error and not the invalid parameter of the driver's own checks.
  // The doubled backslashes are C++ escapes for single ones.
  EXPECT_EQ(quenrix_ConfigureIQRecorderMeasParameters(vi_, 1, 10, 20, Str("C:\\Temp\\IQRecorder\\Results\\IQSaveFile")),
            QUENRIX_ERROR_INSTRUMENT_STATUS);
  const ErrorReport report = GetError(vi_);
  EXPECT_NE(report.text.find("Error related to function parameter no. 5 - 'IQ Recorder File Path'."),
            std::string::npos)
      << report.text;
  ViInt32 code = 0;
  ViChar message[256] = {};
  // Reads the instrument's own code, which the returned status does not carry.
  EXPECT_EQ(quenrix_error_query(vi_, &code, message), 0);
  EXPECT_EQ(code, -257) << message;
  // The capture settings are already sent.
  EXPECT_EQ(Commands().front(), "CONFigure:MOLV:MEAS1:IQRecorder:CAPTure 10, 20");
}

// Separates the error from the values: the arguments are all acceptable and the error is scripted,
// so the test shows only at which step a queued error is noticed.
TEST_F(IqSession, InstrumentErrorAfterTheCaptureIsFoundByThePathWrite) {
  // Has to come before the call it acts on. The header is given in its short form, while the
  // driver sends this command as CONFigure and CAPTure.
  ScriptError("CONF:MOLV:MEAS1:IQR:CAPT", -222, "Data out of range");
  // No status check after the capture command: the queued error is found by
  // the file path's write, which reports it.
  EXPECT_LT(quenrix_ConfigureIQRecorderMeasParameters(vi_, 1, 10, 20, Str("a.iq")), 0);
  const ErrorReport report = GetError(vi_);
  EXPECT_NE(report.text.find("parameter no. 5 - 'IQ Recorder File Path'"), std::string::npos) << report.text;
}

}  // namespace
}  // namespace iqtest
