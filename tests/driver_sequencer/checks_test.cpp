// The sequencer exports' own checks: status, position and display name of
// each refusal, and what was sent before it (nothing, mostly); the same with
// range checking off, where the instrument judges; and simulation.
#include <cstdio>
#include <string>
#include <vector>

#include "driver_sequencer/seq_support.h"
#include "common/command_cases.h"

namespace seqtest {
namespace {

// Both attribute exports and direct commands give this for an instance or marker out of range;
// direct commands also give it for a value out of range or a null pointer.
constexpr ViStatus kRefused = QUENRIX_ERROR_INVALID_PARAMETER;
// Comes from the range check of an attribute's value. The same delay of 0.2 gives this status
// through quenrix_ConfigureSequencerRestartMarkerDelay, but kRefused through
// quenrix_ConfigureSequencerMarkerDelays.
constexpr ViStatus kRefusedValue = QUENRIX_ERROR_INVALID_VALUE;

using Call = ViStatus (*)(ViSession);

// One refused call and everything it must leave behind: the returned status, the parameter report
// read through GetError, and the commands that reached the emulator.
struct ParamCase {
  const char *name;
  // A plain function pointer, so the lambdas in the rows cannot capture. Whatever they need
  // besides the session must be a literal or have static storage, as kInts, gInt and gText do.
  Call call;
  ViStatus status;
  // Counted from 1 with the session as the first parameter, so the instance of a sequencer export
  // is number 2 and the argument after it number 3.
  int position;
  const char *displayName;
  // Further text of the report, such as the allowed range or the attribute's name; nullptr in rows
  // that pin only position and display name.
  const char *detail;
  // Left empty, it still makes a claim: the test compares the whole log, so a refusal that sent
  // anything fails the row.
  std::vector<std::string> commands = {};  // what went out before the refusal
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ParamCase. A failing row is then shown by its name instead of a dump of its bytes.
void PrintTo(const ParamCase &c, std::ostream *os) { *os << c.name; }

// 0 is allowed and 6 is one past the range 0..5, so the refusal in AllIncTransitions can only come
// from looking beyond the first element.
const ViInt32 kInts[] = {0, 6};
// A valid place for an answer in rows where some other argument is the wrong one. Nothing reads it
// afterwards.
ViInt32 gInt = 0;
// Its 64 characters match the size the Reliability rows pass. One buffer can serve as both message
// and info there, since those calls are refused before a query goes out.
ViChar gText[64];

// Most rows spoil a single argument, so the reported position can only mean that one.
// MarkerDelaysSecond passes instance 0 as well and is still refused at position 4, which shows
// that this direct command does not check its instance. Building the table calls no export; the
// lambdas run later, in the test body.
std::vector<ParamCase> ParamCases() {
  return {
      // Attribute exports: the instance, then the core's range checks
      {"StateInstance", [](ViSession vi) { return quenrix_ConfigureSequencerState(vi, 0, VI_TRUE); }, kRefused, 2,
       "Instance", "value 0 is out of allowed range 1..32"},
      {"Repetition", [](ViSession vi) { return quenrix_ConfigurSequenceRepetition(vi, 1, 2); }, kRefusedValue, 3,
       "Repetition", "Sequence Repetition"},
      {"ZiziConnector", [](ViSession vi) { return quenrix_ConfigureSequencerZIZIConnector(vi, 1, -1); },
       kRefusedValue, 3, "ZIZI Connector", nullptr},
      {"TriggerTimeoutLow", [](ViSession vi) { return quenrix_ConfigureSequencerTriggerTimeout(vi, 1, 0.001); },
       kRefusedValue, 3, "Trigger Timeout", "Sequencer Trigger Timeout"},
      {"TriggerTimeoutHigh", [](ViSession vi) { return quenrix_ConfigureSequencerTriggerTimeout(vi, 1, 300.5); },
       kRefusedValue, 3, "Trigger Timeout", nullptr},
      {"MeasurementForTriggeringInstance",
       [](ViSession vi) { return quenrix_ConfigureSequencerMeasurementForTriggering(vi, 33, Str("None")); }, kRefused,
       2, "Instance", nullptr},
      {"TriggerManuallyInstance", [](ViSession vi) { return quenrix_SequencerTriggerManually(vi, 0); }, kRefused, 2,
       "Instance", nullptr},
      {"AddFileInstance", [](ViSession vi) { return quenrix_SequencerAddARBFile(vi, 33, Str("one.wv")); }, kRefused,
       2, "Instance", nullptr},
      {"SignalInstance", [](ViSession vi) { return quenrix_QuerySequencerSignal(vi, -1, nullptr); }, kRefused, 2,
       "Instance", nullptr},
      {"PoolValidInstance", [](ViSession vi) { return quenrix_QuerySequencerARBFilePoolValid(vi, 0, &gInt); },
       kRefused, 2, "Instance", nullptr},
      {"EntryInsertInstance", [](ViSession vi) { return quenrix_SequencerListEntryInsert(vi, 40, 0); }, kRefused, 2,
       "Instance", nullptr},
      {"FillingStartIndex",
       [](ViSession vi) { return quenrix_ConfigureSequencerListFilling(vi, 1, 2000, 1, 0, 0, 0); }, kRefusedValue, 3,
       "Start Index", "Sequencer List Filling Start Index"},
      // The start index went before the range was refused.
      {"FillingRange", [](ViSession vi) { return quenrix_ConfigureSequencerListFilling(vi, 1, 0, 0, 0, 0, 0); },
       kRefusedValue, 4, "Range", nullptr, {"SOUR:MOLV:GEN1:SEQ:LIST:FILL:SIND 0"}},
      {"FillingFrequencyStart",
       [](ViSession vi) { return quenrix_ConfigureSequencerListFillingFrequency(vi, 1, 5e7, 0); }, kRefusedValue, 3,
       "Start Value", nullptr},
      {"FillingDigitalGainStart",
       [](ViSession vi) { return quenrix_ConfigureSequencerListFillingDigitalGain(vi, 1, 1, 0); }, kRefusedValue, 3,
       "Start Value", nullptr},
      // The instance against the capability, by index
      {"RestartMarkerDelayInstance",
       [](ViSession vi) { return quenrix_ConfigureSequencerRestartMarkerDelay(vi, 33, 0.01); }, kRefused, 2,
       "Instance", "value 33 is out of allowed range 1..32"},
      {"RestartMarkerDelayValue", [](ViSession vi) { return quenrix_ConfigureSequencerRestartMarkerDelay(vi, 1, 0.2); },
       kRefusedValue, 3, "Restart Marker Delay", "Sequencer Restart Marker Delay"},
      {"WaveformMarkerDelayInstance",
       [](ViSession vi) { return quenrix_ConfigureSequencerWaveformMarkerDelay(vi, 0, 1, 0.01); }, kRefused, 2,
       "Instance", nullptr},
      {"WaveformMarkerDelayMarker",
       [](ViSession vi) { return quenrix_ConfigureSequencerWaveformMarkerDelay(vi, 1, 5, 0.01); }, kRefused, 3,
       "Waveform Marker", "value 5 is out of allowed range 1..4"},
      {"WaveformMarkerDelayMarkerZero",
       [](ViSession vi) { return quenrix_ConfigureSequencerWaveformMarkerDelay(vi, 1, 0, 0.01); }, kRefused, 3,
       "Waveform Marker", nullptr},
      // Both numbers are checked before any name is taken: the instance first.
      {"WaveformMarkerDelayBothWrong",
       [](ViSession vi) { return quenrix_ConfigureSequencerWaveformMarkerDelay(vi, 33, 5, 0.01); }, kRefused, 2,
       "Instance", nullptr},
      {"WaveformMarkerDelayValue",
       [](ViSession vi) { return quenrix_ConfigureSequencerWaveformMarkerDelay(vi, 1, 2, 0.2); }, kRefusedValue, 4,
       "Delay", "Sequencer Waveform Marker Delay"},
      {"CreateNewEntriesInstance", [](ViSession vi) { return quenrix_SequencerListCreateNewEntries(vi, 33, 1); },
       kRefused, 2, "Instance", nullptr},
      {"CreateNewEntriesNone", [](ViSession vi) { return quenrix_SequencerListCreateNewEntries(vi, 1, 0); },
       kRefusedValue, 3, "Number Of New Entries", "Sequencer List Create New Entries"},
      // Direct commands: their own checks, the instance as given
      {"MarkerDelaysThird", [](ViSession vi) { return quenrix_ConfigureSequencerMarkerDelays(vi, 1, 0, 0, 0.2, 0); },
       kRefused, 5, "Marker 3", "InvalidViReal64Range"},
      {"MarkerDelaysFirst", [](ViSession vi) { return quenrix_ConfigureSequencerMarkerDelays(vi, 1, -0.1, 0, 0, 0); },
       kRefused, 3, "Restart Marker", nullptr},
      {"MarkerDelaysSecond", [](ViSession vi) { return quenrix_ConfigureSequencerMarkerDelays(vi, 0, 0, 0.11, 0, 0); },
       kRefused, 4, "Marker 2", nullptr},
      {"MarkerDelaysFourth", [](ViSession vi) { return quenrix_ConfigureSequencerMarkerDelays(vi, 1, 0, 0, 0, 1); },
       kRefused, 6, "Marker 4", nullptr},
      {"ReliabilityInstance",
       [](ViSession vi) { return quenrix_QuerySequencerReliability(vi, 0, 64, &gInt, gText, gText); }, kRefused, 2,
       "Instance", nullptr},
      {"ReliabilityNullIndicator",
       [](ViSession vi) { return quenrix_QuerySequencerReliability(vi, 1, 64, nullptr, gText, gText); }, kRefused, 4,
       "Reliability", "InvalidNullPointer"},
      {"ReliabilityNullMessage",
       [](ViSession vi) { return quenrix_QuerySequencerReliability(vi, 1, 64, &gInt, nullptr, gText); }, kRefused, 5,
       "Reliability Message", nullptr},
      {"ReliabilityNullInfo",
       [](ViSession vi) { return quenrix_QuerySequencerReliability(vi, 1, 64, &gInt, gText, nullptr); }, kRefused, 6,
       "Additional Info", nullptr},
      {"RemoveNullIndices", [](ViSession vi) { return quenrix_RemoveSequencerARBFiles(vi, 1, 2, nullptr); }, kRefused, 4,
       "Indices", "InvalidNullPointer"},
      {"ListFrequency", [](ViSession vi) { return quenrix_ConfigureSequencerListFrequency(vi, 1, 0, 50e6); },
       kRefused, 4, "Frequency", "InvalidViReal64Range"},
      {"ListDigitalGain", [](ViSession vi) { return quenrix_ConfigureSequencerListDigitalGain(vi, 1, 0, 0.5); },
       kRefused, 4, "Digital Gain", nullptr},
      {"ListDwellTime", [](ViSession vi) { return quenrix_ConfigureSequencerListDwellTime(vi, 1, 0, 0.0001); },
       kRefused, 4, "Dwell Time", nullptr},
      {"ListARBCycles", [](ViSession vi) { return quenrix_ConfigureSequencerListARBCycles(vi, 1, 0, 10001); },
       kRefused, 4, "ARB Cycles", "value 10001 is out of allowed range 1..10000"},
      {"ListIncrement", [](ViSession vi) { return quenrix_ConfigureSequencerListIncrement(vi, 1, 0, 5); }, kRefused,
       4, "List Increment", "0..4"},
      {"ListIncTransition", [](ViSession vi) { return quenrix_ConfigureSequencerListIncTransition(vi, 1, 0, 6); },
       kRefused, 4, "Inc Transition", "0..5"},
      {"ListSignalNull", [](ViSession vi) { return quenrix_ConfigureSequencerListSignal(vi, 1, 0, nullptr); }, kRefused,
       4, "Signal", "InvalidNullPointer"},
      {"ListZiziNull", [](ViSession vi) { return quenrix_ConfigureSequencerListZIZI(vi, 1, 0, 2, nullptr); }, kRefused,
       5, "Usage", nullptr},
      {"AllFrequenciesNull",
       [](ViSession vi) { return quenrix_ConfigureSequencerListAllFrequencies(vi, 1, 3, nullptr); }, kRefused, 4,
       "Frequencies", nullptr},
      {"AllIncTransitions",
       [](ViSession vi) { return quenrix_ConfigureSequencerListAllIncTransitions(vi, 1, 2, kInts); }, kRefused, 4,
       "Inc Transitions", "value 6 is out of allowed range 0..5"},
      {"AllIncTransitionsNull",
       [](ViSession vi) { return quenrix_ConfigureSequencerListAllIncTransitions(vi, 1, 2, nullptr); }, kRefused, 4,
       "Inc Transitions", nullptr},
      {"AllSignalsNull", [](ViSession vi) { return quenrix_ConfigureSequencerListAllSignals(vi, 1, nullptr); }, kRefused,
       3, "Signals", "InvalidNullPointer"},
  };
}

// WithParamInterface adds GetParam() to a fixture that is already a GoogleTest fixture, so one
// test has both the open session and its row.
class SequencerParameters : public SequencerSession, public ::testing::WithParamInterface<ParamCase> {};

// The call has to come first, since the report and the log are both read as its results. For
// FillingRange, start index 0 passes and is sent, range 0 is then refused at position 4, and the
// log holds just the SIND command.
TEST_P(SequencerParameters, AreRefusedWithPositionAndName) {
  const ParamCase &c = GetParam();
  EXPECT_EQ(c.call(vi_), c.status);
  ExpectParameterReport(GetError(vi_), c.position, c.displayName, c.detail);
  // Compares the complete list in order, so a command too many fails the row just as a missing one
  // does.
  EXPECT_EQ(Commands(), c.commands);
}

// RowName() supplies the last part of each test's name. GoogleTest wants these unique within an
// instantiation, so a new row needs a name of its own.
INSTANTIATE_TEST_SUITE_P(Rows, SequencerParameters, ::testing::ValuesIn(ParamCases()), RowName());

// Events without a parameter report return the instrument's failure alone.
TEST_F(SequencerSession, EventsWithoutAReportReturnTheFailureAlone) {
  // Done before the loop, which expects the instrument's failure to come back as the status of the
  // very call that caused it.
  ASSERT_EQ(quenrix_ConfigureAutoSystemErrQuery(vi_, VI_TRUE), 0);
  struct Event {
    const char *name;
    ViStatus (*call)(ViSession, ViInt32);
  };
  // Each fails on an instrument without a pool or list of generator 1, or is ignored there.
  const Event events[] = {
      {"quenrix_SequencerDownloadToARBRAM", quenrix_SequencerDownloadToARBRAM},
      {"quenrix_SequencerTriggerManually", quenrix_SequencerTriggerManually},
  };
  // The report is fetched inside the loop, straight after its own call, so the text examined
  // belongs to this event and not to the one before.
  for (const Event &e : events) {
    EXPECT_EQ(e.call(vi_, 1), QUENRIX_ERROR_INSTRUMENT_STATUS) << e.name;
    const ErrorReport report = GetError(vi_);
    // The words of a parameter report must be absent: the export names no position or display name
    // when only the instrument has complained.
    EXPECT_EQ(report.text.find("function parameter"), std::string::npos) << e.name << ": " << report.text;
  }
}

// An unknown handle: the lock's status before any check, and nothing sent,
// for the exports with bodies of their own as for the shapes.
TEST_F(SequencerSession, AnUnknownHandleEndsEveryExportBeforeItsChecks) {
  // Offset from the live handle, so it is certain to differ from vi_ while that session stays open
  // and its log can be inspected.
  const ViSession unknown = vi_ + 1000;
  // The yardstick for all the calls below. Instance 0 is wrong too, and on an open session the
  // StateInstance row gets a report on parameter 2 for it.
  const ViStatus lockStatus = quenrix_ConfigureSequencerState(unknown, 0, VI_TRUE);
  // The reference must be an error; with 0 here the comparisons below would only prove that the
  // calls succeeded.
  ASSERT_LT(lockStatus, 0);
  // 6 lies outside 0..5, so the array would be refused if it were examined.
  const ViInt32 transitions[] = {0, 6};
  // Hides the function pointer type of the same name. It holds a status, not a function, because
  // the exports listed have different signatures.
  struct Call {
    const char *name;
    ViStatus status;
  };
  // The calls run while this array is initialised, from top to bottom. Nearly every row has bad
  // arguments as well, such as instance 33, marker 5, delay 0.2 or null outputs, so a check made
  // ahead of the handle would have something to find.
  const Call calls[] = {
      {"RestartMarkerDelay", quenrix_ConfigureSequencerRestartMarkerDelay(unknown, 33, 0.2)},
      {"WaveformMarkerDelay", quenrix_ConfigureSequencerWaveformMarkerDelay(unknown, 33, 5, 0.2)},
      {"CreateNewEntries", quenrix_SequencerListCreateNewEntries(unknown, 0, 0)},
      {"AllIncTransitions", quenrix_ConfigureSequencerListAllIncTransitions(unknown, 1, 2, transitions)},
      {"AllIncTransitionsNull", quenrix_ConfigureSequencerListAllIncTransitions(unknown, 1, 2, nullptr)},
      {"AllSignals", quenrix_ConfigureSequencerListAllSignals(unknown, 1, Str("'one.wv'"))},
      {"AllSignalsNull", quenrix_ConfigureSequencerListAllSignals(unknown, 1, nullptr)},
      {"MarkerDelays", quenrix_ConfigureSequencerMarkerDelays(unknown, 1, 0.2, 0, 0, 0)},
      {"Remove", quenrix_RemoveSequencerARBFiles(unknown, 1, 2, nullptr)},
      {"Reliability", quenrix_QuerySequencerReliability(unknown, 1, 8, nullptr, nullptr, nullptr)},
  };
  for (const Call &c : calls) EXPECT_EQ(c.status, lockStatus) << c.name;
  // The log is that of the open session's emulator, so this also shows that no call strayed to the
  // live session.
  EXPECT_TRUE(Commands().empty());
}

// ---------------------------------------------------------------------------
// Range checking off: the values go, the instrument judges; an index beyond
// a mnemonic table is still refused, as no mnemonic stands for it.
// ---------------------------------------------------------------------------
class SequencerUnchecked : public SequencerSession {
 protected:
  // The base class must run first, since it provides vi_ and emu_. Checking is then changed, and
  // the log is cleared last so that Commands() holds only what the test itself sends.
  void SetUp() override {
    SequencerSession::SetUp();
    // An assertion rather than an expectation: with checking still on, the tests of this class
    // would see the driver's refusals in place of the instrument's.
    ASSERT_EQ(quenrix_ConfigureErrorChecking(vi_, VI_FALSE, VI_FALSE, VI_TRUE), 0) << GetError(vi_).text;
    qxemu::ClearLog(emu_);
  }
};

// The same arguments as the rows MarkerDelaysThird and ListFrequency, which are refused there as
// parameters 5 and 4 with nothing sent.
TEST_F(SequencerUnchecked, TheValuesGoAndTheInstrumentRefuses) {
  EXPECT_EQ(quenrix_ConfigureSequencerMarkerDelays(vi_, 1, 0, 0, 0.2, 0), QUENRIX_ERROR_INSTRUMENT_STATUS);
  EXPECT_EQ(quenrix_ConfigureSequencerListFrequency(vi_, 1, 0, 50e6), QUENRIX_ERROR_INSTRUMENT_STATUS);
  // Both commands must be in the log in call order. 50e6 is written out as 50000000, without an
  // exponent.
  EXPECT_EQ(Commands(), (std::vector<std::string>{"SOUR:MOLV:GEN1:SEQ:MARK:DEL 0,0,0.2,0",
                                                  "SOUR:MOLV:GEN1:SEQ:LIST:FREQ 0,50000000"}));
}

// One call above the table, one below it and one with a bad element inside an array; each must
// name its own parameter.
TEST_F(SequencerUnchecked, AnIndexBeyondItsMnemonicsIsRefused) {
  // The first element has a mnemonic and the second has none, so the loop over the array must
  // reach index 1 to refuse it.
  const ViInt32 transitions[] = {0, 9};
  // The increments run 0..4, so 5 is the first index without a mnemonic.
  EXPECT_EQ(quenrix_ConfigureSequencerListIncrement(vi_, 1, 0, 5), kRefused);
  EXPECT_NE(GetError(vi_).text.find("parameter no. 4 - 'List Increment'"), std::string::npos);
  EXPECT_EQ(quenrix_ConfigureSequencerListIncTransition(vi_, 1, 0, -1), kRefused);
  EXPECT_NE(GetError(vi_).text.find("parameter no. 4 - 'Inc Transition'"), std::string::npos);
  EXPECT_EQ(quenrix_ConfigureSequencerListAllIncTransitions(vi_, 1, 2, transitions), kRefused);
  const ErrorReport report = GetError(vi_);
  EXPECT_NE(report.text.find("parameter no. 4 - 'Inc Transitions'"), std::string::npos) << report.text;
  // The wording differs from the range check's "out of allowed range 0..5", which tells the two
  // refusals apart.
  EXPECT_NE(report.text.find("value 9 is outside the table of mnemonics 0..5"), std::string::npos) << report.text;
  // Covers the array call too: the valid 0 at its start must not cause a partial command to be
  // sent.
  EXPECT_TRUE(Commands().empty());
}

// The capability has no name for instance 33: refused at the instance.
TEST_F(SequencerUnchecked, AnInstanceBeyondTheCapabilityIsRefusedByItsName) {
  // Only the sign of the status is pinned here; what matters is that the report names the right
  // parameter.
  EXPECT_LT(quenrix_ConfigureSequencerRestartMarkerDelay(vi_, 33, 0.01), 0);
  EXPECT_NE(GetError(vi_).text.find("parameter no. 2 - 'Instance'"), std::string::npos);
  // Instance 1 is valid, so the refusal moves on to the marker at position 3, where 5 is past the
  // last name.
  EXPECT_LT(quenrix_ConfigureSequencerWaveformMarkerDelay(vi_, 1, 5, 0.01), 0);
  EXPECT_NE(GetError(vi_).text.find("parameter no. 3 - 'Waveform Marker'"), std::string::npos);
  // Tries the lower side: 0 has no name either, since the instances start at 1.
  EXPECT_LT(quenrix_SequencerListCreateNewEntries(vi_, 0, 1), 0);
  EXPECT_NE(GetError(vi_).text.find("parameter no. 2 - 'Instance'"), std::string::npos);
  EXPECT_TRUE(Commands().empty());
}

// ---------------------------------------------------------------------------
// Simulation: nothing is sent; direct queries give the simulated answers,
// attribute getters their rows' defaults.
// ---------------------------------------------------------------------------
class SequencerSimulated : public AreaSession {
 protected:
  // Replaces the inherited set-up instead of extending it, because simulation has to be chosen in
  // the option string when the session is opened.
  void SetUp() override { Open("Simulate=1"); }
};

TEST_F(SequencerSimulated, QueriesGiveTheSimulatedAnswers) {
  // The sevens mark elements that no simulated answer should touch, so a write past the first
  // value would show.
  ViInt32 number = 0, values[4] = {7, 7, 7, 7}, returned = 0;
  ViReal64 real = 0, reals[3] = {7, 7, 7};
  ViChar text[16] = "keep";
  EXPECT_EQ(quenrix_QuerySequencerARBFileSampleRate(vi_, 1, 0, &number), 0) << GetError(vi_).text;
  // A direct query for a single number is answered with 1, whether it is an integer or, as next, a
  // real.
  EXPECT_EQ(number, 1);
  EXPECT_EQ(quenrix_QuerySequencerListTransitionTime(vi_, 1, 0, &real), 0);
  EXPECT_EQ(real, 1.0);
  EXPECT_EQ(quenrix_QuerySequencerARBFileAllDurations(vi_, 1, 3, reals, &returned), 0);
  EXPECT_EQ(reals[0], 0.0);
  // A simulated array holds one value, 0: the first element is overwritten, the second keeps its
  // 7, and the count is 1 although there was room for three.
  EXPECT_EQ(reals[1], 7);
  EXPECT_EQ(returned, 1);
  EXPECT_EQ(quenrix_QuerySequencerARBFileAllSampleRates(vi_, 1, 4, values, &returned), 0);
  EXPECT_EQ(values[0], 0);
  EXPECT_EQ(returned, 1);
  EXPECT_EQ(quenrix_QuerySequencerARBFileName(vi_, 1, 0, sizeof text, text), 0);
  EXPECT_STREQ(text, "0,0,0");
  EXPECT_EQ(quenrix_QuerySequencerListSignalsCatalog(vi_, 1, sizeof text, text), 0);
  EXPECT_STREQ(text, "0,0,0");
  EXPECT_EQ(quenrix_QuerySequencerARBFilePoolValid(vi_, 1, &number), 0);
  // The attribute's own default, the same -1 the emulator gives for an empty pool in the exports
  // test. It differs from the 1 of a direct query.
  EXPECT_EQ(number, -1);
  EXPECT_EQ(quenrix_QuerySequencerRAMTotal(vi_, 1, &number), 0);
  EXPECT_EQ(number, 1);
  EXPECT_EQ(quenrix_QuerySequencerMaximumIndex(vi_, 1, &number), 0);
  EXPECT_EQ(number, 0);
  ViChar message[16] = "keep", info[16] = "keep";
  // Set again because the previous query left 0 here, which is also the answer expected next.
  number = 7;
  EXPECT_EQ(quenrix_QuerySequencerReliability(vi_, 1, sizeof message, &number, message, info), 0);
  EXPECT_EQ(number, 0);
  // Both texts started as "keep", so an empty string proves they were written and not just
  // skipped.
  EXPECT_STREQ(message, "");
  EXPECT_STREQ(info, "");
  // Checked once at the end, so it speaks for every query above.
  EXPECT_TRUE(qxemu::ReceivedMessages(emu_).empty());
}

// Mixes array, string, event and repeated-capability exports, so each way of building a command is
// seen to stay silent.
TEST_F(SequencerSimulated, CommandsSucceedAndSendNothing) {
  // The two ends of the allowed range 0..5, so the arguments are valid whether or not they are
  // checked in simulation.
  const ViInt32 transitions[] = {0, 5};
  EXPECT_EQ(quenrix_ConfigureSequencerListAllIncTransitions(vi_, 1, 2, transitions), 0) << GetError(vi_).text;
  EXPECT_EQ(quenrix_ConfigureSequencerListAllSignals(vi_, 1, Str("'a.wv'")), 0);
  EXPECT_EQ(quenrix_SequencerAddARBFile(vi_, 1, Str("a.wv")), 0);
  EXPECT_EQ(quenrix_SequencerDownloadToARBRAM(vi_, 1), 0);
  EXPECT_EQ(quenrix_ConfigureSequencerWaveformMarkerDelay(vi_, 1, 3, 0.01), 0);
  EXPECT_EQ(quenrix_SequencerListCreateNewEntries(vi_, 1, 5), 0);
  EXPECT_EQ(quenrix_ConfigureSequencerState(vi_, 1, VI_TRUE), 0);
  EXPECT_TRUE(qxemu::ReceivedMessages(emu_).empty());
}

}  // namespace
}  // namespace seqtest
