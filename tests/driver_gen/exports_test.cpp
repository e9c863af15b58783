// The generator routing and RF exports against the emulator over loopback:
// one row per representative call with the exact commands the instrument
// receives, one row per parameter check, the parsed queries with scripted
// responses, simulation answers and instrument errors after a command.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/vkcore.h"
#include "driver_gen/gen_support.h"
#include "common/command_cases.h"
#include "emulator/scpi_errors.h"

namespace gentest {
namespace {

// Calls the generator and analyzer exports on an emulator session and checks status, commands
// sent, error report and outputs. Most cases are table rows whose lambda takes the session and an
// `Out`; a parameterized test runs the lambda and compares the results with the rest of the row.
// The parse rows script the answer to a query and the error rows make the instrument queue an
// error after a command, both before the call. The single tests at the end cover what needs
// several calls on one session, such as random answers, disabled range checking and mode changes,
// and then simulation.
constexpr ViInt32 kUntouched = 99;

// Everything an export may write; each starts with a recognisable value.
struct Out {
  // The routing and scenario queries fill the first three elements: scenario, connector,
  // converter. No call here is given the fourth, so it must still hold 99 afterwards.
  ViInt32 n[4] = {kUntouched, kUntouched, kUntouched, kUntouched};
  ViReal64 real = -999.0;
  // The routing and scenario queries receive no size for this buffer and may store 4095 characters
  // plus the terminator. The bytes from 4096 on are spare room in which an overrun shows.
  ViChar text[5000] = "keep";
  // Calls that fill this buffer are told its size, or a smaller one to test truncation.
  ViChar text2[256] = "keep";
  ViInt32 reliability = kUntouched;
};

using CommandCase = qxareatest::CommandCase<Out>;
using Call = CommandCase::Call;
using Check = CommandCase::Check;

// ---------------------------------------------------------------------------
// Representative calls and the commands they send
// ---------------------------------------------------------------------------

std::vector<CommandCase> CommandCases() {
  // Static, so the lambda below can use it without a capture and it outlives this function. The 2
  // is deliberate: the all-connectors command sends it as OFF, while the single-connector call
  // sends ON for a state of 2.
  static const ViBoolean kStates[] = {1, 0, 2};
  // Each row lists the expected commands as literal text, in sending order. Spacing counts: the
  // generator's SAL command has a blank after the comma and its IQO command has none. A quote
  // inside a name is doubled, so a'b goes out as 'a''b'. Connector numbers index a table that
  // depends on the call: 6 is RF1O for the generator but R11 for the analyzer. The status and the
  // output check are given only where a row has outputs to look at.
  return {
      {"ConfigureAnalyzer",
       [](ViSession vi, Out &) { return quenrix_ConfigureAnalyzer(vi, 2, -10.5, 3.0, 1e9); },
       {"CONF:MOLV:MEAS2:RFS:ENP -10.5", "CONF:MOLV:MEAS2:RFS:UMAR 3", "CONF:MOLV:MEAS2:RFS:FREQ 1000000000"}},
      {"ConfigureAnalyzerCombinedSignalPathScenario",
       [](ViSession vi, Out &) { return quenrix_ConfigureAnalyzerCombinedSignalPathScenario(vi, 1, Str("GSM Sig1")); },
       {"ROUT:MOLV:MEAS1:SCEN:CSP 'GSM Sig1'"}},
      {"ConfigureAnalyzerCombinedSignalPathScenarioQuote",
       [](ViSession vi, Out &) { return quenrix_ConfigureAnalyzerCombinedSignalPathScenario(vi, 1, Str("a'b")); },
       {"ROUT:MOLV:MEAS1:SCEN:CSP 'a''b'"}},
      {"ConfigureAnalyzerDisplay", [](ViSession vi, Out &) { return quenrix_ConfigureAnalyzerDisplay(vi, 1, 2); },
       {"CONF:MOLV:MEAS1:DISP FFTS"}},
      {"ConfigureAnalyzerExternalAttenuation",
       [](ViSession vi, Out &) { return quenrix_ConfigureAnalyzerExternalAttenuation(vi, 1, 2.5); },
       {"CONF:MOLV:MEAS1:RFS:EATT 2.5"}},
      {"ConfigureAnalyzerFrequencyOffset",
       [](ViSession vi, Out &) { return quenrix_ConfigureAnalyzerFrequencyOffset(vi, 4, -1000.0); },
       {"CONF:MOLV:MEAS4:RFS:FOFF -1000"}},
      {"ConfigureAnalzyerMixerLevelOffset",
       [](ViSession vi, Out &) { return quenrix_ConfigureAnalzyerMixerLevelOffset(vi, 1, 4.25); },
       {"CONF:MOLV:MEAS1:RFS:MLOF 4.25"}},
      {"ConfigureAnalyzerMeasureProtocolScenario",
       [](ViSession vi, Out &) { return quenrix_ConfigureAnalyzerMeasureProtocolScenario(vi, 3); },
       {"ROUT:MOLV:MEAS3:SCEN:MAPR"}},
      {"ConfigureGeneratorState", [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorState(vi, 1, VI_TRUE); },
       {"SOUR:MOLV:GEN1:STAT ON"}},
      {"ConfigureGeneratorFrequencyLevel",
       [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorFrequencyLevel(vi, 1, 1.5e9, -20.0); },
       {"SOUR:MOLV:GEN1:RFS:FREQ 1500000000", "SOUR:MOLV:GEN1:RFS:LEV -20"}},
      {"ConfigureGeneratorDigitalGain",
       [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorDigitalGain(vi, 1, -3.0); },
       {"SOUR:MOLV:GEN1:RFS:DGA -3"}},
      {"ConfigureGeneratorExternalAttenuation",
       [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorExternalAttenuation(vi, 32, 1.0); },
       {"SOUR:MOLV:GEN32:RFS:EATT 1"}},
      {"ConfigureGeneratorIQSampleRateCoerced",
       [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorIQSampleRate(vi, 1, 30e6); },
       {"SOUR:MOLV:GEN1:IQS:SRAT 30720000"}},
      {"ConfigureGeneratorIQTransferMode",
       [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorIQTransferMode(vi, 1, 1); },
       {"SOUR:MOLV:GEN1:IQS:TMOD REQ"}},
      {"ConfigureGeneratorDualToneSignal",
       [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorDualToneSignal(vi, 1, 2, 1e6, 3.0); },
       {"SOUR:MOLV:GEN1:DTON:OFR2 1000000", "SOUR:MOLV:GEN1:DTON:RAT 3"}},
      {"QueryGeneratorDualToneOutputLevel",
       [](ViSession vi, Out &o) { return quenrix_QueryGeneratorDualToneOutputLevel(vi, 1, 2, &o.real); },
       {"SOUR:MOLV:GEN1:DTON:LEV2?"},
       0,
       [](const Out &o) { EXPECT_TRUE(std::isfinite(o.real) && o.real < 0.0) << o.real; }},
      {"QueryGeneratorIQSignalValuesPep",
       [](ViSession vi, Out &o) { return quenrix_QueryGeneratorIQSignalValues(vi, 1, 1, &o.real); },
       {"SOUR:MOLV:GEN1:IQS:PEP?"},
       0,
       [](const Out &o) { EXPECT_TRUE(std::isfinite(o.real)); }},
      {"QueryGeneratorIQSignalValuesCrest",
       [](ViSession vi, Out &o) { return quenrix_QueryGeneratorIQSignalValues(vi, 5, 2, &o.real); },
       {"SOUR:MOLV:GEN5:IQS:CRES?"},
       0,
       [](const Out &o) { EXPECT_DOUBLE_EQ(o.real, 3.0); }},
      {"ConfigureGeneratorConnectorsStateTwoIsOn",
       [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorConnectors(vi, 1, 6, 2); },
       {"CONF:MOLV:GEN1:ZIZI:USAG:TX RF1O,ON"}},
      {"ConfigureGeneratorConnectorsOff",
       [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorConnectors(vi, 3, 56, VI_FALSE); },
       {"CONF:MOLV:GEN3:ZIZI:USAG:TX RB4,OFF"}},
      {"ConfigureGeneratorAllConnectors",
       [](ViSession vi, Out &) {
         // The export takes a non-const pointer, hence the cast. The size 3 must match the array
         // length.
         return quenrix_ConfigureGeneratorAllConnectors(vi, 1, 0, 3, const_cast<ViBoolean *>(kStates));
       },
       {"CONF:MOLV:GEN1:ZIZI:USAG:TX:ALL RF1C,ON,OFF,OFF"}},
      {"ConfigureGeneratorAllConnectorsEmpty",
       [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorAllConnectors(vi, 1, 0, 0, nullptr); },
       {"CONF:MOLV:GEN1:ZIZI:USAG:TX:ALL RF1C"}},
      {"ConfigureGeneratorStandAloneScenario",
       [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorStandAloneScenario(vi, 2, 6, 4); },
       {"ROUT:MOLV:GEN2:SCEN:SAL RF1O, ITX1"}},
      {"ConfigureGeneratorIQOutScenario",
       [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorIQOutScenario(vi, 2, 6, 4); },
       {"ROUT:MOLV:GEN2:SCEN:IQO RF1O,ITX1"}},
      {"ConfigureAnalyzerStandAloneScenario",
       [](ViSession vi, Out &) { return quenrix_ConfigureAnalyzerStandAloneScenario(vi, 1, 6, 1); },
       {"ROUT:MOLV:MEAS1:SCEN:SAL R11,RX2"}},
      {"ConfigureAnalyzerStandAloneScenarioLast",
       [](ViSession vi, Out &) { return quenrix_ConfigureAnalyzerStandAloneScenario(vi, 1, 69, 3); },
       {"ROUT:MOLV:MEAS1:SCEN:SAL R48,RX4"}},
      {"ConfigureAnalyzerMeasureIQInScenario",
       [](ViSession vi, Out &) { return quenrix_ConfigureAnalyzerMeasureIQInScenario(vi, 1, 1, 40); },
       {"ROUT:MOLV:MEAS1:SCEN:MAIQ IQ1I,IRX34"}},
      {"ConfigureAnalyzerMeasureIQInScenarioEmptyConnector",
       [](ViSession vi, Out &) { return quenrix_ConfigureAnalyzerMeasureIQInScenario(vi, 1, 2, 1); },
       {"ROUT:MOLV:MEAS1:SCEN:MAIQ ,IRX1"}},
      {"QueryAnalyzerCombinedSignalPathScenarioCatalog",
       [](ViSession vi, Out &o) {
         // Passes the full 256 bytes. The next row passes 5 for the same answer and gets four
         // characters plus the terminator.
         return quenrix_QueryAnalyzerCombinedSignalPathScenarioCatalog(vi, 1, sizeof o.text2, o.text2);
       },
       {"ROUT:MOLV:MEAS1:SCEN:CAT:CSP?"},
       0,
       [](const Out &o) { EXPECT_STREQ(o.text2, "\"GSM Sig1\",\"WCDMA Sig1\",\"LTE Sig1\""); }},
      {"QueryAnalyzerCombinedSignalPathScenarioCatalogShortBuffer",
       [](ViSession vi, Out &o) { return quenrix_QueryAnalyzerCombinedSignalPathScenarioCatalog(vi, 1, 5, o.text2); },
       {"ROUT:MOLV:MEAS1:SCEN:CAT:CSP?"},
       0,
       [](const Out &o) { EXPECT_STREQ(o.text2, "\"GSM"); }},
      {"QueryGeneratorSignalRouting",
       [](ViSession vi, Out &o) {
         // Sets a known routing first, so the query has a definite answer: connector 6 and
         // converter 4 have to come back as the same indexes.
         ViStatus s = quenrix_ConfigureGeneratorStandAloneScenario(vi, 2, 6, 4);
         // Runs only if the routing was accepted, so the returned status is that of the first call
         // to fail.
         if (s == 0) s = quenrix_QueryGeneratorSignalRouting(vi, 2, &o.n[0], o.text, &o.n[1], &o.n[2]);
         return s;
       },
       {"ROUT:MOLV:GEN2:SCEN:SAL RF1O, ITX1", "ROUT:MOLV:GEN2?"},
       0,
       [](const Out &o) {
         EXPECT_EQ(o.n[0], 0);
         // The query succeeds but does not write the name, so the marker text survives. Callers
         // must not rely on this buffer being cleared.
         EXPECT_STREQ(o.text, "keep");
         EXPECT_EQ(o.n[1], 6);
         EXPECT_EQ(o.n[2], 4);
       }},
      {"QueryAnalyzerScenario",
       [](ViSession vi, Out &o) {
         // Selects a combined signal path first and a standalone scenario afterwards. The query
         // must report the later one, scenario 0, and not 1, the index of CSP.
         ViStatus s = quenrix_ConfigureAnalyzerCombinedSignalPathScenario(vi, 1, Str("LTE Sig1"));
         if (s == 0) s = quenrix_ConfigureAnalyzerStandAloneScenario(vi, 1, 6, 1);
         if (s == 0) s = quenrix_QueryAnalyzerScenario(vi, 1, &o.n[0], o.text, &o.n[1], &o.n[2]);
         return s;
       },
       {"ROUT:MOLV:MEAS1:SCEN:CSP 'LTE Sig1'", "ROUT:MOLV:MEAS1:SCEN:SAL R11,RX2", "ROUT:MOLV:MEAS1?"},
       0,
       [](const Out &o) {
         EXPECT_EQ(o.n[0], 0);
         EXPECT_EQ(o.n[1], 6);
         EXPECT_EQ(o.n[2], 1);
       }},
      {"QueryGeneratorReliability",
       [](ViSession vi, Out &o) {
         // One size covers both text outputs. It is taken from `text2`, the smaller buffer, so it
         // is valid for `text` too.
         return quenrix_QueryGeneratorReliability(vi, 7, sizeof o.text2, &o.reliability, o.text, o.text2);
       },
       {"SOUR:MOLV:GEN7:REL:ALL?"},
       0,
       [](const Out &o) {
         EXPECT_EQ(o.reliability, 0);
         EXPECT_STREQ(o.text, "OK");
         // An empty info field is written as an empty string here, whereas the routing query
         // leaves its name buffer alone.
         EXPECT_STREQ(o.text2, "");
       }},
  };
}

// `Out` is the type the row lambdas write to. The shared row runner supplies the test body, so a
// new call needs only a new row.
class GenCommands : public CommandRows<EmulatorSession, Out> {};

TEST_P(GenCommands, SendsTheCommandsAndReturns) { RunRow(); }

INSTANTIATE_TEST_SUITE_P(Rows, GenCommands, ::testing::ValuesIn(CommandCases()),
                         [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Parameter checks: status, position and display name in the report
// ---------------------------------------------------------------------------
using ParamCase = qxareatest::ParamCase<Out>;

std::vector<ParamCase> ParamCases() {
  // Two elements, to match the size 2 passed by the row that uses them; that row fails on its
  // connector -1.
  static const ViBoolean kStates[] = {1, 1};
  // Positions count the session handle as 1, so the instance is 2. A bad index gives
  // INVALID_PARAMETER, while a value outside an attribute's range gives INVALID_VALUE and names
  // the attribute in the text. The last field lists the commands already sent when the check
  // fails. An export with several settings sends them one by one and does not take them back: with
  // a centre frequency of 1e10, the nominal power and the margin have gone out before the third
  // setting is refused.
  return {
      {"InstanceZero", [](ViSession vi, Out &) { return quenrix_ConfigureAnalyzer(vi, 0, 0.0, 0.0, 1e9); },
       QUENRIX_ERROR_INVALID_PARAMETER, 2, "Instance", "InvalidViInt32Range: value 0 is out of allowed range 1..32", {}},
      {"InstanceThirtyThree", [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorStandAloneScenario(vi, 33, 0, 0); },
       QUENRIX_ERROR_INVALID_PARAMETER, 2, "Instance", "value 33 is out of allowed range 1..32", {}},
      {"InstanceOfQuery", [](ViSession vi, Out &o) { return quenrix_QueryGeneratorReliability(vi, -1, 8, &o.reliability, o.text, o.text2); },
       QUENRIX_ERROR_INVALID_PARAMETER, 2, "Instance", nullptr, {}},
      {"CenterFrequencyOutOfRange",
       [](ViSession vi, Out &) { return quenrix_ConfigureAnalyzer(vi, 1, -10.0, 2.0, 1e10); }, QUENRIX_ERROR_INVALID_VALUE, 5,
       "Center Frequency", "Analyzer Center Frequency",
       {"CONF:MOLV:MEAS1:RFS:ENP -10", "CONF:MOLV:MEAS1:RFS:UMAR 2"}},
      {"LevelOutOfRange", [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorFrequencyLevel(vi, 1, 1e9, 5.0); },
       QUENRIX_ERROR_INVALID_VALUE, 4, "Level", "Generator Base Level", {"SOUR:MOLV:GEN1:RFS:FREQ 1000000000"}},
      {"DisplayUnknownMeasurement", [](ViSession vi, Out &) { return quenrix_ConfigureAnalyzerDisplay(vi, 1, 6); },
       QUENRIX_ERROR_INVALID_VALUE, 3, "Measurement", "Analyzer Displayed Measurement", {}},
      {"DualToneSource", [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorDualToneSignal(vi, 1, 3, 0.0, 0.0); },
       QUENRIX_ERROR_INVALID_PARAMETER, 3, "Source", "value 3 is out of allowed range 1..2", {}},
      {"DualToneFrequency", [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorDualToneSignal(vi, 1, 1, 5e7, 0.0); },
       QUENRIX_ERROR_INVALID_VALUE, 4, "Frequency", "Dual Tone Frequency", {}},
      {"DualToneOutputSource", [](ViSession vi, Out &o) { return quenrix_QueryGeneratorDualToneOutputLevel(vi, 1, 0, &o.real); },
       QUENRIX_ERROR_INVALID_PARAMETER, 3, "Source", nullptr, {}},
      {"IQResultType", [](ViSession vi, Out &o) { return quenrix_QueryGeneratorIQSignalValues(vi, 1, 3, &o.real); },
       QUENRIX_ERROR_INDEX_IS_TOO_HIGH, 3, "Result Type", "GetRepCapNameAtIndex", {}},
      {"TxConnector", [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorConnectors(vi, 1, 57, VI_TRUE); },
       QUENRIX_ERROR_INVALID_PARAMETER, 3, "TX Connector", "value 57 is out of allowed range 0..56", {}},
      {"AllConnectorsTxConnector",
       [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorAllConnectors(vi, 1, -1, 2, const_cast<ViBoolean *>(kStates)); },
       QUENRIX_ERROR_INVALID_PARAMETER, 3, "TX Connector", nullptr, {}},
      {"AllConnectorsNullState", [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorAllConnectors(vi, 1, 0, 2, nullptr); },
       QUENRIX_ERROR_INVALID_PARAMETER, 5, "State", "InvalidNullPointer", {}},
      {"StandAloneConverter", [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorStandAloneScenario(vi, 1, 0, 8); },
       QUENRIX_ERROR_INVALID_PARAMETER, 4, "RF Converter", nullptr, {}},
      {"IQOutConverter", [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorIQOutScenario(vi, 1, 0, -1); },
       QUENRIX_ERROR_INVALID_PARAMETER, 4, "TX Converter", nullptr, {}},
      {"AnalyzerRxConnector", [](ViSession vi, Out &) { return quenrix_ConfigureAnalyzerStandAloneScenario(vi, 1, 70, 0); },
       QUENRIX_ERROR_INVALID_PARAMETER, 3, "RX Connector", "0..69", {}},
      {"AnalyzerConvertor", [](ViSession vi, Out &) { return quenrix_ConfigureAnalyzerStandAloneScenario(vi, 1, 0, 4); },
       QUENRIX_ERROR_INVALID_PARAMETER, 4, "RF Convertor", "0..3", {}},
      {"IQInConnectorZero", [](ViSession vi, Out &) { return quenrix_ConfigureAnalyzerMeasureIQInScenario(vi, 1, 0, 1); },
       QUENRIX_ERROR_INVALID_PARAMETER, 3, "RX Connector", "1..102", {}},
      {"IQInConvertor", [](ViSession vi, Out &) { return quenrix_ConfigureAnalyzerMeasureIQInScenario(vi, 1, 1, 41); },
       QUENRIX_ERROR_INVALID_PARAMETER, 4, "RX Convertor", "1..40", {}},
      {"CatalogNull", [](ViSession vi, Out &) { return quenrix_QueryAnalyzerCombinedSignalPathScenarioCatalog(vi, 1, 8, nullptr); },
       QUENRIX_ERROR_INVALID_PARAMETER, 4, "catalog", "InvalidNullPointer", {}},
      {"RoutingNullMaster", [](ViSession vi, Out &o) { return quenrix_QueryGeneratorSignalRouting(vi, 1, &o.n[0], nullptr, &o.n[1], &o.n[2]); },
       QUENRIX_ERROR_INVALID_PARAMETER, 4, "master", "InvalidNullPointer", {}},
      {"ReliabilityNull", [](ViSession vi, Out &o) { return quenrix_QueryGeneratorReliability(vi, 1, 8, nullptr, o.text, o.text2); },
       QUENRIX_ERROR_INVALID_PARAMETER, 4, "Reliability", nullptr, {}},
      {"ReliabilityMessageNull", [](ViSession vi, Out &o) { return quenrix_QueryGeneratorReliability(vi, 1, 8, &o.reliability, nullptr, o.text2); },
       QUENRIX_ERROR_INVALID_PARAMETER, 5, "Reliability Message", nullptr, {}},
      {"ReliabilityInfoNull", [](ViSession vi, Out &o) { return quenrix_QueryGeneratorReliability(vi, 1, 8, &o.reliability, o.text, nullptr); },
       QUENRIX_ERROR_INVALID_PARAMETER, 6, "Additional Info", nullptr, {}},
  };
}

// Works like the command rows, but judges the error report as well as the status.
class GenParameters : public ParamRows<EmulatorSession, Out> {};

TEST_P(GenParameters, RefusesWithPositionAndName) { RunRow(); }

INSTANTIATE_TEST_SUITE_P(Rows, GenParameters, ::testing::ValuesIn(ParamCases()),
                         [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Query and parse: scripted instrument responses
// ---------------------------------------------------------------------------
struct ParseCase {
  const char *name;
  const char *key;       // the query the scripted answer replaces
  std::string response;  // sent instead of the instrument's own answer
  // Fills the `Out` that `check` inspects afterwards; the named wrappers below serve as calls.
  Call call;
  ViStatus status;
  // Also runs on rows that expect a failure, since the outputs stored before the parser gave up
  // are part of the contract.
  Check check;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const ParseCase &c, std::ostream *os) { *os << c.name; }

// Instance 1, so the scripted key has to be the GEN1 query.
ViStatus Routing(ViSession vi, Out &o) {
  return quenrix_QueryGeneratorSignalRouting(vi, 1, &o.n[0], o.text, &o.n[1], &o.n[2]);
}
// Uses the same output order as `Routing`, which lets `ExpectN` check both.
ViStatus Scenario(ViSession vi, Out &o) { return quenrix_QueryAnalyzerScenario(vi, 1, &o.n[0], o.text, &o.n[1], &o.n[2]); }
// Size 2 leaves room for one character and the terminator, so "OK" arrives as "O".
ViStatus Reliability2(ViSession vi, Out &o) {
  return quenrix_QueryGeneratorReliability(vi, 1, 2, &o.reliability, o.text, o.text2);
}
// Size 16 keeps at most 15 characters: "RF, not available" is cut to "RF, not availab".
ViStatus Reliability16(ViSession vi, Out &o) {
  return quenrix_QueryGeneratorReliability(vi, 1, 16, &o.reliability, o.text, o.text2);
}

// Order: scenario, connector, converter. The fourth value defaults to the marker, as no query here
// writes it.
void ExpectN(const Out &o, ViInt32 a, ViInt32 b, ViInt32 c, ViInt32 d = kUntouched) {
  EXPECT_EQ(o.n[0], a);
  EXPECT_EQ(o.n[1], b);
  EXPECT_EQ(o.n[2], c);
  EXPECT_EQ(o.n[3], d);
}

std::vector<ParseCase> ParseCases() {
  // Longer than the 4095 characters the queries keep and longer than `Out::text`, so an unlimited
  // copy would run out of the buffer.
  const std::string longName(9000, 'm');
  // Fields are stored from left to right, so a bad one leaves the earlier outputs written and the
  // later ones at their markers. With the connector RB5 the routing query has already stored
  // scenario 1 and the name. The two routing parsers differ: the generator query leaves an unknown
  // field untouched and returns UNEXPECTED_RESPONSE, whereas the analyzer query stores -1 and
  // returns RESPONSE_INCORRECT. NAV is a valid answer with index -1 for the generator, but unknown
  // to the analyzer. An empty or unquoted name leaves the name buffer as it was.
  return {
      // generator signal routing
      {"RoutingAllFields", "ROUT:MOLV:GEN1?", "SAL,\"Master1\",RF1C,TX1", Routing, 0,
       [](const Out &o) { ExpectN(o, 0, 0, 0); EXPECT_STREQ(o.text, "Master1"); }},
      {"RoutingNotAvailable", "ROUT:MOLV:GEN1?", "NAV,\"\",NAV,NAV", Routing, 0,
       [](const Out &o) { ExpectN(o, -1, -1, -1); EXPECT_STREQ(o.text, "keep"); }},
      {"RoutingLastEntries", "ROUT:MOLV:GEN1?", "MAPR,\"LTE Sig1\",RB4,ITX4", Routing, 0,
       [](const Out &o) { ExpectN(o, 2, 56, 7); EXPECT_STREQ(o.text, "LTE Sig1"); }},
      {"RoutingUnknownScenario", "ROUT:MOLV:GEN1?", "IQO,\"x\",RF1C,TX1", Routing, QUENRIX_ERROR_UNEXPECTED_RESPONSE,
       [](const Out &o) { ExpectN(o, kUntouched, kUntouched, kUntouched); EXPECT_STREQ(o.text, "keep"); }},
      {"RoutingLowerCase", "ROUT:MOLV:GEN1?", "sal,\"x\",RF1C,TX1", Routing, QUENRIX_ERROR_UNEXPECTED_RESPONSE,
       [](const Out &o) { ExpectN(o, kUntouched, kUntouched, kUntouched); }},
      {"RoutingUnknownConnector", "ROUT:MOLV:GEN1?", "CSP,\"GSM Sig1\",RB5,TX1", Routing, QUENRIX_ERROR_UNEXPECTED_RESPONSE,
       [](const Out &o) { ExpectN(o, 1, kUntouched, kUntouched); EXPECT_STREQ(o.text, "GSM Sig1"); }},
      {"RoutingMissingConverter", "ROUT:MOLV:GEN1?", "SAL,\"m\",RF2C", Routing, QUENRIX_ERROR_UNEXPECTED_RESPONSE,
       [](const Out &o) { ExpectN(o, 0, 1, kUntouched); }},
      {"RoutingOneField", "ROUT:MOLV:GEN1?", "SAL", Routing, QUENRIX_ERROR_UNEXPECTED_RESPONSE,
       [](const Out &o) { ExpectN(o, 0, kUntouched, kUntouched); EXPECT_STREQ(o.text, "keep"); }},
      {"RoutingEmpty", "ROUT:MOLV:GEN1?", "", Routing, QUENRIX_ERROR_UNEXPECTED_RESPONSE,
       [](const Out &o) { ExpectN(o, kUntouched, kUntouched, kUntouched); }},
      {"RoutingUnquotedName", "ROUT:MOLV:GEN1?", "SAL,Master1,RF1C,TX1", Routing, 0,
       [](const Out &o) { ExpectN(o, 0, 0, 0); EXPECT_STREQ(o.text, "keep"); }},
      {"RoutingUnterminatedQuote", "ROUT:MOLV:GEN1?", "SAL,\"abc", Routing, QUENRIX_ERROR_UNEXPECTED_RESPONSE,
       [](const Out &o) { ExpectN(o, 0, kUntouched, kUntouched); EXPECT_STREQ(o.text, "abc"); }},
      {"RoutingHugeName", "ROUT:MOLV:GEN1?", "SAL,\"" + longName + "\",RF1C,TX1", Routing, 0,
       [](const Out &o) { ExpectN(o, 0, 0, 0); EXPECT_EQ(std::strlen(o.text), 4095u); }},
      // analyzer scenario
      {"ScenarioAllFields", "ROUT:MOLV:MEAS1?", "CSP,\"GSM Sig1\",R11,RX2", Scenario, 0,
       [](const Out &o) { ExpectN(o, 1, 6, 1); EXPECT_STREQ(o.text, "GSM Sig1"); }},
      {"ScenarioConnectorBeyondTable", "ROUT:MOLV:MEAS1?", "CSP,\"GSM Sig1\",RB5,RX2", Scenario, QUENRIX_ERROR_RESPONSE_INCORRECT,
       [](const Out &o) { ExpectN(o, 1, -1, kUntouched); }},
      {"ScenarioLastConnector", "ROUT:MOLV:MEAS1?", "SAL,\"\",RB4,RX4", Scenario, 0,
       [](const Out &o) { ExpectN(o, 0, 41, 3); EXPECT_STREQ(o.text, "keep"); }},
      {"ScenarioNavIsUnknown", "ROUT:MOLV:MEAS1?", "NAV,\"\",NAV,NAV", Scenario, QUENRIX_ERROR_RESPONSE_INCORRECT,
       [](const Out &o) { ExpectN(o, -1, kUntouched, kUntouched); }},
      {"ScenarioUnknownConverter", "ROUT:MOLV:MEAS1?", "MAPR,\"x\",RF1C,IRX1", Scenario, QUENRIX_ERROR_RESPONSE_INCORRECT,
       [](const Out &o) { ExpectN(o, 2, 0, -1); }},
      {"ScenarioTwoFields", "ROUT:MOLV:MEAS1?", "SAL,\"x\"", Scenario, QUENRIX_ERROR_RESPONSE_INCORRECT,
       [](const Out &o) { ExpectN(o, 0, kUntouched, kUntouched); EXPECT_STREQ(o.text, "x"); }},
      {"ScenarioEmpty", "ROUT:MOLV:MEAS1?", "", Scenario, QUENRIX_ERROR_RESPONSE_INCORRECT,
       [](const Out &o) { ExpectN(o, kUntouched, kUntouched, kUntouched); }},
      // generator reliability
      {"ReliabilityShortBuffer", "SOUR:MOLV:GEN1:REL:ALL?", "0,\"OK\",\"\"", Reliability2, 0,
       [](const Out &o) { EXPECT_EQ(o.reliability, 0); EXPECT_STREQ(o.text, "O"); EXPECT_STREQ(o.text2, ""); }},
      {"ReliabilityAllFields", "SOUR:MOLV:GEN1:REL:ALL?", "3,\"Overdriven\",\"RF1C\"", Reliability16, 0,
       [](const Out &o) { EXPECT_EQ(o.reliability, 3); EXPECT_STREQ(o.text, "Overdriven"); EXPECT_STREQ(o.text2, "RF1C"); }},
      {"ReliabilityCommaInMessage", "SOUR:MOLV:GEN1:REL:ALL?", "16,\"RF, not available\",\"x\"", Reliability16, 0,
       [](const Out &o) { EXPECT_EQ(o.reliability, 16); EXPECT_STREQ(o.text, "RF, not availab"); EXPECT_STREQ(o.text2, "x"); }},
      {"ReliabilityTwoFields", "SOUR:MOLV:GEN1:REL:ALL?", "0,\"OK\"", Reliability16, QUENRIX_ERROR_RESPONSE_INCORRECT,
       [](const Out &o) { EXPECT_EQ(o.reliability, 0); EXPECT_STREQ(o.text, "OK"); EXPECT_STREQ(o.text2, "keep"); }},
      {"ReliabilityEmpty", "SOUR:MOLV:GEN1:REL:ALL?", "", Reliability16, QUENRIX_ERROR_RESPONSE_INCORRECT,
       [](const Out &o) { EXPECT_EQ(o.reliability, kUntouched); EXPECT_STREQ(o.text, "keep"); }},
      {"ReliabilityShortFields", "SOUR:MOLV:GEN1:REL:ALL?", "1,x,", Reliability16, 0,
       [](const Out &o) { EXPECT_EQ(o.reliability, 1); EXPECT_STREQ(o.text, ""); EXPECT_STREQ(o.text2, ""); }},
      {"ReliabilityNotAValue", "SOUR:MOLV:GEN1:REL:ALL?", "NAV,\"a\",\"b\"", Reliability16, 0,
       [](const Out &o) { EXPECT_EQ(o.reliability, VkCore_ParseInt32("NAV")); EXPECT_STREQ(o.text, "a"); }},
      {"ReliabilityHugeMessage", "SOUR:MOLV:GEN1:REL:ALL?", "0,\"" + longName + "\",\"" + longName + "\"",
       Reliability16, 0,
       [](const Out &o) { EXPECT_EQ(std::strlen(o.text), 15u); EXPECT_EQ(std::strlen(o.text2), 15u); }},
  };
}

// Takes its parameter directly from GoogleTest because these rows have their own body below
// instead of a shared runner.
class GenParsing : public EmulatorSession, public ::testing::WithParamInterface<ParseCase> {};

TEST_P(GenParsing, ParsesTheResponse) {
  const ParseCase &c = GetParam();
  // Must come before the call, as it replaces the instrument's answer to that query.
  ScriptAnswer(c.key, c.response);
  Out out;
  const ViStatus status = c.call(vi_, out);
  // EXPECT rather than ASSERT: the outputs and the follow-up command are still worth checking when
  // the status is wrong.
  EXPECT_EQ(status, c.status) << GetError(vi_).text;
  c.check(out);
  // The session is free again: a later call goes through.
  EXPECT_EQ(quenrix_ConfigureGeneratorState(vi_, 1, VI_FALSE), 0) << GetError(vi_).text;
}

INSTANTIATE_TEST_SUITE_P(Rows, GenParsing, ::testing::ValuesIn(ParseCases()),
                         [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Instrument errors after a command
// ---------------------------------------------------------------------------
struct ErrorCase {
  const char *name;
  const char *key;  // the command after which the instrument queues an error
  Call call;
  // Counted as in the parameter rows, with the session handle as 1.
  int position;     // of the report, 0 for none
  // Read only when `position` is above 0, so the other rows can pass a null pointer.
  const char *displayName;
};

void PrintTo(const ErrorCase &c, std::ostream *os) { *os << c.name; }

std::vector<ErrorCase> ErrorCases() {
  // Only the attribute-based calls can say which parameter the instrument disliked. The level row
  // shows it: the frequency command passes, the error follows the level command, and the report
  // names position 4. Commands sent directly and all queries return the same status without a
  // position. Keys of queries end in a question mark, those of commands leave out the arguments.
  return {
      {"DirectCommand", "ROUT:MOLV:GEN1:SCEN:SAL",
       [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorStandAloneScenario(vi, 1, 0, 0); }, 0, nullptr},
      {"ArrayCommand", "CONF:MOLV:GEN1:ZIZI:USAG:TX:ALL",
       [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorAllConnectors(vi, 1, 0, 0, nullptr); }, 0, nullptr},
      {"AttributeSet", "SOUR:MOLV:GEN1:RFS:LEV",
       [](ViSession vi, Out &) { return quenrix_ConfigureGeneratorFrequencyLevel(vi, 1, 1e9, -10.0); }, 4, "Level"},
      {"Event", "ROUT:MOLV:MEAS1:SCEN:MAPR",
       [](ViSession vi, Out &) { return quenrix_ConfigureAnalyzerMeasureProtocolScenario(vi, 1); }, 3,
       "Measure Protocol Scenario"},
      {"TextQuery", "ROUT:MOLV:MEAS1:SCEN:CAT:CSP?",
       [](ViSession vi, Out &o) { return quenrix_QueryAnalyzerCombinedSignalPathScenarioCatalog(vi, 1, 64, o.text2); },
       0, nullptr},
      {"RoutingQuery", "ROUT:MOLV:GEN1?", Routing, 0, nullptr},
      {"ScenarioQuery", "ROUT:MOLV:MEAS1?", Scenario, 0, nullptr},
      {"ReliabilityQuery", "SOUR:MOLV:GEN1:REL:ALL?", Reliability16, 0, nullptr},
  };
}

class GenInstrumentErrors : public EmulatorSession, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(GenInstrumentErrors, ReportsTheErrorQueue) {
  const ErrorCase &c = GetParam();
  // The error code is the same for every row; what varies is the kind of call that has to notice
  // it.
  ScriptError(c.key, qxemu::kScpiDataOutOfRange, "Data out of range");
  Out out;
  // The instrument's own code is not passed on as the status. Every failure of this kind returns
  // the one general value.
  EXPECT_EQ(c.call(vi_, out), QUENRIX_ERROR_INSTRUMENT_STATUS);
  const ErrorReport report = GetError(vi_);
  EXPECT_EQ(report.code, QUENRIX_ERROR_INSTRUMENT_STATUS);
  // A row with position 0 checks the code alone and says nothing about the text.
  if (c.position > 0) {
    EXPECT_NE(report.text.find(ParameterLine(c.position, c.displayName)), std::string::npos) << report.text;
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, GenInstrumentErrors, ::testing::ValuesIn(ErrorCases()),
                         [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Single behaviours
// ---------------------------------------------------------------------------
using GenSession = EmulatorSession;

TEST_F(GenSession, RoutingStatusCheckRunsAfterTheScenarioField) {
  // An instrument error after the query ends the parse before the name.
  ScriptError("ROUT:MOLV:GEN1?", qxemu::kScpiQueueOverflow, "Queue overflow");
  Out out;
  EXPECT_EQ(Routing(vi_, out), QUENRIX_ERROR_INSTRUMENT_STATUS);
  // The instrument's answer is well formed, so the scenario is already stored when the error queue
  // is looked at: 0 instead of 99.
  EXPECT_EQ(out.n[0], 0);
  EXPECT_STREQ(out.text, "keep");
}

// Arbitrary responses: the parsers never write past the caller's sizes and
// always leave the session usable.
TEST_F(GenSession, ArbitraryResponsesStayWithinTheBuffers) {
  // A fixed seed gives the same responses on every run, so a round number in a failure message is
  // enough to repeat it.
  unsigned seed = 12345;
  // A linear congruential generator. Unsigned arithmetic wraps by definition, and bits 16 to 30
  // are returned, a value from 0 to 32767. The first call gives 21468, so round 0 has 21468 % 64 =
  // 28 characters.
  auto next = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7fff;
  };
  // Letters and digits of the real keywords plus quote, comma and blank, so the responses often
  // resemble fields and get further into the parsers than plain noise would.
  const std::string alphabet = "SALCPMRNVF1234O\",IQTX ";
  for (int round = 0; round < 60; ++round) {
    std::string response;
    // Rounds 9, 19 and so on up to 59 are 20000 to 52767 characters long, far more than any buffer
    // here. The others have 0 to 63, so an empty response is possible.
    const size_t length = (round % 10 == 9) ? 20000 + next() : next() % 64;
    for (size_t i = 0; i < length; ++i) {
      const unsigned pick = next();
      // A pick divisible by 7 gives a character outside the usual set. As 126 is a multiple of 7
      // too, the codes are 1, 8, 15 and so on up to 120, and never NUL.
      response.push_back(pick % 7 == 0 ? static_cast<char>(1 + pick % 126) : alphabet[pick % alphabet.size()]);
      // A line feed ends a message, so none may stand inside a response; otherwise the rest would
      // be read as the next answer.
      if (response.back() == '\n') response.back() = ',';
    }
    Out out;
    // Z is not in the alphabet and its code 90 is not among the picked ones, so a stray byte from
    // a response cannot pass for the fill.
    std::memset(out.text, 'Z', sizeof out.text);
    std::memset(out.text2, 'Z', sizeof out.text2);
    ScriptAnswer("ROUT:MOLV:GEN1?", response);
    // The status is ignored on purpose: a random response may parse or fail, and only the writes
    // matter.
    Routing(vi_, out);
    // 4096 is the most the query may use, 4095 characters and the terminator.
    for (size_t i = 4096; i < sizeof out.text; ++i) ASSERT_EQ(out.text[i], 'Z') << "routing, round " << round;
    ScriptAnswer("ROUT:MOLV:MEAS1?", response);
    Scenario(vi_, out);
    // No refill is needed in between, because the loop after the routing query has just proved
    // this tail intact.
    for (size_t i = 4096; i < sizeof out.text; ++i) ASSERT_EQ(out.text[i], 'Z') << "scenario, round " << round;
    // The reliability query may use only 16 bytes, and the two queries before it may have written
    // far beyond that.
    std::memset(out.text, 'Z', sizeof out.text);
    ScriptAnswer("SOUR:MOLV:GEN1:REL:ALL?", response);
    Reliability16(vi_, out);
    for (size_t i = 16; i < sizeof out.text2; ++i) ASSERT_EQ(out.text2[i], 'Z') << "reliability, round " << round;
    for (size_t i = 16; i < sizeof out.text; ++i) ASSERT_EQ(out.text[i], 'Z') << "reliability, round " << round;
    GetError(vi_);
  }
  qxemu::ClearFaults(emu_);
  EXPECT_EQ(quenrix_ConfigureGeneratorState(vi_, 1, VI_FALSE), 0) << GetError(vi_).text;
  // Back in step: the next query reads its own answer.
  ScriptAnswer("SOUR:MOLV:GEN1:REL:ALL?", "7,\"in step\",\"x\"");
  Out out;
  EXPECT_EQ(Reliability16(vi_, out), 0) << GetError(vi_).text;
  EXPECT_EQ(out.reliability, 7);
  EXPECT_STREQ(out.text, "in step");
}

TEST_F(GenSession, UnknownHandleSendsNothing) {
  Out out;
  // The offset makes a handle that belongs to no open session. The three calls cover a direct
  // command, an attribute-based setting and a query.
  EXPECT_NE(quenrix_ConfigureGeneratorStandAloneScenario(vi_ + 1000, 1, 0, 0), 0);
  EXPECT_NE(quenrix_ConfigureAnalyzer(vi_ + 1000, 1, 0.0, 0.0, 1e9), 0);
  EXPECT_NE(Routing(vi_ + 1000, out), 0);
  EXPECT_TRUE(Commands().empty());
  // The session itself is not held by the failed calls.
  EXPECT_EQ(quenrix_ConfigureGeneratorState(vi_, 1, VI_TRUE), 0) << GetError(vi_).text;
}

TEST_F(GenSession, RangeCheckingOffCarriesTheInstanceAndGuardsTheTables) {
  // With checking on, the driver itself refuses an instance outside 1..32. From here on such a
  // number is sent, so the error for 40 comes from the instrument.
  ASSERT_EQ(quenrix_ConfigureErrorChecking(vi_, VI_FALSE, VI_FALSE, VI_TRUE), 0) << GetError(vi_).text;
  // The instance goes to the instrument as given; it refuses it.
  EXPECT_EQ(quenrix_ConfigureGeneratorIQOutScenario(vi_, 40, 6, 4), QUENRIX_ERROR_INSTRUMENT_STATUS);
  EXPECT_EQ(Commands(), std::vector<std::string>({"ROUT:MOLV:GEN40:SCEN:IQO RF1O,ITX1"}));
  GetError(vi_);
  // Empties the log, so the check at the end covers only the calls that follow.
  qxemu::ClearLog(emu_);
  // An index beyond its table is refused by the function; nothing is sent.
  EXPECT_EQ(quenrix_ConfigureGeneratorIQOutScenario(vi_, 1, 57, 0), QUENRIX_ERROR_INVALID_PARAMETER);
  EXPECT_NE(GetError(vi_).text.find("parameter no. 3 - 'TX Connector'"), std::string::npos);
  // This table starts at 1, so 0 is refused as well. The index checks must not depend on the
  // range-checking switch, because the index is used to look up the name to send.
  EXPECT_EQ(quenrix_ConfigureAnalyzerMeasureIQInScenario(vi_, 1, 0, 1), QUENRIX_ERROR_INVALID_PARAMETER);
  EXPECT_EQ(quenrix_ConfigureAnalyzerMeasureIQInScenario(vi_, 1, 1, 41), QUENRIX_ERROR_INVALID_PARAMETER);
  EXPECT_EQ(quenrix_ConfigureGeneratorConnectors(vi_, 1, 1000000, VI_TRUE), QUENRIX_ERROR_INVALID_PARAMETER);
  EXPECT_TRUE(Commands().empty());
}

TEST_F(GenSession, AllConnectorsDoesNotCheckTheInstance) {
  const ViBoolean states[] = {1};
  // Other exports refuse instance 0 with INVALID_PARAMETER at position 2. Here GEN0 reaches the
  // instrument, and the status reports its error.
  EXPECT_EQ(quenrix_ConfigureGeneratorAllConnectors(vi_, 0, 0, 1, const_cast<ViBoolean *>(states)),
            QUENRIX_ERROR_INSTRUMENT_STATUS);
  EXPECT_EQ(Commands(), std::vector<std::string>({"CONF:MOLV:GEN0:ZIZI:USAG:TX:ALL RF1C,ON"}));
}

TEST_F(GenSession, AllConnectorsNegativeSizeSendsNoElement) {
  // A negative size counts as empty, and the null pointer is accepted because no element is read.
  // With a size of 2 the same pointer is refused.
  EXPECT_EQ(quenrix_ConfigureGeneratorAllConnectors(vi_, 1, 0, -5, nullptr), 0) << GetError(vi_).text;
  EXPECT_EQ(Commands(), std::vector<std::string>({"CONF:MOLV:GEN1:ZIZI:USAG:TX:ALL RF1C"}));
}

TEST_F(GenSession, GeneratorModeChoosesTheAttribute) {
  ViBoolean listMode = VI_FALSE;
  // Probes whether the attribute table knows the list-mode attribute. If it does not, the rest
  // could not work and the test is skipped.
  if (quenrix_GetAttributeViBoolean(vi_, Str("i1"), 1150013, &listMode) == QUENRIX_ERROR_INVALID_ATTRIBUTE)
    GTEST_SKIP() << "the list-mode rows are not in the attribute table yet";
  // The probe above may have sent a query of its own, which must not count as a command of the
  // mode call.
  qxemu::ClearLog(emu_);
  // Mode 3 only switches list mode on and sends no baseband mode.
  EXPECT_EQ(quenrix_ConfigureGeneratorMode(vi_, 1, 3), 0) << GetError(vi_).text;
  EXPECT_EQ(Commands(), std::vector<std::string>({"SOUR:MOLV:GEN1:LIST ON"}));
  qxemu::ClearLog(emu_);
  EXPECT_EQ(quenrix_ConfigureGeneratorMode(vi_, 1, 1), 0) << GetError(vi_).text;
  // List mode has to go off first, then the baseband mode is selected.
  EXPECT_EQ(Commands(), std::vector<std::string>({"SOUR:MOLV:GEN1:LIST OFF", "SOUR:MOLV:GEN1:BBM DTON"}));
  qxemu::ClearLog(emu_);
  // 4 is no baseband mode: list mode is off, then the mode is refused.
  EXPECT_EQ(quenrix_ConfigureGeneratorMode(vi_, 1, 4), QUENRIX_ERROR_INVALID_VALUE);
  EXPECT_NE(GetError(vi_).text.find("parameter no. 3 - 'Mode'"), std::string::npos);
  // The command sent before the refusal stays in effect: after a failed call list mode is off and
  // the baseband mode is unchanged.
  EXPECT_EQ(Commands(), std::vector<std::string>({"SOUR:MOLV:GEN1:LIST OFF"}));
}

TEST_F(GenSession, GeneratorModeInstanceIsChecked) {
  // The instance is checked before either setting, so unlike an invalid mode it leaves nothing
  // sent.
  EXPECT_EQ(quenrix_ConfigureGeneratorMode(vi_, 0, 1), QUENRIX_ERROR_INVALID_PARAMETER);
  EXPECT_NE(GetError(vi_).text.find("parameter no. 2 - 'Instance'"), std::string::npos);
  EXPECT_TRUE(Commands().empty());
}

TEST_F(GenSession, AttributesReachedThroughTheGenericFunctions) {
  ViInt32 state = -1;
  ASSERT_EQ(quenrix_ConfigureGeneratorState(vi_, 2, VI_TRUE), 0) << GetError(vi_).text;
  // The state is set as a boolean through the export but read as an integer through this separate
  // attribute; 1 stands for the generator that was just switched on.
  EXPECT_EQ(quenrix_GetAttributeViInt32(vi_, Str("i2"), 1150002, &state), 0) << GetError(vi_).text;
  EXPECT_EQ(state, 1);
  ViReal64 pep = 0.0;
  EXPECT_EQ(quenrix_GetAttributeViReal64(vi_, Str("i2"), 1150007, &pep), 0) << GetError(vi_).text;
  ViInt32 connector = -1;
  // Index 17 of the generator's connector table is R11O, as the expected commands below show.
  EXPECT_EQ(quenrix_SetAttributeViInt32(vi_, Str("i2"), 1150003, 17), 0) << GetError(vi_).text;
  EXPECT_EQ(quenrix_GetAttributeViInt32(vi_, Str("i2"), 1150003, &connector), 0) << GetError(vi_).text;
  EXPECT_EQ(connector, 17);
  // The connector is queried although it was set one call earlier, so the getter asks the
  // instrument instead of returning a remembered value.
  EXPECT_EQ(Commands(), std::vector<std::string>({"SOUR:MOLV:GEN2:STAT ON", "SOUR:MOLV:GEN2:STAT?",
                                                  "SOUR:MOLV:GEN2:RFS:PEP?", "ROUT:MOLV:GEN2:RFS:CONN R11O",
                                                  "ROUT:MOLV:GEN2:RFS:CONN?"}));
}

// ---------------------------------------------------------------------------
// Simulation
// ---------------------------------------------------------------------------
class GenSimulation : public SimulatedSession {};

TEST_F(GenSimulation, QueriesGiveTheSimulatedAnswers) {
  Out out;
  // The simulated answer consists of zeros, and "0" is no scenario name, so this query fails and
  // leaves its output alone.
  EXPECT_EQ(Routing(vi_, out), QUENRIX_ERROR_UNEXPECTED_RESPONSE);
  EXPECT_EQ(out.n[0], kUntouched);

  // Each query gets its own `Out`, so markers overwritten by one cannot mislead the check of the
  // next.
  Out scenario;
  EXPECT_EQ(Scenario(vi_, scenario), QUENRIX_ERROR_RESPONSE_INCORRECT);
  // The same unknown scenario is stored as -1 here, as in the scripted analyzer rows.
  EXPECT_EQ(scenario.n[0], -1);

  Out reliability;
  EXPECT_EQ(Reliability16(vi_, reliability), 0) << GetError(vi_).text;
  EXPECT_EQ(reliability.reliability, 0);
  // The message field is a bare 0 without quotes and gives an empty string, like the "1,x," row of
  // the parse table.
  EXPECT_STREQ(reliability.text, "");
  EXPECT_STREQ(reliability.text2, "");

  Out catalog;
  EXPECT_EQ(quenrix_QueryAnalyzerCombinedSignalPathScenarioCatalog(vi_, 1, 64, catalog.text2), 0);
  EXPECT_STREQ(catalog.text2, "0,0,0");
}

TEST_F(GenSimulation, CommandsSucceedAndGettersGiveDefaults) {
  EXPECT_EQ(quenrix_ConfigureGeneratorStandAloneScenario(vi_, 1, 0, 0), 0);
  EXPECT_EQ(quenrix_ConfigureGeneratorAllConnectors(vi_, 1, 0, 0, nullptr), 0);
  EXPECT_EQ(quenrix_ConfigureAnalyzerMeasureProtocolScenario(vi_, 1), 0);
  EXPECT_EQ(quenrix_ConfigureGeneratorFrequencyLevel(vi_, 1, 2e9, -40.0), 0);
  // Starts at 1.0, so the 0.0 expected below proves that the call wrote a value.
  ViReal64 level = 1.0;
  EXPECT_EQ(quenrix_QueryGeneratorDualToneOutputLevel(vi_, 1, 1, &level), 0) << GetError(vi_).text;
  EXPECT_EQ(level, 0.0);
  ViReal64 frequency = 0.0;
  EXPECT_EQ(quenrix_GetAttributeViReal64(vi_, Str("i1"), 1150005, &frequency), 0) << GetError(vi_).text;
  // In simulation the getter returns the frequency set above, not the zero that the level query
  // gives.
  EXPECT_EQ(frequency, 2e9);
}

}  // namespace
}  // namespace gentest
