// The ARB exports against the emulator over loopback, with waveform files of
// our own format in its mass memory: one row per representative call with
// the exact commands the instrument receives and what comes back, and one row
// per parameter check.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/vkcore.h"
#include "driver_arb/arb_support.h"
#include "common/command_cases.h"

namespace arbtest {
namespace {

// Marks an output the driver did not write. It works because no row below expects 99 as a real
// result.
constexpr ViInt32 kUntouched = 99;

// Collects whatever a call can return. Each member starts with a value that differs from the
// expected results, so a check can tell a written output from one left alone.
struct Out {
  ViInt32 n[8] = {kUntouched, kUntouched, kUntouched, kUntouched, kUntouched, kUntouched, kUntouched, kUntouched};
  // The same idea for real results: far away from the offsets, ratios and durations the rows
  // expect.
  ViReal64 r[8] = {-999, -999, -999, -999, -999, -999, -999, -999};
  ViInt32 returned = kUntouched;
  // Not empty at the start, so a check for an empty string proves that the driver wrote a
  // terminator.
  ViChar text[256] = "keep";
};

using CommandCase = qxareatest::CommandCase<Out>;
using Call = CommandCase::Call;
using Check = CommandCase::Check;

// Both selectors load generator 1, so a row built on them must address instance 1 in the call that
// follows.
ViStatus SelectThree(ViSession vi) { return quenrix_ConfigureGeneratorARBFile(vi, 1, Str("three.wv")); }
ViStatus SelectMulti(ViSession vi) { return quenrix_ConfigureGeneratorARBFile(vi, 1, Str("multi.wv")); }

// The first call selects a file, then the call under test.
template <ViStatus (*Select)(ViSession)>
ViStatus After(ViSession vi, ViStatus (*call)(ViSession, Out &), Out &o) {
  // If the selection fails, its status is returned and the call under test is not made, so the row
  // fails with the real cause instead of a follow-up error.
  const ViStatus s = Select(vi);
  return s ? s : call(vi, o);
}

// The command that selecting a file puts into the log. Rows that use a selector list it first,
// because the log is not cleared between the two calls.
const std::string kSelectThree = "SOUR:MOLV:GEN1:ARB:FILE 'three.wv'";
const std::string kSelectMulti = "SOUR:MOLV:GEN1:ARB:FILE 'multi.wv'";


// Wraps a call so that a file is selected first. The inner lambda captures nothing, as After takes
// a plain function pointer, and it declares vi and o again for the body to use. The body may
// contain commas only inside parentheses, because braces do not hide them from the preprocessor.
#define WITH(select, body) \
  [](ViSession vi, Out &o) { return After<select>(vi, [](ViSession vi, [[maybe_unused]] Out &o) { body; }, o); }

// A row holds the test name, the call, the commands expected in order, the status and a check of
// the outputs. Status and check may be left out, and the call is then expected to succeed. Rows
// without a selector run on a generator with no waveform, which is how the CRC query on generator
// 2 comes to return -1.
std::vector<CommandCase> CommandCases() {
  // Some rows show rules that are easy to miss. Range 0 sends FULL and drops the stop value 77.
  // The file has 2000 samples, so stop 1000 is accepted and stop 2000 is refused by the
  // instrument, after the command was sent. The short date query passes a size of 5, so only 2024
  // and the terminator fit, and the call still succeeds. Path types 0 and 1 send the same query,
  // while the absolute path is reached through the attribute.
  return {
      // The file and the part of it played
      {"ConfigureGeneratorARBFile", [](ViSession vi, Out &) { return SelectThree(vi); }, {kSelectThree}},
      {"ConfigureGeneratorARBFileSamplesSubrangeSub",
       WITH(SelectThree, return quenrix_ConfigureGeneratorARBFileSamplesSubrange(vi, 1, 1, 0, 1000)),
       {kSelectThree, "SOUR:MOLV:GEN1:ARB:SAMP:RANG SUB,0,1000"}},
      {"ConfigureGeneratorARBFileSamplesSubrangeFullIgnoresStop",
       [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorARBFileSamplesSubrange(vi, 2, 0, 0, 77); },
       {"SOUR:MOLV:GEN2:ARB:SAMP:RANG FULL"}},
      // The instrument checks the subrange against the file.
      {"ConfigureGeneratorARBFileSamplesSubrangeBeyondTheFile",
       WITH(SelectThree, return quenrix_ConfigureGeneratorARBFileSamplesSubrange(vi, 1, 1, 0, 2000)),
       {kSelectThree, "SOUR:MOLV:GEN1:ARB:SAMP:RANG SUB,0,2000"}, QUENRIX_ERROR_INSTRUMENT_STATUS},
      {"ConfigureGeneratorARBFrequencyOffset",
       [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorARBFrequencyOffset(vi, 1, -2.5e6); },
       {"SOUR:MOLV:GEN1:ARB:FOFF -2500000"}},
      {"ConfigureGeneratorARBAditionalSamples",
       [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorARBAditionalSamples(vi, 1, 100); },
       {"SOUR:MOLV:GEN1:ARB:ASAM 100"}},
      {"ConfigureGeneratorARBStatistics",
       [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorARBStatistics(vi, 1, 0, 5); },
       {"SOUR:MOLV:GEN1:ARB:REP SING", "SOUR:MOLV:GEN1:ARB:CYCL 5"}},
      {"ConfigureGeneratorARBTrigger",
       [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorARBTrigger(vi, 1, VI_TRUE, VI_FALSE); },
       {"TRIG:MOLV:GEN1:ARB:RETR ON", "TRIG:MOLV:GEN1:ARB:AUT OFF"}},
      {"ConfigureGeneratorARBTriggerSource",
       [](ViSession vi, Out &) {
         // The source name is sent in single quotes without being checked by the driver. That is
         // why the unknown name in the next row still appears in the log and comes back as an
         // instrument status error.
         return quenrix_ConfigureGeneratorARBTriggerSource(vi, 1, Str("Base1: External TRIG A"));
       },
       {"TRIG:MOLV:GEN1:ARB:SOUR 'Base1: External TRIG A'"}},
      {"ConfigureGeneratorARBTriggerSourceUnknown",
       [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorARBTriggerSource(vi, 1, Str("Nowhere")); },
       {"TRIG:MOLV:GEN1:ARB:SOUR 'Nowhere'"}, QUENRIX_ERROR_INSTRUMENT_STATUS},
      {"ConfigureGeneratorARBTriggerSlope",
       [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorARBTriggerSlope(vi, 1, 1); },
       {"TRIG:MOLV:GEN1:ARB:SLOP FEDG"}},
      {"ConfigureGeneratorARBTriggerDelay",
       [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorARBTriggerDelay(vi, 1, 0.5); },
       {"TRIG:MOLV:GEN1:ARB:DEL 0.5"}},
      {"ConfigureGeneratorARBMultisegmentFileTrigger",
       [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorARBMultisegmentFileTrigger(vi, 1, 2); },
       {"TRIG:MOLV:GEN1:ARB:SEGM:MODE AUTO"}},
      {"TriggerGeneratorARB", WITH(SelectThree, return quenrix_TriggerGeneratorARB(vi, 1)),
       {kSelectThree, "TRIG:MOLV:GEN1:ARB:MAN:EXEC"}},
      // Without a waveform there is nothing to trigger.
      {"TriggerGeneratorARBWithoutFile", [](ViSession vi, Out &) { return quenrix_TriggerGeneratorARB(vi, 3); },
       {"TRIG:MOLV:GEN3:ARB:MAN:EXEC"}, QUENRIX_ERROR_INSTRUMENT_STATUS},
      {"TriggerGeneratorMultisegmentARB", WITH(SelectMulti, return quenrix_TriggerGeneratorMultisegmentARB(vi, 1)),
       {kSelectMulti, "TRIG:MOLV:GEN1:ARB:SEGM:MAN:EXEC"}},
      // Markers
      {"ConfigureGeneratorARBMarkerDelay",
       [](ViSession vi, Out &) {
         // The first element goes out last: 10, 20, 30, 40 is sent as 20,30,40,10. Four different
         // values make any other order visible.
         const ViInt32 markers[] = {10, 20, 30, 40};
         return quenrix_ConfigureGeneratorARBMarkerDelay(vi, 1, 4, markers);
       },
       {"SOUR:MOLV:GEN1:ARB:MARK:DEL 20,30,40,10"}},
      {"ConfigureGeneratorARBUserDefinedMarker",
       [](ViSession vi, Out &) {
         // States and positions are paired by index. A state of 1 sends the position and 0 sends
         // OFF, so 5, 6, 7, 8 becomes 5,OFF,7,OFF. The trailing comma belongs to the expected
         // command.
         const ViBoolean states[] = {1, 0, 1, 0};
         const ViInt32 positions[] = {5, 6, 7, 8};
         // The 100 is sent first, and the start argument 1 follows it as FEDG; the next row passes
         // 0 and expects REDG.
         return quenrix_ConfigureGeneratorARBUserDefinedMarker(vi, 1, 100, 1, 4, states, positions);
       },
       {"SOUR:MOLV:GEN1:ARB:UDM 100,FEDG,5,OFF,7,OFF,"}},
      {"ConfigureGeneratorARBUserDefinedMarkerStateTwoIsOff",
       [](ViSession vi, Out &) {
         // Only the exact value 1 counts as on. A state of 2 is sent as OFF, although C++ would
         // treat it as true, while the three entries after it send their positions.
         const ViBoolean states[] = {2, 1, 1, 1};
         const ViInt32 positions[] = {5, 6, 7, 8};
         return quenrix_ConfigureGeneratorARBUserDefinedMarker(vi, 4, 100, 0, 4, states, positions);
       },
       {"SOUR:MOLV:GEN4:ARB:UDM 100,REDG,OFF,6,7,8,"}},
      {"GeneratorARBClearUserDefinedMarker",
       [](ViSession vi, Out &) { return quenrix_GeneratorARBClearUserDefinedMarker(vi, 1); },
       {"SOUR:MOLV:GEN1:ARB:UDM:CLIS"}},
      // The file's properties
      {"QueryGeneratorARBClockRate", WITH(SelectThree, return quenrix_QueryGeneratorARBClockRate(vi, 1, &o.n[0])),
       {kSelectThree, "SOUR:MOLV:GEN1:ARB:CRAT?"}, 0, [](const Out &o) { EXPECT_EQ(o.n[0], 10000000); }},
      {"QueryGeneratorARBNumberOfSamples",
       WITH(SelectThree, return quenrix_QueryGeneratorARBNumberOfSamples(vi, 1, &o.n[0])),
       {kSelectThree, "SOUR:MOLV:GEN1:ARB:SAMP?"}, 0, [](const Out &o) { EXPECT_EQ(o.n[0], 2000); }},
      {"QueryGeneratorARBLevelOffset", WITH(SelectThree, return quenrix_QueryGeneratorARBLevelOffset(vi, 1, &o.r[0])),
       {kSelectThree, "SOUR:MOLV:GEN1:ARB:LOFF?"}, 0,
       [](const Out &o) { EXPECT_NEAR(o.r[0], HeaderOf(ThreeTones()).levelOffsetDb, 1e-9); }},
      {"QueryGeneratorARBPeakOffset", WITH(SelectThree, return quenrix_QueryGeneratorARBPeakOffset(vi, 1, &o.r[0])),
       {kSelectThree, "SOUR:MOLV:GEN1:ARB:POFF?"}, 0,
       [](const Out &o) { EXPECT_NEAR(o.r[0], HeaderOf(ThreeTones()).peakOffsetDb, 1e-9); }},
      {"QueryGeneratorARBCRCProtection",
       WITH(SelectThree, return quenrix_QueryGeneratorARBCRCProtection(vi, 1, &o.n[0])),
       {kSelectThree, "SOUR:MOLV:GEN1:ARB:CRCP?"}, 0, [](const Out &o) { EXPECT_EQ(o.n[0], 1); }},
      {"QueryGeneratorARBCRCProtectionNone",
       WITH(SelectMulti, return quenrix_QueryGeneratorARBCRCProtection(vi, 1, &o.n[0])),
       {kSelectMulti, "SOUR:MOLV:GEN1:ARB:CRCP?"}, 0, [](const Out &o) { EXPECT_EQ(o.n[0], 0); }},
      {"QueryGeneratorARBCRCProtectionWithoutFile",
       [](ViSession vi, Out &o) { return quenrix_QueryGeneratorARBCRCProtection(vi, 2, &o.n[0]); },
       {"SOUR:MOLV:GEN2:ARB:CRCP?"}, 0, [](const Out &o) { EXPECT_EQ(o.n[0], -1); }},
      {"QueryGeneratorARBFileDate",
       WITH(SelectThree, return quenrix_QueryGeneratorARBFileDate(vi, 1, sizeof o.text, o.text)),
       {kSelectThree, "SOUR:MOLV:GEN1:ARB:FILE:DATE?"}, 0, [](const Out &o) { EXPECT_STREQ(o.text, "2024-05-01"); }},
      {"QueryGeneratorARBFileDateShort", WITH(SelectThree, return quenrix_QueryGeneratorARBFileDate(vi, 1, 5, o.text)),
       {kSelectThree, "SOUR:MOLV:GEN1:ARB:FILE:DATE?"}, 0, [](const Out &o) { EXPECT_STREQ(o.text, "2024"); }},
      {"QueryGeneratorARBFileOption",
       WITH(SelectThree, return quenrix_QueryGeneratorARBFileOption(vi, 1, sizeof o.text, o.text)),
       {kSelectThree, "SOUR:MOLV:GEN1:ARB:FILE:OPT?"}, 0, [](const Out &o) { EXPECT_STREQ(o.text, "3 tones"); }},
      {"QueryGeneratorARBFileVersion",
       WITH(SelectThree, return quenrix_QueryGeneratorARBFileVersion(vi, 1, sizeof o.text, o.text)),
       {kSelectThree, "SOUR:MOLV:GEN1:ARB:FILE:VERS?"}, 0, [](const Out &o) { EXPECT_STREQ(o.text, "2.5"); }},
      {"QueryGeneratorARBFilePathAsSelected",
       WITH(SelectThree, return quenrix_QueryGeneratorARBFilePath(vi, 1, 0, sizeof o.text, o.text)),
       {kSelectThree, "SOUR:MOLV:GEN1:ARB:FILE?"}, 0, [](const Out &o) { EXPECT_STREQ(o.text, "three.wv"); }},
      {"QueryGeneratorARBFilePathOfTypeOne",
       WITH(SelectThree, return quenrix_QueryGeneratorARBFilePath(vi, 1, 1, sizeof o.text, o.text)),
       {kSelectThree, "SOUR:MOLV:GEN1:ARB:FILE?"}, 0, [](const Out &o) { EXPECT_STREQ(o.text, "three.wv"); }},
      {"ARBFileAbsolutePathAttribute",
       WITH(SelectThree, return quenrix_GetAttributeViString(vi, Str("i1"), QUENRIX_ATTR_ARB_FILE_ABSOLUTE_PATH,
                                                             sizeof o.text, o.text)),
       {kSelectThree, "SOUR:MOLV:GEN1:ARB:FILE? ABSP"}, 0, [](const Out &o) { EXPECT_STREQ(o.text, "/three.wv"); }},
      // Multisegment files
      {"QueryGeneratorARBMultisegmentClockRate",
       WITH(SelectMulti, return quenrix_QueryGeneratorARBMultisegmentClockRate(vi, 1, &o.n[0])),
       {kSelectMulti, "SOUR:MOLV:GEN1:ARB:MSEG:CRAT?"}, 0, [](const Out &o) { EXPECT_EQ(o.n[0], 1000000); }},
      {"QueryGeneratorARBMultisegmentDuration",
       WITH(SelectMulti, return quenrix_QueryGeneratorARBMultisegmentDuration(vi, 1, &o.r[0])),
       {kSelectMulti, "SOUR:MOLV:GEN1:ARB:MSEG:DUR?"}, 0, [](const Out &o) { EXPECT_DOUBLE_EQ(o.r[0], 0.0004); }},
      {"QueryGeneratorARBMultisegmentNextSegment",
       WITH(SelectMulti, return quenrix_QueryGeneratorARBMultisegmentNextSegment(vi, 1, &o.n[0])),
       {kSelectMulti, "SOUR:MOLV:GEN1:ARB:SEGM:NEXT?"}, 0, [](const Out &o) { EXPECT_EQ(o.n[0], 1); }},
      {"QueryGeneratorARBMultisegmentCurrentSegment",
       WITH(SelectMulti, return quenrix_QueryGeneratorARBMultisegmentCurrentSegment(vi, 1, sizeof o.text, &o.n[0],
                                                                                    o.text)),
       {kSelectMulti, "SOUR:MOLV:GEN1:ARB:SEGM:CURR?"}, 0,
       [](const Out &o) {
         // Segments count from 0, and a newly selected multisegment file stands on its first one.
         EXPECT_EQ(o.n[0], 0);
         EXPECT_STREQ(o.text, "burst");
       }},
      {"QueryGeneratorARBMultisegmentCurrentSegmentAfterTrigger",
       WITH(SelectMulti, {
         const ViStatus s = quenrix_TriggerGeneratorMultisegmentARB(vi, 1);
         return s ? s : quenrix_QueryGeneratorARBMultisegmentCurrentSegment(vi, 1, sizeof o.text, &o.n[0], o.text);
       }),
       {kSelectMulti, "TRIG:MOLV:GEN1:ARB:SEGM:MAN:EXEC", "SOUR:MOLV:GEN1:ARB:SEGM:CURR?"}, 0,
       [](const Out &o) {
         // One segment trigger moves on from segment 0 to 1, so number and name must both change.
         // The trigger's own status is returned first if it fails.
         EXPECT_EQ(o.n[0], 1);
         EXPECT_STREQ(o.text, "pair");
       }},
      {"QueryGeneratorARBMultisegmentCurrentSegmentWithoutSegments",
       WITH(SelectThree, return quenrix_QueryGeneratorARBMultisegmentCurrentSegment(vi, 1, sizeof o.text, &o.n[0],
                                                                                    o.text)),
       {kSelectThree, "SOUR:MOLV:GEN1:ARB:SEGM:CURR?"}, 0,
       [](const Out &o) {
         // The three-tone file has no segments. The call still succeeds and overwrites both
         // outputs, with -1 for the number and an empty name.
         EXPECT_EQ(o.n[0], -1);
         EXPECT_STREQ(o.text, "");
       }},
      {"QueryGeneratorARBMultisegmentCurrentSegmentNumber",
       WITH(SelectMulti, return quenrix_QueryGeneratorARBMultisegmentCurrentSegmentNumber(vi, 1, &o.n[0])),
       {kSelectMulti, "SOUR:MOLV:GEN1:ARB:STAT?"}, 0, [](const Out &o) { EXPECT_EQ(o.n[0], 0); }},
      {"QueryGeneratorARBMultisegmentName",
       WITH(SelectMulti, return quenrix_QueryGeneratorARBMultisegmentName(vi, 1, sizeof o.text, o.text, &o.returned)),
       {kSelectMulti, "SOUR:MOLV:GEN1:ARB:MSEG:NAME?"}, 0,
       [](const Out &o) {
         // The names come back as the instrument lists them, quotes included. The length is 7 for
         // the first quoted name, 1 for the comma and 6 for the second, 14 in all without the
         // terminator.
         EXPECT_STREQ(o.text, "\"burst\",\"pair\"");
         EXPECT_EQ(o.returned, 14);
       }},
      // A buffer of one character holds the terminator; the length is that of the whole text.
      {"QueryGeneratorARBMultisegmentNameOneCharacter",
       WITH(SelectMulti, return quenrix_QueryGeneratorARBMultisegmentName(vi, 1, 1, o.text, &o.returned)),
       {kSelectMulti, "SOUR:MOLV:GEN1:ARB:MSEG:NAME?"}, 0,
       [](const Out &o) {
         // The text is cut to nothing, but the length stays 14, so a caller can see from it how
         // large the buffer has to be.
         EXPECT_STREQ(o.text, "");
         EXPECT_EQ(o.returned, 14);
       }},
      {"QueryGeneratorARBMultisegmentNumber",
       WITH(SelectMulti, return quenrix_QueryGeneratorARBMultisegmentNumber(vi, 1, 8, o.n, &o.returned)),
       {kSelectMulti, "SOUR:MOLV:GEN1:ARB:MSEG:NUMB?"}, 0,
       [](const Out &o) {
         // The array has room for 8 values and 2 arrive. The third element keeps its marker, so
         // the driver writes no further than the values it received.
         EXPECT_EQ(o.n[0], 0);
         EXPECT_EQ(o.n[1], 1);
         EXPECT_EQ(o.n[2], kUntouched);
         EXPECT_EQ(o.returned, 2);
       }},
      // More values than the array: the first delivered, the count received.
      {"QueryGeneratorARBMultisegmentSamplesShortArray",
       WITH(SelectMulti, return quenrix_QueryGeneratorARBMultisegmentSamples(vi, 1, 1, o.n, &o.returned)),
       {kSelectMulti, "SOUR:MOLV:GEN1:ARB:MSEG:SAMP?"}, 0,
       [](const Out &o) {
         // The segments have 100 and 300 samples. Only the first fits in an array of one, the
         // second element stays untouched, and the returned count of 2 tells the caller that
         // values were left out.
         EXPECT_EQ(o.n[0], 100);
         EXPECT_EQ(o.n[1], kUntouched);
         EXPECT_EQ(o.returned, 2);
       }},
      {"QueryGeneratorARBMultisegmentPeakOffset",
       WITH(SelectMulti, return quenrix_QueryGeneratorARBMultisegmentPeakOffset(vi, 1, 8, o.r, &o.returned)),
       {kSelectMulti, "SOUR:MOLV:GEN1:ARB:MSEG:POFF?"}, 0,
       [](const Out &o) {
         // The expected offsets are read from the header of the same synthesised file, so a change
         // to the tones in TwoSegments needs no new numbers here.
         const qxwave::Header h = HeaderOf(TwoSegments());
         EXPECT_NEAR(o.r[0], h.segments[0].peakOffsetDb, 1e-9);
         EXPECT_NEAR(o.r[1], h.segments[1].peakOffsetDb, 1e-9);
         EXPECT_EQ(o.returned, 2);
       }},
      {"QueryGeneratorARBMultisegmentPeakToAverageRatio",
       WITH(SelectMulti, return quenrix_QueryGeneratorARBMultisegmentPeakToAverageRatio(vi, 1, 8, o.r, nullptr)),
       {kSelectMulti, "SOUR:MOLV:GEN1:ARB:MSEG:PAR?"}, 0,
       [](const Out &o) {
         // The ratio is not stored as such: it is expected to be the sum of the segment's peak and
         // level offsets. The call passes a null pointer for the returned count, which this
         // function accepts.
         const qxwave::Header h = HeaderOf(TwoSegments());
         EXPECT_NEAR(o.r[1], h.segments[1].peakOffsetDb + h.segments[1].levelOffsetDb, 1e-9);
         EXPECT_GT(o.r[1], o.r[0]);  // two tones have a crest, one has none
       }},
      {"QueryGeneratorARBProgressFileProcessing",
       WITH(SelectThree, return quenrix_QueryGeneratorARBProgressFileProcessing(vi, 1, &o.n[0], &o.n[1], &o.n[2])),
       {kSelectThree, "SOURce:MOLV:GEN1:ARB:SCOunt?"}, 0,
       [](const Out &o) {
         // Playback is running, so exact values cannot be predicted. Only the limits are checked:
         // nothing negative, and the third value below the 2000 samples of the file.
         EXPECT_GE(o.n[0], 0);
         EXPECT_GE(o.n[1], 0);
         EXPECT_GE(o.n[2], 0);
         EXPECT_LT(o.n[2], 2000);
       }},
      // The instance goes to the instrument as given; it does not answer a
      // query for generator 0.
      {"QueryGeneratorARBProgressFileProcessingInstanceUnchecked",
       [](ViSession vi, Out &o) {
         // Shortened to 200 ms because this row has to wait for an answer that never comes; with a
         // longer timeout it would hold up the whole run. The output must stay unwritten after the
         // timeout.
         const ViStatus s = quenrix_SetVISATimeout(vi, 200);
         return s ? s : quenrix_QueryGeneratorARBProgressFileProcessing(vi, 0, &o.n[0], &o.n[1], &o.n[2]);
       },
       {"SOURce:MOLV:GEN0:ARB:SCOunt?"}, VI_ERROR_TMO, [](const Out &o) { EXPECT_EQ(o.n[0], kUntouched); }},
      {"QueryGeneratorARBTriggerSourceCatalog",
       [](ViSession vi, Out &o) { return quenrix_QueryGeneratorARBTriggerSourceCatalog(vi, 1, sizeof o.text, o.text); },
       {"TRIG:MOLV:GEN1:ARB:CAT:SOUR?"}, 0,
       [](const Out &o) { EXPECT_NE(std::strstr(o.text, "\"Manual\""), nullptr) << o.text; }},
  };
}
#undef WITH

// Combines the uploaded files of ArbSession with the common runner for command rows; Out supplies
// the outputs each row starts with.
class ArbCommands : public CommandRows<ArbSession, Out> {};

// Runs one row: makes the call, then compares the status, the logged commands and the outputs with
// what the row expects.
TEST_P(ArbCommands, SendsTheCommandsAndReturns) { RunRow(); }

// The row names become test names, so a single export can be run on its own with a filter.
INSTANTIATE_TEST_SUITE_P(Rows, ArbCommands, ::testing::ValuesIn(CommandCases()), RowName());

// ---------------------------------------------------------------------------
// Parameter checks: status, position and display name; nothing is sent
// ---------------------------------------------------------------------------
using ParamCase = qxareatest::ParamCase<Out>;

// The status for arguments the export checks itself, such as the instance, an array size or a null
// pointer.
constexpr ViStatus kRefused = QUENRIX_ERROR_INVALID_PARAMETER;
// The status for a value outside the limits or choices of its attribute. Its message can name the
// attribute, as with ARB Cycles for the parameter Statistic Count.
constexpr ViStatus kRefusedValue = QUENRIX_ERROR_INVALID_VALUE;
// Valid arrays of the required four elements, so that each row has just one bad argument. The row
// that announces five elements relies on the size being refused before the array is read.
const ViInt32 kMarkers[] = {1, 2, 3, 4};
const ViBoolean kStates[] = {1, 1, 1, 1};

// Most rows break one argument and leave the others valid. The rows with instance 99 and size 0
// break two, and the reported position shows which is checked first: it is 3, the size, and not 2,
// the instance.
std::vector<ParamCase> ParamCases() {
  // The position counts the session as parameter 1, so the instance is 2. A null message means
  // that no particular text is expected. Start must be 0 for both range types, hence the allowed
  // range 0..0. StatisticsCount is the exception to nothing being sent: the repetition mode is a
  // valid first step and has already gone out as REP CONT when the count 10001 is refused.
  return {
      {"FileInstance", [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorARBFile(vi, 0, Str("x")); },
       kRefused, 2, "Instance", "value 0 is out of allowed range 1..32"},
      {"SubrangeStartForSub", [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorARBFileSamplesSubrange(vi, 1, 1, 5, 10); },
       kRefused, 4, "Start", "value 5 is out of allowed range 0..0"},
      {"SubrangeStartForFull", [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorARBFileSamplesSubrange(vi, 1, 0, 5, 10); },
       kRefused, 4, "Start", nullptr},
      {"SubrangeRange", [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorARBFileSamplesSubrange(vi, 1, 2, 0, 10); },
       kRefused, 3, "Range", "0..1"},
      {"FrequencyOffset", [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorARBFrequencyOffset(vi, 1, 5e7); },
       kRefusedValue, 3, "Frequency Offset", "ARB Frequency Offset"},
      {"StatisticsRepetition", [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorARBStatistics(vi, 1, 3, 1); },
       kRefusedValue, 3, "Repetition", nullptr},
      {"StatisticsCount", [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorARBStatistics(vi, 1, 1, 10001); },
       kRefusedValue, 4, "Statistic Count", "ARB Cycles", {"SOUR:MOLV:GEN1:ARB:REP CONT"}},
      {"TriggerSlope", [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorARBTriggerSlope(vi, 1, 2); },
       kRefusedValue, 3, "Slope", nullptr},
      {"TriggerDelay", [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorARBTriggerDelay(vi, 1, 100.5); },
       kRefusedValue, 3, "Delay", nullptr},
      {"SegmentTriggerMode", [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorARBMultisegmentFileTrigger(vi, 1, 3); },
       kRefusedValue, 3, "Trigger Mode", nullptr},
      {"TriggerInstance", [](ViSession vi, Out &) { return quenrix_TriggerGeneratorARB(vi, 33); },
       kRefused, 2, "Instance", nullptr},
      {"MarkerDelayArraySize", [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorARBMarkerDelay(vi, 1, 3, kMarkers); },
       kRefused, 3, "Array Size", "4..4"},
      {"MarkerDelayNull", [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorARBMarkerDelay(vi, 1, 4, nullptr); },
       kRefused, 4, "Markers", "InvalidNullPointer"},
      {"UserMarkerStartWith", [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorARBUserDefinedMarker(vi, 1, 100, 2, 4, kStates, kMarkers); },
       kRefused, 4, "Start With", "0..1"},
      {"UserMarkerArraySize", [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorARBUserDefinedMarker(vi, 1, 100, 0, 5, kStates, kMarkers); },
       kRefused, 5, "Array Size", "4..4"},
      {"UserMarkerNullStates", [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorARBUserDefinedMarker(vi, 1, 100, 0, 4, nullptr, kMarkers); },
       kRefused, 6, "Position State", "InvalidNullPointer"},
      {"UserMarkerNullPositions", [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorARBUserDefinedMarker(vi, 1, 100, 0, 4, kStates, nullptr); },
       kRefused, 7, "Position", "InvalidNullPointer"},
      {"FilePathType", [](ViSession vi, Out &o) { return quenrix_QueryGeneratorARBFilePath(vi, 1, 2, sizeof o.text, o.text); },
       kRefused, 3, "Type", "InvalidViInt32Value: value 2 is invalid"},
      {"FilePathInstance", [](ViSession vi, Out &o) { return quenrix_QueryGeneratorARBFilePath(vi, 0, 0, sizeof o.text, o.text); },
       kRefused, 2, "Instance", nullptr},
      // The size is checked before the instance.
      {"FileOptionSizeBeforeInstance", [](ViSession vi, Out &o) { return quenrix_QueryGeneratorARBFileOption(vi, 99, 0, o.text); },
       kRefused, 3, "Array Size", "smaller than allowed minimum 1"},
      {"FileVersionSizeBeforeInstance", [](ViSession vi, Out &o) { return quenrix_QueryGeneratorARBFileVersion(vi, 99, 0, o.text); },
       kRefused, 3, "Array Size", nullptr},
      {"FileVersionInstance", [](ViSession vi, Out &o) { return quenrix_QueryGeneratorARBFileVersion(vi, 99, 8, o.text); },
       kRefused, 2, "Instance", nullptr},
      {"CurrentSegmentNullName", [](ViSession vi, Out &o) { return quenrix_QueryGeneratorARBMultisegmentCurrentSegment(vi, 1, 8, &o.n[0], nullptr); },
       kRefused, 5, "Segment Name", "InvalidNullPointer"},
      {"CurrentSegmentNullNumber", [](ViSession vi, Out &o) { return quenrix_QueryGeneratorARBMultisegmentCurrentSegment(vi, 1, 8, nullptr, o.text); },
       kRefused, 4, "Segment Number", "InvalidNullPointer"},
      {"CurrentSegmentInstance", [](ViSession vi, Out &o) { return quenrix_QueryGeneratorARBMultisegmentCurrentSegment(vi, 0, 8, &o.n[0], o.text); },
       kRefused, 2, "Instance", nullptr},
      {"CurrentSegmentNumberNull", [](ViSession vi, Out &) { return quenrix_QueryGeneratorARBMultisegmentCurrentSegmentNumber(vi, 1, nullptr); },
       kRefused, 3, "Segment Number", "InvalidNullPointer"},
      {"NameArraySizeZero", [](ViSession vi, Out &o) { return quenrix_QueryGeneratorARBMultisegmentName(vi, 1, 0, o.text, &o.returned); },
       kRefused, 3, "Array Size", "smaller than allowed minimum 1"},
      {"NameNull", [](ViSession vi, Out &o) { return quenrix_QueryGeneratorARBMultisegmentName(vi, 1, 8, nullptr, &o.returned); },
       kRefused, 4, "Names", "InvalidNullPointer"},
      {"NumberArraySizeZero", [](ViSession vi, Out &o) { return quenrix_QueryGeneratorARBMultisegmentNumber(vi, 1, 0, o.n, &o.returned); },
       kRefused, 3, "Array Size", nullptr},
      {"NumberNull", [](ViSession vi, Out &o) { return quenrix_QueryGeneratorARBMultisegmentNumber(vi, 1, 8, nullptr, &o.returned); },
       kRefused, 4, "Numbers", "InvalidNullPointer"},
      {"SamplesNull", [](ViSession vi, Out &o) { return quenrix_QueryGeneratorARBMultisegmentSamples(vi, 1, 8, nullptr, &o.returned); },
       kRefused, 4, "Numbers", nullptr},
      {"PeakOffsetNull", [](ViSession vi, Out &o) { return quenrix_QueryGeneratorARBMultisegmentPeakOffset(vi, 1, 8, nullptr, &o.returned); },
       kRefused, 4, "Peak Offset", nullptr},
      {"PeakToAverageNull", [](ViSession vi, Out &o) { return quenrix_QueryGeneratorARBMultisegmentPeakToAverageRatio(vi, 1, 8, nullptr, &o.returned); },
       kRefused, 4, "Level Offset", nullptr},
      {"PeakToAverageInstance", [](ViSession vi, Out &o) { return quenrix_QueryGeneratorARBMultisegmentPeakToAverageRatio(vi, 33, 8, o.r, &o.returned); },
       kRefused, 2, "Instance", nullptr},
      {"TriggerCatalogNull", [](ViSession vi, Out &) { return quenrix_QueryGeneratorARBTriggerSourceCatalog(vi, 1, 8, nullptr); },
       kRefused, 4, "Catalog", "InvalidNullPointer"},
      {"ClockRateInstance", [](ViSession vi, Out &o) { return quenrix_QueryGeneratorARBClockRate(vi, -1, &o.n[0]); },
       kRefused, 2, "Instance", nullptr},
  };
}

// Uses the same fixture as the command rows, so a refused call runs against a working connection
// and the log can show that no unexpected command went out.
class ArbParameters : public ParamRows<ArbSession, Out> {};

// Position and display name are checked along with the status, because two parameters of one call
// can be refused with the same status.
TEST_P(ArbParameters, RefusesWithPositionAndName) { RunRow(); }

// Each refusal is a test of its own, so one failing check does not hide the others.
INSTANTIATE_TEST_SUITE_P(Rows, ArbParameters, ::testing::ValuesIn(ParamCases()), RowName());

}  // namespace
}  // namespace arbtest
