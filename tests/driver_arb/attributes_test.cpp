// The ARB rows of the attribute table as they should be, and every one of
// them through the generic attribute functions against the emulator: the
// command the instrument receives for a set and a get, and the value that
// comes back. Generator 1 plays the three-tone file, generator 2 the
// multisegment one.
#include <vector>

#include "common/attribute_cases.h"
#include "driver/attr_table.h"
#include "driver_arb/arb_support.h"

namespace arbtest {
namespace {

// Access decides the form of the command in the table below: read-only rows hold the finished
// query with its question mark, read-write rows hold the bare header, and write-only rows are
// events sent as they stand.
constexpr ViUInt32 kR = VK_ATTR_READ_ONLY;
constexpr ViUInt32 kW = VK_ATTR_WRITE_ONLY;
constexpr ViUInt32 kRW = VK_ATTR_READ_WRITE;

// Compares the table the driver uses with a second, handwritten copy, so an accidental change to
// an id, access flag, command or limit fails here even if the round trips still pass.
TEST(ArbRows, AreTheAreasRowsFieldByField) {
  // {instance} is replaced by the generator number, so i2 turns GEN{instance} into GEN2. The
  // number and text pairs translate both ways: slope 1 is sent as FEDG, and a CRC answer of NAV
  // reads back as -1. Span gives the allowed limits, for instance 1 to 10000 cycles.
  const std::vector<RowWant> wanted = {
      {1150033, "ARB File", VK_VAL_STRING, kRW, "SOUR:MOLV:GEN{instance}:ARB:FILE", 0, "file"},
      {1150233, "ARB File Absolute Path", VK_VAL_STRING, kR, "SOUR:MOLV:GEN{instance}:ARB:FILE? ABSP", 0, "file"},
      {1150230, "ARB Get File With Abs Path", VK_VAL_STRING, kR, "SOUR:MOLV:GEN{instance}:ARB:FILE?", 0, "file"},
      {1150180, "ARB Frequency Offset", VK_VAL_REAL64, kRW, "SOUR:MOLV:GEN{instance}:ARB:FOFF", 0, nullptr, {},
       Span(-40000000, 40000000, "")},
      {1150034, "ARB File Date", VK_VAL_STRING, kR, "SOUR:MOLV:GEN{instance}:ARB:FILE:DATE?", 0, "date"},
      {1150035, "ARB File Clock Rate", VK_VAL_INT32, kR, "SOUR:MOLV:GEN{instance}:ARB:CRAT?", 0, nullptr},
      {1150036, "ARB File Samples", VK_VAL_INT32, kR, "SOUR:MOLV:GEN{instance}:ARB:SAMP?", 0, nullptr},
      {1150037, "ARB File Level Offset", VK_VAL_REAL64, kR, "SOUR:MOLV:GEN{instance}:ARB:LOFF?", 0, nullptr},
      {1150038, "ARB File Peak Offset", VK_VAL_REAL64, kR, "SOUR:MOLV:GEN{instance}:ARB:POFF?", 0, nullptr},
      {1150181, "ARB File CRC Protection", VK_VAL_INT32, kR, "SOUR:MOLV:GEN{instance}:ARB:CRCP?", 0, nullptr,
       {{0, "NO"}, {1, "YES"}, {-1, "NAV"}}},
      {1150039, "ARB File Version", VK_VAL_STRING, kR, "SOUR:MOLV:GEN{instance}:ARB:FILE:VERS?", 0, "version"},
      {1150182, "ARB File Option", VK_VAL_STRING, kR, "SOUR:MOLV:GEN{instance}:ARB:FILE:OPT?", 0, "options"},
      {1150040, "ARB Repetition Mode", VK_VAL_INT32, kRW, "SOUR:MOLV:GEN{instance}:ARB:REP", 1, nullptr,
       {{0, "SING"}, {1, "CONT"}}},
      {1150041, "ARB Cycles", VK_VAL_INT32, kRW, "SOUR:MOLV:GEN{instance}:ARB:CYCL", 1, nullptr, {},
       Span(1, 10000, "")},
      {1150042, "ARB Additional Samples", VK_VAL_INT32, kRW, "SOUR:MOLV:GEN{instance}:ARB:ASAM", 0, nullptr},
      {1150043, "ARB Trigger State", VK_VAL_BOOLEAN, kRW, "TRIG:MOLV:GEN{instance}:ARB:RETR", 1, nullptr},
      {1150044, "ARB Trigger Automatic Download", VK_VAL_BOOLEAN, kRW, "TRIG:MOLV:GEN{instance}:ARB:AUT", 1, nullptr},
      {1150234, "ARB Trigger Source", VK_VAL_STRING, kRW, "TRIG:MOLV:GEN{instance}:ARB:SOUR", 0, "Manual"},
      {1150229, "ARB Trigger Slope", VK_VAL_INT32, kRW, "TRIG:MOLV:GEN{instance}:ARB:SLOP", 0, nullptr,
       {{0, "REDG"}, {1, "FEDG"}}},
      {1150183, "ARB Trigger Delay", VK_VAL_REAL64, kRW, "TRIG:MOLV:GEN{instance}:ARB:DEL", 0, nullptr, {},
       Span(0, 100, "")},
      {1150045, "ARB Trigger Execute", VK_VAL_EVENT, kW, "TRIG:MOLV:GEN{instance}:ARB:MAN:EXEC", 0, nullptr},
      {1150046, "ARB Trigger Mutlisegment Mode", VK_VAL_INT32, kRW, "TRIG:MOLV:GEN{instance}:ARB:SEGM:MODE", 1,
       nullptr, {{0, "CSE"}, {1, "CONT"}, {2, "AUTO"}}},
      {1150047, "ARB Trigger Segment Execute", VK_VAL_EVENT, kW, "TRIG:MOLV:GEN{instance}:ARB:SEGM:MAN:EXEC", 0,
       nullptr},
      {1150235, "ARB User Defined Marker Clear", VK_VAL_EVENT, kW, "SOUR:MOLV:GEN{instance}:ARB:UDM:CLIS", 0,
       nullptr},
      {1150048, "ARB Segment Next", VK_VAL_INT32, kR, "SOUR:MOLV:GEN{instance}:ARB:SEGM:NEXT?", 0, nullptr},
      {1150049, "ARB Multisegment Clock Rate", VK_VAL_INT32, kR, "SOUR:MOLV:GEN{instance}:ARB:MSEG:CRAT?", 0,
       nullptr},
      {1150050, "ARB Multisegment Duration", VK_VAL_REAL64, kR, "SOUR:MOLV:GEN{instance}:ARB:MSEG:DUR?", 0, nullptr},
  };
  // The rows come from the driver's own array, so a row added there has to be added to the wanted
  // list as well.
  ExpectRows(qxrow::kArbRows, wanted);
}

// One case per attribute. Settable ones are written and read back on generator 1; read-only ones
// are queried on whichever generator has a suitable file.
std::vector<AttrCase> Cases() {
  // Read while the cases are registered, outside any test: no assertion here.
  qxwave::Header three;
  // The level and peak offsets follow from the synthesised samples, so they are taken from the
  // file's own header instead of being written here as numbers.
  qxwave::ReadHeader(ThreeTones(), &three);
  // The expected answers follow from the two files. Generator 2 plays two segments of 100 and 300
  // samples at 1 MHz, so the duration is 400 / 1000000 = 0.0004 s; its current segment is 0, so
  // the next one is 1, and it was written without a checksum, so CRC protection is 0. Cycles 10000
  // and delay 100 sit exactly on their upper limits, which must still be accepted.
  return {
      TextAttr("File", 1150033, "multi.wv", "SOUR:MOLV:GEN1:ARB:FILE 'multi.wv'", "SOUR:MOLV:GEN1:ARB:FILE?"),
      ReadAttr("FileAbsolutePath", 1150233, "i2", AttrKind::Text, "SOUR:MOLV:GEN2:ARB:FILE? ABSP", 0, "/multi.wv"),
      ReadAttr("FileWithAbsPath", 1150230, "i1", AttrKind::Text, "SOUR:MOLV:GEN1:ARB:FILE?", 0, "three.wv"),
      SameAttr("FrequencyOffset", 1150180, AttrKind::Real, -2.5e6, "SOUR:MOLV:GEN1:ARB:FOFF -2500000",
               "SOUR:MOLV:GEN1:ARB:FOFF?"),
      ReadAttr("FileDate", 1150034, "i1", AttrKind::Text, "SOUR:MOLV:GEN1:ARB:FILE:DATE?", 0, "2024-05-01"),
      ReadAttr("FileClockRate", 1150035, "i1", AttrKind::Int, "SOUR:MOLV:GEN1:ARB:CRAT?", 10000000),
      ReadAttr("FileSamples", 1150036, "i1", AttrKind::Int, "SOUR:MOLV:GEN1:ARB:SAMP?", 2000),
      ReadAttr("FileLevelOffset", 1150037, "i1", AttrKind::Real, "SOUR:MOLV:GEN1:ARB:LOFF?", three.levelOffsetDb),
      ReadAttr("FilePeakOffset", 1150038, "i1", AttrKind::Real, "SOUR:MOLV:GEN1:ARB:POFF?", three.peakOffsetDb),
      ReadAttr("FileCrcProtection", 1150181, "i2", AttrKind::Int, "SOUR:MOLV:GEN2:ARB:CRCP?", 0),
      ReadAttr("FileVersion", 1150039, "i1", AttrKind::Text, "SOUR:MOLV:GEN1:ARB:FILE:VERS?", 0, "2.5"),
      ReadAttr("FileOption", 1150182, "i1", AttrKind::Text, "SOUR:MOLV:GEN1:ARB:FILE:OPT?", 0, "3 tones"),
      SameAttr("RepetitionMode", 1150040, AttrKind::Int, 0, "SOUR:MOLV:GEN1:ARB:REP SING", "SOUR:MOLV:GEN1:ARB:REP?"),
      SameAttr("Cycles", 1150041, AttrKind::Int, 10000, "SOUR:MOLV:GEN1:ARB:CYCL 10000", "SOUR:MOLV:GEN1:ARB:CYCL?"),
      SameAttr("AdditionalSamples", 1150042, AttrKind::Int, 100, "SOUR:MOLV:GEN1:ARB:ASAM 100",
               "SOUR:MOLV:GEN1:ARB:ASAM?"),
      SameAttr("TriggerState", 1150043, AttrKind::Bool, 0, "TRIG:MOLV:GEN1:ARB:RETR OFF", "TRIG:MOLV:GEN1:ARB:RETR?"),
      SameAttr("TriggerAutomaticDownload", 1150044, AttrKind::Bool, 0, "TRIG:MOLV:GEN1:ARB:AUT OFF",
               "TRIG:MOLV:GEN1:ARB:AUT?"),
      TextAttr("TriggerSource", 1150234, "Base1: External TRIG B", "TRIG:MOLV:GEN1:ARB:SOUR 'Base1: External TRIG B'",
               "TRIG:MOLV:GEN1:ARB:SOUR?"),
      SameAttr("TriggerSlope", 1150229, AttrKind::Int, 1, "TRIG:MOLV:GEN1:ARB:SLOP FEDG", "TRIG:MOLV:GEN1:ARB:SLOP?"),
      SameAttr("TriggerDelay", 1150183, AttrKind::Real, 100, "TRIG:MOLV:GEN1:ARB:DEL 100", "TRIG:MOLV:GEN1:ARB:DEL?"),
      EventAttr("TriggerExecute", 1150045, "i1", "TRIG:MOLV:GEN1:ARB:MAN:EXEC"),
      SameAttr("TriggerMultisegmentMode", 1150046, AttrKind::Int, 0, "TRIG:MOLV:GEN1:ARB:SEGM:MODE CSE",
               "TRIG:MOLV:GEN1:ARB:SEGM:MODE?"),
      EventAttr("TriggerSegmentExecute", 1150047, "i2", "TRIG:MOLV:GEN2:ARB:SEGM:MAN:EXEC"),
      EventAttr("UserDefinedMarkerClear", 1150235, "i1", "SOUR:MOLV:GEN1:ARB:UDM:CLIS"),
      ReadAttr("SegmentNext", 1150048, "i2", AttrKind::Int, "SOUR:MOLV:GEN2:ARB:SEGM:NEXT?", 1),
      ReadAttr("MultisegmentClockRate", 1150049, "i2", AttrKind::Int, "SOUR:MOLV:GEN2:ARB:MSEG:CRAT?", 1000000),
      ReadAttr("MultisegmentDuration", 1150050, "i2", AttrKind::Real, "SOUR:MOLV:GEN2:ARB:MSEG:DUR?", 0.0004),
  };
}

// Adds the selected files to the common row runner, because most read-only rows ask for properties
// of a loaded waveform.
class ArbAttributes : public AttrRows<ArbSession> {
 protected:
  // The order matters: the base class uploads both files, only then can they be selected by name,
  // and the log is emptied last.
  void SetUp() override {
    ArbSession::SetUp();
    // Generator 1 must have the three-tone file and generator 2 the multisegment one, because the
    // cases take their expected values from exactly this assignment.
    ASSERT_EQ(quenrix_ConfigureGeneratorARBFile(vi_, 1, Str("three.wv")), 0) << GetError(vi_).text;
    ASSERT_EQ(quenrix_ConfigureGeneratorARBFile(vi_, 2, Str("multi.wv")), 0) << GetError(vi_).text;
    // Without this the two file selections would stand in the log ahead of the commands of the row
    // under test.
    qxemu::ClearLog(emu_);
  }
};

// The body is shared by all cases: the runner takes the current case, performs its set and get,
// and compares commands and value.
TEST_P(ArbAttributes, SetAndGetThroughTheInstrument) { RunRow(); }

// RowName turns the first field of a case into the test name, so these names must be unique and
// consist of characters GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(Rows, ArbAttributes, ::testing::ValuesIn(Cases()), RowName());

// Ties the cases to the driver's table: a row added there without a round-trip case fails here,
// and the message gives its name.
TEST(ArbAttributeCases, CoverEveryRowOfTheArea) {
  const std::vector<AttrCase> cases = Cases();
  for (const VkCoreAttribute &row : qxrow::kArbRows) EXPECT_TRUE(AttrCovered(cases, row.id)) << row.name;
}

}  // namespace
}  // namespace arbtest
