// The sequencer exports against the emulator over loopback, generator 1 with
// its pool of three files downloaded and a list of three entries: one row per
// representative call with the exact commands the instrument receives, what
// comes back and the status.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "driver_sequencer/seq_support.h"
#include "common/command_cases.h"

namespace seqtest {
namespace {

// Stands in integer outputs before a call. An element that still holds it afterwards was not
// written.
constexpr ViInt32 kUntouched = 99;
// The same mark for real outputs; negative and far from the durations and transition times the
// rows expect.
constexpr ViReal64 kUntouchedReal = -999;

// Everything a row's call may write to, filled beforehand so that a check can tell an answer from
// an output left alone. Commands that return nothing simply ignore it.
struct Out {
  // The rows that read whole arrays pass 8 as the capacity. Shortening this array, or the one for
  // reals, would let those calls write past its end.
  ViInt32 n[8] = {kUntouched, kUntouched, kUntouched, kUntouched, kUntouched, kUntouched, kUntouched, kUntouched};
  ViReal64 r[8] = {kUntouchedReal, kUntouchedReal, kUntouchedReal, kUntouchedReal,
                   kUntouchedReal, kUntouchedReal, kUntouchedReal, kUntouchedReal};
  // Neither VI_TRUE nor VI_FALSE, so a query that forgets to write it fails whichever of the two
  // the row expects.
  ViBoolean b = 7;
  // Receives the count of values the instrument sent, which may be larger than the capacity passed
  // in.
  ViInt32 returned = kUntouched;
  ViChar text[256] = "keep";
  // Second text of quenrix_QuerySequencerReliability. That export takes one size for both buffers
  // and the row passes sizeof o.text, so this must not be shorter than text.
  ViChar more[256] = "keep";
};

using CommandCase = qxareatest::CommandCase<Out>;
using Call = CommandCase::Call;
using Check = CommandCase::Check;


// The expected status where the command did go out and the instrument refused it, as opposed to a
// refusal by the driver.
constexpr ViStatus kInstrument = QUENRIX_ERROR_INSTRUMENT_STATUS;

// The sequencer of generator 1 switched on (waiting for its trigger), then the call.
ViStatus On(ViSession vi) { return quenrix_ConfigureSequencerState(vi, 1, VI_TRUE); }
// Runs On first and returns its status if that is not 0; otherwise the body runs in an inner
// lambda, so its return statements end only that. The inner lambda captures by reference, which
// lets the body use vi and o. A comma in the body must stand inside parentheses, because braces do
// not stop the preprocessor from splitting the argument there.
#define AFTER_ON(body) \
  [](ViSession vi, [[maybe_unused]] Out &o) { const ViStatus s = On(vi); return s ? s : [&]() -> ViStatus { body; }(); }
// What On sends. Each row built with AFTER_ON that lists its commands must start with this one.
const std::string kOn = "SOUR:MOLV:GEN1:SEQ:STAT ON";

// Compares only as many elements as the list has, so the array must be at least that long and
// later elements go unchecked. The index is advanced before the message is formed: a failure on
// the first element prints 1.
void ExpectNear(const ViReal64 *values, std::initializer_list<double> expected) {
  size_t k = 0;
  for (const double e : expected) EXPECT_NEAR(values[k++], e, 1e-9) << k;
}

// A row gives its name, the call, the exact commands, then the expected status and a check of the
// outputs. Numbers turn into mnemonics on the way: repetition 1 is sent as CONT and connector 1 as
// LIST. Instance and marker become header suffixes, so instance 32 with marker 4 gives GEN32 and
// WMAR4, the highest of each.
std::vector<CommandCase> ControlCases() {
  return {
      {"ConfigureSequencerState", [](ViSession vi, Out &) { return On(vi); }, {kOn}},
      {"ConfigureSequencerStateOff",
       [](ViSession vi, Out &) { return quenrix_ConfigureSequencerState(vi, 1, VI_FALSE); },
       {"SOUR:MOLV:GEN1:SEQ:STAT OFF"}},
      // Generator 2 has no pool: the instrument refuses to switch it on.
      {"ConfigureSequencerStateWithoutPool",
       [](ViSession vi, Out &) { return quenrix_ConfigureSequencerState(vi, 2, VI_TRUE); },
       {"SOUR:MOLV:GEN2:SEQ:STAT ON"}, kInstrument},
      {"ConfigurSequenceRepetition", [](ViSession vi, Out &) { return quenrix_ConfigurSequenceRepetition(vi, 1, 1); },
       {"SOUR:MOLV:GEN1:SEQ:REP CONT"}},
      {"ConfigureSequencerZIZIConnector",
       [](ViSession vi, Out &) { return quenrix_ConfigureSequencerZIZIConnector(vi, 1, 1); },
       {"SOUR:MOLV:GEN1:SEQ:RFS:ZIZI:CSET LIST"}},
      {"ConfigureSequencerMeasurementForTriggering",
       [](ViSession vi, Out &) {
         // The driver puts the single quotes around the name. The name is one of those in the
         // measurement source catalog that a later row reads.
         return quenrix_ConfigureSequencerMeasurementForTriggering(vi, 1, Str("MEAS1: Power"));
       },
       {"TRIG:MOLV:GEN1:SEQ:ISM:SOUR 'MEAS1: Power'"}},
      {"ConfigureSequencerSourceForTriggering",
       [](ViSession vi, Out &) { return quenrix_ConfigureSequencerSourceForTriggering(vi, 1, Str("Immediate")); },
       {"TRIG:MOLV:GEN1:SEQ:ISTR:SOUR 'Immediate'"}},
      {"ConfigureSequencerSourceForTriggeringUnknown",
       [](ViSession vi, Out &) { return quenrix_ConfigureSequencerSourceForTriggering(vi, 1, Str("Nowhere")); },
       {"TRIG:MOLV:GEN1:SEQ:ISTR:SOUR 'Nowhere'"}, kInstrument},
      {"ConfigureSequencerTriggerTimeout",
       [](ViSession vi, Out &) { return quenrix_ConfigureSequencerTriggerTimeout(vi, 1, 2.5); },
       {"TRIG:MOLV:GEN1:SEQ:TOUT 2.5"}},
      {"SequencerTriggerManually", AFTER_ON(return quenrix_SequencerTriggerManually(vi, 1)),
       {kOn, "TRIG:MOLV:GEN1:SEQ:MAN:EXEC"}},
      // A sequencer that is off ignores the trigger, and says so.
      {"SequencerTriggerManuallyWhileOff", [](ViSession vi, Out &) { return quenrix_SequencerTriggerManually(vi, 1); },
       {"TRIG:MOLV:GEN1:SEQ:MAN:EXEC"}, kInstrument},
      {"ConfigureSequencerMeasurementSourceCatalog",
       [](ViSession vi, Out &o) {
         // The member is an array, so sizeof gives its 256 characters and not the size of a
         // pointer. The catalog comes back as the instrument sent it, quotes included.
         return quenrix_ConfigureSequencerMeasurementSourceCatalog(vi, 1, sizeof o.text, o.text);
       },
       {"TRIG:MOLV:GEN1:SEQ:ISM:CAT?"}, 0,
       [](const Out &o) { EXPECT_STREQ(o.text, "\"None\",\"MEAS1: Power\",\"MEAS1: Spectrum\",\"MEAS1: IQ vs Slot\""); }},
      {"ConfigureSequencerTriggerSourceCatalog",
       [](ViSession vi, Out &o) { return quenrix_ConfigureSequencerTriggerSourceCatalog(vi, 1, sizeof o.text, o.text); },
       {"TRIG:MOLV:GEN1:SEQ:ISTR:CAT?"}, 0,
       [](const Out &o) { EXPECT_EQ(std::strncmp(o.text, "\"Manual\",\"Immediate\",", 21), 0) << o.text; }},
      // A catalog longer than the buffer: its start and a terminator.
      {"ConfigureSequencerTriggerSourceCatalogShort",
       [](ViSession vi, Out &o) { return quenrix_ConfigureSequencerTriggerSourceCatalog(vi, 1, 5, o.text); },
       {"TRIG:MOLV:GEN1:SEQ:ISTR:CAT?"}, 0, [](const Out &o) { EXPECT_STREQ(o.text, "\"Man"); }},
      {"ConfigureSequencerRestartMarkerDelay",
       [](ViSession vi, Out &) { return quenrix_ConfigureSequencerRestartMarkerDelay(vi, 1, 0.05); },
       {"SOUR:MOLV:GEN1:SEQ:RMAR:DEL 0.05"}},
      {"ConfigureSequencerWaveformMarkerDelay",
       [](ViSession vi, Out &) { return quenrix_ConfigureSequencerWaveformMarkerDelay(vi, 1, 2, 0.01); },
       {"SOUR:MOLV:GEN1:SEQ:WMAR2:DEL 0.01"}},
      {"ConfigureSequencerWaveformMarkerDelayFourOnThirtyTwo",
       [](ViSession vi, Out &) { return quenrix_ConfigureSequencerWaveformMarkerDelay(vi, 32, 4, 0.1); },
       {"SOUR:MOLV:GEN32:SEQ:WMAR4:DEL 0.1"}},
      {"ConfigureSequencerMarkerDelays",
       [](ViSession vi, Out &) { return quenrix_ConfigureSequencerMarkerDelays(vi, 3, 0, 0.001, 0.05, 0.1); },
       {"SOUR:MOLV:GEN3:SEQ:MARK:DEL 0,0.001,0.05,0.1"}},
      // The instance goes as given; the instrument has no generator 0.
      {"ConfigureSequencerMarkerDelaysInstanceZero",
       [](ViSession vi, Out &) { return quenrix_ConfigureSequencerMarkerDelays(vi, 0, 0, 0, 0, 0); },
       {"SOUR:MOLV:GEN0:SEQ:MARK:DEL 0,0,0,0"}, kInstrument},
      {"QuerySequencerSignalOff", [](ViSession vi, Out &o) { return quenrix_QuerySequencerSignal(vi, 1, &o.b); },
       {"SOUR:MOLV:GEN1:SEQ:SIGN?"}, 0, [](const Out &o) { EXPECT_EQ(o.b, VI_FALSE); }},
      {"QuerySequencerSignalRunning", AFTER_ON({
         const ViStatus t = quenrix_SequencerTriggerManually(vi, 1);
         return t ? t : quenrix_QuerySequencerSignal(vi, 1, &o.b);
       }),
       {kOn, "TRIG:MOLV:GEN1:SEQ:MAN:EXEC", "SOUR:MOLV:GEN1:SEQ:SIGN?"}, 0,
       [](const Out &o) { EXPECT_EQ(o.b, VI_TRUE); }},
      {"QuerySequencerIndex", [](ViSession vi, Out &o) { return quenrix_QuerySequencerIndex(vi, 1, &o.n[0]); },
       {"SOUR:MOLV:GEN1:SEQ:CENT?"}, 0, [](const Out &o) { EXPECT_EQ(o.n[0], 0); }},
      {"QuerySequencerUsedOptions",
       [](ViSession vi, Out &o) { return quenrix_QuerySequencerUsedOptions(vi, 1, sizeof o.text, o.text); },
       {"SOUR:MOLV:GEN1:SEQ:UOPT?"}, 0, [](const Out &o) { EXPECT_STREQ(o.text, "\"1 tone,2 tones,3 tones\""); }},
      {"QuerySequencerReliability",
       [](ViSession vi, Out &o) {
         // One answer fills three outputs. The size in the middle applies to both texts.
         return quenrix_QuerySequencerReliability(vi, 1, sizeof o.text, &o.n[0], o.text, o.more);
       },
       {"SOUR:MOLV:GEN1:SEQ:REL:ALL?"}, 0,
       [](const Out &o) {
         // The indicator started at 99, so 0 is really the instrument's answer.
         EXPECT_EQ(o.n[0], 0);
         // The quotes around the field are removed here, unlike in the exports that return an
         // answer as it came.
         EXPECT_STREQ(o.text, "OK");
         // An empty third field must overwrite the "keep" that stood there.
         EXPECT_STREQ(o.more, "");
       }},
      // Attributes without an export of their own
      {"QuerySequencerStateAttributeOnWhileWaiting",
       AFTER_ON(return quenrix_GetAttributeViInt32(vi, Str("i1"), QUENRIX_ATTR_QUERY_SEQUENCER_STATE, &o.n[0])),
       {kOn, "SOUR:MOLV:GEN1:SEQ:STAT?"}, 0, [](const Out &o) { EXPECT_EQ(o.n[0], 1); }},
      {"SequencerUsedOptionsAttribute",
       [](ViSession vi, Out &o) {
         // Reads with the same query as quenrix_QuerySequencerUsedOptions, but the attribute
         // getter strips the quotes: the export returns them as part of the text, this does not.
         return quenrix_GetAttributeViString(vi, Str("i1"), QUENRIX_ATTR_SEQUENCER_USED_OPTIONS, sizeof o.text, o.text);
       },
       {"SOUR:MOLV:GEN1:SEQ:UOPT?"}, 0, [](const Out &o) { EXPECT_STREQ(o.text, "1 tone,2 tones,3 tones"); }},
  };
}

// Generator 1 holds files 0 to 2 and generator 2 has an empty pool, so the rows on 2 show the
// empty case. There the validity is -1, the list of names is a single pair of quotes, and a query
// for all durations still counts one value.
std::vector<CommandCase> PoolCases() {
  return {
      {"SequencerAddARBFile", [](ViSession vi, Out &) { return quenrix_SequencerAddARBFile(vi, 2, Str("one.wv")); },
       {"SOUR:MOLV:GEN2:SEQ:APO:FILE 'one.wv'"}},
      {"SequencerAddARBFileUnknown",
       [](ViSession vi, Out &) { return quenrix_SequencerAddARBFile(vi, 2, Str("nothing.wv")); },
       {"SOUR:MOLV:GEN2:SEQ:APO:FILE 'nothing.wv'"}, kInstrument},
      {"RemoveSequencerARBFiles",
       [](ViSession vi, Out &) {
         // The indices count from 0, so this names the first and the last file. They are joined
         // with a comma and no blank, as "0,2".
         const ViInt32 indices[] = {0, 2};
         // The count has to match the array, since the pointer carries no length.
         return quenrix_RemoveSequencerARBFiles(vi, 1, 2, indices);
       },
       {"SOUR:MOLV:GEN1:SEQ:APO:REM 0,2"}},
      // No index: the prefix without its blank, which the instrument refuses.
      {"RemoveSequencerARBFilesNone",
       [](ViSession vi, Out &) { return quenrix_RemoveSequencerARBFiles(vi, 1, 0, nullptr); },
       {"SOUR:MOLV:GEN1:SEQ:APO:REM"}, kInstrument},
      {"RemoveSequencerARBFilesUnknownIndex",
       [](ViSession vi, Out &) {
         // One past the last index, 2. The driver sends it unchecked and the instrument refuses
         // it.
         const ViInt32 indices[] = {3};
         return quenrix_RemoveSequencerARBFiles(vi, 1, 1, indices);
       },
       {"SOUR:MOLV:GEN1:SEQ:APO:REM 3"}, kInstrument},
      {"SequencerClearARBPool", [](ViSession vi, Out &) { return quenrix_SequencerClearARBPool(vi, 1); },
       {"SOUR:MOLV:GEN1:SEQ:APO:CLE"}},
      {"SequencerDownloadToARBRAM", [](ViSession vi, Out &) { return quenrix_SequencerDownloadToARBRAM(vi, 1); },
       {"SOUR:MOLV:GEN1:SEQ:APO:DOWN"}},
      {"SequencerDownloadToARBRAMEmptyPool",
       [](ViSession vi, Out &) { return quenrix_SequencerDownloadToARBRAM(vi, 2); }, {"SOUR:MOLV:GEN2:SEQ:APO:DOWN"},
       kInstrument},
      {"QuerySequencerARBFilePoolValid",
       [](ViSession vi, Out &o) { return quenrix_QuerySequencerARBFilePoolValid(vi, 1, &o.n[0]); },
       {"SOUR:MOLV:GEN1:SEQ:APO:VAL?"}, 0, [](const Out &o) { EXPECT_EQ(o.n[0], 1); }},
      {"QuerySequencerARBFilePoolValidEmpty",
       [](ViSession vi, Out &o) { return quenrix_QuerySequencerARBFilePoolValid(vi, 2, &o.n[0]); },
       {"SOUR:MOLV:GEN2:SEQ:APO:VAL?"}, 0, [](const Out &o) { EXPECT_EQ(o.n[0], -1); }},
      {"QuerySequencerARBFilePoolDownloaded",
       [](ViSession vi, Out &o) { return quenrix_QuerySequencerARBFilePoolDownloaded(vi, 1, &o.n[0]); },
       {"SOUR:MOLV:GEN1:SEQ:APO:LOAD?"}, 0, [](const Out &o) { EXPECT_EQ(o.n[0], 1); }},
      {"QuerySequencerARBRAMRequired",
       [](ViSession vi, Out &o) { return quenrix_QuerySequencerARBRAMRequired(vi, 1, &o.n[0]); },
       {"SOUR:MOLV:GEN1:SEQ:APO:RREQ?"}, 0, [](const Out &o) { EXPECT_EQ(o.n[0], 7000); }},
      {"QuerySequencerRAMTotal", [](ViSession vi, Out &o) { return quenrix_QuerySequencerRAMTotal(vi, 1, &o.n[0]); },
       {"SOUR:MOLV:GEN1:SEQ:APO:RTOT?"}, 0, [](const Out &o) { EXPECT_EQ(o.n[0], kRamSamples); }},
      {"QuerySequencerMaximumIndex",
       [](ViSession vi, Out &o) { return quenrix_QuerySequencerMaximumIndex(vi, 1, &o.n[0]); },
       {"SOUR:MOLV:GEN1:SEQ:APO:MIND?"}, 0, [](const Out &o) { EXPECT_EQ(o.n[0], 2); }},
      // One file
      {"QuerySequencerARBFileName",
       [](ViSession vi, Out &o) { return quenrix_QuerySequencerARBFileName(vi, 1, 1, sizeof o.text, o.text); },
       {"SOUR:MOLV:GEN1:SEQ:APO:WAV? 1"}, 0, [](const Out &o) { EXPECT_STREQ(o.text, "\"two.wv\""); }},
      {"QuerySequencerARBFileNameShort",
       [](ViSession vi, Out &o) { return quenrix_QuerySequencerARBFileName(vi, 1, 1, 4, o.text); },
       {"SOUR:MOLV:GEN1:SEQ:APO:WAV? 1"}, 0, [](const Out &o) { EXPECT_STREQ(o.text, "\"tw"); }},
      // The index goes as given; the instrument answers NAV and says why.
      {"QuerySequencerARBFileNameUnknownIndex",
       [](ViSession vi, Out &o) { return quenrix_QuerySequencerARBFileName(vi, 1, 7, sizeof o.text, o.text); },
       {"SOUR:MOLV:GEN1:SEQ:APO:WAV? 7"}, kInstrument},
      {"QuerySequencerARBFilePath",
       [](ViSession vi, Out &o) { return quenrix_QuerySequencerARBFilePath(vi, 1, 2, sizeof o.text, o.text); },
       {"SOUR:MOLV:GEN1:SEQ:APO:PATH? 2"}, 0, [](const Out &o) { EXPECT_STREQ(o.text, "\"/three.wv\""); }},
      {"QuerySequencerARBFileReqOptions",
       [](ViSession vi, Out &o) { return quenrix_QuerySequencerARBFileReqOptions(vi, 1, 1, sizeof o.text, o.text); },
       {"SOUR:MOLV:GEN1:SEQ:APO:ROPT? 1"}, 0, [](const Out &o) { EXPECT_STREQ(o.text, "\"2 tones\""); }},
      {"QuerySequencerARBFileReliabilityMessage",
       [](ViSession vi, Out &o) {
         // The message for a single file keeps its quotes, while the combined reliability query
         // removes them.
         return quenrix_QuerySequencerARBFileReliabilityMessage(vi, 1, 0, sizeof o.text, o.text);
       },
       {"SOUR:MOLV:GEN1:SEQ:APO:RMES? 0"}, 0, [](const Out &o) { EXPECT_STREQ(o.text, "\"OK\""); }},
      {"QuerySequencerARBFileSampleRate",
       [](ViSession vi, Out &o) { return quenrix_QuerySequencerARBFileSampleRate(vi, 1, 1, &o.n[0]); },
       {"SOUR:MOLV:GEN1:SEQ:APO:SRAT? 1"}, 0, [](const Out &o) { EXPECT_EQ(o.n[0], 2000000); }},
      {"QuerySequencerARBFileNumberOfSamples",
       [](ViSession vi, Out &o) { return quenrix_QuerySequencerARBFileNumberOfSamples(vi, 1, 2, &o.n[0]); },
       {"SOUR:MOLV:GEN1:SEQ:APO:SAMP? 2"}, 0, [](const Out &o) { EXPECT_EQ(o.n[0], 2000); }},
      {"QuerySequencerARBFileCRCProtection",
       [](ViSession vi, Out &o) {
         // Asks about two files because their answers differ; one file alone could not show that
         // the index makes a difference.
         const ViStatus s = quenrix_QuerySequencerARBFileCRCProtection(vi, 1, 0, &o.n[0]);
         // Runs only if the first query succeeded. Stopping early would also show in the log,
         // which must hold both commands.
         return s ? s : quenrix_QuerySequencerARBFileCRCProtection(vi, 1, 2, &o.n[1]);
       },
       {"SOUR:MOLV:GEN1:SEQ:APO:CRCP? 0", "SOUR:MOLV:GEN1:SEQ:APO:CRCP? 2"}, 0,
       [](const Out &o) {
         EXPECT_EQ(o.n[0], 1);
         // The third file gives 0 where the first gives 1, matching the query for all files
         // further down.
         EXPECT_EQ(o.n[1], 0);
       }},
      {"QuerySequencerARBFileReliabilityIndicator",
       [](ViSession vi, Out &o) { return quenrix_QuerySequencerARBFileReliabilityIndicator(vi, 1, 0, &o.n[0]); },
       {"SOUR:MOLV:GEN1:SEQ:APO:REL? 0"}, 0, [](const Out &o) { EXPECT_EQ(o.n[0], 0); }},
      {"QuerySequencerARBFileDuration",
       [](ViSession vi, Out &o) { return quenrix_QuerySequencerARBFileDuration(vi, 1, 1, &o.r[0]); },
       {"SOUR:MOLV:GEN1:SEQ:APO:DUR? 1"}, 0, [](const Out &o) { EXPECT_DOUBLE_EQ(o.r[0], 0.002); }},
      {"QuerySequencerARBFilePeakOffset",
       [](ViSession vi, Out &o) { return quenrix_QuerySequencerARBFilePeakOffset(vi, 1, 1, &o.r[0]); },
       {"SOUR:MOLV:GEN1:SEQ:APO:POFF? 1"}, 0,
       [](const Out &o) { EXPECT_NEAR(o.r[0], WaveHeader(1).peakOffsetDb, 1e-9); }},
      {"QuerySequencerARBFilePeakToAvgRatio",
       [](ViSession vi, Out &o) { return quenrix_QuerySequencerARBFilePeakToAvgRatio(vi, 1, 1, &o.r[0]); },
       {"SOUR:MOLV:GEN1:SEQ:APO:PAR? 1"}, 0,
       [](const Out &o) {
         // The expected figure is worked out from the header of file 1 instead of being typed in,
         // so it follows the test's waveform if that changes.
         const qxwave::Header h = WaveHeader(1);
         // The ratio is the sum of the header's two offsets, both in dB.
         EXPECT_NEAR(o.r[0], h.peakOffsetDb + h.levelOffsetDb, 1e-9);
         // Guards against an empty proof: if the ratio and both offsets were 0, the comparison
         // above would still pass.
         EXPECT_GT(o.r[0], 0.0);
       }},
      // Every file
      {"QuerySequencerARBFileAllNames",
       [](ViSession vi, Out &o) { return quenrix_QuerySequencerARBFileAllNames(vi, 1, sizeof o.text, o.text); },
       {"SOUR:MOLV:GEN1:SEQ:APO:WAV:ALL?"}, 0,
       [](const Out &o) { EXPECT_STREQ(o.text, "\"one.wv\",\"two.wv\",\"three.wv\""); }},
      {"QuerySequencerARBFileAllNamesEmptyPool",
       [](ViSession vi, Out &o) { return quenrix_QuerySequencerARBFileAllNames(vi, 2, sizeof o.text, o.text); },
       {"SOUR:MOLV:GEN2:SEQ:APO:WAV:ALL?"}, 0, [](const Out &o) { EXPECT_STREQ(o.text, "\"\""); }},
      {"QuerySequencerARBFileAllPaths",
       [](ViSession vi, Out &o) { return quenrix_QuerySequencerARBFileAllPaths(vi, 1, sizeof o.text, o.text); },
       {"SOUR:MOLV:GEN1:SEQ:APO:PATH:ALL?"}, 0,
       [](const Out &o) { EXPECT_STREQ(o.text, "\"/one.wv\",\"/two.wv\",\"/three.wv\""); }},
      {"QuerySequencerARBFileAllReqOptions",
       [](ViSession vi, Out &o) { return quenrix_QuerySequencerARBFileAllReqOptions(vi, 1, sizeof o.text, o.text); },
       {"SOUR:MOLV:GEN1:SEQ:APO:ROPT:ALL?"}, 0,
       [](const Out &o) { EXPECT_STREQ(o.text, "\"1 tone\",\"2 tones\",\"3 tones\""); }},
      {"QuerySequencerARBFileAllReliabilityMessages",
       [](ViSession vi, Out &o) {
         // All three messages arrive in one string, each in its own quotes with commas between
         // them.
         return quenrix_QuerySequencerARBFileAllReliabilityMessages(vi, 1, sizeof o.text, o.text);
       },
       {"SOUR:MOLV:GEN1:SEQ:APO:RMES:ALL?"}, 0, [](const Out &o) { EXPECT_STREQ(o.text, "\"OK\",\"OK\",\"OK\""); }},
      {"QuerySequencerARBFileAllSampleRates",
       [](ViSession vi, Out &o) { return quenrix_QuerySequencerARBFileAllSampleRates(vi, 1, 8, o.n, &o.returned); },
       {"SOUR:MOLV:GEN1:SEQ:APO:SRAT:ALL?"}, 0,
       [](const Out &o) {
         // The order is that of the files in the pool, so position 1 agrees with the query for
         // file 1 alone.
         EXPECT_EQ(o.n[0], 1000000);
         EXPECT_EQ(o.n[1], 2000000);
         EXPECT_EQ(o.n[2], 10000000);
         // Room for eight but three values sent: the fourth element must be left as it was.
         EXPECT_EQ(o.n[3], kUntouched);
         EXPECT_EQ(o.returned, 3);
       }},
      {"QuerySequencerARBFileAllNumbersOfSamples",
       [](ViSession vi, Out &o) {
         // The count may be omitted: with nullptr in its place the values are still delivered.
         return quenrix_QuerySequencerARBFileAllNumbersOfSamples(vi, 1, 8, o.n, nullptr);
       },
       {"SOUR:MOLV:GEN1:SEQ:APO:SAMP:ALL?"}, 0,
       [](const Out &o) {
         // The three lengths add up to 1000 + 4000 + 2000 = 7000, the figure
         // quenrix_QuerySequencerARBRAMRequired returns for this pool.
         EXPECT_EQ(o.n[0], 1000);
         EXPECT_EQ(o.n[1], 4000);
         EXPECT_EQ(o.n[2], 2000);
       }},
      {"QuerySequencerARBFileCRCAllProtections",
       [](ViSession vi, Out &o) { return quenrix_QuerySequencerARBFileCRCAllProtections(vi, 1, 8, o.n, &o.returned); },
       {"SOUR:MOLV:GEN1:SEQ:APO:CRCP:ALL?"}, 0,
       [](const Out &o) {
         EXPECT_EQ(o.n[0], 1);
         EXPECT_EQ(o.n[1], 1);
         // Only the third file is without protection, so a mix-up of the order would show here.
         EXPECT_EQ(o.n[2], 0);
         EXPECT_EQ(o.returned, 3);
       }},
      {"QuerySequencerARBFileAllReliabilityIndicators",
       [](ViSession vi, Out &o) {
         return quenrix_QuerySequencerARBFileAllReliabilityIndicators(vi, 1, 8, o.n, &o.returned);
       },
       {"SOUR:MOLV:GEN1:SEQ:APO:REL:ALL?"}, 0,
       [](const Out &o) {
         // One check for three zeros: an element left at 99 would show in the sum.
         EXPECT_EQ(o.n[0] + o.n[1] + o.n[2], 0);
         EXPECT_EQ(o.returned, 3);
       }},
      {"QuerySequencerARBFileAllDurations",
       [](ViSession vi, Out &o) { return quenrix_QuerySequencerARBFileAllDurations(vi, 1, 8, o.r, &o.returned); },
       {"SOUR:MOLV:GEN1:SEQ:APO:DUR:ALL?"}, 0,
       [](const Out &o) {
         // Samples divided by sample rate: 1000 / 1000000 = 0.001, 4000 / 2000000 = 0.002 and 2000
         // / 10000000 = 0.0002 seconds.
         ExpectNear(o.r, {0.001, 0.002, 0.0002});
         // ExpectNear stops after its three values, so the element behind them needs a check of
         // its own.
         EXPECT_EQ(o.r[3], kUntouchedReal);
         EXPECT_EQ(o.returned, 3);
       }},
      // A short array gets the first values; the count is all the instrument sent.
      {"QuerySequencerARBFileAllDurationsShortArray",
       [](ViSession vi, Out &o) { return quenrix_QuerySequencerARBFileAllDurations(vi, 1, 1, o.r, &o.returned); },
       {"SOUR:MOLV:GEN1:SEQ:APO:DUR:ALL?"}, 0,
       [](const Out &o) {
         EXPECT_NEAR(o.r[0], 0.001, 1e-12);
         // The capacity was 1, so writing a second value would be an overrun even though this
         // array has room for it.
         EXPECT_EQ(o.r[1], kUntouchedReal);
         // Larger than the capacity of 1, which is how a caller learns that values were left out;
         // the status stays 0.
         EXPECT_EQ(o.returned, 3);
       }},
      {"QuerySequencerARBFileAllDurationsEmptyPool",
       [](ViSession vi, Out &o) { return quenrix_QuerySequencerARBFileAllDurations(vi, 2, 8, o.r, &o.returned); },
       {"SOUR:MOLV:GEN2:SEQ:APO:DUR:ALL?"}, 0, [](const Out &o) { EXPECT_EQ(o.returned, 1); }},
      {"QuerySequencerARBFileAllPeakOffsets",
       [](ViSession vi, Out &o) { return quenrix_QuerySequencerARBFileAllPeakOffsets(vi, 1, 8, o.r, &o.returned); },
       {"SOUR:MOLV:GEN1:SEQ:APO:POFF:ALL?"}, 0,
       [](const Out &o) {
         // Each value is compared with the header of the file at the same position, so both the
         // numbers and their order are covered.
         ExpectNear(o.r, {WaveHeader(0).peakOffsetDb, WaveHeader(1).peakOffsetDb, WaveHeader(2).peakOffsetDb});
       }},
      {"QuerySequencerARBFileAllPeakToAvgRatios",
       [](ViSession vi, Out &o) {
         return quenrix_QuerySequencerARBFileAllPeakToAvgRatios(vi, 1, 8, o.r, &o.returned);
       },
       {"SOUR:MOLV:GEN1:SEQ:APO:PAR:ALL?"}, 0,
       [](const Out &o) {
         // Takes the last file, so the value is right only if the whole answer was split
         // correctly.
         const qxwave::Header h = WaveHeader(2);
         EXPECT_NEAR(o.r[2], h.peakOffsetDb + h.levelOffsetDb, 1e-9);
         // The count is checked beside the one value, so the two elements not compared must at
         // least have been sent.
         EXPECT_EQ(o.returned, 3);
       }},
  };
}

// The list starts with entries 0 to 2, which makes 3 the first index the instrument refuses. In
// the row that goes beyond the list, 1998 new entries on top of three would make 2001. Rows named
// Unchecked show values the driver passes on without a check of its own, leaving the refusal to
// the instrument.
std::vector<CommandCase> ListCases() {
  return {
      {"SequencerListCreateNewEntries",
       [](ViSession vi, Out &) { return quenrix_SequencerListCreateNewEntries(vi, 1, 2); },
       {"SOUR:MOLV:GEN1:SEQ:LIST:CRE 2"}},
      // More than the list holds.
      {"SequencerListCreateNewEntriesBeyondTheList",
       [](ViSession vi, Out &) { return quenrix_SequencerListCreateNewEntries(vi, 1, 1998); },
       {"SOUR:MOLV:GEN1:SEQ:LIST:CRE 1998"}, kInstrument},
      {"SequencerListEntryInsert", [](ViSession vi, Out &) { return quenrix_SequencerListEntryInsert(vi, 1, 1); },
       {"SOUR:MOLV:GEN1:SEQ:LIST:ENTR:INS 1"}},
      {"SequencerListEntryDelete", [](ViSession vi, Out &) { return quenrix_SequencerListEntryDelete(vi, 1, 1); },
       {"SOUR:MOLV:GEN1:SEQ:LIST:ENTR:DEL 1"}},
      {"SequencerListEntryDeleteUnknown",
       [](ViSession vi, Out &) { return quenrix_SequencerListEntryDelete(vi, 1, 3); },
       {"SOUR:MOLV:GEN1:SEQ:LIST:ENTR:DEL 3"}, kInstrument},
      {"SequencerListEntryMoveUp", [](ViSession vi, Out &) { return quenrix_SequencerListEntryMoveUp(vi, 1, 1); },
       {"SOUR:MOLV:GEN1:SEQ:LIST:ENTR:MUP 1"}},
      {"SequencerListEntryMoveUpFirst", [](ViSession vi, Out &) { return quenrix_SequencerListEntryMoveUp(vi, 1, 0); },
       {"SOUR:MOLV:GEN1:SEQ:LIST:ENTR:MUP 0"}, kInstrument},
      {"SequencerListEntryMoveDown", [](ViSession vi, Out &) { return quenrix_SequencerListEntryMoveDown(vi, 1, 1); },
       {"SOUR:MOLV:GEN1:SEQ:LIST:ENTR:MDOW 1"}},
      {"SequencerListEntryClear", [](ViSession vi, Out &) { return quenrix_SequencerListEntryClear(vi, 1); },
       {"SOUR:MOLV:GEN1:SEQ:LIST:ENTR:CALL"}},
      {"ConfigureSequencerListCurrentIndex",
       [](ViSession vi, Out &) { return quenrix_ConfigureSequencerListCurrentIndex(vi, 1, 2); },
       {"SOUR:MOLV:GEN1:SEQ:LIST:IND 2"}},
      {"ConfigureSequencerListCurrentIndexBeyondTheList",
       [](ViSession vi, Out &) { return quenrix_ConfigureSequencerListCurrentIndex(vi, 1, 3); },
       {"SOUR:MOLV:GEN1:SEQ:LIST:IND 3"}, kInstrument},
      // It reads the sequencer's maximum index: the pool's.
      {"QuerySequencerListEntryMaxIndex",
       [](ViSession vi, Out &o) { return quenrix_QuerySequencerListEntryMaxIndex(vi, 1, &o.n[0]); },
       {"SOUR:MOLV:GEN1:SEQ:APO:MIND?"}, 0, [](const Out &o) { EXPECT_EQ(o.n[0], 2); }},
      {"SequencerListEntryMaxIndexAttribute",
       [](ViSession vi, Out &o) {
         // Asks for the list's own maximum, LIST:MIND?, where the export in the row above sends
         // APO:MIND?. Pool and list both hold three items, so both answers are 2 and only the
         // command tells them apart.
         return quenrix_GetAttributeViInt32(vi, Str("i1"), QUENRIX_ATTR_SEQUENCER_LIST_ENTRY_MAX_INDEX, &o.n[0]);
       },
       {"SOUR:MOLV:GEN1:SEQ:LIST:MIND?"}, 0, [](const Out &o) { EXPECT_EQ(o.n[0], 2); }},
      // One entry
      {"ConfigureSequencerListSignal",
       [](ViSession vi, Out &) { return quenrix_ConfigureSequencerListSignal(vi, 1, 2, Str("one.wv")); },
       {"SOUR:MOLV:GEN1:SEQ:LIST:SIGN 2,'one.wv'"}},
      // Sent as given; the instrument knows no such entry or signal.
      {"ConfigureSequencerListSignalUnchecked",
       [](ViSession vi, Out &) { return quenrix_ConfigureSequencerListSignal(vi, 1, 3, Str("Sig1")); },
       {"SOUR:MOLV:GEN1:SEQ:LIST:SIGN 3,'Sig1'"}, kInstrument},
      // A quote inside the name is doubled, so the instrument reads the name
      // whole instead of a string that ends early and a command that runs on.
      {"ConfigureSequencerListSignalQuoteInside",
       [](ViSession vi, Out &) { return quenrix_ConfigureSequencerListSignal(vi, 1, 0, Str("it's.wv")); },
       {"SOUR:MOLV:GEN1:SEQ:LIST:SIGN 0,'it''s.wv'"}, kInstrument},
      {"ConfigureSequencerListFrequency",
       [](ViSession vi, Out &) { return quenrix_ConfigureSequencerListFrequency(vi, 1, 0, 1.5e9); },
       {"SOUR:MOLV:GEN1:SEQ:LIST:FREQ 0,1500000000"}},
      {"ConfigureSequencerListLevel",
       [](ViSession vi, Out &) { return quenrix_ConfigureSequencerListLevel(vi, 1, 0, -12.5); },
       {"SOUR:MOLV:GEN1:SEQ:LIST:LRMS 0,-12.5"}},
      {"ConfigureSequencerListLevelUnchecked",
       [](ViSession vi, Out &) { return quenrix_ConfigureSequencerListLevel(vi, 1, 0, 20); },
       {"SOUR:MOLV:GEN1:SEQ:LIST:LRMS 0,20"}, kInstrument},
      {"ConfigureSequencerListDigitalGain",
       [](ViSession vi, Out &) { return quenrix_ConfigureSequencerListDigitalGain(vi, 1, 1, -3); },
       {"SOUR:MOLV:GEN1:SEQ:LIST:DGA 1,-3"}},
      {"ConfigureSequencerListDwellTime",
       [](ViSession vi, Out &) { return quenrix_ConfigureSequencerListDwellTime(vi, 1, 2, 0.25); },
       {"SOUR:MOLV:GEN1:SEQ:LIST:DTIM 2,0.25"}},
      {"ConfigureSequencerListARBCycles",
       [](ViSession vi, Out &) { return quenrix_ConfigureSequencerListARBCycles(vi, 1, 0, 7); },
       {"SOUR:MOLV:GEN1:SEQ:LIST:ACYC 0,7"}},
      {"ConfigureSequencerListIncrement",
       [](ViSession vi, Out &) { return quenrix_ConfigureSequencerListIncrement(vi, 1, 0, 4); },
       {"SOUR:MOLV:GEN1:SEQ:LIST:LINC 0,TRIG"}},
      {"ConfigureSequencerListIncTransition",
       [](ViSession vi, Out &) { return quenrix_ConfigureSequencerListIncTransition(vi, 1, 0, 1); },
       {"SOUR:MOLV:GEN1:SEQ:LIST:ITR 0,RMAR"}},
      {"ConfigureSequencerListZIZI",
       [](ViSession vi, Out &) {
         // Only 1 counts as on: the final 2 is sent as OFF. The 0 at the start of the command is
         // the entry's index and not one of the flags.
         const ViBoolean usage[] = {1, 0, 1, 2};
         // The count of 4 covers the flags alone; the entry index comes before it as an argument
         // of its own.
         return quenrix_ConfigureSequencerListZIZI(vi, 1, 0, 4, usage);
       },
       {"SOUR:MOLV:GEN1:SEQ:LIST:ZIZI:USAGE:TX 0,ON,OFF,ON,OFF"}},
      // All entries
      {"ConfigureSequencerListAllFrequencies",
       [](ViSession vi, Out &) {
         // Large values are written with all their digits: 2.5e9 becomes 2500000000.
         const ViReal64 values[] = {1e9, 2.5e9, 6e9};
         // The count decides how many values are sent, and none of them carries an entry index.
         return quenrix_ConfigureSequencerListAllFrequencies(vi, 1, 3, values);
       },
       {"SOUR:MOLV:GEN1:SEQ:LIST:FREQ:ALL 1000000000,2500000000,6000000000"}},
      {"ConfigureSequencerListAllLevels",
       [](ViSession vi, Out &) {
         // Two values for a list of three entries: the driver sends what it is given and does not
         // compare the count with the list.
         const ViReal64 values[] = {-1, -2.25};
         return quenrix_ConfigureSequencerListAllLevels(vi, 1, 2, values);
       },
       {"SOUR:MOLV:GEN1:SEQ:LIST:LRMS:ALL -1,-2.25"}},
      {"ConfigureSequencerListAllDigitalGains",
       [](ViSession vi, Out &) {
         // Whole numbers go out without a decimal point, and the sign is kept.
         const ViReal64 values[] = {0, -30};
         return quenrix_ConfigureSequencerListAllDigitalGains(vi, 1, 2, values);
       },
       {"SOUR:MOLV:GEN1:SEQ:LIST:DGA:ALL 0,-30"}},
      {"ConfigureSequencerListAllDwellTimes",
       [](ViSession vi, Out &) {
         // A small value stays in plain decimals too, as 0.0002 and not with an exponent.
         const ViReal64 values[] = {0.0002, 20};
         return quenrix_ConfigureSequencerListAllDwellTimes(vi, 1, 2, values);
       },
       {"SOUR:MOLV:GEN1:SEQ:LIST:DTIM:ALL 0.0002,20"}},
      {"ConfigureSequencerListAllARBCycles",
       [](ViSession vi, Out &) {
         // Includes 1 and 10000, the ends of the range the export for a single entry allows.
         const ViInt32 values[] = {1, 10000, 3};
         return quenrix_ConfigureSequencerListAllARBCycles(vi, 1, 3, values);
       },
       {"SOUR:MOLV:GEN1:SEQ:LIST:ACYC:ALL 1,10000,3"}},
      {"ConfigureSequencerListAllIncrements",
       [](ViSession vi, Out &) {
         // The increments of all entries go out as numbers, "4,0", whereas the export for one
         // entry turns the same 4 into TRIG. The two forms must not be unified without regard to
         // this row.
         const ViInt32 values[] = {4, 0};
         return quenrix_ConfigureSequencerListAllIncrements(vi, 1, 2, values);
       },
       {"SOUR:MOLV:GEN1:SEQ:LIST:LINC:ALL 4,0"}},
      {"ConfigureSequencerListAllIncTransitions",
       [](ViSession vi, Out &) {
         // The transitions are sent as mnemonics, and these are the ends of their table: 0 is IMM
         // and 5 is WMA4.
         const ViInt32 values[] = {0, 5};
         return quenrix_ConfigureSequencerListAllIncTransitions(vi, 1, 2, values);
       },
       {"SOUR:MOLV:GEN1:SEQ:LIST:ITR:ALL IMM,WMA4"}},
      // No value: the prefix without its blank, which the instrument refuses.
      {"ConfigureSequencerListAllIncTransitionsNone",
       [](ViSession vi, Out &) { return quenrix_ConfigureSequencerListAllIncTransitions(vi, 1, 0, nullptr); },
       {"SOUR:MOLV:GEN1:SEQ:LIST:ITR:ALL"}, kInstrument},
      {"ConfigureSequencerListAllSignals",
       [](ViSession vi, Out &) {
         // Here the caller writes the quotes and commas and the text goes out unchanged. The
         // export for one entry takes a bare name and quotes it itself.
         return quenrix_ConfigureSequencerListAllSignals(vi, 1, Str("'three.wv','one.wv'"));
       },
       {"SOUR:MOLV:GEN1:SEQ:LIST:SIGN:ALL 'three.wv','one.wv'"}},
      // Filling
      {"ConfigureSequencerListFilling",
       [](ViSession vi, Out &) {
         // One call sends five commands in a fixed order: start index, range, then the keep flags
         // for frequency, digital gain and level. The middle flag alone is on, so swapped flags
         // would show.
         return quenrix_ConfigureSequencerListFilling(vi, 1, 0, 3, VI_FALSE, VI_TRUE, VI_FALSE);
       },
       {"SOUR:MOLV:GEN1:SEQ:LIST:FILL:SIND 0", "SOUR:MOLV:GEN1:SEQ:LIST:FILL:RANG 3",
        "SOUR:MOLV:GEN1:SEQ:LIST:FILL:FREQ:KEEP OFF", "SOUR:MOLV:GEN1:SEQ:LIST:FILL:DGA:KEEP ON",
        "SOUR:MOLV:GEN1:SEQ:LIST:FILL:LRMS:KEEP OFF"}},
      {"ConfigureSequencerListFillingFrequency",
       [](ViSession vi, Out &) { return quenrix_ConfigureSequencerListFillingFrequency(vi, 1, 1e9, 1e8); },
       {"SOUR:MOLV:GEN1:SEQ:LIST:FILL:FREQ:SVAL 1000000000", "SOUR:MOLV:GEN1:SEQ:LIST:FILL:FREQ:INCR 100000000"}},
      {"ConfigureSequencerListFillingLevel",
       [](ViSession vi, Out &) { return quenrix_ConfigureSequencerListFillingLevel(vi, 1, -20, -1); },
       {"SOUR:MOLV:GEN1:SEQ:LIST:FILL:LRMS:SVAL -20", "SOUR:MOLV:GEN1:SEQ:LIST:FILL:LRMS:INCR -1"}},
      {"ConfigureSequencerListFillingDigitalGain",
       [](ViSession vi, Out &) { return quenrix_ConfigureSequencerListFillingDigitalGain(vi, 1, -1, -0.5); },
       {"SOUR:MOLV:GEN1:SEQ:LIST:FILL:DGA:SVAL -1", "SOUR:MOLV:GEN1:SEQ:LIST:FILL:DGA:INCR -0.5"}},
      {"SequencerListFillingApply", [](ViSession vi, Out &) { return quenrix_SequencerListFillingApply(vi, 1); },
       {"SOUR:MOLV:GEN1:SEQ:LIST:FILL:APPL"}},
      // Read back
      {"QuerySequencerListSampleRate",
       [](ViSession vi, Out &o) { return quenrix_QuerySequencerListSampleRate(vi, 1, 1, &o.n[0]); },
       {"SOUR:MOLV:GEN1:SEQ:LIST:SRAT? 1"}, 0, [](const Out &o) { EXPECT_EQ(o.n[0], 2000000); }},
      {"QuerySequencerListAllSampleRates",
       [](ViSession vi, Out &o) { return quenrix_QuerySequencerListAllSampleRates(vi, 1, 2, o.n, &o.returned); },
       {"SOUR:MOLV:GEN1:SEQ:LIST:SRAT:ALL?"}, 0,
       [](const Out &o) {
         // The list's rates match those of files one and two, in entry order.
         EXPECT_EQ(o.n[0], 1000000);
         EXPECT_EQ(o.n[1], 2000000);
         // Capacity 2 was passed, so the third rate is dropped although the array could hold it.
         EXPECT_EQ(o.n[2], kUntouched);
         // Counts the rate that was dropped as well: three sent, two stored.
         EXPECT_EQ(o.returned, 3);
       }},
      {"QuerySequencerListTransitionTime",
       [](ViSession vi, Out &o) { return quenrix_QuerySequencerListTransitionTime(vi, 1, 1, &o.r[0]); },
       {"SOUR:MOLV:GEN1:SEQ:LIST:TTIM? 1"}, 0, [](const Out &o) { EXPECT_DOUBLE_EQ(o.r[0], 0.02); }},
      {"QuerySequencerListAllTransitionTimes",
       [](ViSession vi, Out &o) {
         // The second 1 travels with the query, and 8 is the capacity of the array.
         return quenrix_QuerySequencerListAllTransitionTimes(vi, 1, 1, 8, o.r, &o.returned);
       },
       {"SOUR:MOLV:GEN1:SEQ:LIST:TTIM:ALL? 1"}, 0,
       [](const Out &o) {
         // With 1 in the query the answer starts at entry 1, whose own time is 0.02 in the row
         // above, and runs to the end of the list.
         ExpectNear(o.r, {0.02, 0.03});
         EXPECT_EQ(o.r[2], kUntouchedReal);
         // Two values, for entries 1 and 2; entry 0 is not part of the answer.
         EXPECT_EQ(o.returned, 2);
       }},
      {"QuerySequencerListSignalsCatalog",
       [](ViSession vi, Out &o) { return quenrix_QuerySequencerListSignalsCatalog(vi, 1, sizeof o.text, o.text); },
       {"SOUR:MOLV:GEN1:SEQ:LIST:SIGN:CAT?"}, 0,
       [](const Out &o) { EXPECT_STREQ(o.text, "\"one.wv\",\"two.wv\",\"three.wv\""); }},
  };
}
#undef AFTER_ON

// Joins the prepared sequencer of SequencerReady with a row that writes into an Out. The running
// and comparing of a row is inherited.
class SequencerCommands : public CommandRows<SequencerReady, Out> {};

// The body is the same for all the rows, so a new case is a new row in one of the tables and needs
// no test of its own.
TEST_P(SequencerCommands, SendTheCommandsAndReturn) { RunRow(); }

INSTANTIATE_TEST_SUITE_P(Control, SequencerCommands, ::testing::ValuesIn(ControlCases()), RowName());
INSTANTIATE_TEST_SUITE_P(Pool, SequencerCommands, ::testing::ValuesIn(PoolCases()), RowName());
INSTANTIATE_TEST_SUITE_P(List, SequencerCommands, ::testing::ValuesIn(ListCases()), RowName());

// ---------------------------------------------------------------------------
// Every readable attribute of the sequencer through the generic getters: the
// instrument answers each query its row sends, in a form the row reads.
// ---------------------------------------------------------------------------
enum class Read { Int, Real, Bool, Text };

// One attribute to read: which getter to use, which repeated-capability selector to pass and the
// single query that must result.
struct ReadCase {
  const char *name;
  ViAttr id;
  // Picks the getter in the test's switch, so it has to agree with the type of the attribute.
  Read type;
  const char *command;
  // "i1" leads to GEN1 in the header. The waveform marker needs a second part: "i1,WM3" leads to
  // GEN1 and WMAR3.
  const char *selector = "i1";
};

// Lets GoogleTest show a failing row by name; it must stay in the same namespace as ReadCase to be
// found.
void PrintTo(const ReadCase &c, std::ostream *os) { *os << c.name; }

// State and QueryState send the same STAT? query but are read through different getters, one as a
// boolean and the other as an integer. A new readable attribute needs its row here, as nothing
// compares this table with the driver's own.
std::vector<ReadCase> ReadCases() {
  return {
      {"ZiziConnector", QUENRIX_ATTR_SEQUENCER_ZIZI_CONNECTOR, Read::Int, "SOUR:MOLV:GEN1:SEQ:RFS:ZIZI:CSET?"},
      {"Repetition", QUENRIX_ATTR_SEQUENCE_REPETITION, Read::Int, "SOUR:MOLV:GEN1:SEQ:REP?"},
      {"State", QUENRIX_ATTR_SEQUENCER_STATE, Read::Bool, "SOUR:MOLV:GEN1:SEQ:STAT?"},
      {"QueryState", QUENRIX_ATTR_QUERY_SEQUENCER_STATE, Read::Int, "SOUR:MOLV:GEN1:SEQ:STAT?"},
      {"Signal", QUENRIX_ATTR_SEQUENCER_SIGNAL, Read::Bool, "SOUR:MOLV:GEN1:SEQ:SIGN?"},
      {"Index", QUENRIX_ATTR_SEQUENCER_INDEX, Read::Int, "SOUR:MOLV:GEN1:SEQ:CENT?"},
      {"UsedOptions", QUENRIX_ATTR_SEQUENCER_USED_OPTIONS, Read::Text, "SOUR:MOLV:GEN1:SEQ:UOPT?"},
      {"PoolValid", QUENRIX_ATTR_SEQUENCER_ARB_FILE_POOL_VALID, Read::Int, "SOUR:MOLV:GEN1:SEQ:APO:VAL?"},
      {"PoolDownloaded", QUENRIX_ATTR_SEQUENCER_ARB_FILE_POOL_DOWNLOADED, Read::Int,
       "SOUR:MOLV:GEN1:SEQ:APO:LOAD?"},
      {"RamRequired", QUENRIX_ATTR_SEQUENCER_ARB_RAM_REQUIRED, Read::Int, "SOUR:MOLV:GEN1:SEQ:APO:RREQ?"},
      {"RamTotal", QUENRIX_ATTR_SEQUENCER_RAM_TOTAL, Read::Int, "SOUR:MOLV:GEN1:SEQ:APO:RTOT?"},
      {"MaximumIndex", QUENRIX_ATTR_SEQUENCER_MAXIMUM_INDEX, Read::Int, "SOUR:MOLV:GEN1:SEQ:APO:MIND?"},
      {"MeasurementForTriggering", QUENRIX_ATTR_SEQUENCER_MEASUREMENT_FOR_TRIGGERING, Read::Text,
       "TRIG:MOLV:GEN1:SEQ:ISM:SOUR?"},
      {"SourceForTriggering", QUENRIX_ATTR_SEQUENCER_SOURCE_FOR_TRIGGERING, Read::Text,
       "TRIG:MOLV:GEN1:SEQ:ISTR:SOUR?"},
      {"TriggerTimeout", QUENRIX_ATTR_SEQUENCER_TRIGGER_TIMEOUT, Read::Real, "TRIG:MOLV:GEN1:SEQ:TOUT?"},
      {"RestartMarkerDelay", QUENRIX_ATTR_SEQUENCER_RESTART_MARKER_DELAY, Read::Real,
       "SOUR:MOLV:GEN1:SEQ:RMAR:DEL?"},
      {"WaveformMarkerDelay", QUENRIX_ATTR_SEQUENCER_WAVEFORM_MARKER_DELAY, Read::Real,
       "SOUR:MOLV:GEN1:SEQ:WMAR3:DEL?", "i1,WM3"},
      {"ListCurrentIndex", QUENRIX_ATTR_SEQUENCER_LIST_CURRENT_INDEX, Read::Int, "SOUR:MOLV:GEN1:SEQ:LIST:IND?"},
      {"ListEntryMaxIndex", QUENRIX_ATTR_SEQUENCER_LIST_ENTRY_MAX_INDEX, Read::Int,
       "SOUR:MOLV:GEN1:SEQ:LIST:MIND?"},
      {"FillStartIndex", QUENRIX_ATTR_SEQUENCER_LIST_FILLING_START_INDEX, Read::Int,
       "SOUR:MOLV:GEN1:SEQ:LIST:FILL:SIND?"},
      {"FillRange", QUENRIX_ATTR_SEQUENCER_LIST_FILLING_RANGE, Read::Int, "SOUR:MOLV:GEN1:SEQ:LIST:FILL:RANG?"},
      {"FillFrequencyKeep", QUENRIX_ATTR_SEQUENCER_LIST_FILLING_FREQUENCY_KEEP, Read::Bool,
       "SOUR:MOLV:GEN1:SEQ:LIST:FILL:FREQ:KEEP?"},
      {"FillFrequencyStart", QUENRIX_ATTR_SEQUENCER_LIST_FILLING_FREQUENCY_START_VALUE, Read::Real,
       "SOUR:MOLV:GEN1:SEQ:LIST:FILL:FREQ:SVAL?"},
      {"FillFrequencyIncrement", QUENRIX_ATTR_SEQUENCER_LIST_FILLING_FREQUENCY_INCREMENT, Read::Real,
       "SOUR:MOLV:GEN1:SEQ:LIST:FILL:FREQ:INCR?"},
      {"FillGainStart", QUENRIX_ATTR_SEQUENCER_LIST_FILLING_DIGITAL_GAIN_START_VALUE, Read::Real,
       "SOUR:MOLV:GEN1:SEQ:LIST:FILL:DGA:SVAL?"},
      {"FillGainIncrement", QUENRIX_ATTR_SEQUENCER_LIST_FILLING_DIGITAL_GAIN_INCREMENT, Read::Real,
       "SOUR:MOLV:GEN1:SEQ:LIST:FILL:DGA:INCR?"},
      {"FillGainKeep", QUENRIX_ATTR_SEQUENCER_LIST_FILLING_DIGITAL_GAIN_KEEP, Read::Bool,
       "SOUR:MOLV:GEN1:SEQ:LIST:FILL:DGA:KEEP?"},
      {"FillLevelKeep", QUENRIX_ATTR_SEQUENCER_LIST_FILLING_LEVEL_KEEP, Read::Bool,
       "SOUR:MOLV:GEN1:SEQ:LIST:FILL:LRMS:KEEP?"},
      {"FillLevelStart", QUENRIX_ATTR_SEQUENCER_LIST_FILLING_LEVEL_START_VALUE, Read::Real,
       "SOUR:MOLV:GEN1:SEQ:LIST:FILL:LRMS:SVAL?"},
      {"FillLevelIncrement", QUENRIX_ATTR_SEQUENCER_LIST_FILLING_LEVEL_INCREMENT, Read::Real,
       "SOUR:MOLV:GEN1:SEQ:LIST:FILL:LRMS:INCR?"},
  };
}

class SequencerReadBack : public SequencerReady, public ::testing::WithParamInterface<ReadCase> {
 protected:
  // Prepares the sequencer first, then turns on the error query, and clears the log last so that
  // the preparation does not show among the row's commands.
  void SetUp() override {
    SequencerReady::SetUp();
    // Needed for the status to mean something here: an error the instrument raises over a query
    // should fail the row.
    ASSERT_EQ(quenrix_ConfigureAutoSystemErrQuery(vi_, VI_TRUE), 0);
    qxemu::ClearLog(emu_);
  }
};

// Checks the status and the command but not the value, since the rows hold none. An answer the
// getter cannot read has to show as a status other than 0.
TEST_P(SequencerReadBack, TheInstrumentAnswersTheRowsQuery) {
  const ReadCase &c = GetParam();
  // One output for each getter; a row uses exactly one of them.
  ViInt32 number = 0;
  ViReal64 real = 0;
  ViBoolean flag = VI_FALSE;
  ViChar text[256] = "";
  ViStatus status = 0;
  // Each enumerator has its case and sets the status. A new kind of value needs a case here, or
  // its row would keep the initial 0.
  switch (c.type) {
    case Read::Int:
      status = quenrix_GetAttributeViInt32(vi_, Str(c.selector), c.id, &number);
      break;
    case Read::Real:
      status = quenrix_GetAttributeViReal64(vi_, Str(c.selector), c.id, &real);
      break;
    case Read::Bool:
      status = quenrix_GetAttributeViBoolean(vi_, Str(c.selector), c.id, &flag);
      break;
    case Read::Text:
      status = quenrix_GetAttributeViString(vi_, Str(c.selector), c.id, sizeof text, text);
      break;
  }
  EXPECT_EQ(status, 0) << GetError(vi_).text;
  // Exactly one command: reading an attribute must not cause other traffic.
  EXPECT_EQ(Commands(), std::vector<std::string>{c.command});
}

// This suite does not use the RowName() of the command rows but names each test from the row
// directly.
INSTANTIATE_TEST_SUITE_P(Attributes, SequencerReadBack, ::testing::ValuesIn(ReadCases()),
                         [](const auto &info) { return qxtest::TestName(info.param.name); });

// ---------------------------------------------------------------------------
// Scripted answers and errors
// ---------------------------------------------------------------------------
class SequencerAnswers : public SequencerReady {};

// Five values into an array of two: two delivered, five counted.
TEST_F(SequencerAnswers, AShortArrayGetsTheFirstValuesAndTheWholeCount) {
  // Fixes the reply to this query, so the count can differ from the three files in the pool.
  ScriptAnswer("SOUR:MOLV:GEN1:SEQ:APO:DUR:ALL?", "0.5,0.25,0.125,1,2");
  // One element more than the size passed, as a guard: it must still hold -1 afterwards.
  ViReal64 values[3] = {-1, -1, -1};
  ViInt32 returned = 0;
  EXPECT_EQ(quenrix_QuerySequencerARBFileAllDurations(vi_, 1, 2, values, &returned), 0) << GetError(vi_).text;
  // Exact comparison is fine, since 0.5 and 0.25 have exact binary forms.
  EXPECT_EQ(values[0], 0.5);
  EXPECT_EQ(values[1], 0.25);
  EXPECT_EQ(values[2], -1);
  EXPECT_EQ(returned, 5);
}

TEST_F(SequencerAnswers, AnArrayOfSizeZeroGetsNothingButTheCount) {
  // The array has one element although the call is told 0, so a stray write would land in it and
  // be seen.
  ViInt32 values[1] = {kUntouched};
  ViInt32 returned = 0;
  EXPECT_EQ(quenrix_QuerySequencerARBFileAllSampleRates(vi_, 1, 0, values, &returned), 0) << GetError(vi_).text;
  EXPECT_EQ(values[0], kUntouched);
  // The query is still sent and its answer counted, so a caller can ask for the size first and
  // fetch the values later.
  EXPECT_EQ(returned, 3);
}

TEST_F(SequencerAnswers, ReliabilityOfTwoFieldsIsAnIncorrectResponse) {
  // Two fields where the export expects three: indicator, message and additional info.
  ScriptAnswer("SOUR:MOLV:GEN1:SEQ:REL:ALL?", "0,\"OK\"");
  ViInt32 reliability = kUntouched;
  ViChar message[32] = "keep", info[32] = "keep";
  EXPECT_EQ(quenrix_QuerySequencerReliability(vi_, 1, sizeof message, &reliability, message, info),
            static_cast<ViStatus>(QUENRIX_ERROR_RESPONSE_INCORRECT));
  // The fields are stored as they are read, so the first two have arrived by the time the third is
  // found missing.
  EXPECT_EQ(reliability, 0);
  EXPECT_STREQ(message, "OK");
  // Not even emptied: the output of the missing field keeps what the caller had in it.
  EXPECT_STREQ(info, "keep");
}

TEST_F(SequencerAnswers, ReliabilityTextsAreCutToTheBuffer) {
  // Both texts are longer than the buffers below, so each has to be cut.
  ScriptAnswer("SOUR:MOLV:GEN1:SEQ:REL:ALL?", "44,\"ARB File not Found\",\"two.wv\"");
  ViInt32 reliability = kUntouched;
  // The two buffers have the same length because the export is given a single size for both.
  ViChar message[5] = "keep", info[5] = "keep";
  // Cutting a text is not an error; the status stays 0.
  EXPECT_EQ(quenrix_QuerySequencerReliability(vi_, 1, sizeof message, &reliability, message, info), 0);
  EXPECT_EQ(reliability, 44);
  // Size 5 leaves four characters and the terminator. The opening quote is not among them, so it
  // was removed before the cut.
  EXPECT_STREQ(message, "ARB ");
  EXPECT_STREQ(info, "two.");
}

// An instrument error after a query is the status check's: the value read is delivered.
TEST_F(SequencerAnswers, AnInstrumentErrorAfterAQueryIsReported) {
  // Comes before the error is scripted and the query is made, so that the query's status includes
  // the instrument's error.
  ASSERT_EQ(quenrix_ConfigureAutoSystemErrQuery(vi_, VI_TRUE), 0);
  // Names the query without its index, while the call below asks for file 0.
  ScriptError("SOUR:MOLV:GEN1:SEQ:APO:SRAT?", -300, "-300,\"Device specific error;RAM fault\"");
  ViInt32 rate = 0;
  // The query itself was answered; the status tells of the error raised along with it.
  EXPECT_EQ(quenrix_QuerySequencerARBFileSampleRate(vi_, 1, 0, &rate), kInstrument);
  const std::string report = GetError(vi_).text;
  // The instrument's own wording must reach the caller, not just a general failure text.
  EXPECT_NE(report.find("RAM fault"), std::string::npos) << report;
  // The sample rate of file 0, where the variable held 0 before: a failed status does not mean the
  // output was left alone.
  EXPECT_EQ(rate, 1000000);
}

}  // namespace
}  // namespace seqtest
