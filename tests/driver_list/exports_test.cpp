// The list-mode exports against the emulator over loopback: one row per
// representative call with the exact commands the instrument receives and
// what comes back, one row per parameter check, instrument refusals and
// failures part-way, and simulation.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/vkcore.h"
#include "driver_list/list_support.h"
#include "common/command_cases.h"
#include "emulator/scpi_errors.h"

namespace listtest {
namespace {

// None of the checked calls returns 99, so an element that still holds it was not written.
constexpr ViInt32 kUntouched = 99;

// Everything an export may write; each starts with a recognisable value.
struct Out {
  ViInt32 n[8] = {kUntouched, kUntouched, kUntouched, kUntouched, kUntouched, kUntouched, kUntouched, kUntouched};
  // 7 is neither VI_TRUE nor VI_FALSE, so a flag the driver has written can be told from one it
  // left alone.
  ViBoolean b[8] = {7, 7, 7, 7, 7, 7, 7, 7};
  // A text already in place shows whether a call replaced it.
  ViChar text[256] = "keep";
};

using CommandCase = qxareatest::CommandCase<Out>;
using Call = CommandCase::Call;
using Check = CommandCase::Check;

// Equal positions in these arrays form one list entry: entry 0 is 1 GHz at -10 dBm with no digital
// gain, a dwell time of 1 ms and modulation on. FillThree passes a length of 3, so none of the
// five may become shorter.
const ViReal64 kFrequencies[] = {1e9, 2e9, 3e9};
const ViReal64 kLevels[] = {-10, -20, -30};
const ViReal64 kGains[] = {0, -1.5, -3};
const ViReal64 kDwell[] = {0.001, 0.002, 0.0005};
// The 2 is deliberate: in this list it is sent as OFF, so only the exact value 1 counts as on. The
// single flags below behave differently, where 2 and 5 are sent as ON.
const ViBoolean kModulation[] = {1, 0, 2};
// Used for the reenable flags and for the ZIZI usage, with the middle flag off so that a shifted
// list would show.
const ViBoolean kReenable[] = {1, 0, 1};
const ViInt32 kRepetitions[] = {1, 2, 3};

// Sends five commands, one per property, in the order frequency, level, digital gain, dwell time
// and modulation. The failure tests depend on this order and on the call stopping at the first
// error.
ViStatus FillThree(ViSession vi) {
  return quenrix_ConfigureGeneratorList(vi, 1, 3, kFrequencies, kLevels, kGains, kDwell, kModulation);
}

// ---------------------------------------------------------------------------
// Representative calls and the commands they send
// ---------------------------------------------------------------------------

std::vector<CommandCase> CommandCases() {
  // A row holds its name, the call, the exact commands in their order and, where needed, the
  // expected status and a check of the outputs. Commands are compared as text, so a changed blank
  // or number format fails too.
  return {
      {"ConfigureGeneratorList", [](ViSession vi, Out &) { return FillThree(vi); },
       {"SOUR:MOLV:GEN1:LIST:FREQ:ALL 1000000000,2000000000,3000000000", "SOUR:MOLV:GEN1:LIST:RFL:ALL -10,-20,-30",
        "SOUR:MOLV:GEN1:LIST:DGA:ALL 0,-1.5,-3", "SOUR:MOLV:GEN1:LIST:DTIM:ALL 0.001,0.002,0.0005",
        "SOUR:MOLV:GEN1:LIST:MOD:ALL ON,OFF,OFF"}},
      // Without values each prefix goes without its final blank.
      {"ConfigureGeneratorListEmpty",
       [](ViSession vi, Out &) {
         // Null arrays are accepted here because a length of zero reads nothing from them. The
         // five commands go out all the same, without values.
         return quenrix_ConfigureGeneratorList(vi, 2, 0, nullptr, nullptr, nullptr, nullptr, nullptr);
       },
       {"SOUR:MOLV:GEN2:LIST:FREQ:ALL", "SOUR:MOLV:GEN2:LIST:RFL:ALL", "SOUR:MOLV:GEN2:LIST:DGA:ALL",
        "SOUR:MOLV:GEN2:LIST:DTIM:ALL", "SOUR:MOLV:GEN2:LIST:MOD:ALL"}},
      {"ConfigureGeneratorListNegativeLengthSendsNoValue",
       [](ViSession vi, Out &) {
         // A negative length counts as zero even though the arrays are good, so nothing is read
         // from them.
         return quenrix_ConfigureGeneratorList(vi, 1, -4, kFrequencies, kLevels, kGains, kDwell, kModulation);
       },
       {"SOUR:MOLV:GEN1:LIST:FREQ:ALL", "SOUR:MOLV:GEN1:LIST:RFL:ALL", "SOUR:MOLV:GEN1:LIST:DGA:ALL",
        "SOUR:MOLV:GEN1:LIST:DTIM:ALL", "SOUR:MOLV:GEN1:LIST:MOD:ALL"}},
      {"FillGeneratorList",
       [](ViSession vi, Out &) {
         // The arguments go out in their own order, flags as ON or OFF. No list is built in the
         // driver; the instrument works out the ten entries from the start values and steps.
         return quenrix_FillGeneratorList(vi, 1, 0, 10, 1, 1e9, 1e6, -20.0, 0.5, 0.001, VI_TRUE, VI_FALSE, 0.0, 0.0);
       },
       {"SOUR:MOLV:GEN1:LIST:FILL 0,10,1,1000000000,1000000,-20,0.5,0.001,ON,OFF,0,0"}},
      {"FillGeneratorListTenThousandRepetitions",
       [](ViSession vi, Out &) {
         // The edges of the fill: ten entries from 1990 end exactly at index 1999, and 10000 is
         // the largest repetition allowed. The second flag is 2 and is sent as ON.
         return quenrix_FillGeneratorList(vi, 3, 1990, 10, 10000, 6e9, -1e8, 13.0, -1.25, 20.0, VI_FALSE, 2, -30.0,
                                          3.0);
       },
       {"SOUR:MOLV:GEN3:LIST:FILL 1990,10,10000,6000000000,-100000000,13,-1.25,20,OFF,ON,-30,3"}},
      {"ConfigureGeneratorListRange",
       [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorListRange(vi, 1, 4, 5); },
       {"SOUR:MOLV:GEN1:LIST:SST 4,5"}},
      {"ConfigureGeneratorListStartPosition",
       [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorListStartPosition(vi, 1, 2000); },
       {"SOUR:MOLV:GEN1:LIST:GOTO 2000"}},
      {"ConfigureGeneratorListStatistics",
       [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorListStatistics(vi, 4, 0); },
       {"SOUR:MOLV:GEN4:LIST:REP SING"}},
      {"ConfigureGeneratorListStepping",
       [](ViSession vi, Out &) {
         // One call, two commands: the increment mode goes first and the initial trigger condition
         // second, both as quoted text.
         return quenrix_ConfigureGeneratorListStepping(vi, 1, Str("Measurement"), Str("Trigger"));
       },
       {"SOUR:MOLV:GEN1:LIST:INCR 'Measurement'", "SOUR:MOLV:GEN1:LIST:INCR:ENAB 'Trigger'"}},
      {"ConfigureGeneratorListZIZIConnectorSet",
       [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorListZIZIConnectorSet(vi, 1, 1); },
       {"SOUR:MOLV:GEN1:LIST:ZIZI:CSET LIST"}},
      {"ConfigureGeneratorListIndexRepetition",
       [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorListIndexRepetition(vi, 1, 3, kRepetitions); },
       {"SOUR:MOLV:GEN1:LIST:IREP:ALL 1,2,3"}},
      {"ConfigureGeneratorListSingleIndexRepetition",
       [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorListSingleIndexRepetition(vi, 1, 1999, 9981); },
       {"SOUR:MOLV:GEN1:LIST:IREP 1999,9981"}},
      // The driver lets indices up to 3999 through; the instrument's list ends at 1999.
      {"ConfigureGeneratorListSingleIndexRepetitionBeyondTheList",
       [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorListSingleIndexRepetition(vi, 1, 3000, 9981); },
       {"SOUR:MOLV:GEN1:LIST:IREP 3000,9981"}, QUENRIX_ERROR_INSTRUMENT_STATUS},
      {"ConfigureGeneratorListIndexReenable",
       [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorListIndexReenable(vi, 1, 3, kReenable); },
       {"SOUR:MOLV:GEN1:LIST:REEN:ALL ON,OFF,ON"}},
      {"ConfigureGeneratorListSingleIndexReenable",
       [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorListSingleIndexReenable(vi, 1, 3, 5); },
       {"SOUR:MOLV:GEN1:LIST:REEN 3, ON"}},
      {"ConfigureGeneratorListIndexZIZIUsage",
       [](ViSession vi, Out &) {
         // The start index 5 goes in front of the flags, and the length 3 is not sent. With a
         // length of zero, in the next row, the index stands alone without a comma.
         return quenrix_ConfigureGeneratorListIndexZIZIUsage(vi, 1, 5, 3, kReenable);
       },
       {"SOUR:MOLV:GEN1:LIST:ZIZI:USAG:TX 5,ON,OFF,ON"}},
      {"ConfigureGeneratorListIndexZIZIUsageEmpty",
       [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorListIndexZIZIUsage(vi, 1, 5, 0, kReenable); },
       {"SOUR:MOLV:GEN1:LIST:ZIZI:USAG:TX 5"}},
      {"InitiateListCycling", [](ViSession vi, Out &) { return quenrix_InitiateListCycling(vi, 1); },
       {"SOUR:MOLV:GEN1:LIST:SLIS"}},
      {"InitiateListSingleCycle", [](ViSession vi, Out &) { return quenrix_InitiateListSingleCycle(vi, 2); },
       {"SOUR:MOLV:GEN2:LIST:ESIN"}},
      {"RestartListGenerator", [](ViSession vi, Out &) { return quenrix_RestartListGenerator(vi, 32); },
       {"SOUR:MOLV:GEN32:LIST:RLIS"}},
      {"QueryGeneratorListLength",
       [](ViSession vi, Out &o) {
         // The list has to be filled first, or the emulator would report no entries. That is why
         // the five list commands are expected ahead of the query.
         ViStatus s = FillThree(vi);
         // A failed preparation becomes the result of the row, so it is not mistaken for a fault
         // of the query.
         return s ? s : quenrix_QueryGeneratorListLength(vi, 1, &o.n[0]);
       },
       {"SOUR:MOLV:GEN1:LIST:FREQ:ALL 1000000000,2000000000,3000000000", "SOUR:MOLV:GEN1:LIST:RFL:ALL -10,-20,-30",
        "SOUR:MOLV:GEN1:LIST:DGA:ALL 0,-1.5,-3", "SOUR:MOLV:GEN1:LIST:DTIM:ALL 0.001,0.002,0.0005",
        "SOUR:MOLV:GEN1:LIST:MOD:ALL ON,OFF,OFF", "SOUR:MOLV:GEN1:LIST:COUNt?"},
       0, [](const Out &o) { EXPECT_EQ(o.n[0], 3); }},
      {"QueryGeneratorActiveListIndex",
       [](ViSession vi, Out &o) { return quenrix_QueryGeneratorActiveListIndex(vi, 1, &o.n[0]); },
       {"SOUR:MOLV:GEN1:LIST:AIND?"}, 0, [](const Out &o) { EXPECT_EQ(o.n[0], 0); }},
      {"QueryGeneratorListIndexReenable",
       [](ViSession vi, Out &o) {
         ViStatus s = quenrix_ConfigureGeneratorListIndexReenable(vi, 1, 3, kReenable);
         // The array has room for eight flags and three come back. The fourth keeps its 7, so the
         // rest is not padded.
         return s ? s : quenrix_QueryGeneratorListIndexReenable(vi, 1, 8, o.b);
       },
       {"SOUR:MOLV:GEN1:LIST:REEN:ALL ON,OFF,ON", "SOUR:MOLV:GEN1:LIST:REEN:ALL?"}, 0,
       [](const Out &o) {
         EXPECT_EQ(o.b[0], 1);
         EXPECT_EQ(o.b[1], 0);
         EXPECT_EQ(o.b[2], 1);
         EXPECT_EQ(o.b[3], 7);
       }},
      // listLength 2 of five flags: the first two.
      {"QueryGeneratorListIndexReenableShortArray",
       [](ViSession vi, Out &o) {
         // The first flag differs from the others, so a copy that starts at the wrong place is
         // noticed.
         const ViBoolean five[] = {0, 1, 1, 1, 1};
         ViStatus s = quenrix_ConfigureGeneratorListIndexReenable(vi, 1, 5, five);
         // The instrument is asked for the whole list, as the command shows; the limit of two is
         // applied while copying, and the status stays 0.
         return s ? s : quenrix_QueryGeneratorListIndexReenable(vi, 1, 2, o.b);
       },
       {"SOUR:MOLV:GEN1:LIST:REEN:ALL OFF,ON,ON,ON,ON", "SOUR:MOLV:GEN1:LIST:REEN:ALL?"}, 0,
       [](const Out &o) {
         EXPECT_EQ(o.b[0], 0);
         EXPECT_EQ(o.b[1], 1);
         EXPECT_EQ(o.b[2], 7);
       }},
      {"QueryGeneratorListIndexRepetition",
       [](ViSession vi, Out &o) {
         ViStatus s = quenrix_ConfigureGeneratorListIndexRepetition(vi, 1, 3, kRepetitions);
         // Same rule for numbers: three repetitions are stored, two are asked for, and the third
         // element keeps its mark.
         return s ? s : quenrix_QueryGeneratorListIndexRepetition(vi, 1, 2, o.n);
       },
       {"SOUR:MOLV:GEN1:LIST:IREP:ALL 1,2,3", "SOUR:MOLV:GEN1:LIST:IREP:ALL?"}, 0,
       [](const Out &o) {
         EXPECT_EQ(o.n[0], 1);
         EXPECT_EQ(o.n[1], 2);
         EXPECT_EQ(o.n[2], kUntouched);
       }},
      {"QueryGeneratorListSingleIndexReenable",
       [](ViSession vi, Out &o) {
         ViStatus s = quenrix_ConfigureGeneratorListSingleIndexReenable(vi, 1, 7, VI_TRUE);
         // Reads back the same entry that was just written; the index follows the question mark in
         // the query.
         return s ? s : quenrix_QueryGeneratorListSingleIndexReenable(vi, 1, 7, &o.b[0]);
       },
       {"SOUR:MOLV:GEN1:LIST:REEN 7, ON", "SOUR:MOLV:GEN1:LIST:REEN? 7"}, 0,
       [](const Out &o) { EXPECT_EQ(o.b[0], 1); }},
      {"QueryGeneratorListSingleIndexRepetition",
       [](ViSession vi, Out &o) {
         ViStatus s = quenrix_ConfigureGeneratorListSingleIndexRepetition(vi, 1, 1999, 42);
         // 1999 is the last index of the instrument's list, so this also shows that the upper end
         // can be both written and read.
         return s ? s : quenrix_QueryGeneratorListSingleIndexRepetition(vi, 1, 1999, &o.n[0]);
       },
       {"SOUR:MOLV:GEN1:LIST:IREP 1999,42", "SOUR:MOLV:GEN1:LIST:IREP? 1999"}, 0,
       [](const Out &o) { EXPECT_EQ(o.n[0], 42); }},
      {"QueryGeneratorIncrementModeCatalog",
       [](ViSession vi, Out &o) { return quenrix_QueryGeneratorIncrementModeCatalog(vi, 1, sizeof o.text, o.text); },
       {"SOUR:MOLV:GEN1:LIST:INCR:CAT?"}, 0,
       [](const Out &o) { EXPECT_STREQ(o.text, "\"Dwell Time\",\"Measurement\",\"Trigger\""); }},
      {"QueryGeneratorIncrementModeCatalogShortBuffer",
       [](ViSession vi, Out &o) { return quenrix_QueryGeneratorIncrementModeCatalog(vi, 1, 6, o.text); },
       {"SOUR:MOLV:GEN1:LIST:INCR:CAT?"}, 0, [](const Out &o) { EXPECT_STREQ(o.text, "\"Dwel"); }},
      {"QueryGeneratorIncrementInitialTriggerModeCatalog",
       [](ViSession vi, Out &o) {
         // The catalogue is passed on with its double quotes. The size includes the closing zero:
         // the row above passes 6 and gets five characters, the opening quote and Dwel, with
         // status 0 and no hint that the text was cut.
         return quenrix_QueryGeneratorIncrementInitialTriggerModeCatalog(vi, 1, sizeof o.text, o.text);
       },
       {"SOUR:MOLV:GEN1:LIST:INCR:ENAB:CAT?"}, 0,
       [](const Out &o) { EXPECT_STREQ(o.text, "\"Immediate\",\"Trigger\""); }},
  };
}

// Gives the command rows a suite of their own on a list session, with Out as the place for
// results.
class ListCommands : public CommandRows<ListSession, Out> {};

TEST_P(ListCommands, SendsTheCommandsAndReturns) { RunRow(); }

// The row names become test names, so a new row needs a unique one without blanks or punctuation.
INSTANTIATE_TEST_SUITE_P(Rows, ListCommands, ::testing::ValuesIn(CommandCases()), RowName());

// ---------------------------------------------------------------------------
// Parameter checks: status, position and display name; nothing is sent
// ---------------------------------------------------------------------------
using ParamCase = qxareatest::ParamCase<Out>;

// The answer to a value that the function itself checks, such as the instance, an index, a length
// or a null pointer.
constexpr ViStatus kRefused = QUENRIX_ERROR_INVALID_PARAMETER;
// The answer when a value fails the limits of its attribute. The report then carries the
// attribute's own name, such as List Mode Repetition, besides that of the parameter.
constexpr ViStatus kRefusedValue = QUENRIX_ERROR_INVALID_VALUE;

// Each row has one bad argument among good ones, so the reported position can come from that
// argument alone. The session counts as parameter 1, which makes the instance number 2.
std::vector<ParamCase> ParamCases() {
  // Limits differ from call to call: indices run to 1999, the single repetition takes them to
  // 3999, and the start position counts from 1. For the range, the start must lie below the stop:
  // with 5 and 5 the largest start allowed is 4. Some null arrays are refused even at length zero,
  // unlike those of ConfigureGeneratorList.
  return {
      {"ListInstance", [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorList(vi, 0, 3, kFrequencies, kLevels, kGains, kDwell, kModulation); },
       kRefused, 2, "Instance", "value 0 is out of allowed range 1..32"},
      {"FillStartIndex", [](ViSession vi, Out &) { return quenrix_FillGeneratorList(vi, 1, 2000, 1, 1, 1e9, 0, 0, 0, 0.1, 0, 0, 0, 0); },
       kRefused, 3, "Start Index", "value 2000 is out of allowed range 0..1999"},
      {"FillIndexRepetitionZero", [](ViSession vi, Out &) { return quenrix_FillGeneratorList(vi, 1, 0, 1, 0, 1e9, 0, 0, 0, 0.1, 0, 0, 0, 0); },
       kRefused, 5, "Index Repetition", "value 0 is out of allowed range 1..10000"},
      {"FillInstance", [](ViSession vi, Out &) { return quenrix_FillGeneratorList(vi, 33, 0, 1, 1, 1e9, 0, 0, 0, 0.1, 0, 0, 0, 0); },
       kRefused, 2, "Instance", nullptr},
      {"RangeStartEqualsStop", [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorListRange(vi, 1, 5, 5); },
       kRefused, 4, "Stop Index", "InvalidViInt32RangeMin: value 5 is bigger than allowed maximum 4"},
      {"RangeStart", [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorListRange(vi, 1, -1, 5); },
       kRefused, 3, "Start Index", nullptr},
      {"RangeStop", [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorListRange(vi, 1, 0, 2000); },
       kRefused, 4, "Stop Index", "0..1999"},
      {"StartPosition", [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorListStartPosition(vi, 1, 0); },
       kRefusedValue, 3, "Start Index", "List Mode Second Start Index"},
      {"Statistics", [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorListStatistics(vi, 1, 2); },
       kRefusedValue, 3, "Repetition", "List Mode Repetition"},
      {"ConnectorSet", [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorListZIZIConnectorSet(vi, 1, 2); },
       kRefusedValue, 3, "Connector Set", nullptr},
      {"SteppingInstance", [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorListStepping(vi, 0, Str("Dwell Time"), Str("Immediate")); },
       kRefused, 2, "Instance", nullptr},
      {"IndexRepetitionLengthZero", [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorListIndexRepetition(vi, 1, 0, kRepetitions); },
       kRefused, 3, "List Length", "1..2000"},
      {"IndexRepetitionLengthTooLong", [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorListIndexRepetition(vi, 1, 2001, kRepetitions); },
       kRefused, 3, "List Length", nullptr},
      {"IndexRepetitionNull", [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorListIndexRepetition(vi, 1, 3, nullptr); },
       kRefused, 4, "Repetitions", "InvalidNullPointer"},
      {"SingleRepetitionIndex", [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorListSingleIndexRepetition(vi, 1, 4000, 1); },
       kRefused, 3, "Index", "0..3999"},
      {"SingleRepetitionTenThousand", [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorListSingleIndexRepetition(vi, 1, 0, 10000); },
       kRefused, 4, "Repetitions", "1..9981"},
      {"ReenableNull", [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorListIndexReenable(vi, 1, 0, nullptr); },
       kRefused, 4, "Reenable", "InvalidNullPointer"},
      {"SingleReenableIndex", [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorListSingleIndexReenable(vi, 1, 2000, VI_TRUE); },
       kRefused, 3, "Index", "0..1999"},
      {"ZiziUsageNull", [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorListIndexZIZIUsage(vi, 1, 0, 0, nullptr); },
       kRefused, 5, "ZIZI Usage", "InvalidNullPointer"},
      {"ZiziUsageInstance", [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorListIndexZIZIUsage(vi, -3, 0, 1, kReenable); },
       kRefused, 2, "Instance", nullptr},
      {"SingleCycleInstance", [](ViSession vi, Out &) { return quenrix_InitiateListSingleCycle(vi, 0); },
       kRefused, 2, "Instance", nullptr},
      {"QueryLengthInstance", [](ViSession vi, Out &o) { return quenrix_QueryGeneratorListLength(vi, 40, &o.n[0]); },
       kRefused, 2, "Instance", nullptr},
      {"QueryReenableNullArray", [](ViSession vi, Out &) { return quenrix_QueryGeneratorListIndexReenable(vi, 1, 3, nullptr); },
       kRefused, 4, "Reenable", "InvalidNullPointer"},
      {"QueryRepetitionNull", [](ViSession vi, Out &) { return quenrix_QueryGeneratorListIndexRepetition(vi, 1, 3, nullptr); },
       kRefused, 4, "Repetitions", "InvalidNullPointer"},
      {"QuerySingleReenableIndex", [](ViSession vi, Out &o) { return quenrix_QueryGeneratorListSingleIndexReenable(vi, 1, 2000, &o.b[0]); },
       kRefused, 3, "Index", "0..1999"},
      {"QuerySingleReenableNull", [](ViSession vi, Out &) { return quenrix_QueryGeneratorListSingleIndexReenable(vi, 1, 0, nullptr); },
       kRefused, 3, "Value", "InvalidNullPointer"},
      {"QuerySingleRepetitionIndex", [](ViSession vi, Out &o) { return quenrix_QueryGeneratorListSingleIndexRepetition(vi, 1, -1, &o.n[0]); },
       kRefused, 3, "Index", nullptr},
      {"CatalogNull", [](ViSession vi, Out &) { return quenrix_QueryGeneratorIncrementModeCatalog(vi, 1, 8, nullptr); },
       kRefused, 4, "Catalog", "InvalidNullPointer"},
      {"TriggerCatalogNull", [](ViSession vi, Out &) { return quenrix_QueryGeneratorIncrementInitialTriggerModeCatalog(vi, 1, 8, nullptr); },
       kRefused, 4, "Catalog", "InvalidNullPointer"},
  };
}

// Same arrangement as the command rows, but with cases that expect a refusal.
class ListParameters : public ParamRows<ListSession, Out> {};

TEST_P(ListParameters, RefusesWithPositionAndName) { RunRow(); }

// A check added to an export gets its row in ParamCases and is picked up here without further
// code.
INSTANTIATE_TEST_SUITE_P(Rows, ListParameters, ::testing::ValuesIn(ParamCases()), RowName());

// ---------------------------------------------------------------------------
// Failures part-way and instrument refusals
// ---------------------------------------------------------------------------
// The error queue is read into the report, so that its text shows and the
// next call starts with an empty queue.
class ListFailures : public ListSession {
 protected:
  void SetUp() override {
    // Comes first because the setting below needs the open session in vi_.
    ListSession::SetUp();
    // ASSERT, since without the queue's text in the report the searches for "Data out of range"
    // further down would fail for a misleading reason.
    ASSERT_EQ(quenrix_ConfigureAutoSystemErrQuery(vi_, VI_TRUE), 0) << GetError(vi_).text;
  }
};

TEST_F(ListFailures, ConfigureGeneratorListStopsAtTheFirstFailedList) {
  // The script names the command without its values and still applies to the one that is sent with
  // them.
  ScriptError("SOUR:MOLV:GEN1:LIST:DGA:ALL", qxemu::kScpiDataOutOfRange, "Data out of range");
  EXPECT_EQ(FillThree(vi_), QUENRIX_ERROR_INSTRUMENT_STATUS);
  // Three commands and no more: the dwell times and the modulation, fourth and fifth in the order,
  // must not follow the refused gains.
  EXPECT_EQ(Commands(), (std::vector<std::string>{"SOUR:MOLV:GEN1:LIST:FREQ:ALL 1000000000,2000000000,3000000000",
                                                  "SOUR:MOLV:GEN1:LIST:RFL:ALL -10,-20,-30",
                                                  "SOUR:MOLV:GEN1:LIST:DGA:ALL 0,-1.5,-3"}));
  EXPECT_NE(GetError(vi_).text.find("Data out of range"), std::string::npos);
  // The lists before the failure stay applied.
  ViReal64 level = 0;
  // Entries count from zero, so x1 is the second one and -20 the second of kLevels.
  EXPECT_EQ(quenrix_GetAttributeViReal64(vi_, Str("i1,x1"), QUENRIX_ATTR_GET_LIST_STEP_LEVEL, &level), 0)
      << GetError(vi_).text;
  EXPECT_EQ(level, -20.0);
}

// The driver does not compare the list's values with their limits, so the bad level goes out and
// the instrument refuses it.
TEST_F(ListFailures, TheInstrumentRefusesAValueOutOfItsRange) {
  const ViReal64 levels[] = {-10, 20, -30};  // 20 dBm lies above the list's 13 dBm
  EXPECT_EQ(quenrix_ConfigureGeneratorList(vi_, 1, 3, kFrequencies, levels, kGains, kDwell, kModulation),
            QUENRIX_ERROR_INSTRUMENT_STATUS);
  // The frequencies and the refused levels; the other three lists were held back.
  EXPECT_EQ(Commands().size(), 2u);
  EXPECT_NE(GetError(vi_).text.find("Data out of range"), std::string::npos);
}

TEST_F(ListFailures, FillOutOfTheListIsRefusedByTheInstrument) {
  // Ten entries from 1995 end beyond the list's last index 1999.
  EXPECT_EQ(quenrix_FillGeneratorList(vi_, 1, 1995, 10, 1, 1e9, 0, -10, 0, 0.1, 0, 1, 0, 0),
            QUENRIX_ERROR_INSTRUMENT_STATUS);
  // 1995 plus nine is 2004, past the end. The driver accepts the call because the start index
  // alone is within 0..1999.
  EXPECT_NE(GetError(vi_).text.find("Data out of range"), std::string::npos);
  // A level that steps out of range refuses the whole fill.
  EXPECT_EQ(quenrix_FillGeneratorList(vi_, 1, 0, 10, 1, 1e9, 0, 10, 1, 0.1, 0, 1, 0, 0),
            QUENRIX_ERROR_INSTRUMENT_STATUS);
  ViInt32 length = kUntouched;
  EXPECT_EQ(quenrix_QueryGeneratorListLength(vi_, 1, &length), 0) << GetError(vi_).text;
  // The second fill climbs from 10 dBm in steps of 1 and passes the limit of 13 with its fifth
  // entry. A length of 0 shows that the four good entries were not kept, nor those of the first
  // fill.
  EXPECT_EQ(length, 0);
}

TEST_F(ListFailures, UnknownIncrementModeIsRefusedByTheInstrument) {
  EXPECT_EQ(quenrix_ConfigureGeneratorListStepping(vi_, 1, Str("Sometimes"), Str("Immediate")),
            QUENRIX_ERROR_INSTRUMENT_STATUS);
  const ErrorReport report = GetError(vi_);
  // The refusal comes from the instrument, but the driver adds which of its own parameters caused
  // it: the increment mode is the third, after the session and the instance.
  EXPECT_NE(report.text.find("Error related to function parameter no. 3 - 'Increment Mode'."), std::string::npos)
      << report.text;
  // The trigger condition is valid but must not be sent once the first command has failed.
  EXPECT_EQ(Commands(), std::vector<std::string>{"SOUR:MOLV:GEN1:LIST:INCR 'Sometimes'"});
}

TEST_F(ListFailures, ReenableWordsThatAreNoFlagReadAsFalse) {
  // ON and 1 both count as true. The unknown word becomes false and keeps its place, so the 1
  // behind it is still the third flag.
  ScriptAnswer("SOUR:MOLV:GEN1:LIST:REEN:ALL?", "ON,maybe,1");
  Out out;
  EXPECT_EQ(quenrix_QueryGeneratorListIndexReenable(vi_, 1, 8, out.b), 0) << GetError(vi_).text;
  EXPECT_EQ(out.b[0], 1);
  EXPECT_EQ(out.b[1], 0);
  EXPECT_EQ(out.b[2], 1);
  EXPECT_EQ(out.b[3], 7);
}

TEST_F(ListFailures, EmptyReenableListLeavesTheArrayAlone) {
  ScriptAnswer("SOUR:MOLV:GEN1:LIST:REEN:ALL?", "");
  Out out;
  EXPECT_EQ(quenrix_QueryGeneratorListIndexReenable(vi_, 1, 8, out.b), 0) << GetError(vi_).text;
  // The status is 0 although no flag was written, so a caller who needs to know has to set the
  // array beforehand, as Out does.
  EXPECT_EQ(out.b[0], 7);
}

TEST_F(ListFailures, FailedRepetitionQueryIsTheResult) {
  qxemu::Fault fault;
  fault.kind = qxemu::FaultKind::NeverAnswer;
  // The fault is bound to this one query, so setting the time-out afterwards is not affected by
  // it.
  fault.header = "SOUR:MOLV:GEN1:LIST:IREP:ALL?";
  fault.count = 1;
  qxemu::AddFault(emu_, fault);
  ASSERT_EQ(quenrix_SetVISATimeout(vi_, 300), 0) << GetError(vi_).text;  // keep the wait short
  Out out;
  // The VISA time-out code comes through unchanged and is not turned into a driver error.
  EXPECT_EQ(quenrix_QueryGeneratorListIndexRepetition(vi_, 1, 8, out.n), VI_ERROR_TMO);
  EXPECT_EQ(out.n[0], kUntouched);
}

TEST_F(ListFailures, InstrumentErrorAfterTheSingleQueryIsChecked) {
  // The query itself can be answered; the error is found in the status check afterwards and
  // outweighs the value that was read.
  ScriptError("SOUR:MOLV:GEN1:LIST:REEN?", qxemu::kScpiExecutionError, "Execution error");
  Out out;
  EXPECT_EQ(quenrix_QueryGeneratorListSingleIndexReenable(vi_, 1, 0, &out.b[0]), QUENRIX_ERROR_INSTRUMENT_STATUS);
}

TEST_F(ListFailures, RangeCheckingOffLetsTheInstrumentJudge) {
  // With the driver's own range checks off, the refusals below can come from the instrument alone,
  // so its status still has to be checked after each command.
  ASSERT_EQ(quenrix_ConfigureErrorChecking(vi_, VI_FALSE, VI_FALSE, VI_TRUE), 0) << GetError(vi_).text;
  // One entry (start equal to stop) is a range the instrument plays.
  EXPECT_EQ(quenrix_ConfigureGeneratorListRange(vi_, 1, 5, 5), 0) << GetError(vi_).text;
  // A start beyond the stop it refuses.
  EXPECT_EQ(quenrix_ConfigureGeneratorListRange(vi_, 1, 6, 5), QUENRIX_ERROR_INSTRUMENT_STATUS);
  // Both pairs have reached the instrument, also the 5,5 that the driver refuses by itself while
  // its range checks are on.
  EXPECT_EQ(Commands(), (std::vector<std::string>{"SOUR:MOLV:GEN1:LIST:SST 5,5", "SOUR:MOLV:GEN1:LIST:SST 6,5"}));
  GetError(vi_);
  // No overflow below the smallest stop.
  EXPECT_EQ(quenrix_ConfigureGeneratorListRange(vi_, 1, 0, -2147483647 - 1), QUENRIX_ERROR_INSTRUMENT_STATUS);
}

TEST_F(ListFailures, UnknownHandleSendsNothing) {
  Out out;
  // A number that belongs to no open session must fail before any traffic. The tests ask for a
  // failure but leave the code open.
  EXPECT_NE(FillThree(vi_ + 1000), 0);
  EXPECT_NE(quenrix_QueryGeneratorListIndexReenable(vi_ + 1000, 1, 8, out.b), 0);
  EXPECT_NE(quenrix_FillGeneratorList(vi_ + 1000, 1, 0, 1, 1, 1e9, 0, 0, 0, 0.1, 0, 0, 0, 0), 0);
  EXPECT_TRUE(Commands().empty());
  // The real session still works after the three bad calls.
  EXPECT_EQ(quenrix_InitiateListCycling(vi_, 1), 0) << GetError(vi_).text;
}

TEST_F(ListFailures, CyclingFailureCarriesNoParameterReport) {
  ScriptError("SOUR:MOLV:GEN1:LIST:SLIS", qxemu::kScpiExecutionError, "Execution error");
  EXPECT_EQ(quenrix_InitiateListCycling(vi_, 1), QUENRIX_ERROR_INSTRUMENT_STATUS);
  // An absence is checked here: the cycling call has no value that could be at fault, so its
  // report must not point to a parameter.
  EXPECT_EQ(GetError(vi_).text.find("Error related to function parameter"), std::string::npos);
  ScriptError("SOUR:MOLV:GEN1:LIST:RLIS", qxemu::kScpiExecutionError, "Execution error");
  EXPECT_EQ(quenrix_RestartListGenerator(vi_, 1), QUENRIX_ERROR_INSTRUMENT_STATUS);
  // Restarting, in contrast, does attach a parameter report to the same kind of failure. The two
  // calls look alike but report differently, and callers may see the text.
  EXPECT_NE(GetError(vi_).text.find("parameter no. 3 - 'Restart List Generator'"), std::string::npos);
}

// ---------------------------------------------------------------------------
// Simulation
// ---------------------------------------------------------------------------
class ListSimulation : public SimulatedSession {};

TEST_F(ListSimulation, CommandsSucceedAndQueriesGiveTheSimulatedAnswers) {
  EXPECT_EQ(FillThree(vi_), 0);
  EXPECT_EQ(quenrix_FillGeneratorList(vi_, 1, 0, 10, 1, 1e9, 1e6, -20, 0.5, 0.001, 1, 0, 0, 0), 0);
  EXPECT_EQ(quenrix_ConfigureGeneratorListRange(vi_, 1, 0, 9), 0);
  EXPECT_EQ(quenrix_InitiateListCycling(vi_, 1), 0);
  Out out;
  // The reenable list holds one value, false.
  EXPECT_EQ(quenrix_QueryGeneratorListIndexReenable(vi_, 1, 8, out.b), 0) << GetError(vi_).text;
  EXPECT_EQ(out.b[0], 0);
  // Eight flags were asked for and one was delivered; the second still has its 7, as with a short
  // answer from a real instrument.
  EXPECT_EQ(out.b[1], 7);
  EXPECT_EQ(quenrix_QueryGeneratorListIndexRepetition(vi_, 1, 8, out.n), 0);
  EXPECT_EQ(out.n[0], 0);
  EXPECT_EQ(out.n[1], kUntouched);
  ViInt32 repetitions = kUntouched;
  EXPECT_EQ(quenrix_QueryGeneratorListSingleIndexRepetition(vi_, 1, 0, &repetitions), 0);
  // The single query has its own simulated answer, 1, while the list query above gives 0.
  EXPECT_EQ(repetitions, 1);
  EXPECT_EQ(quenrix_QueryGeneratorIncrementModeCatalog(vi_, 1, sizeof out.text, out.text), 0);
  // The general simulated answer is handed over as it is, so in simulation a catalogue holds no
  // mode names.
  EXPECT_STREQ(out.text, "0,0,0");
  // Attribute getters give the defaults.
  ViInt32 length = kUntouched;
  EXPECT_EQ(quenrix_QueryGeneratorListLength(vi_, 1, &length), 0);
  // FillThree succeeded at the beginning, yet the length is 0: simulated commands are accepted
  // without being remembered.
  EXPECT_EQ(length, 0);
}

}  // namespace
}  // namespace listtest
