// Every attribute of the generator routing and RF area through the generic
// attribute functions against the emulator: the command the instrument
// receives for a set and a get, and the value that comes back.
#include <string>
#include <vector>

#include "common/attribute_cases.h"
#include "driver_gen/gen_support.h"

namespace gentest {
namespace {

using Kind = AttrKind;

// One attribute, set when `set` is given and read back when `get` is; a
// value read back within 1e-3.
AttrCase Row(const char *name, ViAttr id, const char *selector, Kind kind, double value, const char *text,
             const char *set, const char *get, double expected) {
  // The identifier fills both the set and the get slot, with 0 for a direction that has no
  // command. `text` also appears twice, as the value to set and as the text expected back.
  // `QueryGeneratorState`, for example, has no set command, so its set identifier is 0 and only
  // the query is exercised.
  return {name, set ? id : 0, get ? id : 0, selector, kind, value, text, set, get, expected, text, 1e-3};
}

// The selector picks the numbers in the command: "i1,s2" leads to GEN1 and OFR2. Enumerated values
// are table indexes, so 61 is sent as RB18 for the generator and 101 as RB8 for the analyzer. The
// value set and the value expected may differ: a sample rate of 1e6 is sent, and read back, as
// 1920000. Rows without a set command expect a value that the row itself did not set, such as -27
// for the peak envelope power. Event and write-only rows have no query, and their expected value
// stays 0.
const AttrCase kCases[] = {
    Row("GeneratorState", 1150001, "i1", Kind::Bool, 1, nullptr, "SOUR:MOLV:GEN1:STAT ON", nullptr, 0),
    Row("QueryGeneratorState", 1150002, "i3", Kind::Int, 0, nullptr, nullptr, "SOUR:MOLV:GEN3:STAT?", 0),
    Row("GeneratorOutputConnector", 1150003, "i1", Kind::Int, 61, nullptr, "ROUT:MOLV:GEN1:RFS:CONN RB18",
        "ROUT:MOLV:GEN1:RFS:CONN?", 61),
    Row("GeneratorExternalAttenutation", 1150004, "i1", Kind::Real, -12.5, nullptr, "SOUR:MOLV:GEN1:RFS:EATT -12.5",
        "SOUR:MOLV:GEN1:RFS:EATT?", -12.5),
    Row("GeneratorFrequency", 1150005, "i2", Kind::Real, 6e9, nullptr, "SOUR:MOLV:GEN2:RFS:FREQ 6000000000",
        "SOUR:MOLV:GEN2:RFS:FREQ?", 6e9),
    Row("GeneratorBaseLevel", 1150006, "i1", Kind::Real, -130, nullptr, "SOUR:MOLV:GEN1:RFS:LEV -130",
        "SOUR:MOLV:GEN1:RFS:LEV?", -130),
    Row("GeneratorPeakEnvelopePower", 1150007, "i1", Kind::Real, 0, nullptr, nullptr, "SOUR:MOLV:GEN1:RFS:PEP?", -27),
    Row("GeneratorDigitalGain", 1150008, "i1", Kind::Real, -0.5, nullptr, "SOUR:MOLV:GEN1:RFS:DGA -0.5",
        "SOUR:MOLV:GEN1:RFS:DGA?", -0.5),
    Row("DigitalIQSampleRate", 1150177, "i1", Kind::Real, 1e6, nullptr, "SOUR:MOLV:GEN1:IQS:SRAT 1920000",
        "SOUR:MOLV:GEN1:IQS:SRAT?", 1920000),
    Row("DigitalIQTransferMode", 1150178, "i1", Kind::Int, 1, nullptr, "SOUR:MOLV:GEN1:IQS:TMOD REQ",
        "SOUR:MOLV:GEN1:IQS:TMOD?", 1),
    Row("DigitalIQSignalLevel", 1150179, "i1,Level", Kind::Real, 0, nullptr, nullptr, "SOUR:MOLV:GEN1:IQS:LEV?", -3),
    Row("BasebandMode", 1150009, "i1", Kind::Int, 2, nullptr, "SOUR:MOLV:GEN1:BBM ARB", "SOUR:MOLV:GEN1:BBM?", 2),
    Row("DualToneFrequency", 1150010, "i1,s2", Kind::Real, -4e7, nullptr, "SOUR:MOLV:GEN1:DTON:OFR2 -40000000",
        "SOUR:MOLV:GEN1:DTON:OFR2?", -4e7),
    Row("DualToneRatio", 1150011, "i1", Kind::Real, 30, nullptr, "SOUR:MOLV:GEN1:DTON:RAT 30",
        "SOUR:MOLV:GEN1:DTON:RAT?", 30),
    Row("DualToneLevel", 1150012, "i1,s1", Kind::Real, 0, nullptr, nullptr, "SOUR:MOLV:GEN1:DTON:LEV1?", -33.0103),
    Row("AnalyzerScenario", 1150051, "i1", Kind::Int, 1, nullptr, "CONF:MOLV:MEAS1:SCEN CSP", "CONF:MOLV:MEAS1:SCEN?", 1),
    Row("AnalyzerDisplayedMeasurement", 1150231, "i1", Kind::Int, 5, nullptr, "CONF:MOLV:MEAS1:DISP EPS",
        "CONF:MOLV:MEAS1:DISP?", 5),
    Row("AnalyzerExpectedNominalPower", 1150052, "i1", Kind::Real, 20, nullptr, "CONF:MOLV:MEAS1:RFS:ENP 20",
        "CONF:MOLV:MEAS1:RFS:ENP?", 20),
    Row("AnalyzerUserMargin", 1150053, "i1", Kind::Real, 7.5, nullptr, "CONF:MOLV:MEAS1:RFS:UMAR 7.5",
        "CONF:MOLV:MEAS1:RFS:UMAR?", 7.5),
    Row("AnalyzerCenterFrequency", 1150054, "i1", Kind::Real, 7e7, nullptr, "CONF:MOLV:MEAS1:RFS:FREQ 70000000",
        "CONF:MOLV:MEAS1:RFS:FREQ?", 7e7),
    Row("AnalyzerMixerLevelOffset", 1150055, "i1", Kind::Real, 16, nullptr, "CONF:MOLV:MEAS1:RFS:MLOF 16",
        "CONF:MOLV:MEAS1:RFS:MLOF?", 16),
    Row("AnalyzerFrequencyOffset", 1150221, "i1", Kind::Real, -100000, nullptr, "CONF:MOLV:MEAS1:RFS:FOFF -100000",
        "CONF:MOLV:MEAS1:RFS:FOFF?", -100000),
    Row("InputConnector", 1150056, "i1", Kind::Int, 101, nullptr, "ROUT:MOLV:MEAS1:RFS:CONN RB8",
        "ROUT:MOLV:MEAS1:RFS:CONN?", 101),
    Row("InputExternalAttenutation", 1150057, "i1", Kind::Real, 90, nullptr, "CONF:MOLV:MEAS1:RFS:EATT 90",
        "CONF:MOLV:MEAS1:RFS:EATT?", 90),
    Row("AnalyzerCombinedSignalPathScenario", 1150058, "i1", Kind::Text, 0, "WCDMA Sig1",
        "ROUT:MOLV:MEAS1:SCEN:CSP 'WCDMA Sig1'", "ROUT:MOLV:MEAS1:SCEN:CSP?", 0),
    Row("MeasureProtocolScenario", 1150059, "i1", Kind::Event, 0, nullptr, "ROUT:MOLV:MEAS1:SCEN:MAPR", nullptr, 0),
};

// The rows run on an emulator session, so the commands are those that really reach the instrument
// side, not strings taken from inside the driver.
class GenAttributes : public AttrRows<EmulatorSession> {};

TEST_P(GenAttributes, SetAndGetThroughTheInstrument) { RunRow(); }

// The row name becomes part of the test name. GoogleTest accepts only letters, digits and
// underscores there and needs each name to be unique, so a new row must follow suit.
INSTANTIATE_TEST_SUITE_P(Rows, GenAttributes, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Access is enforced for direct calls: nothing is sent.
TEST_F(EmulatorSession, ReadOnlyAndWriteOnlyAttributesRefuseTheOtherDirection) {
  ViBoolean state = 0;
  // 1150001 can only be set; the generator state is read through 1150002 instead.
  EXPECT_NE(quenrix_GetAttributeViBoolean(vi_, Str("i1"), 1150001, &state), 0);
  // 1150007 and 1150179 are results of the instrument and can only be read. The values passed are
  // ordinary numbers, so it is the direction that gets refused.
  EXPECT_NE(quenrix_SetAttributeViReal64(vi_, Str("i1"), 1150007, 1.0), 0);
  EXPECT_NE(quenrix_SetAttributeViReal64(vi_, Str("i1,PEP"), 1150179, 1.0), 0);
  // The refusal has to come from the driver before any transfer. An error returned by the
  // instrument would also give a nonzero status, but it would leave a command in this list.
  EXPECT_TRUE(Commands().empty());
}

}  // namespace
}  // namespace gentest
