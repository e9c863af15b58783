// The attribute rows of the generator RF, IQ, dual-tone, analyzer front-end and
// scenario area, in table order, with their range tables. Data only.
#include <iterator>

#include "driver/driver.h"

namespace {

// ---------------------------------------------------------------------------
// Discrete tables: value and mnemonic
// ---------------------------------------------------------------------------
constexpr VkCoreDiscreteEntry kQueryGeneratorStateValuesEntries[] = {
    {0, "OFF"}, {1, "ON"}, {2, "PEND"}, {3, "ADJ"}, {4, "AUT"}, {5, "COUP"}, {6, "INV"},
};
// The count is taken from the array, so adding an entry needs no second edit. The other discrete
// tables in this file do the same.
constexpr VkCoreDiscreteTable kQueryGeneratorStateValues = {static_cast<ViInt32>(std::size(kQueryGeneratorStateValuesEntries)), kQueryGeneratorStateValuesEntries};

// The numbers run from 0 to 61 without a gap and are what callers pass or receive, so a new
// connector belongs at the end; renumbering would change the meaning of existing calls. The row's
// default, 1, is RF1C and not the first entry.
constexpr VkCoreDiscreteEntry kOutputConnectorValuesEntries[] = {
    {0, "RF1O"}, {1, "RF1C"}, {2, "RF2C"}, {3, "RF3C"}, {4, "RF3O"}, {5, "RF4C"}, {6, "IQ2O"}, {7, "IQ4O"},
    {8, "IQ6O"}, {9, "IQ8O"}, {10, "R118"}, {11, "R218"}, {12, "R214"}, {13, "R258"}, {14, "R318"}, {15, "R418"},
    {16, "R11C"}, {17, "R11O"}, {18, "R12C"}, {19, "R13C"}, {20, "R13O"}, {21, "R14C"}, {22, "I12O"}, {23, "I14O"},
    {24, "I16O"}, {25, "I18O"}, {26, "R21C"}, {27, "R21O"}, {28, "R22C"}, {29, "R23C"}, {30, "R23O"}, {31, "R24C"},
    {32, "I22O"}, {33, "I24O"}, {34, "I26O"}, {35, "I28O"}, {36, "R31C"}, {37, "R31O"}, {38, "R32C"}, {39, "R33C"},
    {40, "R33O"}, {41, "R34C"}, {42, "I32O"}, {43, "I34O"}, {44, "I36O"}, {45, "I38O"}, {46, "R41C"}, {47, "R41O"},
    {48, "R42C"}, {49, "R43C"}, {50, "R43O"}, {51, "R44C"}, {52, "I42O"}, {53, "I44O"}, {54, "I46O"}, {55, "I48O"},
    {56, "RFAC"}, {57, "RFAO"}, {58, "RFBC"}, {59, "RA18"}, {60, "RB14"}, {61, "RB18"},
};
constexpr VkCoreDiscreteTable kOutputConnectorValues = {static_cast<ViInt32>(std::size(kOutputConnectorValuesEntries)), kOutputConnectorValuesEntries};

// The row for this table sets no default, which leaves it at 0, here ENAB.
constexpr VkCoreDiscreteEntry kDigitalIqTransferModeValuesEntries[] = {
    {0, "ENAB"}, {1, "REQ"},
};
constexpr VkCoreDiscreteTable kDigitalIqTransferModeValues = {static_cast<ViInt32>(std::size(kDigitalIqTransferModeValuesEntries)), kDigitalIqTransferModeValuesEntries};

// There is no entry for 3, the number that quenrix_ConfigureGeneratorMode takes for list mode.
// That function catches 3 beforehand and writes the list mode state instead, so 3 never reaches
// this attribute from there.
constexpr VkCoreDiscreteEntry kBasebandModeValuesEntries[] = {
    {0, "CW"}, {1, "DTON"}, {2, "ARB"},
};
constexpr VkCoreDiscreteTable kBasebandModeValues = {static_cast<ViInt32>(std::size(kBasebandModeValuesEntries)), kBasebandModeValuesEntries};

// Covers the two scenarios of attribute 1150051. The measure-protocol and IQ-in scenarios are not
// values here; they are selected by commands of their own, SCEN:MAPR and SCEN:MAIQ.
constexpr VkCoreDiscreteEntry kAnalyzerScenarioValuesEntries[] = {
    {0, "STAN"}, {1, "CSP"},
};
constexpr VkCoreDiscreteTable kAnalyzerScenarioValues = {static_cast<ViInt32>(std::size(kAnalyzerScenarioValuesEntries)), kAnalyzerScenarioValuesEntries};

// These values are the measurement argument of quenrix_ConfigureAnalyzerDisplay: 0 selects POW and
// 5 selects EPS.
constexpr VkCoreDiscreteEntry kAnalyzerDisplayedMeasurementValuesEntries[] = {
    {0, "POW"}, {1, "SPEC"}, {2, "FFTS"}, {3, "IQR"}, {4, "IQVS"}, {5, "EPS"},
};
constexpr VkCoreDiscreteTable kAnalyzerDisplayedMeasurementValues = {static_cast<ViInt32>(std::size(kAnalyzerDisplayedMeasurementValuesEntries)), kAnalyzerDisplayedMeasurementValuesEntries};

// Starts at 1, unlike the output connectors, so a value is not its position in the array: R11 has
// value 11 but stands at index 10. Lookups must compare the value field. The row's default of 1 is
// RF1C; a default left at zero would match no entry.
constexpr VkCoreDiscreteEntry kInputConnectorValuesEntries[] = {
    {1, "RF1C"}, {2, "RF2C"}, {3, "RF2I"}, {4, "RF3C"}, {5, "RF4C"}, {6, "RF4I"}, {7, "IQ1I"}, {8, "IQ3I"},
    {9, "IQ5I"}, {10, "IQ7I"}, {11, "R11"}, {12, "R12"}, {13, "R13"}, {14, "R14"}, {15, "R15"}, {16, "R16"},
    {17, "R17"}, {18, "R18"}, {19, "R21"}, {20, "R22"}, {21, "R23"}, {22, "R24"}, {23, "R25"}, {24, "R26"},
    {25, "R27"}, {26, "R28"}, {27, "R31"}, {28, "R32"}, {29, "R33"}, {30, "R34"}, {31, "R35"}, {32, "R36"},
    {33, "R37"}, {34, "R38"}, {35, "R41"}, {36, "R42"}, {37, "R43"}, {38, "R44"}, {39, "R45"}, {40, "R46"},
    {41, "R47"}, {42, "R48"}, {43, "R11C"}, {44, "R12C"}, {45, "R12I"}, {46, "R13C"}, {47, "R14C"}, {48, "R14I"},
    {49, "I11I"}, {50, "I13I"}, {51, "I15I"}, {52, "I17I"}, {53, "R21C"}, {54, "R22C"}, {55, "R22I"}, {56, "R23C"},
    {57, "R24C"}, {58, "R24I"}, {59, "I21I"}, {60, "I23I"}, {61, "I25I"}, {62, "I27I"}, {63, "R31C"}, {64, "R32C"},
    {65, "R32I"}, {66, "R33C"}, {67, "R34C"}, {68, "R34I"}, {69, "I31I"}, {70, "I33I"}, {71, "I35I"}, {72, "I37I"},
    {73, "R41C"}, {74, "R42C"}, {75, "R42I"}, {76, "R43C"}, {77, "R44C"}, {78, "R44I"}, {79, "I41I"}, {80, "I43I"},
    {81, "I45I"}, {82, "I47I"}, {83, "RFAC"}, {84, "RFBC"}, {85, "RFBI"}, {86, "RA1"}, {87, "RA2"}, {88, "RA3"},
    {89, "RA4"}, {90, "RA5"}, {91, "RA6"}, {92, "RA7"}, {93, "RA8"}, {94, "RB1"}, {95, "RB2"}, {96, "RB3"},
    {97, "RB4"}, {98, "RB5"}, {99, "RB6"}, {100, "RB7"}, {101, "RB8"},
};
constexpr VkCoreDiscreteTable kInputConnectorValues = {static_cast<ViInt32>(std::size(kInputConnectorValuesEntries)), kInputConnectorValuesEntries};

// ---------------------------------------------------------------------------
// Min/max tables and the coerced table
// ---------------------------------------------------------------------------
constexpr VkCoreRangeTable kGeneratorExternalAttenutationRange = {-50, 90, "dB"};
// From 70 MHz to 6 GHz. The upper limit does not fit in a 32-bit integer, so the bounds need wider
// fields. The row's default of 1200000000 lies inside; RowsValid does not compare defaults with
// ranges, so check that by hand when changing either.
constexpr VkCoreRangeTable kGeneratorFrequencyRange = {70000000, 6000000000, "Hz"};
// The row's default of -30 dBm lies inside these limits.
constexpr VkCoreRangeTable kGeneratorBaseLevelRange = {-130, 0, "dBm"};
// The default, left at 0, is the upper limit itself: no digital attenuation unless a negative gain
// is set.
constexpr VkCoreRangeTable kGeneratorDigitalGainRange = {-30, 0, "dB"};
// Symmetric around zero: the tone may lie up to 40 MHz on either side, and the sign gives the
// side.
constexpr VkCoreRangeTable kDualToneFrequencyRange = {-40000000, 40000000, "Hz"};
constexpr VkCoreRangeTable kDualToneRatioRange = {0, 30, "dB"};
// The same numbers as the generator's frequency range but a table of its own, so either can change
// without the other. The default here is 900000000 Hz.
constexpr VkCoreRangeTable kAnalyzerCenterFrequencyRange = {70000000, 6000000000, "Hz"};
// Not symmetric: 10 dB down but 16 dB up.
constexpr VkCoreRangeTable kAnalyzerMixerLevelOffsetRange = {-10, 16, "dB"};
// Much narrower than the dual-tone offset, at most 100 kHz either way.
constexpr VkCoreRangeTable kAnalyzerFrequencyOffsetRange = {-100000, 100000, "Hz"};
// Equal to the generator's external attenuation range, yet kept apart for the input path. Negative
// values are within the limits, so a gain can be entered as well as a loss.
constexpr VkCoreRangeTable kInputExternalAttenutationRange = {-50, 90, "dB"};

// Listed in ascending order from 1.92 to 100 MHz; keep new rates in sequence. The attribute's
// default of 100000000 is the last entry and should stay a member of the list.
constexpr ViReal64 kSampleRateValuesList[] = {1920000, 3840000, 7680000, 9600000, 15360000, 19200000, 30720000, 100000000};
// Used through the row's coerced field, so that row has no min/max range and RowsValid checks
// nothing about this list.
constexpr VkCoreCoercedTable kSampleRateValues = {static_cast<ViInt32>(std::size(kSampleRateValuesList)), kSampleRateValuesList, "Hz"};

// ---------------------------------------------------------------------------
// The rows
// ---------------------------------------------------------------------------
// Fields a row does not name are zero: no callbacks, no model or option
// expression, no flags.
constexpr VkCoreAttribute kRows[] = {
    {.id = 1150001, .name = "Generator State", .access = VK_ATTR_WRITE_ONLY, .type = VK_VAL_BOOLEAN, .command = "SOUR:MOLV:GEN{instance}:STAT", .usercaps = 1},
    {.id = 1150002, .name = "Query Generator State", .access = VK_ATTR_READ_ONLY, .type = VK_VAL_INT32, .discrete = &kQueryGeneratorStateValues, .command = "SOUR:MOLV:GEN{instance}:STAT?", .usercaps = 1},
    {.id = 1150003, .name = "Generator Output Connector", .access = VK_ATTR_READ_WRITE, .type = VK_VAL_INT32, .discrete = &kOutputConnectorValues, .command = "ROUT:MOLV:GEN{instance}:RFS:CONN", .defInt32 = 1, .usercaps = 1},
    {.id = 1150004, .name = "Generator External Attenutation", .access = VK_ATTR_READ_WRITE, .type = VK_VAL_REAL64, .range = &kGeneratorExternalAttenutationRange, .command = "SOUR:MOLV:GEN{instance}:RFS:EATT", .usercaps = 1},
    {.id = 1150005, .name = "Generator Frequency", .access = VK_ATTR_READ_WRITE, .type = VK_VAL_REAL64, .range = &kGeneratorFrequencyRange, .command = "SOUR:MOLV:GEN{instance}:RFS:FREQ", .defReal64 = 1200000000, .usercaps = 1},
    {.id = 1150006, .name = "Generator Base Level", .access = VK_ATTR_READ_WRITE, .type = VK_VAL_REAL64, .range = &kGeneratorBaseLevelRange, .command = "SOUR:MOLV:GEN{instance}:RFS:LEV", .defReal64 = -30, .usercaps = 1},
    {.id = 1150007, .name = "Generator Peak Envelope Power", .access = VK_ATTR_READ_ONLY, .type = VK_VAL_REAL64, .command = "SOUR:MOLV:GEN{instance}:RFS:PEP?", .usercaps = 1},
    {.id = 1150008, .name = "Generator Digital Gain", .access = VK_ATTR_READ_WRITE, .type = VK_VAL_REAL64, .range = &kGeneratorDigitalGainRange, .command = "SOUR:MOLV:GEN{instance}:RFS:DGA", .usercaps = 1},
    {.id = 1150177, .name = "Digital IQ Sample Rate", .access = VK_ATTR_READ_WRITE, .type = VK_VAL_REAL64, .coerced = &kSampleRateValues, .command = "SOUR:MOLV:GEN{instance}:IQS:SRAT", .defReal64 = 100000000, .usercaps = 1},
    {.id = 1150178, .name = "Digital IQ Transfer Mode", .access = VK_ATTR_READ_WRITE, .type = VK_VAL_INT32, .discrete = &kDigitalIqTransferModeValues, .command = "SOUR:MOLV:GEN{instance}:IQS:TMOD", .usercaps = 1},
    {.id = 1150179, .name = "Digital IQ Signal Values", .access = VK_ATTR_READ_ONLY, .type = VK_VAL_REAL64, .command = "SOUR:MOLV:GEN{instance}:IQS:{IQResult}?", .usercaps = 1},
    {.id = 1150009, .name = "Baseband Mode", .access = VK_ATTR_READ_WRITE, .type = VK_VAL_INT32, .discrete = &kBasebandModeValues, .command = "SOUR:MOLV:GEN{instance}:BBM", .usercaps = 1},
    {.id = 1150010, .name = "Dual Tone Frequency", .access = VK_ATTR_READ_WRITE, .type = VK_VAL_REAL64, .range = &kDualToneFrequencyRange, .command = "SOUR:MOLV:GEN{instance}:DTON:OFR{source}", .usercaps = 1},
    {.id = 1150011, .name = "Dual Tone Ratio", .access = VK_ATTR_READ_WRITE, .type = VK_VAL_REAL64, .range = &kDualToneRatioRange, .command = "SOUR:MOLV:GEN{instance}:DTON:RAT", .usercaps = 1},
    {.id = 1150012, .name = "Dual Tone Level", .access = VK_ATTR_READ_ONLY, .type = VK_VAL_REAL64, .command = "SOUR:MOLV:GEN{instance}:DTON:LEV{source}?", .usercaps = 1},
    {.id = 1150051, .name = "Analyzer Scenario", .access = VK_ATTR_READ_WRITE, .type = VK_VAL_INT32, .discrete = &kAnalyzerScenarioValues, .command = "CONF:MOLV:MEAS{instance}:SCEN", .usercaps = 1},
    {.id = 1150231, .name = "Analyzer Displayed Measurement", .access = VK_ATTR_READ_WRITE, .type = VK_VAL_INT32, .discrete = &kAnalyzerDisplayedMeasurementValues, .command = "CONF:MOLV:MEAS{instance}:DISP", .usercaps = 1},
    {.id = 1150052, .name = "Analyzer Expected Nominal Power", .access = VK_ATTR_READ_WRITE, .type = VK_VAL_REAL64, .command = "CONF:MOLV:MEAS{instance}:RFS:ENP", .usercaps = 1},
    {.id = 1150053, .name = "Analyzer User Margin", .access = VK_ATTR_READ_WRITE, .type = VK_VAL_REAL64, .command = "CONF:MOLV:MEAS{instance}:RFS:UMAR", .usercaps = 1},
    {.id = 1150054, .name = "Analyzer Center Frequency", .access = VK_ATTR_READ_WRITE, .type = VK_VAL_REAL64, .range = &kAnalyzerCenterFrequencyRange, .command = "CONF:MOLV:MEAS{instance}:RFS:FREQ", .defReal64 = 900000000, .usercaps = 1},
    {.id = 1150055, .name = "Analyzer Mixer Level Offset", .access = VK_ATTR_READ_WRITE, .type = VK_VAL_REAL64, .range = &kAnalyzerMixerLevelOffsetRange, .command = "CONF:MOLV:MEAS{instance}:RFS:MLOF", .usercaps = 1},
    {.id = 1150221, .name = "Analyzer Frequency Offset", .access = VK_ATTR_READ_WRITE, .type = VK_VAL_REAL64, .range = &kAnalyzerFrequencyOffsetRange, .command = "CONF:MOLV:MEAS{instance}:RFS:FOFF", .usercaps = 1},
    {.id = 1150056, .name = "Input Connector", .access = VK_ATTR_READ_WRITE, .type = VK_VAL_INT32, .discrete = &kInputConnectorValues, .command = "ROUT:MOLV:MEAS{instance}:RFS:CONN", .defInt32 = 1, .usercaps = 1},
    {.id = 1150057, .name = "Input External Attenutation", .access = VK_ATTR_READ_WRITE, .type = VK_VAL_REAL64, .range = &kInputExternalAttenutationRange, .command = "CONF:MOLV:MEAS{instance}:RFS:EATT", .usercaps = 1},
    {.id = 1150058, .name = "Analyzer Combined Signal Path Scenario", .access = VK_ATTR_READ_WRITE, .type = VK_VAL_STRING, .command = "ROUT:MOLV:MEAS{instance}:SCEN:CSP", .defString = "", .usercaps = 1},
    {.id = 1150059, .name = "Measure Protocol Scenario", .access = VK_ATTR_WRITE_ONLY, .type = VK_VAL_EVENT, .command = "ROUT:MOLV:MEAS{instance}:SCEN:MAPR", .usercaps = 1},
};

// Identifiers unique, every placeholder template marked as such, discrete
// values unique within their table.
consteval bool RowsValid() {
  // Runs at compile time over the whole table, so a bad row stops the build instead of surfacing
  // with an instrument attached.
  for (size_t i = 0; i < std::size(kRows); ++i) {
    // Starting at i + 1 compares each pair once and never a row with itself.
    for (size_t j = i + 1; j < std::size(kRows); ++j)
      if (kRows[i].id == kRows[j].id) return false;
    bool placeholder = false;
    // The test on p covers a row without a command, which then counts as having no placeholder.
    // One opening brace is enough, so {instance} alone and {instance} with {source} are treated
    // alike.
    for (const char *p = kRows[i].command; p && *p; ++p) placeholder = placeholder || *p == '{';
    // Works in both directions: a command with a brace needs usercaps 1, and usercaps 1 needs a
    // brace. For example, a new row with {instance} that omits usercaps has 0 there, so true
    // differs from false and the build fails.
    if (placeholder != (kRows[i].usercaps == 1)) return false;
    // Written as a negated <= so that a bound that is not a number would fail too; min equal to
    // max passes.
    if (kRows[i].range && !(kRows[i].range->min <= kRows[i].range->max)) return false;
    // Compares values, not mnemonics, because two entries with one value would make the
    // translation from number to text ambiguous. Numbering gaps and a start other than 0 are
    // accepted, as the input connectors need.
    if (const VkCoreDiscreteTable *t = kRows[i].discrete)
      for (ViInt32 a = 0; a < t->count; ++a)
        for (ViInt32 b = a + 1; b < t->count; ++b)
          if (t->entries[a].value == t->entries[b].value) return false;
  }
  return true;
}
static_assert(RowsValid());
// Guards against a row lost or added unnoticed; the number has to be updated on purpose together
// with the table.
static_assert(std::size(kRows) == 26);

}  // namespace

// The rows themselves have internal linkage, and this object is how other units reach them. A
// const object at namespace scope is also internal unless an earlier declaration says extern, so
// the header's declaration must be visible here. It stores a pointer to kRows, which has static
// lifetime, and does not copy the rows.
const QxAttributeArea QxAreaGeneratorRouting = {kRows, static_cast<ViInt32>(std::size(kRows))};
