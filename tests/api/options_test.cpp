// The option string of quenrix_InitWithOptions, in simulation: key spelling,
// values, the driver-setup text, wait modes.
#include <optional>

#include <ostream>

#include "api_support.h"

namespace {

using namespace qxtest;

// A port on loopback where nothing listens: a start that is not simulated
// fails there at once instead of waiting for a time-out.
constexpr const char *kClosedPort = "TCPIP::127.0.0.1::1::SOCKET";

// The table below fills these fields by position, so a new field belongs at the end, with a
// default. An optional left at std::nullopt means the case says nothing about that attribute and
// the test skips it. An empty driverSetup string is different: it demands that the attribute reads
// back empty.
struct OptionCase {
  const char *name;
  const char *options;
  bool simulated;  // false: the start must try the instrument (and fail on the closed port)
  std::optional<ViBoolean> rangeCheck = std::nullopt;
  std::optional<ViBoolean> queryStatus = std::nullopt;
  std::optional<std::string> driverSetup = std::nullopt;
  std::optional<ViInt32> opcTimeout = std::nullopt;
  std::optional<ViInt32> maxResponseSize = std::nullopt;
};

// Test names and failure messages show the case by its name.
void PrintTo(const OptionCase &c, std::ostream *out) { *out << c.name; }


// Each row starts with Simulate because the test opens a closed port. The driver setup collects
// the tokens that are no known key, joined by commas, with outer blanks and quotes gone. In
// "Simulate=1,abc,,def" the first token is consumed and "abc,,def" remains, the empty place
// included. A DriverSetup token keeps its key in the result and ends at the next comma, so the
// QueryInstrStatus=0 behind it is still applied as a setting of its own.
const OptionCase kOptionCases[] = {
    {"TrueAndZero", "simulate=True,rangecheck=0", true, VI_FALSE, VI_TRUE, ""},
    {"UpperKeyBlanksQuotes", "  SIMULATE = 'on' ", true, VI_TRUE, VI_TRUE, ""},
    {"DoubleQuotes", "Simulate=\"1\"", true},
    {"ViTrue", "Simulate=VI_TRUE", true},
    {"All", "Simulate=ALL", true},
    {"NumberAboveZero", "Simulate=2", true},
    {"YesIsNoBoolean", "Simulate=yes", false},
    {"NegativeNumber", "Simulate=-1", false},
    {"None", "Simulate=none", false},
    {"DriverSetupWhole", "Simulate=1,DriverSetup=Model:ZRM80,QueryInstrStatus=0", true, VI_TRUE, VI_FALSE,
     "DriverSetup=Model:ZRM80"},
    {"EmptyPlaceKept", "Simulate=1,abc,,def", true, std::nullopt, std::nullopt, "abc,,def"},
    {"UnknownKeyTrimmed", "Simulate=1, Foo = 'bar' ", true, std::nullopt, std::nullopt, "Foo = 'bar'"},
    {"TokenWithoutEquals", "Simulate=1, hello ", true, std::nullopt, std::nullopt, "hello"},
    {"EmptyKey", "Simulate=1,=x", true, std::nullopt, std::nullopt, "=x"},
    {"QuotedToken", "Simulate=1,'quoted token'", true, std::nullopt, std::nullopt, "quoted token"},
    {"TrailingComma", "Simulate=1,a,", true, std::nullopt, std::nullopt, "a,"},
    {"OpcTimeout", "Simulate=1,OpcTimeout=1234", true, std::nullopt, std::nullopt, "", 1234},
    {"OpcTimeoutCutTowardZero", "Simulate=1,opctimeout=99.9", true, std::nullopt, std::nullopt, "", 99},
    // Our own key: it sets the attribute and stays out of the driver setup.
    {"MaxResponseSize", "Simulate=1,MaxResponseSize=1048576,Foo", true, std::nullopt, std::nullopt, "Foo",
     std::nullopt, 1048576},
    {"MaxResponseSizeAnyCase", "Simulate=1, maxRESPONSEsize = '65536' ", true, std::nullopt, std::nullopt, "",
     std::nullopt, 65536},
    {"LastKeyWins", "Simulate=1,RangeCheck=0,RANGECHECK=1", true, VI_TRUE},
    {"VisaTimeoutInSimulation", "Simulate=1,VisaTimeout=1", true, std::nullopt, std::nullopt, ""},
    {"WaitModeServiceRequest", "Simulate=1,opcwaitmode=ServiceRequest", true},
    {"WaitModeAnyCase", "Simulate=1,OPCWAITMODE=stbPOLLINGsuperSLOW", true},
    {"WaitModeQuoted", "Simulate=1,OpcWaitMode='OpcQuery'", true},
    {"SettingsKeys",
     "Simulate=1,MultiThreadLocking=1,FastSweep=1,ReadDelay=0,WriteDelay=0,SendOpcQueryInCheckStatus=0,"
     "SmartEnumMatching=1,ReportAttrDataTypeMismatch=0,VireadStbVisaTimeout=0,IoSegmentSize=5000,"
     "AssureWriteWithLf=1,AddTermCharToWriteBinBlock=1,AutoSystemErrorQuery=1,RecogniseScalarNumberBinFormat=1,"
     "InstrStatusStbQueryFirst=1,AssureResponseEndWithLf=0,SelfTestTimeout=1000,AllowK0Override=0,"
     "AdditionalFlags=4,ReuseSession=0",
     true, VI_TRUE, VI_TRUE, ""},
};

// GoogleTest registers the parameterized tests as "Cases/OptionString", so the plain TESTs further
// down can use the suite name OptionString without clashing with this fixture.
class OptionString : public ::testing::TestWithParam<OptionCase> {};

TEST_P(OptionString, Applies) {
  const OptionCase &c = GetParam();
  ViSession vi = 0;
  // The closed port makes the result itself the proof of simulation: a start that ignored Simulate
  // would try to connect and fail, and one that simulated without being asked would succeed.
  ViStatus status = quenrix_InitWithOptions(Str(kClosedPort), VI_FALSE, VI_FALSE, Str(c.options), &vi);
  if (!c.simulated) {
    EXPECT_LT(status, 0);
    EXPECT_EQ(vi, 0u);
    // Reading the process-wide report also clears it, so this expected failure does not show up in
    // a later test.
    GetError(VI_NULL);
    return;
  }
  // Both checks are fatal because everything after them reads attributes through vi.
  ASSERT_EQ(status, 0) << GetError(VI_NULL).text;
  ASSERT_NE(vi, 0u);
  EXPECT_EQ(GetBool(vi, QUENRIX_ATTR_SIMULATE), VI_TRUE);
  // This asks whether the case has an expectation, not whether it is true. For "rangecheck=0" the
  // optional holds VI_FALSE, which still counts as present and is compared.
  if (c.rangeCheck) {
    EXPECT_EQ(GetBool(vi, QUENRIX_ATTR_RANGE_CHECK), *c.rangeCheck);
  }
  if (c.queryStatus) {
    EXPECT_EQ(GetBool(vi, QUENRIX_ATTR_QUERY_INSTRUMENT_STATUS), *c.queryStatus);
  }
  if (c.driverSetup) {
    EXPECT_EQ(GetText(vi, QUENRIX_ATTR_DRIVER_SETUP), *c.driverSetup);
  }
  if (c.opcTimeout) {
    EXPECT_EQ(GetInt(vi, QUENRIX_ATTR_OPERATION_COMPLETE_OPC_TIMEOUT), *c.opcTimeout);
  }
  if (c.maxResponseSize) {
    EXPECT_EQ(GetInt(vi, QUENRIX_ATTR_MAXIMUM_RESPONSE_SIZE), *c.maxResponseSize);
  }
  // The process has a table of 50 sessions, so a case that left its session open would take a
  // place from the tests that fill the table.
  EXPECT_EQ(quenrix_close(vi), 0);
}

// GoogleTest builds the test name from this string, so each name in the table must be unique and
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, OptionString, ::testing::ValuesIn(kOptionCases),
                         [](const auto &info) { return std::string(info.param.name); });

