// Every attribute of IQ versus slot and the IQ recorder through the generic
// attribute functions against the emulator: the command the instrument
// receives for a set and a get, and the value that comes back. A list-step
// value is set through its "Set" attribute and read back through its "Get" one.
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "common/attribute_cases.h"
#include "driver/attr_table.h"
#include "driver_iq/iq_support.h"
#include "tests/common/test_names.h"

namespace iqtest {
namespace {

using Kind = AttrKind;

// Read and written through the same attribute.
AttrCase Both(const char *name, ViAttr id, Kind kind, double value, const char *set, const char *get, double expected) {
  // The one id goes in twice, as the attribute to set and the attribute to get. The expected value
  // is apart from the written one so that a row can show coercion: the bandpass row writes 3e7,
  // and both the command and the value read back carry 40 MHz.
  return {name, id, id, "i1", kind, value, nullptr, set, get, expected, nullptr};
}
// Takes no expected value, so a row whose read-back differs from what it wrote has to go through
// Both instead.
AttrCase Same(const char *name, ViAttr id, Kind kind, double value, const char *set, const char *get) {
  return SameAttr(name, id, kind, value, set, get);
}
// The text is given bare, while the set command in the row shows it in single quotes: Free Run is
// sent as SOUR 'Free Run'. The quotes are therefore part of what the row checks.
AttrCase Text(const char *name, ViAttr id, const char *text, const char *set, const char *get) {
  return TextAttr(name, id, text, set, get);
}
// An event carries no value and has no query, so the row holds a set command and nothing to read
// back. The instance is fixed to i1, which is why these commands say MEAS1.
AttrCase Event(const char *name, ViAttr id, const char *set) { return EventAttr(name, id, "i1", set); }

// A row written out in braces gives the set id, the get id and the selector string. In
// IqvsListStepPower the selector i3,x1999 puts 3 into MEAS3 and 1999 in front of the value, as in
// ENP 1999, -5. A set id of 0 with a null set command marks a row that is read only. An Int value
// may stand for a mnemonic, as 1 does for CONT in IqvsRepetition, or be sent as digits, as in
// IqvsCount. The trigger timeout and its enable state share one header: the Real row sends a
// number, the Bool row ON or OFF.
const AttrCase kCases[] = {
    // IQ versus slot
    Same("IqvsStepLength", 1150086, Kind::Real, 0.002, "CONF:MOLV:MEAS1:IQVS:SLEN 0.002", "CONF:MOLV:MEAS1:IQVS:SLEN?"),
    Same("IqvsMeasurementLength", 1150087, Kind::Real, 0.0005, "CONF:MOLV:MEAS1:IQVS:MLEN 0.0005",
         "CONF:MOLV:MEAS1:IQVS:MLEN?"),
    Same("IqvsFrequencyErrorLimit", 1150088, Kind::Real, -50, "CONF:MOLV:MEAS1:IQVS:FEL -50", "CONF:MOLV:MEAS1:IQVS:FEL?"),
    Same("IqvsRepetition", 1150089, Kind::Int, 1, "CONF:MOLV:MEAS1:IQVS:REP CONT", "CONF:MOLV:MEAS1:IQVS:REP?"),
    Same("IqvsCount", 1150090, Kind::Int, 3000, "CONF:MOLV:MEAS1:IQVS:SCO 3000", "CONF:MOLV:MEAS1:IQVS:SCO?"),
    Same("IqvsFilterType", 1150091, Kind::Int, 1, "CONF:MOLV:MEAS1:IQVS:FTYP NYQ", "CONF:MOLV:MEAS1:IQVS:FTYP?"),
    Text("IqvsTriggerSource", 1150092, "Free Run", "TRIG:MOLV:MEAS1:IQVS:SOUR 'Free Run'", "TRIG:MOLV:MEAS1:IQVS:SOUR?"),
    Same("IqvsTriggerSlope", 1150093, Kind::Int, 1, "TRIG:MOLV:MEAS1:IQVS:SLOP FEDG", "TRIG:MOLV:MEAS1:IQVS:SLOP?"),
    Same("IqvsTriggerThreshold", 1150094, Kind::Real, -10, "TRIG:MOLV:MEAS1:IQVS:THR -10", "TRIG:MOLV:MEAS1:IQVS:THR?"),
    Same("IqvsTriggerOffset", 1150095, Kind::Real, 0.5, "TRIG:MOLV:MEAS1:IQVS:OFFS 0.5", "TRIG:MOLV:MEAS1:IQVS:OFFS?"),
    Same("IqvsTriggerTimeout", 1150096, Kind::Real, 10, "TRIG:MOLV:MEAS1:IQVS:TOUT 10", "TRIG:MOLV:MEAS1:IQVS:TOUT?"),
    Same("IqvsTriggerTimeoutEnabled", 1150226, Kind::Bool, 0, "TRIG:MOLV:MEAS1:IQVS:TOUT OFF",
         "TRIG:MOLV:MEAS1:IQVS:TOUT?"),
    Same("IqvsTriggerGap", 1150097, Kind::Real, 0.002, "TRIG:MOLV:MEAS1:IQVS:MGAP 0.002", "TRIG:MOLV:MEAS1:IQVS:MGAP?"),
    Same("IqvsTimeout", 1150167, Kind::Int, 3, "CONF:MOLV:MEAS1:IQVS:TOUT 3", "CONF:MOLV:MEAS1:IQVS:TOUT?"),
    Same("IqvsTriggerMode", 1150168, Kind::Int, 1, "TRIG:MOLV:MEAS1:IQVS:MODE PRES", "TRIG:MOLV:MEAS1:IQVS:MODE?"),
    Same("IqvsListStart", 1150098, Kind::Int, 5, "CONF:MOLV:MEAS1:IQVS:LIST:STAR 5", "CONF:MOLV:MEAS1:IQVS:LIST:STAR?"),
    Same("IqvsListStop", 1150099, Kind::Int, 149, "CONF:MOLV:MEAS1:IQVS:LIST:STOP 149",
         "CONF:MOLV:MEAS1:IQVS:LIST:STOP?"),
    Same("IqvsListModeState", 1150100, Kind::Bool, 1, "CONF:MOLV:MEAS1:IQVS:LIST ON", "CONF:MOLV:MEAS1:IQVS:LIST?"),
    {"IqvsListStepFrequency", 1150101, 1150102, "i1,x2", Kind::Real, 1.5e9, nullptr,
     "CONF:MOLV:MEAS1:IQVS:LIST:FREQ 2, 1500000000", "CONF:MOLV:MEAS1:IQVS:LIST:FREQuency? 2", 1.5e9},
    {"IqvsListStepPower", 1150103, 1150104, "i3,x1999", Kind::Real, -5, nullptr,
     "CONF:MOLV:MEAS3:IQVS:LIST:ENP 1999, -5", "CONF:MOLV:MEAS3:IQVS:LIST:ENPower? 1999", -5},
    {"IqvsListLength", 0, 1150105, "i1", Kind::Int, 0, nullptr, nullptr, "CONF:MOLV:MEAS1:IQVS:LIST:COUNt?", 0},
    Event("IqvsInit", 1150106, "INIT:MOLV:MEAS1:IQVS"),
    Event("IqvsAbort", 1150107, "ABOR:MOLV:MEAS1:IQVS"),
    Event("IqvsStop", 1150108, "STOP:MOLV:MEAS1:IQVS"),
    // IQ recorder
    Text("IqrFilePath", 1150109, "x.iq", "CONF:MOLV:MEAS1:IQR:IQF 'x.iq'", "CONF:MOLV:MEAS1:IQR:IQF?"),
    Same("IqrWriteToFile", 1150236, Kind::Int, 2, "CONF:MOLV:MEAS1:IQR:WTF ONLY", "CONF:MOLV:MEAS1:IQR:WTF?"),
    Same("IqrFormat", 1150216, Kind::Int, 1, "CONF:MOLV:MEAS1:IQR:FORM RPHI", "CONF:MOLV:MEAS1:IQR:FORM?"),
    Same("IqrFilterType", 1150110, Kind::Int, 1, "CONF:MOLV:MEAS1:IQR:FILT:TYPE BAND", "CONF:MOLV:MEAS1:IQR:FILT:TYPE?"),
    Same("IqrRatio", 1150111, Kind::Real, 0.25, "CONF:MOLV:MEAS1:IQR:RAT 0.25", "CONF:MOLV:MEAS1:IQR:RAT?"),
    Same("IqrSampleRate", 1150217, Kind::Real, 50e6, "CONF:MOLV:MEAS1:IQR:IQS:SRAT 50000000",
         "CONF:MOLV:MEAS1:IQR:IQS:SRAT?"),
    Same("IqrGaussBandwidth", 1150112, Kind::Real, 1e6, "CONF:MOLV:MEAS1:IQR:FILT:GAUS:BWID 1000000",
         "CONF:MOLV:MEAS1:IQR:FILT:GAUS:BWID?"),
    Both("IqrBandpassBandwidthCoerced", 1150113, Kind::Real, 3e7, "CONF:MOLV:MEAS1:IQR:FILT:BAND:BWID 40000000",
         "CONF:MOLV:MEAS1:IQR:FILT:BAND:BWID?", 4e7),
    Text("IqrTriggerSource", 1150114, "IF Power", "TRIG:MOLV:MEAS1:IQR:SOUR 'IF Power'", "TRIG:MOLV:MEAS1:IQR:SOUR?"),
    Same("IqrTriggerSlope", 1150115, Kind::Int, 0, "TRIG:MOLV:MEAS1:IQR:SLOP REDG", "TRIG:MOLV:MEAS1:IQR:SLOP?"),
    Same("IqrTriggerThreshold", 1150116, Kind::Real, -50, "TRIG:MOLV:MEAS1:IQR:THR -50", "TRIG:MOLV:MEAS1:IQR:THR?"),
    Same("IqrTriggerOffset", 1150117, Kind::Real, 1, "TRIG:MOLV:MEAS1:IQR:OFFS 1", "TRIG:MOLV:MEAS1:IQR:OFFS?"),
    Same("IqrTriggerTimeout", 1150118, Kind::Real, 300, "TRIG:MOLV:MEAS1:IQR:TOUT 300", "TRIG:MOLV:MEAS1:IQR:TOUT?"),
    Same("IqrTriggerTimeoutEnabled", 1150227, Kind::Bool, 1, "TRIG:MOLV:MEAS1:IQR:TOUT ON", "TRIG:MOLV:MEAS1:IQR:TOUT?"),
    Same("IqrTriggerGap", 1150119, Kind::Real, 0.01, "TRIG:MOLV:MEAS1:IQR:MGAP 0.01", "TRIG:MOLV:MEAS1:IQR:MGAP?"),
    Same("IqrTimeout", 1150169, Kind::Int, 2, "CONF:MOLV:MEAS1:IQR:TOUT 2", "CONF:MOLV:MEAS1:IQR:TOUT?"),
    Same("IqrListStart", 1150120, Kind::Int, 0, "CONF:MOLV:MEAS1:IQR:LIST:STAR 0", "CONF:MOLV:MEAS1:IQR:LIST:STAR?"),
    Same("IqrListStop", 1150121, Kind::Int, 3, "CONF:MOLV:MEAS1:IQR:LIST:STOP 3", "CONF:MOLV:MEAS1:IQR:LIST:STOP?"),
    Same("IqrListStepLength", 1150122, Kind::Real, 0.1, "CONF:MOLV:MEAS1:IQR:LIST:SLEN 0.1",
         "CONF:MOLV:MEAS1:IQR:LIST:SLEN?"),
    Same("IqrListModeState", 1150123, Kind::Bool, 1, "CONF:MOLV:MEAS1:IQR:LIST ON", "CONF:MOLV:MEAS1:IQR:LIST?"),
    {"IqrListStepFrequency", 1150124, 1150125, "i2,x3", Kind::Real, 7e7, nullptr,
     "CONF:MOLV:MEAS2:IQR:LIST:FREQ 3, 70000000", "CONF:MOLV:MEAS2:IQR:LIST:FREQuency? 3", 7e7},
    {"IqrListStepPower", 1150126, 1150127, "i1,x0", Kind::Real, 10, nullptr, "CONF:MOLV:MEAS1:IQR:LIST:ENP 0, 10",
     "CONF:MOLV:MEAS1:IQR:LIST:ENPower? 0", 10},
    Same("IqrMagnitudeUnit", 1150175, Kind::Int, 1, "CONF:MOLV:MEAS1:IQR:MUN RAW", "CONF:MOLV:MEAS1:IQR:MUN?"),
    {"IqrListLength", 0, 1150128, "i1", Kind::Int, 0, nullptr, nullptr, "CONF:MOLV:MEAS1:IQR:LIST:COUNt?", 0},
    Event("IqrInit", 1150129, "INIT:MOLV:MEAS1:IQR"),
    Event("IqrAbort", 1150130, "ABOR:MOLV:MEAS1:IQR"),
    Event("IqrStop", 1150131, "STOP:MOLV:MEAS1:IQR"),
    // Before any recording, the rate the settings give.
    {"IqrSamplingRate", 0, 1150132, "i1", Kind::Real, 0, nullptr, nullptr, "FETC:MOLV:MEAS1:IQR:SRATe?", 1e8},
};


// Rows must not depend on each other's settings. The list-length rows expect 0 although other rows
// write list steps to the same instance, so a list left over from an earlier row would make them
// fail.
class Attributes : public AttrRows<IqSession> {};

// The whole check sits in RunRow of the shared base, so a new attribute needs a row in kCases and
// no code here.
TEST_P(Attributes, SetAndGetThroughTheInstrument) { RunRow(); }

// Each row becomes a test of its own, named by RowName. GoogleTest wants these names unique within
// the suite, so two rows must not share a name.
INSTANTIATE_TEST_SUITE_P(Rows, Attributes, ::testing::ValuesIn(kCases), RowName());

// The table above leaves no row of the two areas out.
TEST(AttributeCases, CoverEveryRowOfBothAreas) {
  // This test needs no session: it compares the two tables in memory. The copy turns the array
  // into the vector that AttrCovered takes.
  const std::vector<AttrCase> cases(std::begin(kCases), std::end(kCases));
  // The loop runs over the driver's rows, so an attribute added there without a case fails here
  // under its own name. The opposite, a case whose id is in neither driver table, is not looked
  // for. EXPECT rather than ASSERT lets the loop go on and list every uncovered row in one run.
  for (const VkCoreAttribute &row : qxrow::kIqvsSlotRows) EXPECT_TRUE(AttrCovered(cases, row.id)) << row.name;
  // The recorder's rows are checked against the same case vector, so it does not matter in which
  // part of kCases a row stands.
  for (const VkCoreAttribute &row : qxrow::kIqRecorderRows) EXPECT_TRUE(AttrCovered(cases, row.id)) << row.name;
}

// Access is enforced for direct calls: nothing is sent.
TEST_F(IqSession, ReadOnlyAndWriteOnlyAttributesRefuseTheOtherDirection) {
  // Only a target for the read below; its content is not checked, since the call has to fail.
  ViReal64 value = 0;
  // 1150101 is the set half of the slot step frequency; its value is read through 1150102. The
  // selector is complete and the type is the Real of the table, so the direction is what gets
  // refused.
  EXPECT_NE(quenrix_GetAttributeViReal64(vi_, Str("i1,x0"), 1150101, &value), 0);
  // The mirror case: 1150125 is the get half of the recorder step frequency, which is written
  // through 1150124.
  EXPECT_NE(quenrix_SetAttributeViReal64(vi_, Str("i1,x0"), 1150125, 1e9), 0);
  // The sampling rate has no set attribute in the table, so there is no other id to write it
  // through.
  EXPECT_NE(quenrix_SetAttributeViReal64(vi_, Str("i1"), 1150132, 1e6), 0);
  // The list length is an Int row, hence the ViInt32 call. Using the Real function would test the
  // type and not the direction.
  EXPECT_NE(quenrix_SetAttributeViInt32(vi_, Str("i1"), 1150105, 3), 0);
  // One check serves all four calls, because the log is not cleared between them: a command sent
  // by any of them would show up here.
  EXPECT_TRUE(Commands().empty());
}

}  // namespace
}  // namespace iqtest
