// The result readers on the responses an instrument may give: short and long
// arrays, empty and truncated answers, not-a-value words, unknown mnemonics,
// binary blocks, instrument errors after a command, and simulation answers.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "driver/meas_common.h"
#include "driver/mnemonic_tables.h"
#include "driver_meas/meas_support.h"
#include "emulator/scpi_errors.h"

namespace meastest {
namespace {

// Calls the driver's measurement exports against an emulated instrument and compares the return
// value, the outputs, the error report and the commands that arrived. Many tests first script an
// answer or an error for a command header, then call the export, because the script must be in
// place when the query goes out; others rely on the emulator's own behaviour. Outputs are preset
// to values the expected result does not contain, 77 here or -1.0 for reals, so an output the
// driver left alone can be told from one it wrote. The simulation fixtures open the session with
// Simulate=1 and expect an empty emulator log, and the lookup table tests at file level need no
// session.
constexpr ViInt32 kUntouched = 77;

// Scripts are keyed by the command header without its parameters. The list step test below scripts
// a header ending in CURR? and the emulator logs the same header followed by 17.
constexpr const char *kCurrentRms = "FETC:MOLV:MEAS1:POW:RMS:CURR?";
constexpr const char *kCurrentCodes = "CALC:MOLV:MEAS1:POW:RMS:CURR?";
constexpr const char *kState = "FETC:MOLV:MEAS1:POW:STAT:ALL?";

// Builds an answer whose leading 0 is the reliability, followed by count values where value i is i
// + 0.5. Values(3) gives 0,0.5,1.5,2.5, so the driver should report 3 values, not 4.
std::string Values(int count) {
  std::string text = "0";
  for (int i = 0; i < count; ++i) text += "," + std::to_string(i) + ".5";
  return text;
}

// The helpers share the output members below. GoogleTest builds a new fixture object for each
// test, so the presets are fresh every time, but two helper calls within one test overwrite the
// same count_.
class Responses : public MeasSession {
 protected:
  // The driver learns the capacity from arraySize alone, not from the vector, so a test must keep
  // arraySize within the 4000 elements of values_.
  ViStatus FetchCurrent(ViInt32 arraySize) {
    return quenrix_FetchPwrMeas(vi_, 1, 0, 0, arraySize, &reliability_, values_.data(), &count_);
  }
  // Writes into codes_, which has 16 elements, so arraySize must not exceed 16. It also reuses
  // count_ from FetchCurrent, so a test calling both has to check the first count before the
  // second call.
  ViStatus ErrorCodes(ViInt32 arraySize) {
    return quenrix_PwrMeasErrorCodes(vi_, 1, 0, 0, arraySize, codes_.data(), &count_);
  }
  // The three outputs are filled in the order of the words in the answer, so after a failure
  // states_ shows how far the conversion got.
  ViStatus State() { return quenrix_QueryPwrMeasurementStatus(vi_, 1, &states_[0], &states_[1], &states_[2]); }