// These are the values a session has when the option string sets none of them. The cases above
// that leave a key out rely on the same defaults, for example VI_TRUE for the range check.
TEST(OptionString, DefaultsWithoutKeys) {
  ViSession vi = OpenSimulated();
  EXPECT_EQ(GetBool(vi, QUENRIX_ATTR_RANGE_CHECK), VI_TRUE);
  EXPECT_EQ(GetBool(vi, QUENRIX_ATTR_QUERY_INSTRUMENT_STATUS), VI_TRUE);
  EXPECT_EQ(GetInt(vi, QUENRIX_ATTR_OPERATION_COMPLETE_OPC_TIMEOUT), 5000);
  // 256 << 20 is 268435456.
  EXPECT_EQ(GetInt(vi, QUENRIX_ATTR_MAXIMUM_RESPONSE_SIZE), 256 << 20);
  EXPECT_EQ(GetText(vi, QUENRIX_ATTR_DRIVER_SETUP), "");
  EXPECT_EQ(GetText(vi, QUENRIX_ATTR_RESOURCE_DESCRIPTOR), "TCPIP::192.0.2.1::INSTR");
  EXPECT_EQ(GetInt(vi, QUENRIX_ATTR_ENGINE_MAJOR_VERSION), 4);
  EXPECT_EQ(GetInt(vi, QUENRIX_ATTR_ENGINE_MINOR_VERSION), 3);
  EXPECT_EQ(GetText(vi, QUENRIX_ATTR_ENGINE_REVISION), "Rev 4.3.0, 04/2022");
  EXPECT_EQ(quenrix_close(vi), 0);
}

