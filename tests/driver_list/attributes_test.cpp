// The list-mode rows of the attribute table as they should be, and every one
// of them through the generic attribute functions against the emulator: the
// command the instrument receives for a set and a get, and the value that
// comes back. A list-step value is set through its "Set" attribute and read
// back through its "Get" one, with a selector such as i1,x5.
#include <vector>

#include "common/attribute_cases.h"
#include "driver/attr_table.h"
#include "driver_list/list_support.h"

namespace listtest {
namespace {

// Short names for the three access rights, which keep the rows below readable.
constexpr ViUInt32 kR = VK_ATTR_READ_ONLY;
constexpr ViUInt32 kW = VK_ATTR_WRITE_ONLY;
constexpr ViUInt32 kRW = VK_ATTR_READ_WRITE;

// The table is written out a second time on purpose. A changed id, command, range or access right
// in the driver's rows fails here until this copy is changed too, so a slip in one row cannot pass
// unnoticed.
TEST(ListRows, AreTheAreasRowsFieldByField) {
  // {instance} and {Index} are filled in from the selector: i1,x5 turns "GEN{instance}:LIST:FREQ
  // {Index}," into "GEN1:LIST:FREQ 5,", and the value follows the comma. A query has its question
  // mark before the index. Rows with a list of pairs send the word for the number, such as SING
  // for 0.
  const std::vector<RowWant> wanted = {
      {1150013, "List Mode State", VK_VAL_BOOLEAN, kRW, "SOUR:MOLV:GEN{instance}:LIST", 0, nullptr},
      {1150014, "List Mode List Length", VK_VAL_INT32, kR, "SOUR:MOLV:GEN{instance}:LIST:COUNt?", 0, nullptr},
      {1150219, "List Mode Active List Index", VK_VAL_INT32, kR, "SOUR:MOLV:GEN{instance}:LIST:AIND?", 0, nullptr},
      {1150015, "List Mode Start", VK_VAL_INT32, kRW, "SOUR:MOLV:GEN{instance}:LIST:STAR", 0, nullptr, {},
       Span(0, 1999, "")},
      {1150016, "List Mode Stop", VK_VAL_INT32, kRW, "SOUR:MOLV:GEN{instance}:LIST:STOP", 19, nullptr, {},
       Span(0, 1999, "")},
      {1150017, "Set List Step Frequency", VK_VAL_REAL64, kW, "SOUR:MOLV:GEN{instance}:LIST:FREQ {Index},", 70000000,
       nullptr, {}, Span(70000000, 6000000000, "Hz")},
      {1150018, "Get List Step Frequency", VK_VAL_REAL64, kR, "SOUR:MOLV:GEN{instance}:LIST:FREQ? {Index}", 0,
       nullptr, {}, Span(70000000, 6000000000, "Hz")},
      {1150019, "Set List Step Level", VK_VAL_REAL64, kW, "SOUR:MOLV:GEN{instance}:LIST:RFL {Index},", 0, nullptr, {},
       Span(-130, 13, "dBm")},
      {1150020, "Get List Step Level", VK_VAL_REAL64, kR, "SOUR:MOLV:GEN{instance}:LIST:RFL? {Index}", 0, nullptr, {},
       Span(-130, 13, "dBm")},
      {1150021, "Set List Step Digital Gain", VK_VAL_REAL64, kW, "SOUR:MOLV:GEN{instance}:LIST:DGA {Index},", 0,
       nullptr, {}, Span(-30, 0, "dB")},
      {1150022, "Get List Step Digital Gain", VK_VAL_REAL64, kR, "SOUR:MOLV:GEN{instance}:LIST:DGA? {Index}", 0,
       nullptr, {}, Span(-30, 0, "dB")},
      {1150023, "Set List Step Dwell Time", VK_VAL_REAL64, kW, "SOUR:MOLV:GEN{instance}:LIST:DTIM {Index},", 0.5,
       nullptr, {}, Span(0.0002, 20, "s")},
      {1150024, "Get List Step Dwell Time", VK_VAL_REAL64, kR, "SOUR:MOLV:GEN{instance}:LIST:DTIM? {Index}", 0.5,
       nullptr, {}, Span(0.0002, 20, "s")},
      {1150025, "Set List Step Modulation", VK_VAL_BOOLEAN, kW, "SOUR:MOLV:GEN{instance}:LIST:MODulation {Index},", 1,
       nullptr},
      {1150026, "Get List Step Modulation", VK_VAL_BOOLEAN, kR, "SOUR:MOLV:GEN{instance}:LIST:MODulation? {Index}", 1,
       nullptr},
      {1150027, "List Mode Second Start Index", VK_VAL_INT32, kRW, "SOUR:MOLV:GEN{instance}:LIST:GOTO", 1, nullptr,
       {}, Span(1, 2000, "")},
      {1150028, "List Mode Repetition", VK_VAL_INT32, kRW, "SOUR:MOLV:GEN{instance}:LIST:REP", 1, nullptr,
       {{0, "SING"}, {1, "CONT"}}},
      {1150029, "List Mode Increment Mode", VK_VAL_STRING, kRW, "SOUR:MOLV:GEN{instance}:LIST:INCR", 0, "Dwell Time"},
      {1150232, "List Mode ZIZI Connector Set", VK_VAL_INT32, kRW, "SOUR:MOLV:GEN{instance}:LIST:ZIZI:CSET", 0,
       nullptr, {{0, "GLOB"}, {1, "LIST"}}},
      {1150030, "List Mode Initial Trigger Condition", VK_VAL_STRING, kRW, "SOUR:MOLV:GEN{instance}:LIST:INCR:ENAB",
       0, "Immediate"},
      {1150031, "List Mode Single Cycle", VK_VAL_EVENT, kW, "SOUR:MOLV:GEN{instance}:LIST:ESIN", 0, nullptr},
      {1150220, "List Mode Cycling", VK_VAL_EVENT, kW, "SOUR:MOLV:GEN{instance}:LIST:SLIS", 0, nullptr},
      {1150032, "List Mode Restart", VK_VAL_EVENT, kW, "SOUR:MOLV:GEN{instance}:LIST:RLIS", 0, nullptr},
  };
  // Compares the driver's own rows with the list above; an attribute added to the area needs an
  // entry in both.
  ExpectRows(qxrow::kListRows, wanted);
}

// A list-step value set on entry 5 and read back from it.
AttrCase Step(const char *name, ViAttr setId, AttrKind kind, double value, const char *set, const char *get) {
  // Relies on the numbering of the table, where the "Get" attribute directly follows its "Set"
  // one: 1150017 sets the frequency and 1150018 reads it. The value appears twice, once to be set
  // and once as the expected answer.
  return {name, setId, setId + 1, "i1,x5", kind, value, nullptr, set, get, value, nullptr};
}

// Eighteen cases serve 23 rows, because each of the five Step cases covers two. The values are
// chosen to show something: 1999 and 2000 are the upper ends of their ranges, the modulation is
// switched to OFF, and instances 2, 3 and 32 prove that the number in the command comes from the
// selector.
std::vector<AttrCase> Cases() {
  // Values are compared as the text the instrument receives, so the number format counts as well:
  // 1.5e9 must go out as 1500000000, and strings go out in single quotes.
  return {
      SameAttr("State", 1150013, AttrKind::Bool, 1, "SOUR:MOLV:GEN1:LIST ON", "SOUR:MOLV:GEN1:LIST?"),
      ReadAttr("Length", 1150014, "i1", AttrKind::Int, "SOUR:MOLV:GEN1:LIST:COUNt?", 0),
      ReadAttr("ActiveIndex", 1150219, "i2", AttrKind::Int, "SOUR:MOLV:GEN2:LIST:AIND?", 0),
      SameAttr("Start", 1150015, AttrKind::Int, 5, "SOUR:MOLV:GEN1:LIST:STAR 5", "SOUR:MOLV:GEN1:LIST:STAR?"),
      SameAttr("Stop", 1150016, AttrKind::Int, 1999, "SOUR:MOLV:GEN1:LIST:STOP 1999", "SOUR:MOLV:GEN1:LIST:STOP?"),
      Step("StepFrequency", 1150017, AttrKind::Real, 1.5e9, "SOUR:MOLV:GEN1:LIST:FREQ 5, 1500000000",
           "SOUR:MOLV:GEN1:LIST:FREQ? 5"),
      Step("StepLevel", 1150019, AttrKind::Real, -20.5, "SOUR:MOLV:GEN1:LIST:RFL 5, -20.5",
           "SOUR:MOLV:GEN1:LIST:RFL? 5"),
      Step("StepDigitalGain", 1150021, AttrKind::Real, -1.5, "SOUR:MOLV:GEN1:LIST:DGA 5, -1.5",
           "SOUR:MOLV:GEN1:LIST:DGA? 5"),
      Step("StepDwellTime", 1150023, AttrKind::Real, 0.001, "SOUR:MOLV:GEN1:LIST:DTIM 5, 0.001",
           "SOUR:MOLV:GEN1:LIST:DTIM? 5"),
      Step("StepModulation", 1150025, AttrKind::Bool, 0, "SOUR:MOLV:GEN1:LIST:MODulation 5, OFF",
           "SOUR:MOLV:GEN1:LIST:MODulation? 5"),
      SameAttr("SecondStartIndex", 1150027, AttrKind::Int, 2000, "SOUR:MOLV:GEN1:LIST:GOTO 2000",
               "SOUR:MOLV:GEN1:LIST:GOTO?"),
      SameAttr("Repetition", 1150028, AttrKind::Int, 0, "SOUR:MOLV:GEN1:LIST:REP SING", "SOUR:MOLV:GEN1:LIST:REP?"),
      TextAttr("IncrementMode", 1150029, "Measurement", "SOUR:MOLV:GEN1:LIST:INCR 'Measurement'",
               "SOUR:MOLV:GEN1:LIST:INCR?"),
      SameAttr("ZiziConnectorSet", 1150232, AttrKind::Int, 1, "SOUR:MOLV:GEN1:LIST:ZIZI:CSET LIST",
               "SOUR:MOLV:GEN1:LIST:ZIZI:CSET?"),
      TextAttr("InitialTriggerCondition", 1150030, "Trigger", "SOUR:MOLV:GEN1:LIST:INCR:ENAB 'Trigger'",
               "SOUR:MOLV:GEN1:LIST:INCR:ENAB?"),
      EventAttr("SingleCycle", 1150031, "i1", "SOUR:MOLV:GEN1:LIST:ESIN"),
      EventAttr("Cycling", 1150220, "i3", "SOUR:MOLV:GEN3:LIST:SLIS"),
      EventAttr("Restart", 1150032, "i32", "SOUR:MOLV:GEN32:LIST:RLIS"),
  };
}

// A class of its own gives these rows their own test suite; the session comes from ListSession and
// the work on a row from AttrRows.
class ListAttributes : public AttrRows<ListSession> {};

// Runs once per case on a fresh session, so a value set by one case cannot serve another.
TEST_P(ListAttributes, SetAndGetThroughTheInstrument) { RunRow(); }

// The case names become part of the test names, and GoogleTest demands that they are unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, ListAttributes, ::testing::ValuesIn(Cases()), RowName());

// Guards the case list itself. A row added to the driver's table without a case would otherwise go
// untested in silence.
TEST(ListAttributeCases, CoverEveryRowOfTheArea) {
  const std::vector<AttrCase> cases = Cases();
  // The loop runs over the driver's table and not over the wanted copy above. EXPECT lets it go on
  // after a miss, so one run names every row that lacks a case.
  for (const VkCoreAttribute &row : qxrow::kListRows) EXPECT_TRUE(AttrCovered(cases, row.id)) << row.name;
}

}  // namespace
}  // namespace listtest
