// The generator area of the emulator's command tree: RF output, IQ and dual
// tone, generator and analyzer routing scenarios, ZIZI connector usage, the
// analyzer RF front-end, and the routing, scenario and reliability queries.
//
// The scenario commands remember what they set under keys of their own
// ("ROUT:MOLV:GEN<n>:SCEN?" and so on) so that the routing queries can report
// the current scenario, controlling application, connector and converter.
#include <cmath>
#include <iterator>
#include <string>

#include "emulator/tree.h"
#include "emulator/tree_routing.h"

namespace qxemu {
namespace {

// Connector and converter mnemonics as the instrument accepts them.
constexpr const char *kOutputConnectors =
    "RF1O|RF1C|RF2C|RF3C|RF3O|RF4C|IQ2O|IQ4O|IQ6O|IQ8O|R118|R218|R214|R258|R318|R418|R11C|R11O"
    "|R12C|R13C|R13O|R14C|I12O|I14O|I16O|I18O|R21C|R21O|R22C|R23C|R23O|R24C|I22O|I24O|I26O|I28O"
    "|R31C|R31O|R32C|R33C|R33O|R34C|I32O|I34O|I36O|I38O|R41C|R41O|R42C|R43C|R43O|R44C|I42O|I44O"
    "|I46O|I48O|RFAC|RFAO|RFBC|RA18|RB14|RB18";

// These mnemonics have no lower-case letters, so SplitForms gives each the same short and long
// form and exactly one spelling is accepted.
constexpr const char *kInputConnectors =
    "RF1C|RF2C|RF2I|RF3C|RF4C|RF4I|IQ1I|IQ3I|IQ5I|IQ7I|R11|R12|R13|R14|R15|R16|R17|R18|R21|R22"
    "|R23|R24|R25|R26|R27|R28|R31|R32|R33|R34|R35|R36|R37|R38|R41|R42|R43|R44|R45|R46|R47|R48"
    "|R11C|R12C|R12I|R13C|R14C|R14I|I11I|I13I|I15I|I17I|R21C|R22C|R22I|R23C|R24C|R24I|I21I|I23I"
    "|I25I|I27I|R31C|R32C|R32I|R33C|R34C|R34I|I31I|I33I|I35I|I37I|R41C|R42C|R42I|R43C|R44C|R44I"
    "|I41I|I43I|I45I|I47I|RFAC|RFBC|RFBI|RA1|RA2|RA3|RA4|RA5|RA6|RA7|RA8|RB1|RB2|RB3|RB4|RB5"
    "|RB6|RB7|RB8";

constexpr const char *kTxConnectors =
    "RF1C|RF2C|RF3C|RF4C|RFAC|RFBC|RF1O|RF2O|RF3O|RFAO|IQ2O|IQ4O|IQ6O|IQ8O|R118|R218|R318|RA18"
    "|R214|R258|RB14|R11|R12|R13|R14|R15|R16|R17|R18|R21|R22|R23|R24|R25|R26|R27|R28|R31|R32"
    "|R33|R34|R35|R36|R37|R38|RA1|RA2|RA3|RA4|RA5|RA6|RA7|RA8|RB1|RB2|RB3|RB4";

constexpr const char *kTxConverters =
    "TX1|TX2|TX3|TX4|ITX1|ITX2|ITX3|ITX4";

constexpr const char *kRxConverters =
    "RX1|RX2|RX3|RX4";

// The leading bar makes ParseChoices produce an empty first choice. Convert matches an empty token
// against it, so the connector field may be left blank. Remember then stores an empty connector
// and the routing query falls back to RF1C.
constexpr const char *kIqInConnectors =
    "|IQ1I|IQ3I|RF1C|RF2C|RF2I|RF3C|RF4C|RF4I|IQ5I|IQ7I|R11|R12|R13|R14|R15|R16|R17|R18|R21|R22"
    "|R23|R24|R25|R26|R27|R28|R31|R32|R33|R34|R35|R36|R37|R38|R41|R42|R43|R44|R45|R46|R47|R48"
    "|R11C|R12C|R12I|R13C|R14C|R14I|I11I|I13I|I15I|I17I|R21C|R22C|R22I|R23C|R24C|R24I|I21I|I23I"
    "|I25I|I27I|R31C|R32C|R32I|R33C|R34C|R34I|I31I|I33I|I35I|I37I|R41C|R42C|R42I|R43C|R44C|R44I"
    "|I41I|I43I|I45I|I47I|RFAC|RFBC|RFBI|RA1|RA2|RA3|RA4|RA5|RA6|RA7|RA8|RB1|RB2|RB3|RB4|RB5"
    "|RB6|RB7|RB8";

// There is no empty choice here, so a blank converter is refused as a missing parameter.
constexpr const char *kIqInConverters =
    "IRX1|IRX2|IRX3|IRX4|RX1|RX2|RX3|RX4|RX11|RX12|RX13|RX14|IRX11|IRX12|IRX13|IRX14|RX21|RX22"
    "|RX23|RX24|IRX21|IRX22|IRX23|IRX24|RX31|RX32|RX33|RX34|IRX31|IRX32|IRX33|RX41|RX42|RX43"
    "|RX44|IRX41|IRX42|IRX43|IRX44|IRX34";

// Joins node, instance and leaf, so "ROUT:MOLV:GEN", 3 and ":SCEN?" give "ROUT:MOLV:GEN3:SCEN?".
// No header in kRows contains a question mark, which keeps these keys apart from the settings of
// the rows below.
std::string Key(const char *node, int instance, const char *leaf) {
    return std::string(node) + std::to_string(instance) + leaf;
}

// Routing state of one generator or measurement instance.
struct Routing {
    const char *node;        // "ROUT:MOLV:GEN" or "ROUT:MOLV:MEAS"
    const char *connector;   // after *RST
    // Answered, like the connector, while the stored value is empty.
    const char *converter;
};
constexpr Routing kGeneratorRouting = {"ROUT:MOLV:GEN", "RF1C", "TX1"};
constexpr Routing kAnalyzerRouting = {"ROUT:MOLV:MEAS", "RF1C", "RX1"};

// Records a scenario change for the instance in the call's first suffix. Scenario and controller
// are overwritten on every call, so going from CSP to a stand-alone scenario also clears the
// controlling application.
void Remember(TreeCall &call, const Routing &routing, const char *scenario, const std::string &controller,
              const std::string &connector, const std::string &converter) {
    const int instance = call.Suffix(0);
    call.SetSetting(Key(routing.node, instance, ":SCEN?"), scenario);
    call.SetSetting(Key(routing.node, instance, ":SCEN:CONTROLLER?"), controller);
    // CSP and MAPR pass both as empty and so keep the earlier path: after SALone RF2C,RX2 and then
    // CSP, the query still answers RF2C and RX2. If only one is empty, both are still written, and
    // the empty one reads back as its default.
    if (!connector.empty() || !converter.empty()) {
        call.SetSetting(Key(routing.node, instance, ":SCEN:CONN?"), connector);
        call.SetSetting(Key(routing.node, instance, ":SCEN:CONV?"), converter);
    }
}

// An empty setting counts as not set, which is why Remember can store an empty string to return to
// the default.
std::string OrDefault(const std::string &value, const char *fallback) { return value.empty() ? fallback : value; }

// Takes the instance as an argument instead of reading the call's suffix, because the exported
// functions at the end ask about instances that need not be the one the call addresses.
std::string ScenarioConnector(const TreeCall &call, const Routing &routing, int instance) {
    return OrDefault(call.Setting(Key(routing.node, instance, ":SCEN:CONN?")), routing.connector);
}

// scenario, "controller", connector, converter
void AnswerRouting(TreeCall &call, const Routing &routing) {
    const int instance = call.Suffix(0);
    // Before any scenario command a generator answers SAL, an empty controller, RF1C and TX1. The
    // order of these four answers is the reply format.
    call.AnswerWord(OrDefault(call.Setting(Key(routing.node, instance, ":SCEN?")), "SAL"));
    call.AnswerString(call.Setting(Key(routing.node, instance, ":SCEN:CONTROLLER?")));
    call.AnswerWord(ScenarioConnector(call, routing, instance));
    call.AnswerWord(OrDefault(call.Setting(Key(routing.node, instance, ":SCEN:CONV?")), routing.converter));
}

// The row is set-only, so no query test is needed before remembering. Returning kTreeDefault
// leaves the normal handling of the command to the engine.
int GeneratorStandAlone(TreeCall &call) {
    Remember(call, kGeneratorRouting, "SAL", "", call.Param(0), call.Param(1));
    return kTreeDefault;
}

// Accepts the same connectors and converters as the stand-alone scenario; only the remembered
// scenario name differs.
int GeneratorIQOut(TreeCall &call) {
    Remember(call, kGeneratorRouting, "IQO", "", call.Param(0), call.Param(1));
    return kTreeDefault;
}

// Returns 0 rather than kTreeDefault because the handler has written the whole answer itself.
int GeneratorRouting(TreeCall &call) {
    AnswerRouting(call, kGeneratorRouting);
    return 0;
}

int AnalyzerStandAlone(TreeCall &call) {
    Remember(call, kAnalyzerRouting, "SAL", "", call.Param(0), call.Param(1));
    return kTreeDefault;
}

// The connector may be empty here, see kIqInConnectors. The converter is then still remembered,
// since Remember writes both when either is given.
int AnalyzerMeasureIQIn(TreeCall &call) {
    Remember(call, kAnalyzerRouting, "MAIQ", "", call.Param(0), call.Param(1));
    return kTreeDefault;
}

// This row has a stored value that can be queried, so only a set may touch the scenario. Without
// the test, asking for the controller would itself switch the analyzer to CSP.
int AnalyzerCombinedSignalPath(TreeCall &call) {
    if (!call.IsQuery()) Remember(call, kAnalyzerRouting, "CSP", call.Param(0), "", "");
    return kTreeDefault;
}

// An event without parameters: it changes the remembered scenario, clears the controller and keeps
// connector and converter. It returns 0 since there is no value for the engine to store.
int AnalyzerMeasureProtocol(TreeCall &call) {
    Remember(call, kAnalyzerRouting, "MAPR", "", "", "");
    return 0;
}

int AnalyzerRouting(TreeCall &call) {
    AnswerRouting(call, kAnalyzerRouting);
    return 0;
}

// The applications that may control a combined signal path.
int CombinedSignalPathCatalog(TreeCall &call) {
    call.AnswerString("GSM Sig1");
    call.AnswerString("WCDMA Sig1");
    call.AnswerString("LTE Sig1");
    return 0;
}

// The settings the derived answers read, each by the key of its row (see
// tree.h, SETTINGS READ BY KEY).
#define QXEMU_GENERATOR_READS(X)                      \
    X(kBaseLevel, "SOUR:MOLV:GEN<n>:RFS:LEV")         \
    X(kDigitalGain, "SOUR:MOLV:GEN<n>:RFS:DGA")       \
    X(kDualToneRatio, "SOUR:MOLV:GEN<n>:DTON:RAT")

// The enumerators and the key table come from the same list, so each enumerator is the index of
// its own key. Add a setting to the list, not to either of these.
enum GeneratorRead : size_t { QXEMU_GENERATOR_READS(QXEMU_TREE_READ_NAME) };
// Also handed to the engine through kTreeGenerator, so that TreeIndex::CheckReads can confirm that
// each key names a row with a *RST value.
constexpr const char *kGeneratorReads[] = {QXEMU_GENERATOR_READS(QXEMU_TREE_READ_KEY)};
#undef QXEMU_GENERATOR_READS

// The setting of this call's generator; the checked rows all have a *RST
// value, so the fallback never applies.
double Number(const TreeCall &call, GeneratorRead read) {
    // The instance replaces <n> in the key: for generator 3 the base level is read from
    // "SOUR:MOLV:GEN3:RFS:LEV". Every row that uses this has GEN as its first suffixed node, so
    // Suffix(0) is the generator.
    return call.SettingNumber(TreeReadKey(kGeneratorReads[read], call.Suffix(0)), std::nan(""));
}

double BaseLevel(TreeCall &call) { return Number(call, kBaseLevel); }
double DigitalGain(TreeCall &call) { return Number(call, kDigitalGain); }

// Peak envelope power: the level plus the crest factor of the baseband.
constexpr double kCrestFactorDb = 3.0;

// With the *RST level of -30 the answer is -27.
int PeakEnvelopePower(TreeCall &call) {
    call.AnswerReal(BaseLevel(call) + kCrestFactorDb);
    return 0;
}

// Digital IQ signal values, relative to full scale.
int IQLevel(TreeCall &call) {
    // The digital gain sets the peak, and the level lies one crest factor below it: a gain of 0
    // answers -3. The level, peak and crest factor queries therefore agree with each other.
    call.AnswerReal(DigitalGain(call) - kCrestFactorDb);
    return 0;
}

int IQPeakEnvelopePower(TreeCall &call) {
    call.AnswerReal(DigitalGain(call));
    return 0;
}

int IQCrestFactor(TreeCall &call) {
    call.AnswerReal(kCrestFactorDb);
    return 0;
}

// The two tones share the base level in the ratio set (dB, tone 1 over tone 2).
int DualToneLevel(TreeCall &call) {
    const double ratio = Number(call, kDualToneRatio);
    // The powers of both tones must add up to the base level. At a level of -30, a ratio of 0
    // gives each tone about -33.01, and a ratio of 10 gives about -30.41 and -40.41.
    const double first = BaseLevel(call) - 10.0 * std::log10(1.0 + std::pow(10.0, -ratio / 10.0));
    // The second suffix selects the tone. A header without it means tone 1, and the ratio is
    // limited to 0 to 30, so tone 1 is never the weaker one.
    call.AnswerReal(call.Suffix(1) == 2 ? first - ratio : first);
    return 0;
}

// reliability indicator, message, additional information
int GeneratorReliability(TreeCall &call) {
    call.AnswerInt(0);
    call.AnswerString("OK");
    call.AnswerString("");
    return 0;
}

// Capitals in a header or choice are the short form, so their case matters. If two rows share a
// spelling, the earlier one gets it. Each *RST text must convert through its own row's parameters,
// or Build reports it. Rows without a handler are left to the engine.
constexpr TreeRow kRows[] = {
    // Generator RF output
    {.header = "SOURce:MOLV:GEN<1..32>:STATe", .params = {kBool}, .rst = "OFF", .boolStyle = TreeBool::OnOff},
    {.header = "SOURce:MOLV:GEN<1..32>:RFSettings:EATTenuation", .params = {Real(-50, 90)}, .rst = "0"},
    {.header = "SOURce:MOLV:GEN<1..32>:RFSettings:FREQuency", .params = {Real(70e6, 6e9)}, .rst = "1200000000"},
    {.header = "SOURce:MOLV:GEN<1..32>:RFSettings:LEVel", .params = {Real(-130, 0)}, .rst = "-30"},
    {.header = "SOURce:MOLV:GEN<1..32>:RFSettings:PEP", .form = TreeForm::Query, .handler = PeakEnvelopePower},
    {.header = "SOURce:MOLV:GEN<1..32>:RFSettings:DGAin", .params = {Real(-30, 0)}, .rst = "0"},
    {.header = "ROUTe:MOLV:GEN<1..32>:RFSettings:CONNector", .params = {Choice(kOutputConnectors)}, .rst = "RF1C"},
    {.header = "SOURce:MOLV:GEN<1..32>:BBMode", .params = {Choice("CW|DTONe|ARB")}, .rst = "CW"},
    {.header = "SOURce:MOLV:GEN<1..32>:RELiability:ALL", .form = TreeForm::Query, .handler = GeneratorReliability},
    // Digital IQ
    {.header = "SOURce:MOLV:GEN<1..32>:IQSettings:SRATe", .params = {Real(1.92e6, 100e6)}, .rst = "100000000"},
    {.header = "SOURce:MOLV:GEN<1..32>:IQSettings:TMODe", .params = {Choice("ENABle|REQuest")}, .rst = "ENAB"},
    {.header = "SOURce:MOLV:GEN<1..32>:IQSettings:LEVel", .form = TreeForm::Query, .handler = IQLevel},
    {.header = "SOURce:MOLV:GEN<1..32>:IQSettings:PEP", .form = TreeForm::Query, .handler = IQPeakEnvelopePower},
    {.header = "SOURce:MOLV:GEN<1..32>:IQSettings:CRESt", .form = TreeForm::Query, .handler = IQCrestFactor},
    // Dual tone
    {.header = "SOURce:MOLV:GEN<1..32>:DTONe:OFRequency<1..2>", .params = {Real(-40e6, 40e6)}, .rst = "0"},
    {.header = "SOURce:MOLV:GEN<1..32>:DTONe:RATio", .params = {Real(0, 30)}, .rst = "0"},
    {.header = "SOURce:MOLV:GEN<1..32>:DTONe:LEVel<1..2>", .form = TreeForm::Query, .handler = DualToneLevel},
    // Generator routing and ZIZI connector usage
    {.header = "ROUTe:MOLV:GEN<1..32>", .form = TreeForm::Query, .handler = GeneratorRouting},
    {.header = "ROUTe:MOLV:GEN<1..32>:SCENario:SALone",
     .form = TreeForm::Set,
     .params = {Choice(kTxConnectors), Choice(kTxConverters)},
     .handler = GeneratorStandAlone},
    {.header = "ROUTe:MOLV:GEN<1..32>:SCENario:IQOut",
     .form = TreeForm::Set,
     .params = {Choice(kTxConnectors), Choice(kTxConverters)},
     .handler = GeneratorIQOut},
    {.header = "CONFigure:MOLV:GEN<1..32>:ZIZI:USAGe:TX", .form = TreeForm::Set,
     .params = {Choice(kTxConnectors), kBool}},
    {.header = "CONFigure:MOLV:GEN<1..32>:ZIZI:USAGe:TX:ALL",
     .form = TreeForm::Set,
     .params = {Choice(kTxConnectors), kBool},
     .repeatLast = true},
    // Analyzer RF front-end
    {.header = "CONFigure:MOLV:MEASurement<1..32>:SCENario", .params = {Choice("STANdalone|CSP")}, .rst = "STAN"},
    {.header = "CONFigure:MOLV:MEASurement<1..32>:DISPlay",
     .params = {Choice("POWer|SPECtrum|FFTSanalyzer|IQRecorder|IQVSlot|EPSensor")},
     .rst = "POW"},
    {.header = "CONFigure:MOLV:MEASurement<1..32>:RFSettings:ENPower", .params = {kRealAny}, .rst = "0"},
    {.header = "CONFigure:MOLV:MEASurement<1..32>:RFSettings:UMARgin", .params = {kRealAny}, .rst = "0"},
    {.header = "CONFigure:MOLV:MEASurement<1..32>:RFSettings:FREQuency", .params = {Real(70e6, 6e9)},
     .rst = "900000000"},
    {.header = "CONFigure:MOLV:MEASurement<1..32>:RFSettings:MLOFfset", .params = {Real(-10, 16)}, .rst = "0"},
    {.header = "CONFigure:MOLV:MEASurement<1..32>:RFSettings:FOFFset", .params = {Real(-100000, 100000)}, .rst = "0"},
    {.header = "CONFigure:MOLV:MEASurement<1..32>:RFSettings:EATTenuation", .params = {Real(-50, 90)}, .rst = "0"},
    {.header = "ROUTe:MOLV:MEASurement<1..32>:RFSettings:CONNector", .params = {Choice(kInputConnectors)},
     .rst = "RF1C"},
    // Analyzer routing
    {.header = "ROUTe:MOLV:MEASurement<1..32>", .form = TreeForm::Query, .handler = AnalyzerRouting},
    {.header = "ROUTe:MOLV:MEASurement<1..32>:SCENario:SALone",
     .form = TreeForm::Set,
     .params = {Choice(kRxConnectors), Choice(kRxConverters)},
     .handler = AnalyzerStandAlone},
    {.header = "ROUTe:MOLV:MEASurement<1..32>:SCENario:MAIQ",
     .form = TreeForm::Set,
     .params = {Choice(kIqInConnectors), Choice(kIqInConverters)},
     .handler = AnalyzerMeasureIQIn},
    {.header = "ROUTe:MOLV:MEASurement<1..32>:SCENario:CSP",
     .params = {{.kind = TreeKind::String}},
     .rst = "\"\"",
     .handler = AnalyzerCombinedSignalPath},
    {.header = "ROUTe:MOLV:MEASurement<1..32>:SCENario:MAPRotocol", .form = TreeForm::Event,
     .handler = AnalyzerMeasureProtocol},
    {.header = "ROUTe:MOLV:MEASurement<1..32>:SCENario:CATalog:CSP", .form = TreeForm::Query,
     .handler = CombinedSignalPathCatalog},
};
// Stops the compilation on a table that TreeRowsValid refuses. The *RST values and the read keys
// are checked later, when TreeIndex::Build runs.
static_assert(TreeRowsValid(kRows));

}  // namespace

// Gives code outside this anonymous namespace the connector of the remembered scenario, or RF1C if
// there is none. This is not the RFSettings:CONNector setting, which has its own key. The number
// is the header suffix, counted from 1.
std::string GeneratorScenarioConnector(const TreeCall &call, int generator) {
    return ScenarioConnector(call, kGeneratorRouting, generator);
}

// The analyzer counterpart, reading the state kept under "ROUT:MOLV:MEAS<n>".
std::string AnalyzerScenarioConnector(const TreeCall &call, int analyzer) {
    return ScenarioConnector(call, kAnalyzerRouting, analyzer);
}

// A const object at namespace scope has internal linkage by default; extern makes the area visible
// to other translation units.
extern const TreeArea kTreeGenerator = {"generator", kRows, std::size(kRows), kGeneratorReads,
                                        std::size(kGeneratorReads)};

}  // namespace qxemu
