// ARB playback through the emulator: upload, select and query a file; files
// that are missing, malformed or damaged; files in the storage folder; the
// parsed segment queries with scripted answers; the command buffer with range
// checking off; what the analyzer measures; simulation.
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core/vkcore.h"
#include "driver_arb/arb_support.h"
#include "emulator/scpi_errors.h"

namespace arbtest {
namespace {

// Output variables start at this value so that a test can tell an output the driver left alone
// from one it wrote. None of the scripted answers below yields 99; the "not available" result is
// -1, so that would not do as a marker.
constexpr ViInt32 kUntouched = 99;

// Instrument errors are read into the report, so that their text shows.
class ArbPlayback : public ArbSession {
 protected:
  // The base SetUp comes first, since the call here needs the session in vi_. An ASSERT that fails
  // inside SetUp keeps googletest from running the test body.
  void SetUp() override {
    ArbSession::SetUp();
    ASSERT_EQ(quenrix_ConfigureAutoSystemErrQuery(vi_, VI_TRUE), 0) << GetError(vi_).text;
  }
};

// ---------------------------------------------------------------------------
// Upload, select, query
// ---------------------------------------------------------------------------
TEST_F(ArbPlayback, WhatTheFileSaysIsWhatTheQueriesAnswer) {
  // Expected values are parsed from the bytes ThreeTones() builds, so a change to that waveform
  // carries over here without editing numbers. This relies on the instrument's three.wv holding
  // the same content.
  const qxwave::Header expected = HeaderOf(ThreeTones());
  ASSERT_EQ(quenrix_ConfigureGeneratorARBFile(vi_, 2, Str("three.wv")), 0) << GetError(vi_).text;
  ViInt32 clockRate = 0, samples = 0, crc = kUntouched;
  ViReal64 levelOffset = 0, peakOffset = 0;
  ViChar date[32] = {}, version[32] = {}, options[32] = {}, path[64] = {};
  EXPECT_EQ(quenrix_QueryGeneratorARBClockRate(vi_, 2, &clockRate), 0);
  EXPECT_EQ(quenrix_QueryGeneratorARBNumberOfSamples(vi_, 2, &samples), 0);
  EXPECT_EQ(quenrix_QueryGeneratorARBLevelOffset(vi_, 2, &levelOffset), 0);
  EXPECT_EQ(quenrix_QueryGeneratorARBPeakOffset(vi_, 2, &peakOffset), 0);
  EXPECT_EQ(quenrix_QueryGeneratorARBCRCProtection(vi_, 2, &crc), 0);
  EXPECT_EQ(quenrix_QueryGeneratorARBFileDate(vi_, 2, sizeof date, date), 0);
  EXPECT_EQ(quenrix_QueryGeneratorARBFileVersion(vi_, 2, sizeof version, version), 0);
  EXPECT_EQ(quenrix_QueryGeneratorARBFileOption(vi_, 2, sizeof options, options), 0);
  EXPECT_EQ(quenrix_QueryGeneratorARBFilePath(vi_, 2, 0, sizeof path, path), 0);
  EXPECT_EQ(static_cast<uint32_t>(clockRate), expected.clockRateHz);
  EXPECT_EQ(static_cast<uint32_t>(samples), expected.samples);
  EXPECT_NEAR(levelOffset, expected.levelOffsetDb, 1e-9);
  EXPECT_NEAR(peakOffset, expected.peakOffsetDb, 1e-9);
  // A waveform's peak lies above its RMS.
  EXPECT_GT(levelOffset + peakOffset, 0.0);
  // 1 is the answer for a loaded file that carries a checksum, as opposed to the -1 expected below
  // from a generator without a file.
  EXPECT_EQ(crc, 1);
  EXPECT_STREQ(date, expected.date.c_str());
  EXPECT_STREQ(version, expected.version.c_str());
  EXPECT_STREQ(options, expected.options.c_str());
  EXPECT_STREQ(path, "three.wv");
  // The other generator has none.
  EXPECT_EQ(quenrix_QueryGeneratorARBCRCProtection(vi_, 1, &crc), 0);
  EXPECT_EQ(crc, -1);
}

// A file is loaded first, so that the failed selection has something it could wrongly replace. One
// error report must hold both the instrument's own message and the driver's naming of the
// offending parameter.
TEST_F(ArbPlayback, AMissingFileIsTheInstrumentsErrorAndTheOldFileStays) {
  ASSERT_EQ(quenrix_ConfigureGeneratorARBFile(vi_, 1, Str("three.wv")), 0) << GetError(vi_).text;
  EXPECT_EQ(quenrix_ConfigureGeneratorARBFile(vi_, 1, Str("nothing.wv")), QUENRIX_ERROR_INSTRUMENT_STATUS);
  // The report is taken straight after the failing call, before the path and sample queries run on
  // the same session.
  const ErrorReport report = GetError(vi_);
  EXPECT_NE(report.text.find("File name not found"), std::string::npos) << report.text;
  EXPECT_NE(report.text.find("parameter no. 3 - 'File Name'"), std::string::npos) << report.text;
  ViChar path[64] = {};
  ViInt32 samples = 0;
  EXPECT_EQ(quenrix_QueryGeneratorARBFilePath(vi_, 1, 0, sizeof path, path), 0) << GetError(vi_).text;
  EXPECT_STREQ(path, "three.wv");
  EXPECT_EQ(quenrix_QueryGeneratorARBNumberOfSamples(vi_, 1, &samples), 0);
  // 2000 is the sample count of three.wv. Together with the path it shows that the waveform itself
  // stayed loaded, not just its name.
  EXPECT_EQ(samples, 2000);
}

// One way to spoil a waveform file. The content is given as a function, so it is built when the
// test runs and not when the table is set up during static initialization.
struct Damage {
  // Also used as the suffix of the googletest test name, so it must be unique in the table and
  // free of spaces and punctuation.
  const char *name;
  std::string (*make)();
  const char *reason;  // in the instrument's error text
};

// Googletest finds this overload through the namespace of Damage. Without it a failing row would
// be reported as a dump of the struct's raw bytes.
void PrintTo(const Damage &d, std::ostream *os) { *os << d.name; }

// XOR with 0x10 flips a single bit near the end of the file, among the samples. Length and header
// stay as they were, so the checksum is what has to notice.
std::string FlipSampleBit() {
  std::string file = ThreeTones();
  file[file.size() - 3] ^= 0x10;
  return file;
}
// 1000 bytes still hold a header, so the refusal must come from comparing the size with the
// header's counts. Empty() covers the file too short for a header.
std::string Truncated() { return ThreeTones().substr(0, 1000); }
// A single surplus byte is enough: the size has to match exactly, not merely reach what the header
// asks for.
std::string LongerThanItsHeader() { return ThreeTones() + "x"; }
// 4096 bytes are long enough to pass the header length check, which leaves the refusal to the
// check of what the bytes are.
std::string NotAWaveform() { return std::string(4096, 'A'); }
// The changed byte belongs to the version. The expected reason is the version and not the
// checksum, so a file of another version is named as such.
std::string LaterVersion() {
  std::string file = ThreeTones();
  file[4] = 2;
  return file;
}
// Both 32-bit counts become 4294967295. A size computed from them in 32 bits would wrap:
// 4294967295 * 4 gives 4294967292. The table therefore expects the counts themselves to be called
// invalid, not a size mismatch.
std::string HugeCounts() {
  std::string file = ThreeTones();
  for (int b = 16; b < 24; ++b) file[static_cast<size_t>(b)] = '\xff';  // samples and segments
  return file;
}
std::string Empty() { return std::string(); }

// Built on ArbPlayback and not directly on ArbSession, because the test looks for the instrument's
// message in the report.
class ArbDamagedFiles : public ArbPlayback, public ::testing::WithParamInterface<Damage> {};

TEST_P(ArbDamagedFiles, AreRefusedWithTheReason) {
  // The upload has to succeed whatever the content is; the file is judged when a generator selects
  // it.
  ASSERT_EQ(Upload("damaged.wv", GetParam().make()), 0) << GetError(vi_).text;
  EXPECT_EQ(quenrix_ConfigureGeneratorARBFile(vi_, 1, Str("damaged.wv")), QUENRIX_ERROR_INSTRUMENT_STATUS);
  const ErrorReport report = GetError(vi_);
  EXPECT_NE(report.text.find("Data corrupt or stale"), std::string::npos) << report.text;
  EXPECT_NE(report.text.find(GetParam().reason), std::string::npos) << report.text;
  // Nothing was loaded; the instrument still answers.
  ViInt32 crc = kUntouched;
  // This query does double duty: its status shows that the earlier error does not linger, and -1
  // is the answer of a generator with no file.
  EXPECT_EQ(quenrix_QueryGeneratorARBCRCProtection(vi_, 1, &crc), 0) << GetError(vi_).text;
  EXPECT_EQ(crc, -1);
}

// The last argument turns each row's name into the test name, for example
// Files/ArbDamagedFiles.AreRefusedWithTheReason/Truncated. Each reason is a fragment that tells
// its check from the others, so a file refused by the wrong check fails the test.
INSTANTIATE_TEST_SUITE_P(Files, ArbDamagedFiles,
                         ::testing::Values(Damage{"SampleBitFlipped", FlipSampleBit, "CRC"},
                                           Damage{"Truncated", Truncated, "size"},
                                           Damage{"LongerThanItsHeader", LongerThanItsHeader, "size"},
                                           Damage{"NotAWaveform", NotAWaveform, "not a waveform file"},
                                           Damage{"LaterVersion", LaterVersion, "version"},
                                           Damage{"HugeCounts", HugeCounts, "invalid"},
                                           Damage{"Empty", Empty, "shorter than a waveform header"}),
                         [](const auto &info) { return std::string(info.param.name); });

// Uses no fixture, because the emulator has to be started with a storage folder of its own. The
// test therefore starts, connects, closes and cleans up by itself.
TEST(ArbStorage, FilesInTheStorageFolderPlay) {
  // The process id keeps test processes running at the same time out of each other's folders.
  const fs::path dir = fs::temp_directory_path() / ("quenrix_arb_storage_" + std::to_string(qxtest::ProcessId()));
  fs::create_directories(dir / "waves");
  const std::string file = ThreeTones();
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the emulator can open the file. Binary mode keeps Windows from altering bytes that look like
  // line ends.
  std::ofstream(dir / "waves" / "stored.wv", std::ios::binary).write(file.data(), static_cast<std::streamsize>(file.size()));
  qxemu::Options options;
  options.vxiCorePort = -1;
  options.storageDir = dir.string();
  std::string error;
  qxemu::Emulator *emu = qxemu::Start(options, &error);
  ASSERT_NE(emu, nullptr) << error;
  // The port is asked from the running emulator, so the resource string can be built only after
  // Start has succeeded.
  const std::string resource = "TCPIP::127.0.0.1::" + std::to_string(qxemu::RawPort(emu)) + "::SOCKET";
  ViSession vi = 0;
  ASSERT_EQ(quenrix_init(Str(resource.c_str()), VI_FALSE, VI_FALSE, &vi), 0);
  EXPECT_EQ(quenrix_ConfigureGeneratorARBFile(vi, 1, Str("waves/stored.wv")), 0) << GetError(vi).text;
  ViInt32 rate = 0;
  EXPECT_EQ(quenrix_QueryGeneratorARBClockRate(vi, 1, &rate), 0);
  EXPECT_EQ(rate, 10000000);
  ViChar path[512] = {};
  EXPECT_EQ(quenrix_GetAttributeViString(vi, Str("i1"), QUENRIX_ATTR_ARB_FILE_ABSOLUTE_PATH, sizeof path, path), 0);
  // Compared as paths and not as strings, so that on Windows a slash and a backslash count as the
  // same separator.
  EXPECT_EQ(fs::path(path), dir / "waves" / "stored.wv");
  // A name leading out of the folder is no file of the instrument.
  EXPECT_EQ(quenrix_ConfigureGeneratorARBFile(vi, 1, Str("../outside.wv")), QUENRIX_ERROR_INSTRUMENT_STATUS);
  // Order matters: the session closes while its peer still runs, and the folder goes only after
  // the emulator that serves files from it has stopped.
  quenrix_close(vi);
  qxemu::Stop(emu);
  fs::remove_all(dir);
}

// ---------------------------------------------------------------------------
// Parsed answers, scripted
// ---------------------------------------------------------------------------
struct SegmentOut {
  // The defaults mark outputs not written: 99 for the number and "keep" for the name. The name
  // buffer holds seven characters and the terminator, which is what the row with the long name
  // relies on.
  ViInt32 number = kUntouched;
  ViChar name[8] = "keep";
};

// One scripted response with the expected outcome, shared by two suites. The suite for the number
// alone leaves text empty and does not look at it.
struct ParseCase {
  const char *name;
  std::string response;
  ViStatus status;
  // Checked even when the call fails: kUntouched then means that the driver must not have written
  // the number.
  ViInt32 number;
  const char *text;
};

void PrintTo(const ParseCase &c, std::ostream *os) { *os << c.name; }

class ArbCurrentSegment : public ArbSession, public ::testing::WithParamInterface<ParseCase> {};

// The answer is scripted for the exact query the driver is to send, so the parsing is tested apart
// from any loaded file. Number and name are compared whatever the status, which pins down what a
// failed parse leaves behind.
TEST_P(ArbCurrentSegment, ParsesNumberAndName) {
  const ParseCase &c = GetParam();
  ScriptAnswer("SOUR:MOLV:GEN1:ARB:SEGM:CURR?", c.response);
  SegmentOut out;
  EXPECT_EQ(quenrix_QueryGeneratorARBMultisegmentCurrentSegment(vi_, 1, sizeof out.name, &out.number, out.name),
            c.status)
      << GetError(vi_).text;
  EXPECT_EQ(out.number, c.number);
  EXPECT_STREQ(out.name, c.text);
  // The session is free again.
  EXPECT_EQ(quenrix_GeneratorARBClearUserDefinedMarker(vi_, 1), 0) << GetError(vi_).text;
}

// The comma decides between the last rows: "6," has an empty name and succeeds, while "5" has no
// name field and fails. NAV becomes -1 for the number and an empty string for the name, which
// differs from the "keep" of a name not written.
INSTANTIATE_TEST_SUITE_P(
    Rows, ArbCurrentSegment,
    ::testing::Values(ParseCase{"NumberAndName", "3,seg_x", 0, 3, "seg_x"},
                      ParseCase{"NotAvailable", "NAV,NAV", 0, -1, ""},
                      ParseCase{"LongNameIsCut", "12,abcdefghijkl", 0, 12, "abcdefg"},
                      ParseCase{"EmptyResponse", "", QUENRIX_ERROR_RESPONSE_INCORRECT, kUntouched, "keep"},
                      // The number read before the missing name keeps its value.
                      ParseCase{"NoName", "5", QUENRIX_ERROR_RESPONSE_INCORRECT, 5, "keep"},
                      ParseCase{"ExtraFieldsIgnored", "4,a,b,c", 0, 4, "a"},
                      // Quotes do not hold a comma: the name ends at the first one.
                      ParseCase{"QuotedNameEndsAtItsComma", "2,\"a,b\"", 0, 2, "\"a"},
                      ParseCase{"EmptyName", "6,", 0, 6, ""}),
    [](const auto &info) { return std::string(info.param.name); });

class ArbCurrentSegmentNumber : public ArbSession, public ::testing::WithParamInterface<ParseCase> {};

// Same scheme as above for the query that returns a number without a name.
TEST_P(ArbCurrentSegmentNumber, ParsesTheNumber) {
  const ParseCase &c = GetParam();
  ScriptAnswer("SOUR:MOLV:GEN1:ARB:STAT?", c.response);
  ViInt32 number = kUntouched;
  EXPECT_EQ(quenrix_QueryGeneratorARBMultisegmentCurrentSegmentNumber(vi_, 1, &number), c.status)
      << GetError(vi_).text;
  EXPECT_EQ(number, c.number);
}

// Just the field before the first comma counts, so "4,x" gives 4. An empty response is an error
// and leaves the output at 99, whereas NAV is a valid answer and gives -1.
INSTANTIATE_TEST_SUITE_P(Rows, ArbCurrentSegmentNumber,
                         ::testing::Values(ParseCase{"Number", "7", 0, 7, ""},
                                           ParseCase{"NotAvailable", "NAV", 0, -1, ""},
                                           ParseCase{"FirstFieldOnly", "4,x", 0, 4, ""},
                                           ParseCase{"Empty", "", QUENRIX_ERROR_RESPONSE_INCORRECT, kUntouched, ""}),
                         [](const auto &info) { return std::string(info.param.name); });

// The blanks around the response go, while the quotes and commas within it stay.
TEST_F(ArbSession, NamesAreStrippedAndCut) {
  ScriptAnswer("SOUR:MOLV:GEN1:ARB:MSEG:NAME?", "  \"a\",\"bb\",\"ccc\"  ");
  ViChar names[6] = "keep";
  ViInt32 length = kUntouched;
  EXPECT_EQ(quenrix_QueryGeneratorARBMultisegmentName(vi_, 1, sizeof names, names, &length), 0) << GetError(vi_).text;
  // Six characters of buffer leave room for five and the terminator, so the cut falls right after
  // the opening quote of the second name.
  EXPECT_STREQ(names, "\"a\",\"");
  // The length is that of the whole stripped answer, not of the part copied: 3 + 1 + 4 + 1 + 5 =
  // 14. A caller can tell from it that the text was cut.
  EXPECT_EQ(length, 14);
  // No count wanted: none written.
  EXPECT_EQ(quenrix_QueryGeneratorARBMultisegmentName(vi_, 1, sizeof names, names, nullptr), 0);
}

TEST_F(ArbSession, ProgressTakesTheValuesThereAre) {
  ViInt32 time = kUntouched, cycles = kUntouched, sample = kUntouched;
  ScriptAnswer("SOUR:MOLV:GEN1:ARB:SCO?", "5,6");
  EXPECT_EQ(quenrix_QueryGeneratorARBProgressFileProcessing(vi_, 1, &time, &cycles, &sample), 0) << GetError(vi_).text;
  EXPECT_EQ(time, 5);
  EXPECT_EQ(cycles, 6);
  // The answer had two values. The third output is set to 0 and does not keep its 99, unlike after
  // a failed call.
  EXPECT_EQ(sample, 0);
  ScriptAnswer("SOUR:MOLV:GEN1:ARB:SCO?", "1,2,3,4,5");
  EXPECT_EQ(quenrix_QueryGeneratorARBProgressFileProcessing(vi_, 1, &time, &cycles, &sample), 0);
  // Values after the third are ignored.
  EXPECT_EQ(sample, 3);
  // Outputs left out are not written.
  EXPECT_EQ(quenrix_QueryGeneratorARBProgressFileProcessing(vi_, 1, nullptr, nullptr, &sample), 0);
  // A failed status check leaves the outputs as they were.
  time = cycles = sample = kUntouched;
  // The error is scripted for the same query, replacing a good answer with a failing one. The
  // outputs were reset just before, so any write during the failed call would show.
  ScriptError("SOUR:MOLV:GEN1:ARB:SCO?", qxemu::kScpiExecutionError, "Execution error");
  EXPECT_EQ(quenrix_QueryGeneratorARBProgressFileProcessing(vi_, 1, &time, &cycles, &sample),
            QUENRIX_ERROR_INSTRUMENT_STATUS);
  EXPECT_EQ(time, kUntouched);
  EXPECT_EQ(sample, kUntouched);
}

// Real time passes here, so the checks during the run are bounds and not exact values.
TEST_F(ArbPlayback, ProgressRunsWithTheClock) {
  ASSERT_EQ(quenrix_ConfigureGeneratorARBFile(vi_, 1, Str("multi.wv")), 0) << GetError(vi_).text;
  ASSERT_EQ(quenrix_TriggerGeneratorARB(vi_, 1), 0) << GetError(vi_).text;
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  ViInt32 time = 0, cycles = 0, sample = 0;
  EXPECT_EQ(quenrix_QueryGeneratorARBProgressFileProcessing(vi_, 1, &time, &cycles, &sample), 0);
  // sleep_for waits at least the time given, so 30 ms is a sure lower bound. There is no upper
  // bound, since a busy machine may sleep much longer.
  EXPECT_GE(time, 30);
  // 400 samples at 1 MHz: a cycle every 0.4 ms.
  EXPECT_GE(cycles, 30 / 0.4 - 1);
  // The sample is a position within the current cycle, 0 to 399, and not a running total. The
  // cycle bound above works out as 30 / 0.4 - 1 = 74.
  EXPECT_LT(sample, 400);
  // A single run of five cycles ends on its last sample.
  ASSERT_EQ(quenrix_ConfigureGeneratorARBStatistics(vi_, 1, 0, 5), 0);
  // Five cycles last 5 * 0.4 = 2 ms, far less than the time already slept, so the run counts as
  // finished. The position then rests on 399, the last index, and does not wrap to 0.
  EXPECT_EQ(quenrix_QueryGeneratorARBProgressFileProcessing(vi_, 1, &time, &cycles, &sample), 0);
  EXPECT_EQ(cycles, 5);
  EXPECT_EQ(sample, 399);
}

// ---------------------------------------------------------------------------
// Range checking off: the tables and the command buffer still hold
// ---------------------------------------------------------------------------
TEST_F(ArbSession, RangeCheckingOffKeepsTheCommandsWithinTheirBuffer) {
  ASSERT_EQ(quenrix_ConfigureErrorChecking(vi_, VI_FALSE, VI_FALSE, VI_TRUE), 0) << GetError(vi_).text;
  std::vector<ViBoolean> states(2000, 1);
  // Ten digits per position make 2000 entries at least 20000 characters, well beyond the buffer
  // even before separators are counted.
  std::vector<ViInt32> positions(2000, 1234567890);
  // 2000 entries do not fit 4096 characters: refused, nothing sent.
  EXPECT_EQ(quenrix_ConfigureGeneratorARBUserDefinedMarker(vi_, 1, 2000000000, 0, 2000, states.data(),
                                                           positions.data()),
            QUENRIX_ERROR_INVALID_VALUE);
  EXPECT_NE(GetError(vi_).text.find("longer than 4095 characters"), std::string::npos);
  // Two entries are two entries.
  const ViBoolean two[] = {1, 0};
  // The second position belongs to an entry that is switched off, so 4 must not appear in the
  // command: the entries become "3," and "OFF,", each with its own comma.
  const ViInt32 where[] = {3, 4};
  EXPECT_EQ(quenrix_ConfigureGeneratorARBUserDefinedMarker(vi_, 1, 10, 0, 2, two, where), 0) << GetError(vi_).text;
  // Fewer than four marker delays would be read from beyond the array: refused.
  const ViInt32 delays[] = {1, 2, 3, 4, 5, 6};
  // The array does hold six values; it is the stated size of 2 that has to be refused, as the
  // driver can go by nothing else.
  EXPECT_EQ(quenrix_ConfigureGeneratorARBMarkerDelay(vi_, 1, 2, delays), QUENRIX_ERROR_INVALID_PARAMETER);
  EXPECT_NE(GetError(vi_).text.find("parameter no. 3 - 'Array Size'"), std::string::npos);
  // More than four: the first four, the first one last.
  EXPECT_EQ(quenrix_ConfigureGeneratorARBMarkerDelay(vi_, 1, 6, delays), 0) << GetError(vi_).text;
  // A start edge beyond its table and a range with no command are refused.
  EXPECT_EQ(quenrix_ConfigureGeneratorARBUserDefinedMarker(vi_, 1, 10, 2, 2, two, where),
            QUENRIX_ERROR_INVALID_PARAMETER);
  EXPECT_EQ(quenrix_ConfigureGeneratorARBFileSamplesSubrange(vi_, 1, 2, 0, 10), QUENRIX_ERROR_INVALID_PARAMETER);
  EXPECT_NE(GetError(vi_).text.find("parameter no. 3 - 'Range'"), std::string::npos);
  // Another path type reads nothing and succeeds.
  ViChar path[16] = "keep";
  EXPECT_EQ(quenrix_QueryGeneratorARBFilePath(vi_, 1, 7, sizeof path, path), 0);
  EXPECT_STREQ(path, "keep");
  // The exact list shows that none of the refused calls sent anything. Of the delays 1 to 6, the
  // first four are sent as 2,3,4,1, and 5 and 6 are dropped.
  EXPECT_EQ(Commands(), (std::vector<std::string>{"SOUR:MOLV:GEN1:ARB:UDM 10,REDG,3,OFF,",
                                                  "SOUR:MOLV:GEN1:ARB:MARK:DEL 2,3,4,1"}));
}

// ---------------------------------------------------------------------------
// What the analyzer measures follows the waveform
// ---------------------------------------------------------------------------
class ArbPower : public ArbPlayback {
 protected:
  // Generator and analyzer are set to the same frequency and level, so a measured power can be
  // compared with kLevel directly. No file is selected here; the tests do that, and one of them
  // measures without a file first.
  void SetUp() override {
    ArbPlayback::SetUp();
    ASSERT_EQ(quenrix_ConfigureGeneratorStandAloneScenario(vi_, 1, 0, 0), 0);
    ASSERT_EQ(quenrix_ConfigureAnalyzerStandAloneScenario(vi_, 1, 0, 0), 0);
    ASSERT_EQ(quenrix_ConfigureGeneratorFrequencyLevel(vi_, 1, 1e9, kLevel), 0);
    ASSERT_EQ(quenrix_ConfigureAnalyzer(vi_, 1, kLevel, 5.0, 1e9), 0);
    ASSERT_EQ(quenrix_ConfigureGeneratorState(vi_, 1, VI_TRUE), 0);
    ASSERT_EQ(quenrix_ConfigureGeneratorMode(vi_, 1, 2), 0) << GetError(vi_).text;  // ARB
  }
  // Current RMS and peak maximum.
  void Measure(ViReal64 *rms, ViReal64 *peak) {
    ViReal64 values[16] = {};
    ViInt32 reliability = 0, count = 0;
    // A new measurement is started on each call, so that settings changed since the last one take
    // effect. Both fetches below then read the same measurement.
    ASSERT_EQ(quenrix_PwrMeasInit(vi_, 1), 0) << GetError(vi_).text;
    ASSERT_EQ(quenrix_FetchPwrMeas(vi_, 1, 0, 0, 16, &reliability, values, &count), 0) << GetError(vi_).text;
    *rms = values[0];
    ASSERT_EQ(quenrix_FetchPwrMeas(vi_, 1, 2, 2, 16, &reliability, values, &count), 0) << GetError(vi_).text;
    *peak = values[0];
  }
  static constexpr ViReal64 kLevel = -10.0;
};

// The set level is neither the RMS nor the peak of the waveform: with offsets of 3 dB and 1 dB, a
// level of -10 would give an RMS of -13 and a peak of -9. The offsets come from the file's header.
TEST_F(ArbPower, RmsIsTheLevelLessTheLevelOffsetAndThePeakTheLevelPlusThePeakOffset) {
  ViReal64 rms = 0, peak = 0;
  // Without a file the generator has nothing to play.
  Measure(&rms, &peak);
  // -90 stands far below the set level of -10, so it separates no signal from a signal that is
  // merely a few dB off.
  EXPECT_LT(rms, -90.0);
  ASSERT_EQ(quenrix_ConfigureGeneratorARBFile(vi_, 1, Str("three.wv")), 0) << GetError(vi_).text;
  const qxwave::Header h = HeaderOf(ThreeTones());
  Measure(&rms, &peak);
  EXPECT_NEAR(rms, kLevel - h.levelOffsetDb, 0.2);
  EXPECT_NEAR(peak, kLevel + h.peakOffsetDb, 0.2);
  // Offset by 20 MHz the waveform leaves the analyzer's band.
  ASSERT_EQ(quenrix_ConfigureGeneratorARBFrequencyOffset(vi_, 1, 20e6), 0);
  Measure(&rms, &peak);
  EXPECT_LT(rms, -90.0);
  // Tuning the analyzer to 1 GHz + 20 MHz brings the power back. This shows that the waveform was
  // moved in frequency, not switched off by the offset.
  ASSERT_EQ(quenrix_ConfigureAnalyzer(vi_, 1, kLevel, 5.0, 1.02e9), 0);
  Measure(&rms, &peak);
  EXPECT_NEAR(rms, kLevel - h.levelOffsetDb, 0.2);
}

// Each segment has its own offsets, so the expected values come from the segment entries of the
// header and not from its overall fields.
TEST_F(ArbPower, AMultisegmentFilePlaysItsCurrentSegment) {
  ASSERT_EQ(quenrix_ConfigureGeneratorARBFile(vi_, 1, Str("multi.wv")), 0) << GetError(vi_).text;
  const qxwave::Header h = HeaderOf(TwoSegments());
  ViReal64 rms = 0, peak = 0;
  Measure(&rms, &peak);
  EXPECT_NEAR(rms, kLevel - h.segments[0].levelOffsetDb, 0.2);
  // The trigger moves playback from segment 0 to segment 1, without selecting the file again.
  ASSERT_EQ(quenrix_TriggerGeneratorMultisegmentARB(vi_, 1), 0);
  Measure(&rms, &peak);
  EXPECT_NEAR(rms, kLevel - h.segments[1].levelOffsetDb, 0.2);
  EXPECT_NEAR(peak, kLevel + h.segments[1].peakOffsetDb, 0.2);
}

// ---------------------------------------------------------------------------
// Simulation
// ---------------------------------------------------------------------------
class ArbSimulation : public SimulatedSession {};

// No answers are scripted and no file is uploaded here. Most outputs start with values other than
// the expected ones, so the checks also show that simulation writes them.
TEST_F(ArbSimulation, QueriesGiveTheSimulatedAnswers) {
  ViInt32 number = kUntouched, values[4] = {kUntouched, kUntouched, kUntouched, kUntouched}, returned = 0;
  ViChar name[16] = "keep", text[16] = "keep";
  EXPECT_EQ(quenrix_QueryGeneratorARBMultisegmentCurrentSegment(vi_, 1, sizeof name, &number, name), 0)
      << GetError(vi_).text;
  // Simulation gives 0 here, not the -1 that stands for "not available" with a real answer.
  EXPECT_EQ(number, 0);
  EXPECT_STREQ(name, "0");
  number = kUntouched;
  EXPECT_EQ(quenrix_QueryGeneratorARBMultisegmentCurrentSegmentNumber(vi_, 1, &number), 0);
  EXPECT_EQ(number, 0);
  EXPECT_EQ(quenrix_QueryGeneratorARBMultisegmentNumber(vi_, 1, 4, values, &returned), 0);
  EXPECT_EQ(values[0], 0);
  // The array has room for four values, but the count reports the single one that the simulated
  // answer holds.
  EXPECT_EQ(returned, 1);
  ViReal64 reals[2] = {5, 5};
  EXPECT_EQ(quenrix_QueryGeneratorARBMultisegmentPeakOffset(vi_, 1, 2, reals, &returned), 0);
  EXPECT_EQ(reals[0], 0.0);
  EXPECT_EQ(returned, 1);
  ViInt32 time = kUntouched, cycles = kUntouched, sample = kUntouched;
  EXPECT_EQ(quenrix_QueryGeneratorARBProgressFileProcessing(vi_, 1, &time, &cycles, &sample), 0);
  EXPECT_EQ(time, 0);
  EXPECT_EQ(cycles, 0);
  EXPECT_EQ(sample, 0);
  EXPECT_EQ(quenrix_QueryGeneratorARBMultisegmentName(vi_, 1, sizeof text, text, &returned), 0);
  // Text queries pass the simulated answer on as it is, whereas the segment query above splits it
  // at the comma and returns "0" as the name.
  EXPECT_STREQ(text, "0,0,0");
  EXPECT_EQ(quenrix_QueryGeneratorARBTriggerSourceCatalog(vi_, 1, sizeof text, text), 0);
  EXPECT_STREQ(text, "0,0,0");
  // Attribute getters give the rows' defaults.
  ViChar option[16] = {};
  EXPECT_EQ(quenrix_QueryGeneratorARBFileOption(vi_, 1, sizeof option, option), 0);
  EXPECT_STREQ(option, "options");
  const ViInt32 markers[] = {1, 2, 3, 4};
  EXPECT_EQ(quenrix_ConfigureGeneratorARBMarkerDelay(vi_, 1, 4, markers), 0);
  // The name need not exist anywhere: in simulation no instrument looks for the file, so the
  // missing-file error tested earlier does not arise.
  EXPECT_EQ(quenrix_ConfigureGeneratorARBFile(vi_, 1, Str("any.wv")), 0);
}

}  // namespace
}  // namespace arbtest