// Simulation does not excuse a bad value: the start fails although no instrument is involved, and
// the handle stays 0. The report quotes the key and value after trimming, so " OpcWaitMode =
// 'Fast' " appears as OpcWaitMode and Fast, without the blanks and inner quotes.
TEST(OptionString, UnknownWaitModeFailsTheStart) {
  ViSession vi = 0;
  ViStatus status =
      quenrix_InitWithOptions(Str("TCPIP::192.0.2.1::INSTR"), VI_FALSE, VI_FALSE, Str("Simulate=1, OpcWaitMode = 'Fast' "), &vi);
  EXPECT_EQ(status, QUENRIX_ERROR_INVALID_VALUE);
  EXPECT_EQ(vi, 0u);
  ErrorReport report = GetError(VI_NULL);
  EXPECT_EQ(report.code, QUENRIX_ERROR_INVALID_VALUE);
  EXPECT_NE(report.text.find("Option string token 'OpcWaitMode', value 'Fast' is unrecognised.Defined values: "
                             "'StbPolling / StbPollingSlow / StbPollingSuperSlow / ServiceRequest'"),
            std::string::npos)
      << report.text;
}

// A token that is too long does not fail the start. It is shortened, and the tokens after it are
// still read.
TEST(OptionString, LongTokensAreCut) {
  std::string longValue(600, 'x');
  ViSession vi = 0;
  std::string options = "Simulate=1," + longValue + ",DriverSetup=" + longValue;
  ASSERT_EQ(quenrix_InitWithOptions(Str("TCPIP::192.0.2.1::INSTR"), VI_FALSE, VI_FALSE, Str(options), &vi), 0)
      << GetError(VI_NULL).text;
  // The limit of 254 characters applies to each token before they are joined, and the key counts
  // towards it. "DriverSetup=" takes 12 characters, so 242 of the 600 x remain in the second
  // token, and the joined text has 254 + 1 + 254 = 509 characters.
  std::string expected = std::string(254, 'x') + "," + ("DriverSetup=" + longValue).substr(0, 254);
  EXPECT_EQ(GetText(vi, QUENRIX_ATTR_DRIVER_SETUP), expected);
  EXPECT_EQ(quenrix_close(vi), 0);
}

// Only a successful start and close are required here; what the noise leaves in the driver setup
// is not checked. Simulate=1 stands in front, so the session is simulated before the parser meets
// stray commas, lone quotes or empty keys.
TEST(OptionString, NoiseNeverBreaksTheParser) {
  const char *const noise[] = {",,,,", "=", "==,=", "'", "\"", "''", "\"\"", "=,'", "a=b=c", " , , ", "\t\n"};
  for (const char *extra : noise) {
    ViSession vi = 0;
    std::string options = std::string("Simulate=1,") + extra;
    // A non-fatal check lets the remaining strings run after one has failed, and the message shows
    // which one it was.
    EXPECT_EQ(quenrix_InitWithOptions(Str("TCPIP::192.0.2.1::INSTR"), VI_FALSE, VI_FALSE, Str(options), &vi), 0)
        << extra << ": " << GetError(VI_NULL).text;
    EXPECT_EQ(quenrix_close(vi), 0);
  }
}

}  // namespace