  ViInt32 reliability_ = kUntouched;
  ViInt32 count_ = kUntouched;
  // Room for the largest scripted response, 3999 values, with one element to spare. Values()
  // produces no negative number, so -1.0 marks an element that was not written.
  std::vector<ViReal64> values_ = std::vector<ViReal64>(4000, -1.0);
  std::vector<ViInt32> codes_ = std::vector<ViInt32>(16, kUntouched);
  ViInt32 states_[3] = {kUntouched, kUntouched, kUntouched};
};

TEST_F(Responses, ArrayShorterThanTheResponseGetsItsFirstValues) {
  ScriptAnswer(kCurrentRms, Values(1001));
  // When the array is too short the status is the number of values available, here 1001, and
  // count_ holds the same total rather than the 10 copied. Element 9 is the last one written.
  EXPECT_EQ(FetchCurrent(10), 1001);
  EXPECT_EQ(count_, 1001);
  EXPECT_EQ(values_[9], 9.5);
  EXPECT_EQ(values_[10], -1.0);
}

TEST_F(Responses, ArrayLongerThanTheResponse) {
  ScriptAnswer(kCurrentRms, Values(3));
  // A status of 0 means that everything fitted. Elements past the third value keep their preset,
  // so a caller has to use count_ to find the end of the data.
  EXPECT_EQ(FetchCurrent(2000), 0);
  EXPECT_EQ(count_, 3);
  EXPECT_EQ(values_[2], 2.5);
  EXPECT_EQ(values_[3], -1.0);
}

TEST_F(Responses, NegativeArraySizeCopiesNothing) {
  ScriptAnswer(kCurrentRms, Values(3));
  // A negative size acts like an array without room: no element is written, yet the total of 3
  // still comes back as status and count. The error code reader below treats a negative size
  // differently.
  EXPECT_EQ(FetchCurrent(-5), 3);
  EXPECT_EQ(count_, 3);
  EXPECT_EQ(values_[0], -1.0);
}

TEST_F(Responses, ReliabilityWithoutValuesIsSuccessWithTheIncorrectResponseRecorded) {
  ScriptAnswer(kCurrentRms, "0");
  // The status stays 0 although the answer holds nothing but the reliability. The problem shows in
  // the zero count and in the error record that GetError reads afterwards.
  EXPECT_EQ(FetchCurrent(10), 0);
  EXPECT_EQ(count_, 0);
  const ErrorReport report = GetError(vi_);
  EXPECT_EQ(report.code, QUENRIX_ERROR_RESPONSE_INCORRECT);
  EXPECT_NE(report.text.find("Incorrect response to a measurement query"), std::string::npos) << report.text;
}

TEST_F(Responses, NotAvailableReliabilityAndValues) {
  // The first NAV is the reliability and becomes kNotANumber, an integer marker. Among the values
  // NAV and INV both become 9.91e37, and the count is 3 because four fields less the reliability
  // remain.
  ScriptAnswer(kCurrentRms, "NAV,NAV,INV,1.5");
  EXPECT_EQ(FetchCurrent(10), 0);
  EXPECT_EQ(reliability_, kNotANumber);
  EXPECT_EQ(count_, 3);
  EXPECT_EQ(values_[0], 9.91e37);
  EXPECT_EQ(values_[1], 9.91e37);
  EXPECT_EQ(values_[2], 1.5);
}

TEST_F(Responses, InvalidReliabilityWord) {
  ScriptAnswer(kCurrentRms, "INV,-20.5");
  // A reliability that is not a number does not stop the conversion: the value after it is still
  // stored and the status is 0.
  EXPECT_EQ(FetchCurrent(10), 0);
  EXPECT_EQ(reliability_, kNotANumber);
  EXPECT_EQ(values_[0], -20.5);
}

TEST_F(Responses, ReliabilityCodeIsPassedOn) {
  ScriptAnswer(kCurrentRms, "3,1.0,2.0");
  // A nonzero reliability is not turned into an error status, so a caller who looks at the return
  // value alone would miss the 3.
  EXPECT_EQ(FetchCurrent(10), 0);
  EXPECT_EQ(reliability_, 3);
}

TEST_F(Responses, LargeResponse) {
  ScriptAnswer(kCurrentRms, Values(3999));
  // 3999 values fit into 4000 elements, so the status is 0 rather than a count. The last value has
  // index 3998 and therefore reads 3998.5.
  EXPECT_EQ(FetchCurrent(4000), 0);
  EXPECT_EQ(count_, 3999);
  EXPECT_EQ(values_[3998], 3998.5);
}

TEST_F(Responses, InstrumentErrorAfterAResultQuery) {
  ScriptError(kCurrentRms, qxemu::kScpiDataCorruptOrStale, "Data corrupt or stale");
  // The error takes precedence over any result: neither the count nor the first element is
  // written. The binary block reader further down differs, as its values arrive before the status
  // check.
  EXPECT_EQ(FetchCurrent(10), QUENRIX_ERROR_INSTRUMENT_STATUS);
  EXPECT_EQ(count_, kUntouched);
  EXPECT_EQ(values_[0], -1.0);
}

TEST_F(Responses, ErrorCodesWithAnUnknownMnemonicAndAShortArray) {
  ScriptAnswer(kCurrentCodes, "OK,ULEL,NAV,XYZ");
  // Here count_ is the number of codes stored, 3 of 4, and the status is 0. This differs from
  // FetchCurrent, which returns the total when the array is short. Each code is the index of its
  // mnemonic, such as ULEL 2 and NAV 6.
  EXPECT_EQ(ErrorCodes(3), 0);
  EXPECT_EQ(count_, 3);
  EXPECT_EQ(codes_[0], 0);
  EXPECT_EQ(codes_[1], 2);
  EXPECT_EQ(codes_[2], 6);
  EXPECT_EQ(codes_[3], kUntouched);
}

TEST_F(Responses, ErrorCodesAllStored) {
  ScriptAnswer(kCurrentCodes, "OK,ULEL,NAV,XYZ");
  // With room for a fifth code all four are stored. The unknown XYZ becomes -1 and does not fail
  // the call, and the element after it keeps its preset.
  EXPECT_EQ(ErrorCodes(5), 0);
  EXPECT_EQ(count_, 4);
  EXPECT_EQ(codes_[3], -1);
  EXPECT_EQ(codes_[4], kUntouched);
}

TEST_F(Responses, EveryErrorCodeMnemonic) {
  ScriptAnswer(kCurrentCodes, "OK,ULEU,ULEL,OFL,UFL,INV,NAV,ok");
  EXPECT_EQ(ErrorCodes(16), 0);
  EXPECT_EQ(count_, 8);
  // The first seven mnemonics are listed in table order, so each code equals its position: OK is
  // 0, ULEU 1 and so on up to NAV 6. Reordering the table would change the numbers callers
  // receive.
  for (ViInt32 i = 0; i < 7; ++i) EXPECT_EQ(codes_[i], i);
  EXPECT_EQ(codes_[7], -1);  // the case of a mnemonic is part of it
}

TEST_F(Responses, EmptyErrorCodeResponse) {
  ScriptAnswer(kCurrentCodes, "");
  // An empty answer is an error for this reader and leaves the count alone. FetchCurrent is more
  // lenient with an answer that holds a reliability and no values: it returns 0 and records the
  // error.
  EXPECT_EQ(ErrorCodes(5), QUENRIX_ERROR_RESPONSE_INCORRECT);
  EXPECT_EQ(count_, kUntouched);
}

TEST_F(Responses, ErrorCodesNegativeArraySizeStoresNothing) {
  ScriptAnswer(kCurrentCodes, "OK,OK");
  // A negative size stores nothing and gives count 0 with status 0, because this reader counts
  // stored codes and not the available ones.
  EXPECT_EQ(ErrorCodes(-1), 0);
  EXPECT_EQ(count_, 0);
  EXPECT_EQ(codes_[0], kUntouched);
}

TEST_F(Responses, InstrumentErrorAfterAnErrorCodeQuery) {
  ScriptError(kCurrentCodes, qxemu::kScpiDataCorruptOrStale, "Data corrupt or stale");
  EXPECT_EQ(ErrorCodes(5), QUENRIX_ERROR_INSTRUMENT_STATUS);
}

TEST_F(Responses, ErrorCodeOfOneListStep) {
  ScriptAnswer("CALC:MOLV:MEAS1:POW:LIST:CURR?", "UFL,OK");
  ViInt32 code = kUntouched;
  // The single output takes the first mnemonic, UFL with code 4. The second one in the answer is
  // ignored and does not change the status.
  EXPECT_EQ(quenrix_PowerMeasurementErrorCodesListMode(vi_, 1, 3, 0, 0, &code), 0);
  EXPECT_EQ(code, 4);
}

TEST_F(Responses, StateWords) {
  // Each position has its own word list, which is why three different words all convert to 1: RDY
  // among the main states, ADJ and ACT among the words of the second and third place.
  ScriptAnswer(kState, "RDY,ADJ,ACT");
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(states_[0], 1);
  EXPECT_EQ(states_[1], 1);
  EXPECT_EQ(states_[2], 1);
}

TEST_F(Responses, StateWithAMissingWord) {
  ScriptAnswer(kState, "RUN,PEND");
  // The words are converted one at a time and stored at once, so RUN and PEND are already in the
  // outputs when the absent third word fails the call. The third output keeps 77.
  EXPECT_EQ(State(), QUENRIX_ERROR_INCORRECT_STATE);
  EXPECT_EQ(states_[0], 2);
  EXPECT_EQ(states_[1], 0);
  EXPECT_EQ(states_[2], kUntouched);
}

TEST_F(Responses, StateWithAnUnknownWord) {
  ScriptAnswer(kState, "OFF,XYZ,QUE");
  // An unknown word is stored as -1 and ends the conversion, so QUE is not looked at. After this
  // status the outputs are a mix of converted, -1 and unchanged values.
  EXPECT_EQ(State(), QUENRIX_ERROR_INCORRECT_STATE);
  EXPECT_EQ(states_[0], 0);
  EXPECT_EQ(states_[1], -1);
  EXPECT_EQ(states_[2], kUntouched);
}

TEST_F(Responses, StateOfARunningMeasurement) {
  // A measurement that is still running when its state is asked on a
  // loaded host too (the fixture's 20 ms were over once under wine).
  TearDown();
  qxemu::Options options = EmulatorOptions();
  // Only the duration of an operation differs from the fixture's options. With 2000 ms the
  // measurement started below is still in progress when the state query arrives.
  options.operationMs = 2000;
  OpenWith(options, "");
  Send("INIT:MOLV:MEAS1:POW");
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(states_[0], 2);  // RUN
  EXPECT_EQ(states_[2], 1);  // ACT
}

TEST_F(Responses, CatalogLongerThanTheBufferIsCut) {
  ViChar catalog[8];
  // Filling the buffer with x proves that the terminating zero comes from the call; otherwise the
  // string comparison would run on into the filler.
  std::memset(catalog, 'x', sizeof catalog);
  // Eight bytes hold seven characters and the terminator, which gives the opening quote and IF
  // Pow. This export returns 0 even when it cuts the text, unlike the predefined sets catalog
  // below.
  EXPECT_EQ(quenrix_QueryPwrMeasTriggerSourceCatalog(vi_, 1, 8, catalog), 0);
  EXPECT_STREQ(catalog, "\"IF Pow");
}

TEST_F(Responses, PredefinedSetsCatalogCutReturnsTheSizeNeeded) {
  ScriptAnswer("CONF:MOLV:MEAS1:POW:CAT:PDEF?", "\"GSM\",\"LTE\"");
  ViChar catalog[5];
  // The full answer has 11 characters, two quoted names of 5 and a comma, so 12 bytes are needed
  // with the terminator. The five bytes given receive four characters and the terminator.
  EXPECT_EQ(quenrix_QueryPwrMeasPredefinedSetsCatalog(vi_, 1, 5, catalog), 12);
  EXPECT_STREQ(catalog, "\"GSM");
}

TEST_F(Responses, PredefinedSetsCatalogDoesNotCheckTheInstance) {
  // The instrument has no instance 0 and does not answer.
  ASSERT_EQ(quenrix_SetVISATimeout(vi_, 300), 0);
  ViChar catalog[64];
  // Any negative status will do. The logged command with MEAS0 shows that the instance went out
  // unchecked, and the shortened timeout keeps the wait for the answer brief.
  EXPECT_LT(quenrix_QueryPwrMeasPredefinedSetsCatalog(vi_, 0, sizeof catalog, catalog), 0);
  EXPECT_EQ(Commands(), std::vector<std::string>{"CONF:MOLV:MEAS0:POW:CAT:PDEF?"});
}

TEST_F(Responses, CcdfStatisticsFromTheFirstFourOfFiveValues) {
  ScriptAnswer("FETC:MOLV:MEAS1:POW:CCDF:POW?", "0,-20.5,-17.25,3.25,41.9,7");
  ViInt32 reliability = kUntouched;
  ViReal64 average = 0, maximum = 0, par = 0;
  ViInt32 index = kUntouched;
  // Five values follow the reliability but the export has four outputs for them, so the count 5 is
  // returned and the last value, 7, is dropped. The index 41.9 is cut to 41, not rounded to 42.
  EXPECT_EQ(quenrix_FetchPwrMeasCCDFStatisticResults(vi_, 1, &reliability, &average, &maximum, &par, &index), 5);
  EXPECT_EQ(average, -20.5);
  EXPECT_EQ(maximum, -17.25);
  EXPECT_EQ(par, 3.25);
  EXPECT_EQ(index, 41);
}

TEST_F(Responses, CcdfStatisticsIndexNotAvailable) {
  ScriptAnswer("FETC:MOLV:MEAS1:POW:CCDF:POW?", "0,1,2,3,NAV");
  ViInt32 reliability = kUntouched;
  ViReal64 average = 0, maximum = 0, par = 0;
  ViInt32 index = kUntouched;
  EXPECT_EQ(quenrix_FetchPwrMeasCCDFStatisticResults(vi_, 1, &reliability, &average, &maximum, &par, &index), 0);
  // An index of NAV has to be mapped to the integer marker, since 9.91e37, its form as a real,
  // does not fit into a ViInt32.
  EXPECT_EQ(index, kNotANumber);
}

TEST_F(Responses, CcdfStatisticsFailureLeavesTheOutputs) {
  ScriptError("FETC:MOLV:MEAS1:POW:CCDF:POW?", qxemu::kScpiDataCorruptOrStale, "Data corrupt or stale");
  ViInt32 reliability = kUntouched;
  ViReal64 average = -1, maximum = -1, par = -1;
  ViInt32 index = kUntouched;
  // The instrument error is returned before any statistic is stored, so the -1 and 77 presets
  // survive.
  EXPECT_EQ(quenrix_FetchPwrMeasCCDFStatisticResults(vi_, 1, &reliability, &average, &maximum, &par, &index),
            QUENRIX_ERROR_INSTRUMENT_STATUS);
  EXPECT_EQ(average, -1);
  EXPECT_EQ(index, kUntouched);
}

TEST_F(Responses, SampleCountersOfAShortResponse) {
  ScriptAnswer("FETC:MOLV:MEAS1:POW:CCDF:SAMP?", "0,1000");
  ViInt32 reliability = kUntouched;
  ViReal64 count = -1, time = -1;
  // The time is absent from the answer. It is set to 0.0 instead of being left at -1, and the
  // status stays 0.
  EXPECT_EQ(quenrix_FetchPwrMeasSampleStatisticCounters(vi_, 1, &reliability, &count, &time), 0);
  EXPECT_EQ(count, 1000.0);
  EXPECT_EQ(time, 0.0);
}

TEST_F(Responses, ListStepResultWithMoreValuesReturnsTheCount) {
  ScriptAnswer("FETC:MOLV:MEAS1:POW:LIST:MAX:CURR?", "0,-1.5,-2.5");
  ViInt32 reliability = kUntouched;
  ViReal64 power = 0;
  // There is one power output, so the first of the two values is kept and the status 2 tells how
  // many there were. The 17 is appended to the query as its parameter.
  EXPECT_EQ(quenrix_FetchPwrMeasListMode(vi_, 1, 0, 2, 17, &reliability, &power), 2);
  EXPECT_EQ(power, -1.5);
  EXPECT_EQ(Commands(), std::vector<std::string>{"FETC:MOLV:MEAS1:POW:LIST:MAX:CURR? 17"});
}

TEST_F(Responses, BinaryIqBlockInTheSessionByteOrder) {
  // The four different bytes of 0x01020304 reveal any swap, and so does 1, which would read as
  // 16777216. The smallest 32-bit value is written as a difference because 2147483648 does not fit
  // into an int literal before the minus is applied.
  const int32_t samples[] = {1, -2, 0x01020304, -2147483647 - 1};
  // A definite-length block starts with #, then the number of length digits, then the length: 2
  // digits and 16 bytes, which is four samples of 4 bytes.
  std::string block = "0,#216";
  // The length is passed explicitly because the samples contain zero bytes, at which a C string
  // would end. The bytes are copied as they lie in the memory of the host.
  block.append(reinterpret_cast<const char *>(samples), sizeof samples);
  ScriptAnswer("FETC:MOLV:MEAS1:POW:IQD:BIN?", block);
  ViInt32 reliability = kUntouched;
  ViInt32 values[8] = {};
  ViInt32 count = 0;
  EXPECT_EQ(quenrix_FetchPwrMeasIQDataBin(vi_, 1, 0, 8, &reliability, values, &count), 0);
  EXPECT_EQ(reliability, 0);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(values[0], 1);
  EXPECT_EQ(values[1], -2);
  EXPECT_EQ(values[2], 0x01020304);
  EXPECT_EQ(values[3], -2147483647 - 1);
}

// A binary block goes straight into the caller's array: as much as fits,
// the count it holds is returned, the rest is read and dropped.
TEST_F(Responses, BinaryIqBlockLargerThanTheArray) {
  const int32_t samples[] = {11, -12, 13, -14, 15};
  // Two length digits and 20 bytes, which makes five samples.
  std::string block = "0,#220";
  block.append(reinterpret_cast<const char *>(samples), sizeof samples);
  // Size 2 exercises a partial copy and size 0 a block of which nothing is stored. In both passes
  // the status and the count are the full 5.
  for (const ViInt32 arraySize : {2, 0}) {
    SCOPED_TRACE(arraySize);
    ScriptAnswer("FETC:MOLV:MEAS1:POW:IQD:BIN?", block);
    ViInt32 reliability = kUntouched;
    ViInt32 values[4] = {kUntouched, kUntouched, kUntouched, kUntouched};
    ViInt32 count = 0;
    EXPECT_EQ(quenrix_FetchPwrMeasIQDataBin(vi_, 1, 0, arraySize, &reliability, values, &count), 5);
    EXPECT_EQ(count, 5);
    // With size 2 the first two samples arrive and element 2 stays at its preset; with size 0 no
    // element may change.
    EXPECT_EQ(values[0], arraySize > 0 ? 11 : kUntouched);
    EXPECT_EQ(values[1], arraySize > 0 ? -12 : kUntouched);
    EXPECT_EQ(values[2], kUntouched);
    ViChar idn[256] = {};
    // A following query shows that the dropped part of the block was really read. Leftover bytes
    // would otherwise come back as the start of this answer, which is why the check looks at its
    // first characters.
    EXPECT_EQ(quenrix_QueryViString(vi_, const_cast<ViChar *>("*IDN?"), sizeof idn, idn), 0);
    EXPECT_EQ(std::string(idn).rfind("Velmora,", 0), 0u) << idn;
  }
}

// The block's values are in the caller's array before the status check
// after the query runs; an instrument error it finds is still returned.
TEST_F(Responses, InstrumentErrorAfterABinaryIqBlock) {
  const int32_t samples[] = {21, 22};
  // One length digit and 8 bytes, which makes two samples.
  std::string block = "0,#18";
  block.append(reinterpret_cast<const char *>(samples), sizeof samples);
  ScriptAnswer("FETC:MOLV:MEAS1:POW:IQD:BIN?", block);
  // The same header gets both an answer and an error, so the block is delivered first and the
  // error is waiting when the driver checks the status.
  ScriptError("FETC:MOLV:MEAS1:POW:IQD:BIN?", qxemu::kScpiDataCorruptOrStale, "Data corrupt or stale");
  ViInt32 reliability = kUntouched, count = kUntouched;
  ViInt32 values[2] = {kUntouched, kUntouched};
  EXPECT_EQ(quenrix_FetchPwrMeasIQDataBin(vi_, 1, 0, 2, &reliability, values, &count), QUENRIX_ERROR_INSTRUMENT_STATUS);
  // The count is not stored on failure although the array was already filled, so after this status
  // a caller cannot rely on the array being unchanged.
  EXPECT_EQ(count, kUntouched);
  EXPECT_EQ(values[0], 21);
}

TEST_F(Responses, ResultsOfAMeasurementThatNeverRan) {
  // Nothing is scripted here: the emulator itself answers with ten values. They fit into the size
  // of 20, hence the status 0.
  EXPECT_EQ(FetchCurrent(20), 0);
  EXPECT_EQ(count_, 10);
  EXPECT_EQ(values_[0], 9.91e37);  // NAV
  EXPECT_EQ(ErrorCodes(16), 0);
  EXPECT_EQ(codes_[0], 6);  // NAV
}

TEST_F(Responses, MeasuredPowerFollowsTheGeneratorRouting) {
  ASSERT_EQ(quenrix_ConfigureGeneratorStandAloneScenario(vi_, 1, 1, 0), 0);  // RF2C
  ASSERT_EQ(quenrix_ConfigureAnalyzerStandAloneScenario(vi_, 1, 1, 0), 0);   // RF2C
  ASSERT_EQ(quenrix_ConfigureGeneratorFrequencyLevel(vi_, 1, 2e9, -35.0), 0);
  ASSERT_EQ(quenrix_ConfigureAnalyzer(vi_, 1, -35.0, 5.0, 2e9), 0);
  // The generator must be on and share connector, frequency and level with the analyzer before the
  // measurement starts. Then the reading matches the -35 dBm set, within 0.2 dB.
  ASSERT_EQ(quenrix_ConfigureGeneratorState(vi_, 1, VI_TRUE), 0);
  ASSERT_EQ(quenrix_PwrMeasInit(vi_, 1), 0);
  EXPECT_EQ(FetchCurrent(20), 0);
  EXPECT_EQ(reliability_, 0);
  EXPECT_NEAR(values_[0], -35.0, 0.2);
  // The analyzer on another connector sees only the noise floor.
  ASSERT_EQ(quenrix_ConfigureAnalyzerStandAloneScenario(vi_, 1, 2, 0), 0);  // RF3C
  // No new start is issued after the routing change, so this fetch alone has to show the effect of
  // the new connector. The call still succeeds, and the problem is visible only in the reliability
  // and the low value.
  EXPECT_EQ(FetchCurrent(20), 0);
  EXPECT_EQ(reliability_, 4);  // underdriven
  EXPECT_LT(values_[0], -90.0);
}

TEST_F(Responses, ReadStartsAMeasurement) {
  ViReal64 power[4] = {};
  ViInt32 reliability = kUntouched, count = 0;
  // No measurement was started before, so a real number in place of 9.91e37 shows that the read
  // did it. The status is 10 because ten values were available for four elements.
  EXPECT_EQ(quenrix_ReadPwrMeas(vi_, 1, 1, 0, 4, &reliability, power, &count), 10);
  EXPECT_NE(power[0], 9.91e37);
  ViInt32 states[3] = {};
  EXPECT_EQ(quenrix_QueryPwrMeasurementStatus(vi_, 1, &states[0], &states[1], &states[2]), 0);
  EXPECT_EQ(states[0], 1);  // RDY
}

// ---------------------------------------------------------------------------
// Instrument errors after configuration commands
// ---------------------------------------------------------------------------
TEST_F(Responses, ListStopsAfterAFailedFrequencyList) {
  const ViReal64 frequencies[] = {1e9, 2e9};
  const ViReal64 powers[] = {0.0, 1.0};
  // The error is tied to the frequency list, the first of the two lists. The single logged command
  // shows that the powers were not sent after it.
  ScriptError("CONF:MOLV:MEAS1:POW:LIST:FREQ:ALL", qxemu::kScpiDataOutOfRange, "Data out of range");
  EXPECT_EQ(quenrix_ConfigurePwrMeasList(vi_, 1, 2, frequencies, powers), QUENRIX_ERROR_INSTRUMENT_STATUS);
  EXPECT_EQ(Commands(), std::vector<std::string>{"CONF:MOLV:MEAS1:POW:LIST:FREQ:ALL 1000000000,2000000000"});
}

TEST_F(Responses, SingleParameterSetStopsAtTheFirstFailure) {
  // The second command of the sequence fails. The filter type sent before it is not undone, and
  // the lengths and the offset after it are not sent. Filter 0 appears in the log as GAUS.
  ScriptError("CONF:MOLV:MEAS1:POW:PSET:FILT:GAUS:BWID", qxemu::kScpiDataOutOfRange, "Data out of range");
  EXPECT_EQ(quenrix_ConfigurePwrMeasSingleParameterSet(vi_, 1, 2, 0, 1e5, 0.001, 0.0005, 0.0), QUENRIX_ERROR_INSTRUMENT_STATUS);
  EXPECT_EQ(Commands(), (std::vector<std::string>{"CONF:MOLV:MEAS1:POW:PSET:FILT:TYPE 2,GAUS",
                                                  "CONF:MOLV:MEAS1:POW:PSET:FILT:GAUS:BWID 2,100000"}));
}

TEST_F(Responses, ParameterSetStopsAtTheFirstFailure) {
  const ViInt32 filters[] = {4};
  const ViReal64 reals[] = {0.001};
  ScriptError("CONF:MOLV:MEAS1:POW:PSET:FILT:TYPE:ALL", qxemu::kScpiDataOutOfRange, "Data out of range");
  // One array serves the three real parameters, as the call stops at the filter types and does not
  // send them. Filter 4 appears as TDSC.
  EXPECT_EQ(quenrix_ConfigurePwrMeasParameterSet(vi_, 1, 1, filters, reals, reals, reals), QUENRIX_ERROR_INSTRUMENT_STATUS);
  EXPECT_EQ(Commands(), std::vector<std::string>{"CONF:MOLV:MEAS1:POW:PSET:FILT:TYPE:ALL TDSC"});
}

TEST_F(Responses, ParameterSetWithoutElementsDropsTheBlank) {
  const ViInt32 filters[] = {0};
  const ViReal64 reals[] = {0.001};
  // The count is 0, so no element of the arrays appears in a command. The four headers are still
  // sent, without a trailing blank after them.
  EXPECT_EQ(quenrix_ConfigurePwrMeasParameterSet(vi_, 1, 0, filters, reals, reals, reals), 0);
  EXPECT_EQ(Commands(), (std::vector<std::string>{
                            "CONF:MOLV:MEAS1:POW:PSET:FILT:TYPE:ALL", "CONF:MOLV:MEAS1:POW:PSET:SLEN:ALL",
                            "CONF:MOLV:MEAS1:POW:PSET:MLEN:ALL", "TRIG:MOLV:MEAS1:POW:PSET:OFFS:ALL"}));
}

TEST_F(Responses, TriggerValuesBeforeAFailureStaySet) {
  // The driver refuses -60 as the threshold before sending it. Position 5 counts the session as 1,
  // the instance as 2, the source as 3 and the slope as 4. The latter two had already been sent
  // and are not taken back.
  EXPECT_LT(quenrix_ConfigurePwrMeasTrigger(vi_, 1, Str("Free Run"), 1, -60.0, 0.0, 0, 1.0), 0);
  const ErrorReport report = GetError(vi_);
  EXPECT_NE(report.text.find("Error related to function parameter no. 5 - 'Threshold'."), std::string::npos)
      << report.text;
  EXPECT_EQ(Commands(), (std::vector<std::string>{"TRIG:MOLV:MEAS1:POW:SOUR 'Free Run'",
                                                  "TRIG:MOLV:MEAS1:POW:SLOP FEDG"}));
}

TEST_F(Responses, MeasurementLengthRejectedAfterTheStepLength) {
  ScriptError("CONF:MOLV:MEAS1:POW:MLEN", qxemu::kScpiDataOutOfRange, "Data out of range");
  // The arguments are given as measurement length, then step length, but sent the other way round.
  // The reported position follows the signature, so the measurement length is number 3 although
  // its command is the second.
  EXPECT_EQ(quenrix_ConfigurePwrMeasParameters(vi_, 1, 0.0003, 0.001), QUENRIX_ERROR_INSTRUMENT_STATUS);
  const ErrorReport report = GetError(vi_);
  EXPECT_NE(report.text.find("Error related to function parameter no. 3 - 'Measurement Length'."),
            std::string::npos)
      << report.text;
  EXPECT_EQ(Commands(), (std::vector<std::string>{"CONF:MOLV:MEAS1:POW:SLEN 0.001", "CONF:MOLV:MEAS1:POW:MLEN 0.0003"}));
}

TEST_F(Responses, InstrumentErrorAfterAnEvent) {
  ScriptError("INIT:MOLV:MEAS1:POW", qxemu::kScpiSettingsConflict, "Settings conflict");
  EXPECT_EQ(quenrix_PwrMeasInit(vi_, 1), QUENRIX_ERROR_INSTRUMENT_STATUS);
  const ErrorReport report = GetError(vi_);
  // A failed event is named in the report by its display name, just like a parameter that carries
  // a value.
  EXPECT_NE(report.text.find("Error related to function parameter no. 3 - 'Power Measurement Init'."),
            std::string::npos)
      << report.text;
}

TEST_F(Responses, EventsWithoutAReportName) {
  ScriptError("INIT:MOLV:MEAS1:FFTS", qxemu::kScpiSettingsConflict, "Settings conflict");
  EXPECT_LT(quenrix_FFTMeasInit(vi_, 1), 0);
  ErrorReport report = GetError(vi_);
  // The line break directly after the full stop shows that no display name was added. The abort
  // further down goes one step further and has no parameter line at all.
  EXPECT_NE(report.text.find("Error related to function parameter no. 3.\n"), std::string::npos) << report.text;
  ScriptError("ABOR:MOLV:MEAS1:PLOS", qxemu::kScpiSettingsConflict, "Settings conflict");
  EXPECT_LT(quenrix_PathlossMeasAbort(vi_, 1), 0);
  report = GetError(vi_);
  EXPECT_EQ(report.text.find("Error related to function parameter"), std::string::npos) << report.text;
}

// ---------------------------------------------------------------------------
// Simulation
// ---------------------------------------------------------------------------
class Simulated : public MeasSession {
 protected:
  // Replaces the inherited SetUp without calling it, so that the session is opened once, with
  // simulation on.
  void SetUp() override { Open("Simulate=1"); }
};

TEST_F(Simulated, ResultsAreOneZero) {
  ViReal64 power[4] = {-1, -1, -1, -1};
  ViInt32 reliability = kUntouched, count = kUntouched;
  // The simulated answer amounts to a reliability of 0 and a single value 0.0. The preset -1 in
  // the second element shows that nothing more was stored.
  EXPECT_EQ(quenrix_FetchPwrMeas(vi_, 1, 0, 0, 4, &reliability, power, &count), 0);
  EXPECT_EQ(reliability, 0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(power[0], 0.0);
  EXPECT_EQ(power[1], -1.0);
  ViInt32 iq[4] = {kUntouched, kUntouched};
  EXPECT_EQ(quenrix_FetchPwrMeasIQDataBin(vi_, 1, 0, 4, &reliability, iq, &count), 0);
  EXPECT_EQ(iq[0], 0);
  EXPECT_EQ(count, 1);
  // The emulator is running but its log is empty, which shows that the values came from the driver
  // and not from an instrument.
  EXPECT_TRUE(qxemu::ReceivedMessages(emu_).empty());
}

TEST_F(Simulated, StatusQueryFailsOnTheSimulatedAnswer) {
  ViInt32 states[3] = {kUntouched, kUntouched, kUntouched};
  // The simulated answer has no known state word in first place, so -1 is stored there and the
  // conversion stops before the second output.
  EXPECT_EQ(quenrix_QueryPwrMeasurementStatus(vi_, 1, &states[0], &states[1], &states[2]), QUENRIX_ERROR_INCORRECT_STATE);
  EXPECT_EQ(states[0], -1);
  EXPECT_EQ(states[1], kUntouched);
}

TEST_F(Simulated, ErrorCodesOfTheSimulatedAnswer) {
  ViInt32 codes[4] = {kUntouched, kUntouched, kUntouched, kUntouched};
  ViInt32 count = kUntouched;
  EXPECT_EQ(quenrix_PwrMeasErrorCodes(vi_, 1, 0, 0, 4, codes, &count), 0);
  // The simulated answer counts as three entries. Being unknown mnemonics they become -1, which
  // does not fail the call.
  EXPECT_EQ(count, 3);
  EXPECT_EQ(codes[0], -1);
  EXPECT_EQ(codes[2], -1);
  EXPECT_EQ(codes[3], kUntouched);
}

TEST_F(Simulated, ConfigurationAndControlSucceed) {
  const ViReal64 reals[] = {1e9};
  EXPECT_EQ(quenrix_PwrMeasInit(vi_, 1), 0);
  EXPECT_EQ(quenrix_ConfigurePwrMeasList(vi_, 1, 1, reals, reals), 0);
  EXPECT_EQ(quenrix_ConfigurePwrMeasSingleParameterSet(vi_, 1, 0, 0, 1e5, 0.001, 0.001, 0), 0);
  // The threshold is -30 here because parameter checks work in simulation too only if the value
  // passes them; the outcome wanted is 0.
  EXPECT_EQ(quenrix_ConfigurePwrMeasTrigger(vi_, 1, Str("Free Run"), 0, -30.0, 0.0, 0, 1.0), 0);
  ViInt32 length = kUntouched;
  EXPECT_EQ(quenrix_QueryPowerMeasurementListLength(vi_, 1, &length), 0);
  EXPECT_EQ(length, 0);  // the attribute's default
  ViChar catalog[16];
  EXPECT_EQ(quenrix_QueryPwrMeasParameterPredefinedSetsCatalog(vi_, 1, sizeof catalog, catalog), 0);
  EXPECT_STREQ(catalog, "list");
  EXPECT_TRUE(qxemu::ReceivedMessages(emu_).empty());
}

// ---------------------------------------------------------------------------
// Reliability indicator texts
// ---------------------------------------------------------------------------
TEST(ReliabilityIndicator, KnownAndUnknownCodes) {
  // The lookup receives no size, so the buffer must hold QxReliabilityMessageSize characters.
  std::vector<ViChar> message(static_cast<size_t>(QxReliabilityMessageSize), 'x');
  EXPECT_EQ(QxLookupReliabilityIndicator(0, message.data()), 0);
  EXPECT_STREQ(message.data(), "OK");
  // A known code other than 0 yields its text together with an error status, so the status tells
  // good from bad without reading the text.
  EXPECT_EQ(QxLookupReliabilityIndicator(6, message.data()), QUENRIX_ERROR_RELIABILITY_INDICATOR);
  EXPECT_STREQ(message.data(), "Trigger Timeout");
  EXPECT_EQ(QxLookupReliabilityIndicator(104, message.data()), QUENRIX_ERROR_RELIABILITY_INDICATOR);
  EXPECT_STREQ(message.data(), "Not Functional");
  // 5 is a gap between known codes, -1 and 105 lie just outside them, and the last is the largest
  // ViInt32. An unknown code gives a warning status and a fallback text.
  for (ViInt32 code : {5, -1, 105, 2147483647}) {
    EXPECT_EQ(QxLookupReliabilityIndicator(code, message.data()), QUENRIX_WARN_STATUS_NOT_CHECKED);
    EXPECT_STREQ(message.data(), "Unrecognized reliability indicator! Report problem to Velmora support!");
  }
  // The message pointer may be null when the caller wants the status alone.
  EXPECT_EQ(QxLookupReliabilityIndicator(60, nullptr), QUENRIX_ERROR_RELIABILITY_INDICATOR);
}

TEST(ReliabilityIndicator, EveryTextFitsTheMessageSize) {
  ASSERT_EQ(QxReliabilityTextCount, 34);
  for (ViInt32 i = 0; i < QxReliabilityTextCount; ++i)
    EXPECT_LT(static_cast<ViInt32>(std::strlen(QxReliabilityTexts[i].text)), QxReliabilityMessageSize);
  // The entry behind the last counted one has a null text, so the table can also be walked without
  // its count. A new entry has to go before this terminator.
  EXPECT_EQ(QxReliabilityTexts[QxReliabilityTextCount].text, nullptr);
  // The fallback text for unknown codes has 70 characters, so 71 is exactly its length plus the
  // terminator.
  EXPECT_EQ(QxReliabilityMessageSize, 71);
}

TEST(ConnectorTable, IndexOrder) {
  // Callers pass connectors as indexes from 0 to 69, so the order of the names is part of the
  // interface. Inserting a name in the middle would shift every later connector.
  ASSERT_EQ(kQxRxConnectors.count, 70);
  EXPECT_STREQ(kQxRxConnectorNames[0], "RF1C");
  EXPECT_STREQ(kQxRxConnectorNames[5], "RFBC");
  EXPECT_STREQ(kQxRxConnectorNames[6], "R11");
  EXPECT_STREQ(kQxRxConnectorNames[41], "RB4");
  EXPECT_STREQ(kQxRxConnectorNames[61], "RD8");
  EXPECT_STREQ(kQxRxConnectorNames[69], "R48");
  // An index equal to the count is one past the end and gives null, as does -1. Callers can
  // therefore refuse a connector by testing for null.
  EXPECT_EQ(QxTableEntry(kQxRxConnectorNames, kQxRxConnectors.count, 70), nullptr);
  EXPECT_EQ(QxTableEntry(kQxRxConnectorNames, kQxRxConnectors.count, -1), nullptr);
}

}  // namespace
}  // namespace meastest

namespace meastest {
namespace {

// ---------------------------------------------------------------------------
// The sensor record reader (used by the external power sensor exports)
// ---------------------------------------------------------------------------
constexpr const char *kSensorQuery = "FETC:MOLV:MEAS1:EPS?";

class SensorRecord : public MeasSession {
 protected:
  // Passes the class members to the record reader, with the timeout and the size left to the test.
  // The size must not exceed the 4 elements of power_.
  ViStatus Fetch(ViInt32 timeout, ViInt32 arraySize) {
    return FetchSensorResults(vi_, kSensorQuery, timeout, arraySize, &reliability_, power_, &elapsed_, &count_);
  }
  ViInt32 reliability_ = kUntouched;
  ViReal64 power_[4] = {-1, -1, -1, -1};
  ViInt32 elapsed_ = kUntouched;
  ViInt32 count_ = kUntouched;
};

TEST_F(SensorRecord, FourPowersAndTheElapsedCount) {
  // A record has six fields: the reliability, four powers and the elapsed count. NAV among the
  // powers becomes 9.91e37 as in the other readers.
  ScriptAnswer(kSensorQuery, "0,1.5,2.5,NAV,4.5,7");
  EXPECT_EQ(Fetch(0, 4), 0);
  EXPECT_EQ(reliability_, 0);
  EXPECT_EQ(power_[0], 1.5);
  EXPECT_EQ(power_[2], 9.91e37);
  EXPECT_EQ(power_[3], 4.5);
  EXPECT_EQ(count_, 4);
  EXPECT_EQ(elapsed_, 7);
}

TEST_F(SensorRecord, ShortArrayDropsTheLaterPowers) {
  ScriptAnswer(kSensorQuery, "27,1,2,3,4,5");
  // The status is 0 although two powers were dropped, and count_ stays 4. A caller with a short
  // array must compare the count with its size.
  EXPECT_EQ(Fetch(0, 2), 0);
  EXPECT_EQ(reliability_, 27);
  EXPECT_EQ(power_[1], 2.0);
  EXPECT_EQ(power_[2], -1.0);
  EXPECT_EQ(count_, 4);
}

TEST_F(SensorRecord, MissingValuesOrCount) {
  // The first answer lacks two powers and the count. The second has the reliability and four
  // powers, so just the elapsed count is absent, and that is enough to fail the call.
  ScriptAnswer(kSensorQuery, "0,1,2");
  EXPECT_EQ(Fetch(0, 4), QUENRIX_ERROR_INV_RESPONSE);
  ScriptAnswer(kSensorQuery, "0,1,2,3,4");
  EXPECT_EQ(Fetch(0, 4), QUENRIX_ERROR_INV_RESPONSE);
  EXPECT_EQ(elapsed_, kUntouched);
}

TEST_F(SensorRecord, EmptyResponse) {
  ScriptAnswer(kSensorQuery, "");
  // An empty answer has its own status, distinct from the one for a record with too few fields.
  EXPECT_EQ(Fetch(0, 4), QUENRIX_ERROR_RESPONSE_INCORRECT);
}

TEST_F(SensorRecord, QueryWithOperationCompleteWait) {
  ScriptAnswer(kSensorQuery, "0,1,2,3,4,5");
  // A nonzero timeout takes the path that waits for completion, and the record must come out the
  // same as with 0.
  EXPECT_EQ(Fetch(2000, 4), 0);
  EXPECT_EQ(elapsed_, 5);
}

// Inherits Fetch and the outputs from SensorRecord, so the same reader runs on a simulated
// session.
class SimulatedSensor : public SensorRecord {
 protected:
  void SetUp() override { Open("Simulate=1"); }
};

TEST_F(SimulatedSensor, SimulatedAnswerHasTooFewValues) { EXPECT_EQ(Fetch(0, 4), QUENRIX_ERROR_INV_RESPONSE); }

}  // namespace
}  // namespace meastest
