// The attribute rows of the generator's list mode, in table order. The
// per-step rows carry {Index}; their set forms end with "{Index}," so that the
// value follows the index after a comma. Data only; the list-mode exports come
// with their area.
#include <iterator>

#include "driver/driver.h"

namespace {

// The integer is what the caller passes, the word is what the command carries. The repetition row
// defaults to 1, which is CONT.
constexpr VkCoreDiscreteEntry kRepetitionEntries[] = {{0, "SING"}, {1, "CONT"}};
// The count comes from the array, so a new entry needs no second edit. The table only points at
// the entries, which therefore have to stay at namespace scope.
constexpr VkCoreDiscreteTable kRepetition = {static_cast<ViInt32>(std::size(kRepetitionEntries)), kRepetitionEntries};
// The words for LIST:ZIZI:CSET, as attribute 1150232 uses them.
constexpr VkCoreDiscreteEntry kConnectorSetEntries[] = {{0, "GLOB"}, {1, "LIST"}};
constexpr VkCoreDiscreteTable kConnectorSet = {static_cast<ViInt32>(std::size(kConnectorSetEntries)), kConnectorSetEntries};

// Shared by the start and the stop row. The exports in area_list.cpp write their 0 to 1999 bounds
// out themselves, so a new limit has to be changed there too.
constexpr VkCoreRangeTable kListIndexRange = {0, 1999, ""};
// The second start counts from 1, so its 2000 values are shifted by one against the range above;
// its default of 1 is the lowest value.
constexpr VkCoreRangeTable kSecondStartRange = {1, 2000, ""};
// From 70 MHz to 6 GHz, shared by the set and the get row of the step frequency. The default of
// the set row is the lower limit.
constexpr VkCoreRangeTable kStepFrequencyRange = {70000000, 6000000000, "Hz"};
// Shared by the set and the get row of the step level.
constexpr VkCoreRangeTable kStepLevelRange = {-130, 13, "dBm"};
// The upper limit is 0 dB, so the digital gain of a step can lower the level but not raise it.
constexpr VkCoreRangeTable kStepDigitalGainRange = {-30, 0, "dB"};
// From 200 microseconds to 20 seconds; the default of 0.5 s in both dwell rows lies inside.
constexpr VkCoreRangeTable kStepDwellTimeRange = {0.0002, 20, "s"};

// Access and command text go together in the table: read-only rows carry the question mark,
// write-only rows carry the set form or the event, and read-write rows hold the bare node without
// a question mark.
constexpr ViUInt32 kR = VK_ATTR_READ_ONLY;
constexpr ViUInt32 kW = VK_ATTR_WRITE_ONLY;
constexpr ViUInt32 kRW = VK_ATTR_READ_WRITE;

// The ids tie these rows to the setter, getter and event rows in area_list.cpp, so renumber both
// together; they do not ascend throughout. A step value needs two rows because the index sits in
// different places: for instance 1 and index 5 the set form is "SOUR:MOLV:GEN1:LIST:FREQ 5," with
// the value behind it, the query "SOUR:MOLV:GEN1:LIST:FREQ? 5".
constexpr VkCoreAttribute kRows[] = {
    {.id = 1150013, .name = "List Mode State", .access = kRW, .type = VK_VAL_BOOLEAN, .command = "SOUR:MOLV:GEN{instance}:LIST", .defBoolean = VI_FALSE, .usercaps = 1},
    {.id = 1150014, .name = "List Mode List Length", .access = kR, .type = VK_VAL_INT32, .command = "SOUR:MOLV:GEN{instance}:LIST:COUNt?", .usercaps = 1},
    {.id = 1150219, .name = "List Mode Active List Index", .access = kR, .type = VK_VAL_INT32, .command = "SOUR:MOLV:GEN{instance}:LIST:AIND?", .usercaps = 1},
    {.id = 1150015, .name = "List Mode Start", .access = kRW, .type = VK_VAL_INT32, .range = &kListIndexRange, .command = "SOUR:MOLV:GEN{instance}:LIST:STAR", .usercaps = 1},
    {.id = 1150016, .name = "List Mode Stop", .access = kRW, .type = VK_VAL_INT32, .range = &kListIndexRange, .command = "SOUR:MOLV:GEN{instance}:LIST:STOP", .defInt32 = 19, .usercaps = 1},
    {.id = 1150017, .name = "Set List Step Frequency", .access = kW, .type = VK_VAL_REAL64, .range = &kStepFrequencyRange, .command = "SOUR:MOLV:GEN{instance}:LIST:FREQ {Index},", .defReal64 = 70000000, .usercaps = 1},
    {.id = 1150018, .name = "Get List Step Frequency", .access = kR, .type = VK_VAL_REAL64, .range = &kStepFrequencyRange, .command = "SOUR:MOLV:GEN{instance}:LIST:FREQ? {Index}", .usercaps = 1},
    {.id = 1150019, .name = "Set List Step Level", .access = kW, .type = VK_VAL_REAL64, .range = &kStepLevelRange, .command = "SOUR:MOLV:GEN{instance}:LIST:RFL {Index},", .usercaps = 1},
    {.id = 1150020, .name = "Get List Step Level", .access = kR, .type = VK_VAL_REAL64, .range = &kStepLevelRange, .command = "SOUR:MOLV:GEN{instance}:LIST:RFL? {Index}", .usercaps = 1},
    {.id = 1150021, .name = "Set List Step Digital Gain", .access = kW, .type = VK_VAL_REAL64, .range = &kStepDigitalGainRange, .command = "SOUR:MOLV:GEN{instance}:LIST:DGA {Index},", .usercaps = 1},
    {.id = 1150022, .name = "Get List Step Digital Gain", .access = kR, .type = VK_VAL_REAL64, .range = &kStepDigitalGainRange, .command = "SOUR:MOLV:GEN{instance}:LIST:DGA? {Index}", .usercaps = 1},
    {.id = 1150023, .name = "Set List Step Dwell Time", .access = kW, .type = VK_VAL_REAL64, .range = &kStepDwellTimeRange, .command = "SOUR:MOLV:GEN{instance}:LIST:DTIM {Index},", .defReal64 = 0.5, .usercaps = 1},
    {.id = 1150024, .name = "Get List Step Dwell Time", .access = kR, .type = VK_VAL_REAL64, .range = &kStepDwellTimeRange, .command = "SOUR:MOLV:GEN{instance}:LIST:DTIM? {Index}", .defReal64 = 0.5, .usercaps = 1},
    {.id = 1150025, .name = "Set List Step Modulation", .access = kW, .type = VK_VAL_BOOLEAN, .command = "SOUR:MOLV:GEN{instance}:LIST:MODulation {Index},", .defBoolean = VI_TRUE, .usercaps = 1},
    {.id = 1150026, .name = "Get List Step Modulation", .access = kR, .type = VK_VAL_BOOLEAN, .command = "SOUR:MOLV:GEN{instance}:LIST:MODulation? {Index}", .defBoolean = VI_TRUE, .usercaps = 1},
    {.id = 1150027, .name = "List Mode Second Start Index", .access = kRW, .type = VK_VAL_INT32, .range = &kSecondStartRange, .command = "SOUR:MOLV:GEN{instance}:LIST:GOTO", .defInt32 = 1, .usercaps = 1},
    {.id = 1150028, .name = "List Mode Repetition", .access = kRW, .type = VK_VAL_INT32, .discrete = &kRepetition, .command = "SOUR:MOLV:GEN{instance}:LIST:REP", .defInt32 = 1, .usercaps = 1},
    {.id = 1150029, .name = "List Mode Increment Mode", .access = kRW, .type = VK_VAL_STRING, .command = "SOUR:MOLV:GEN{instance}:LIST:INCR", .defString = "Dwell Time", .usercaps = 1},
    {.id = 1150232, .name = "List Mode ZIZI Connector Set", .access = kRW, .type = VK_VAL_INT32, .discrete = &kConnectorSet, .command = "SOUR:MOLV:GEN{instance}:LIST:ZIZI:CSET", .usercaps = 1},
    {.id = 1150030, .name = "List Mode Initial Trigger Condition", .access = kRW, .type = VK_VAL_STRING, .command = "SOUR:MOLV:GEN{instance}:LIST:INCR:ENAB", .defString = "Immediate", .usercaps = 1},
    {.id = 1150031, .name = "List Mode Single Cycle", .access = kW, .type = VK_VAL_EVENT, .command = "SOUR:MOLV:GEN{instance}:LIST:ESIN", .usercaps = 1},
    {.id = 1150220, .name = "List Mode Cycling", .access = kW, .type = VK_VAL_EVENT, .command = "SOUR:MOLV:GEN{instance}:LIST:SLIS", .usercaps = 1},
    {.id = 1150032, .name = "List Mode Restart", .access = kW, .type = VK_VAL_EVENT, .command = "SOUR:MOLV:GEN{instance}:LIST:RLIS", .usercaps = 1},
};

}  // namespace

// A const object at namespace scope has internal linkage unless declared extern, so the keyword
// keeps the area reachable from other files. The rows themselves stay private and are reached
// through this pointer and count.
extern const QxAttributeArea QxAreaListMode = {kRows, static_cast<ViInt32>(std::size(kRows))};
