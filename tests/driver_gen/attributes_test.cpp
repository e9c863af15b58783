// Every attribute of the generator routing and RF area through the generic
// attribute functions against the emulator: the command the instrument
// receives for a set and a get, and the value that comes back.
#include <string>
#include <vector>

#include "driver_gen/gen_support.h"

namespace gentest {
namespace {

enum class Kind { Int, Real, Bool, Text, Event };

struct AttributeCase {
  const char *name;
  ViAttr id;
  const char *selector;
  Kind kind;
  double value;          // Int, Real, Bool
  const char *text;      // Text
  const char *setCommand;  // nullptr: read-only
  const char *getCommand;  // nullptr: write-only
  double expected;       // value read back (Int, Real, Bool)
};

void PrintTo(const AttributeCase &c, std::ostream *os) { *os << c.name; }

const AttributeCase kCases[] = {
    {"GeneratorState", 1150001, "i1", Kind::Bool, 1, nullptr, "SOUR:MOLV:GEN1:STAT ON", nullptr, 0},
    {"QueryGeneratorState", 1150002, "i3", Kind::Int, 0, nullptr, nullptr, "SOUR:MOLV:GEN3:STAT?", 0},
    {"GeneratorOutputConnector", 1150003, "i1", Kind::Int, 61, nullptr, "ROUT:MOLV:GEN1:RFS:CONN RB18",
     "ROUT:MOLV:GEN1:RFS:CONN?", 61},
    {"GeneratorExternalAttenutation", 1150004, "i1", Kind::Real, -12.5, nullptr, "SOUR:MOLV:GEN1:RFS:EATT -12.5",
     "SOUR:MOLV:GEN1:RFS:EATT?", -12.5},
    {"GeneratorFrequency", 1150005, "i2", Kind::Real, 6e9, nullptr, "SOUR:MOLV:GEN2:RFS:FREQ 6000000000",
     "SOUR:MOLV:GEN2:RFS:FREQ?", 6e9},
    {"GeneratorBaseLevel", 1150006, "i1", Kind::Real, -130, nullptr, "SOUR:MOLV:GEN1:RFS:LEV -130",
     "SOUR:MOLV:GEN1:RFS:LEV?", -130},
    {"GeneratorPeakEnvelopePower", 1150007, "i1", Kind::Real, 0, nullptr, nullptr, "SOUR:MOLV:GEN1:RFS:PEP?", -27},
    {"GeneratorDigitalGain", 1150008, "i1", Kind::Real, -0.5, nullptr, "SOUR:MOLV:GEN1:RFS:DGA -0.5",
     "SOUR:MOLV:GEN1:RFS:DGA?", -0.5},
    {"DigitalIQSampleRate", 1150177, "i1", Kind::Real, 1e6, nullptr, "SOUR:MOLV:GEN1:IQS:SRAT 1920000",
     "SOUR:MOLV:GEN1:IQS:SRAT?", 1920000},
    {"DigitalIQTransferMode", 1150178, "i1", Kind::Int, 1, nullptr, "SOUR:MOLV:GEN1:IQS:TMOD REQ",
     "SOUR:MOLV:GEN1:IQS:TMOD?", 1},
    {"DigitalIQSignalLevel", 1150179, "i1,Level", Kind::Real, 0, nullptr, nullptr, "SOUR:MOLV:GEN1:IQS:LEV?", -3},
    {"BasebandMode", 1150009, "i1", Kind::Int, 2, nullptr, "SOUR:MOLV:GEN1:BBM ARB", "SOUR:MOLV:GEN1:BBM?", 2},
    {"DualToneFrequency", 1150010, "i1,s2", Kind::Real, -4e7, nullptr, "SOUR:MOLV:GEN1:DTON:OFR2 -40000000",
     "SOUR:MOLV:GEN1:DTON:OFR2?", -4e7},
    {"DualToneRatio", 1150011, "i1", Kind::Real, 30, nullptr, "SOUR:MOLV:GEN1:DTON:RAT 30",
     "SOUR:MOLV:GEN1:DTON:RAT?", 30},
    {"DualToneLevel", 1150012, "i1,s1", Kind::Real, 0, nullptr, nullptr, "SOUR:MOLV:GEN1:DTON:LEV1?", -33.0103},
    {"AnalyzerScenario", 1150051, "i1", Kind::Int, 1, nullptr, "CONF:MOLV:MEAS1:SCEN CSP", "CONF:MOLV:MEAS1:SCEN?", 1},
    {"AnalyzerDisplayedMeasurement", 1150231, "i1", Kind::Int, 5, nullptr, "CONF:MOLV:MEAS1:DISP EPS",
     "CONF:MOLV:MEAS1:DISP?", 5},
    {"AnalyzerExpectedNominalPower", 1150052, "i1", Kind::Real, 20, nullptr, "CONF:MOLV:MEAS1:RFS:ENP 20",
     "CONF:MOLV:MEAS1:RFS:ENP?", 20},
    {"AnalyzerUserMargin", 1150053, "i1", Kind::Real, 7.5, nullptr, "CONF:MOLV:MEAS1:RFS:UMAR 7.5",
     "CONF:MOLV:MEAS1:RFS:UMAR?", 7.5},
    {"AnalyzerCenterFrequency", 1150054, "i1", Kind::Real, 7e7, nullptr, "CONF:MOLV:MEAS1:RFS:FREQ 70000000",
     "CONF:MOLV:MEAS1:RFS:FREQ?", 7e7},
    {"AnalyzerMixerLevelOffset", 1150055, "i1", Kind::Real, 16, nullptr, "CONF:MOLV:MEAS1:RFS:MLOF 16",
     "CONF:MOLV:MEAS1:RFS:MLOF?", 16},
    {"AnalyzerFrequencyOffset", 1150221, "i1", Kind::Real, -100000, nullptr, "CONF:MOLV:MEAS1:RFS:FOFF -100000",
     "CONF:MOLV:MEAS1:RFS:FOFF?", -100000},
    {"InputConnector", 1150056, "i1", Kind::Int, 101, nullptr, "ROUT:MOLV:MEAS1:RFS:CONN RB8",
     "ROUT:MOLV:MEAS1:RFS:CONN?", 101},
    {"InputExternalAttenutation", 1150057, "i1", Kind::Real, 90, nullptr, "CONF:MOLV:MEAS1:RFS:EATT 90",
     "CONF:MOLV:MEAS1:RFS:EATT?", 90},
    {"AnalyzerCombinedSignalPathScenario", 1150058, "i1", Kind::Text, 0, "WCDMA Sig1",
     "ROUT:MOLV:MEAS1:SCEN:CSP 'WCDMA Sig1'", "ROUT:MOLV:MEAS1:SCEN:CSP?", 0},
    {"MeasureProtocolScenario", 1150059, "i1", Kind::Event, 0, nullptr, "ROUT:MOLV:MEAS1:SCEN:MAPR", nullptr, 0},
};

class GenAttributes : public EmulatorSession, public ::testing::WithParamInterface<AttributeCase> {};

ViStatus Set(ViSession vi, const AttributeCase &c) {
  ViChar *selector = Str(c.selector);
  switch (c.kind) {
    case Kind::Int:
      return quenrix_SetAttributeViInt32(vi, selector, c.id, static_cast<ViInt32>(c.value));
    case Kind::Real:
      return quenrix_SetAttributeViReal64(vi, selector, c.id, c.value);
    case Kind::Bool:
      return quenrix_SetAttributeViBoolean(vi, selector, c.id, static_cast<ViBoolean>(c.value));
    case Kind::Text:
      return quenrix_SetAttributeViString(vi, selector, c.id, Str(c.text));
    case Kind::Event:
      return quenrix_SetAttributeViString(vi, selector, c.id, Str(""));
  }
  return -1;
}

TEST_P(GenAttributes, SetAndGetThroughTheInstrument) {
  const AttributeCase &c = GetParam();
  std::vector<std::string> expected;
  if (c.setCommand) {
    EXPECT_EQ(Set(vi_, c), 0) << GetError(vi_).text;
    expected.push_back(c.setCommand);
  }
  if (c.getCommand) {
    ViChar *selector = Str(c.selector);
    ViStatus status = 0;
    switch (c.kind) {
      case Kind::Int: {
        ViInt32 value = -1;
        status = quenrix_GetAttributeViInt32(vi_, selector, c.id, &value);
        EXPECT_EQ(value, static_cast<ViInt32>(c.expected));
        break;
      }
      case Kind::Real: {
        ViReal64 value = -1;
        status = quenrix_GetAttributeViReal64(vi_, selector, c.id, &value);
        EXPECT_NEAR(value, c.expected, 1e-3);
        break;
      }
      case Kind::Bool: {
        ViBoolean value = 7;
        status = quenrix_GetAttributeViBoolean(vi_, selector, c.id, &value);
        EXPECT_EQ(value, static_cast<ViBoolean>(c.expected));
        break;
      }
      case Kind::Text: {
        ViChar value[256] = {};
        status = quenrix_GetAttributeViString(vi_, selector, c.id, sizeof value, value);
        EXPECT_STREQ(value, c.text);
        break;
      }
      case Kind::Event:
        break;
    }
    EXPECT_EQ(status, 0) << GetError(vi_).text;
    expected.push_back(c.getCommand);
  }
  EXPECT_EQ(Commands(), expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, GenAttributes, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Access is enforced for direct calls: nothing is sent.
TEST_F(EmulatorSession, ReadOnlyAndWriteOnlyAttributesRefuseTheOtherDirection) {
  ViBoolean state = 0;
  EXPECT_NE(quenrix_GetAttributeViBoolean(vi_, Str("i1"), 1150001, &state), 0);
  EXPECT_NE(quenrix_SetAttributeViReal64(vi_, Str("i1"), 1150007, 1.0), 0);
  EXPECT_NE(quenrix_SetAttributeViReal64(vi_, Str("i1,PEP"), 1150179, 1.0), 0);
  EXPECT_TRUE(Commands().empty());
}

}  // namespace
}  // namespace gentest
