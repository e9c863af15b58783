// Attribute lookup and its cache, repeated capabilities, template expansion and
// the generic repeated-capability queries.
#include <cstdlib>
#include <string>
#include <vector>

#include "frame_support.h"

namespace frametest {
namespace {

using RepCapTest = FrameTest;

std::string Expand(ViSession vi, ViUInt32 id, const char *selector, ViStatus *status = nullptr,
                   const char *command = nullptr) {
  VkCoreAttribute *attr = nullptr;
  ViStatus s = VkCore_FindAttribute(vi, id, &attr);
  char *text = nullptr;
  // Skipped when the lookup failed, because attr then names no record. A non-null command is
  // expanded in place of the attribute's own template.
  if (s == VI_SUCCESS) s = Vk_BuildAttrCommandString(vi, attr, selector, command, &text);
  if (status) *status = s;
  std::string result = text ? text : "<none>";
  // The caller owns the returned buffer and releases it with free, which accepts null after a
  // failure.
  std::free(text);
  return result;
}

// One row of the expansion table. The selector may be null, which has to give the same text as an
// empty one.
struct ExpansionCase {
  ViUInt32 id;
  const char *selector;
  const char *expected;
};

// Each placeholder takes the first selector item found in its own list, or position 0 if none is.
// For "x5,i4,,s2" on GEN{instance} and OFR{source}, x5 and the empty item are in neither list, i4
// gives 4 and s2 gives 2. Matching is exact: "i33", "I2" and "i2 " are not in the list and fall
// back to 1. For "i3,i7" the earlier item wins.
const ExpansionCase kExpansions[] = {
    {kDualToneOffset, "i2,s2", "SOUR:MOLV:GEN2:DTON:OFR2"},
    {kDualToneOffset, "s2,i2", "SOUR:MOLV:GEN2:DTON:OFR2"},
    {kDualToneOffset, "i2", "SOUR:MOLV:GEN2:DTON:OFR1"},
    {kDualToneOffset, "", "SOUR:MOLV:GEN1:DTON:OFR1"},
    {kDualToneOffset, nullptr, "SOUR:MOLV:GEN1:DTON:OFR1"},
    {kDualToneOffset, "i32,s1", "SOUR:MOLV:GEN32:DTON:OFR1"},
    {kDualToneOffset, "i33", "SOUR:MOLV:GEN1:DTON:OFR1"},
    {kDualToneOffset, "I2", "SOUR:MOLV:GEN1:DTON:OFR1"},
    {kDualToneOffset, "i3,i7", "SOUR:MOLV:GEN3:DTON:OFR1"},
    {kDualToneOffset, "x5,i4,,s2", "SOUR:MOLV:GEN4:DTON:OFR2"},
    {kDualToneOffset, "i2 ", "SOUR:MOLV:GEN1:DTON:OFR1"},
    {kListFrequency, "i1,x1999", "SOUR:MOLV:GEN1:LIST:FREQ? 1999"},
    {kListFrequency, "x0,i9", "SOUR:MOLV:GEN9:LIST:FREQ? 0"},
    {kListFrequency, "i1,x2000", "SOUR:MOLV:GEN1:LIST:FREQ? 0"},
    {kListFrequency, "i1,x1000", "SOUR:MOLV:GEN1:LIST:FREQ? 1000"},
    {kIqValue, "i1,Crest", "SOUR:MOLV:GEN1:IQS:CRES?"},
    {kIqValue, "i5,PEP", "SOUR:MOLV:GEN5:IQS:PEP?"},
    {kIqValue, "i5", "SOUR:MOLV:GEN5:IQS:LEV?"},
    {kMarkerDelay, "WM4,i2", "SOUR:MOLV:GEN2:ARB:MARK4:DEL"},
    {kBraceKeeper, "i3", "DISP:TEXT {instance}"},
    {kSystemVersion, "i3", "SYST:VERSion?"},
};

TEST_F(RepCapTest, TemplateExpansion) {
  SimSession sim;
  ASSERT_EQ(sim.status(), VI_SUCCESS);
  for (const ExpansionCase &c : kExpansions) {
    // Starts as a value other than VI_SUCCESS, so the check below passes only if Expand has stored
    // a status.
    ViStatus status = -1;
    EXPECT_EQ(Expand(sim.vi(), c.id, c.selector, &status), c.expected) << (c.selector ? c.selector : "(null)");
    EXPECT_EQ(status, VI_SUCCESS);
  }
}

TEST_F(RepCapTest, SelectorItemsAreCutTo254Characters) {
  std::string item(254, 'k');
  // The definitions below point into this string, so it must stay unchanged and alive while the
  // table is built.
  std::string selectors = "a," + item;
  VkCoreRepCapDef defs[] = {{"long", selectors.c_str(), "first,second"}};
  ViSession vi = 0;
  std::vector<const VkCoreAttribute *> list = AttributeList();
  ASSERT_EQ(VkCore_CreateSession("SIM::LONG", list.data(), (ViInt32)list.size(), VI_TRUE, VI_FALSE, VI_FALSE, &vi),
            VI_SUCCESS);
  ASSERT_EQ(VkCore_BuildRepCapTable(vi, defs, 1), VI_SUCCESS);
  char out[32];
  // The selector has 258 characters. Cut to 254 it equals the second list item, so the answer is
  // "second".
  std::string longer = item + "tail";
  EXPECT_EQ(VkCore_GetRepCapCmd(vi, "long", longer.c_str(), sizeof out, out), VI_SUCCESS);
  EXPECT_STREQ(out, "second");
  // With one character less, 253 in total, the item equals no list entry, and the choice falls
  // back to position 0, "first".
  EXPECT_EQ(VkCore_GetRepCapCmd(vi, "long", item.substr(1).c_str(), sizeof out, out), VI_SUCCESS);
  EXPECT_STREQ(out, "first");
  VkCore_FreeSession(vi);
}

TEST_F(RepCapTest, ExpansionFillsTenPlaceholdersAndLeavesTheRest) {
  SimSession sim;
  std::string eleven;
  // Eleven placeholders against a limit of ten: with "s2" the first ten become 2, and the eleventh
  // is copied as it stands. The "{open" added after them has no closing brace and is copied as
  // well.
  for (int i = 0; i < 11; ++i) eleven += "{source}";
  eleven += "{open";
  ViStatus status = -1;
  EXPECT_EQ(Expand(sim.vi(), kDualToneOffset, "s2", &status, eleven.c_str()), "2222222222{source}{open");
  EXPECT_EQ(status, VI_SUCCESS);
  // The closing brace comes before the opening one, so there is no complete placeholder and the
  // text passes through unchanged.
  EXPECT_EQ(Expand(sim.vi(), kDualToneOffset, "s2", &status, "}{source"), "}{source");
  // A name may appear more than once; both places take the 7 chosen by i7.
  EXPECT_EQ(Expand(sim.vi(), kDualToneOffset, "i7", &status, "{instance}{instance}"), "77");
}

TEST_F(RepCapTest, ExpansionErrors) {
  SimSession sim;
  ViStatus status = 0;
  // The attribute serves only to switch expansion on through its usercaps; the template comes from
  // the last argument. Empty braces count as a missing name, which is a different error from an
  // unknown one.
  EXPECT_EQ(Expand(sim.vi(), kDualToneOffset, "i1", &status, "A{}B"), "<none>");
  EXPECT_EQ(status, VK_ERROR_NULL_POINTER);
  EXPECT_EQ(TakeError(sim.vi()).elaboration, "FindRepCap: repCapNameId is NULL or empty");
  EXPECT_EQ(Expand(sim.vi(), kDualToneOffset, "i1", &status, "A{channel}B"), "<none>");
  EXPECT_EQ(status, VK_ERROR_UNKNOWN_CHANNEL_NAME);
  EXPECT_EQ(TakeError(sim.vi()).elaboration, "FindRepCap: repCapNameId 'channel' not found");
  EXPECT_EQ(Expand(sim.vi(), kDualToneOffset, "i1", &status, "A{Instance}B"), "<none>");
  EXPECT_EQ(status, VK_ERROR_UNKNOWN_CHANNEL_NAME) << "names are case-sensitive";
  // A placeholder name of 5000 characters must end in the ordinary unknown-name error. Only the
  // status is compared, so the returned text is ignored.
  std::string huge = "{" + std::string(5000, 'n') + "}";
  Expand(sim.vi(), kDualToneOffset, "i1", &status, huge.c_str());
  EXPECT_EQ(status, VK_ERROR_UNKNOWN_CHANNEL_NAME);
  EXPECT_EQ(Vk_BuildAttrCommandString(sim.vi(), nullptr, "i1", "X{instance}", nullptr), VK_ERROR_NULL_POINTER);
}

TEST_F(RepCapTest, ExpansionGrowsTheBufferForLongReplacements) {
  std::string longCommand(200, 'L');
  // The empty selector used below chooses position 0, so each three-character {w} becomes 200
  // characters. The 13-character template grows to 604: three times 200 plus the four marks around
  // them.
  VkCoreRepCapDef defs[] = {{"w", "a,b", longCommand.c_str()}};
  SimSession sim("SIM::WIDE", false);
  ASSERT_EQ(VkCore_BuildRepCapTable(sim.vi(), defs, 1), VI_SUCCESS);
  ViStatus status = -1;
  std::string expected = longCommand.substr(0, 200);
  std::string result = Expand(sim.vi(), kDualToneOffset, "", &status, "<{w}|{w}|{w}>");
  EXPECT_EQ(status, VI_SUCCESS);
  EXPECT_EQ(result, "<" + expected + "|" + expected + "|" + expected + ">");
  std::string tooLong(300, 'T');
  VkCoreRepCapDef cut[] = {{"w", "a", tooLong.c_str()}};
  // Set before a table is built a second time on the same session. The expansion afterwards gives
  // T instead of L, so the new definition of "w" has taken the place of the old one.
  sim.record()->reuseSession = VI_TRUE;
  ASSERT_EQ(VkCore_BuildRepCapTable(sim.vi(), cut, 1), VI_SUCCESS);
  EXPECT_EQ(Expand(sim.vi(), kDualToneOffset, "", &status, "{w}"), std::string(254, 'T'))
      << "a command text is cut to 254 characters";
}

TEST_F(RepCapTest, ExpansionWithoutUsercapsCopiesTheCommand) {
  SimSession sim;
  // Zeroed, so usercaps is off and the braces are ordinary text. The record lives on the stack and
  // is not part of the session's table, which the expansion accepts.
  VkCoreAttribute attr{};
  attr.command = "A{instance}";
  char *text = nullptr;
  EXPECT_EQ(Vk_BuildAttrCommandString(sim.vi(), &attr, "i2", nullptr, &text), VI_SUCCESS);
  EXPECT_STREQ(text, "A{instance}");
  std::free(text);
  // With neither an attribute nor a command the call still succeeds and hands out an empty string,
  // which the caller must free like any other.
  EXPECT_EQ(Vk_BuildAttrCommandString(sim.vi(), nullptr, "i2", nullptr, &text), VI_SUCCESS);
  EXPECT_STREQ(text, "");
  std::free(text);
}

// Runs the same queries twice, first with the lookup index of each list and then without it, and
// compares the collected results. Both ways must agree on duplicates, empty items, near misses and
// positions out of range.
TEST_F(RepCapTest, IndexedAndScannedListsGiveTheSameResults) {
  // In "dup" the item a stands at positions 0 and 2 and the empty item at position 3, so its
  // commands show which position was chosen. "Index" is the driver's list of 2000 items.
  VkCoreRepCapDef defs[] = {
      {"dup", "a,b,a,,c", "1,2,3,4,5"},
      {"Index", QxRepCaps[2].selectors, QxRepCaps[2].commands},
  };
  SimSession sim("SIM::SCAN", false);
  ASSERT_EQ(VkCore_BuildRepCapTable(sim.vi(), defs, 2), VI_SUCCESS);
  // The list mixes exact hits, several items in one selector, empty items and near misses such as
  // x01 and x, which must not be taken for x1 or x0.
  const char *selectors[] = {"a", "b", "c", "", ",", "c,a", "z,,a", "x17", "x1999", "x0", "x01", "q,x5", "x"};
  auto run = [&](std::vector<std::string> *out) {
    char text[32];
    for (const char *name : {"dup", "Index"}) {
      for (const char *sel : selectors) {
        ViStatus s = VkCore_GetRepCapCmd(sim.vi(), name, sel, sizeof text, text);
        out->push_back(std::to_string(s) + ":" + text);
      }
      ViInt32 count = 0;
      VkCore_GetRepCapCount(sim.vi(), name, &count);
      out->push_back(std::to_string(count));
      // Position 4 is the last valid one in "dup" and 1999 the last in "Index"; 2000 and -1 are
      // outside both.
      for (ViInt32 k : {0, 1, 4, 1999, 2000, -1}) {
        const VkCoreRepCap *entry = nullptr;
        FindRepCap(sim.vi(), nullptr, 0, name, &entry);
        // Emptied so that a name call which fails without writing does not carry over text from
        // the position before.
        text[0] = '\0';
        out->push_back(std::to_string(GetRepCapNameAtIndex(sim.vi(), entry, k, sizeof text, text)) + text);
        out->push_back(std::to_string(GetRepCapCmdAtIndex(sim.vi(), entry, k, sizeof text, text)) + text);
        // Reading the error also clears it, so a message stored here belongs to the calls of this
        // round.
        out->push_back(TakeError(sim.vi()).elaboration);
      }
    }
  };
  std::vector<std::string> indexed, scanned;
  // This pass has to come first, since the indexes are removed afterwards and not rebuilt.
  run(&indexed);
  VkCoreSession *s = sim.record();
  for (ViInt32 i = 0; i < s->repCapCount; ++i) {
    ASSERT_NE(s->repCaps[i].index, nullptr);
    VkCoreInt_FreeRepCapIndex(s->repCaps[i].index);
    // Setting the pointer to null selects the scan for the second pass and keeps the session from
    // using or freeing the released index again.
    s->repCaps[i].index = nullptr;
  }
  run(&scanned);
  EXPECT_EQ(indexed, scanned);
  // The first entries follow the order of `selectors`, each written as status, colon, command.
  // Entry 0 is therefore "a", entry 3 the empty selector and entry 4 the lone comma.
  EXPECT_EQ(indexed[0], "0:1") << "first equal item wins";
  EXPECT_EQ(indexed[3], "0:1") << "an empty selector chooses position 0";
  EXPECT_EQ(indexed[4], "0:4") << "an empty item matches an empty selector item";
}

TEST_F(RepCapTest, ListItemsByPosition) {
  SimSession sim;
  const VkCoreRepCap *source = nullptr;
  ASSERT_EQ(FindRepCap(sim.vi(), nullptr, 0, "source", &source), VI_SUCCESS);
  char text[8];
  EXPECT_EQ(GetRepCapNameAtIndex(sim.vi(), source, 1, sizeof text, text), VI_SUCCESS);
  EXPECT_STREQ(text, "s2");
  EXPECT_EQ(GetRepCapCmdAtIndex(sim.vi(), source, 0, sizeof text, text), VI_SUCCESS);
  EXPECT_STREQ(text, "1");
  // Positions count from 0, so 2 is the first one past a list of two items.
  EXPECT_EQ(GetRepCapCmdAtIndex(sim.vi(), source, 2, sizeof text, text), VK_ERROR_INDEX_IS_TOO_HIGH);
  EXPECT_EQ(TakeError(sim.vi()).elaboration,
            "GetRepCapCmdAtIndex: 0-based index 2 is out of range. Valid range: 0..1 (RepCapCmds count is 2)");
  EXPECT_EQ(GetRepCapNameAtIndex(sim.vi(), source, -1, sizeof text, text), VK_ERROR_INDEX_IS_TOO_HIGH);
  EXPECT_EQ(TakeError(sim.vi()).elaboration,
            "GetRepCapNameAtIndex: 0-based index -1 is out of range. Valid range: 0..1 (RepCapName count is 2)");
  EXPECT_EQ(GetRepCapNameAtIndex(sim.vi(), source, 0, 0, text), VK_ERROR_INVALID_PARAMETER);
  EXPECT_EQ(GetRepCapNameAtIndex(sim.vi(), source, 0, 8, nullptr), VK_ERROR_NULL_POINTER);
  EXPECT_EQ(GetRepCapCmdAtIndex(sim.vi(), nullptr, 0, 8, text), VK_ERROR_NULL_POINTER);
  // The TakeError above emptied the store, so a zero here shows that none of the three calls since
  // then recorded anything.
  EXPECT_EQ(TakeError(sim.vi()).primary, 0) << "size and pointer faults are not recorded";

  const VkCoreRepCap *iq = nullptr;
  ASSERT_EQ(FindRepCap(sim.vi(), nullptr, 0, "IQResult", &iq), VI_SUCCESS);
  // Three bytes hold two characters of "Level" and the terminator. Cutting the text counts as
  // success here.
  EXPECT_EQ(GetRepCapNameAtIndex(sim.vi(), iq, 0, 3, text), VI_SUCCESS);
  EXPECT_STREQ(text, "Le") << "cut to the buffer";
}

TEST_F(RepCapTest, FindRepCapInTheSessionOrAGivenTable) {
  SimSession sim;
  // A deliberately bad address that is not dereferenced. It lets the next check show that a failed
  // search writes null to the output.
  const VkCoreRepCap *entry = reinterpret_cast<const VkCoreRepCap *>(0x1);
  EXPECT_EQ(FindRepCap(sim.vi(), nullptr, 0, nullptr, &entry), VK_ERROR_NULL_POINTER);
  EXPECT_EQ(entry, nullptr);
  EXPECT_EQ(TakeError(sim.vi()).elaboration, "FindRepCap: repCapNameId is NULL or empty");
  EXPECT_EQ(FindRepCap(sim.vi(), nullptr, 0, "Waveformmarker", &entry), VK_ERROR_UNKNOWN_CHANNEL_NAME);
  EXPECT_EQ(TakeError(sim.vi()).elaboration, "FindRepCap: repCapNameId 'Waveformmarker' not found");
  char name[] = "mine", sel[] = "m1", cmd[] = "9";
  // Built by hand without an index, so the position query below has to work from the plain text
  // lists.
  VkCoreRepCap own[] = {{name, sel, cmd, nullptr}};
  EXPECT_EQ(FindRepCap(0x4242, own, 1, "mine", &entry), VI_SUCCESS) << "a given table needs no session";
  EXPECT_EQ(entry, &own[0]);
  char text[4];
  EXPECT_EQ(GetRepCapCmdAtIndex(0x4242, entry, 0, sizeof text, text), VI_SUCCESS);
  EXPECT_STREQ(text, "9");
  // The same handle now fails: with no table given, the search turns to the session's own table,
  // and 0x4242 names no session.
  EXPECT_EQ(FindRepCap(0x4242, nullptr, 0, "mine", &entry), VK_ERROR_INVALID_SESSION);
}

TEST_F(RepCapTest, CountsOfTheDriversCapabilities) {
  SimSession sim;
  const struct {
    const char *name;
    ViInt32 count;
  } expected[] = {{"instance", 32}, {"source", 2}, {"Index", 2000}, {"ParameterList", 32}, {"IQResult", 3},
                  {"WaveformMarker", 4}};
  for (const auto &e : expected) {
    // Reset for each name, so a count left from the previous one cannot satisfy the check.
    ViInt32 count = 0;
    EXPECT_EQ(VkCore_GetRepCapCount(sim.vi(), e.name, &count), VI_SUCCESS);
    EXPECT_EQ(count, e.count) << e.name;
  }
  ViInt32 count = -7;
  EXPECT_EQ(VkCore_GetRepCapCount(sim.vi(), "nope", &count), VK_ERROR_UNKNOWN_CHANNEL_NAME);
}

// A plain TEST, because it reads only the driver's constant tables and needs neither a session nor
// an empty error store.
TEST(DriverRepCaps, ListsAreCompleteSequences) {
  // Must stop the test on a mismatch, since entries 0 to 5 are read by position below.
  ASSERT_EQ(QxRepCapCount, 6);
  const struct {
    const char *name;
    const char *prefix;
    int first, last;
  } numbered[] = {{"instance", "i", 1, 32}, {"source", "s", 1, 2}, {"Index", "x", 0, 1999}, {"ParameterList", "l", 0, 31}};
  for (int i = 0; i < 4; ++i) {
    std::string selectors, commands;
    for (int n = numbered[i].first; n <= numbered[i].last; ++n) {
      // The comma goes before each item but the first, so the expected list has none at its end.
      // For "source" the loop gives "s1,s2" and "1,2".
      if (n > numbered[i].first) selectors += ',', commands += ',';
      selectors += numbered[i].prefix + std::to_string(n);
      commands += std::to_string(n);
    }
    EXPECT_STREQ(QxRepCaps[i].name, numbered[i].name);
    EXPECT_EQ(QxRepCaps[i].selectors, selectors) << numbered[i].name;
    EXPECT_EQ(QxRepCaps[i].commands, commands) << numbered[i].name;
  }
  // The digits of 0 to 1999 take 10 + 180 + 2700 + 4000 = 6890 characters; 2000 prefixes and 1999
  // commas bring the list to 10889.
  EXPECT_EQ(std::string(QxRepCaps[2].selectors).size(), 10889u);
  EXPECT_STREQ(QxRepCaps[4].name, "IQResult");
  EXPECT_STREQ(QxRepCaps[4].selectors, "Level,PEP,Crest");
  EXPECT_STREQ(QxRepCaps[4].commands, "LEV,PEP,CRES");
  EXPECT_STREQ(QxRepCaps[5].name, "WaveformMarker");
  EXPECT_STREQ(QxRepCaps[5].selectors, "WM1,WM2,WM3,WM4");
  EXPECT_STREQ(QxRepCaps[5].commands, "1,2,3,4");
}

// ---------------------------------------------------------------------------
// Generic queries
// ---------------------------------------------------------------------------

TEST_F(RepCapTest, PlaceholderNamesOfAnAttribute) {
  SimSession sim;
  char text[64];
  EXPECT_EQ(VkCore_GetAttributeRepCapIds(sim.vi(), kDualToneOffset, sizeof text, text), VI_SUCCESS);
  EXPECT_STREQ(text, "instance,source");
  // "instance" needs 9 bytes with its terminator and both names need 16, so sizes 10 and 9 give
  // only the first name. At 8 even that does not fit, and the result is empty: names are dropped
  // whole, not cut.
  EXPECT_EQ(VkCore_GetAttributeRepCapIds(sim.vi(), kDualToneOffset, 10, text), VI_SUCCESS);
  EXPECT_STREQ(text, "instance") << "the second name does not fit";
  EXPECT_EQ(VkCore_GetAttributeRepCapIds(sim.vi(), kDualToneOffset, 9, text), VI_SUCCESS);
  EXPECT_STREQ(text, "instance");
  EXPECT_EQ(VkCore_GetAttributeRepCapIds(sim.vi(), kDualToneOffset, 8, text), VI_SUCCESS);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(VkCore_GetAttributeRepCapIds(sim.vi(), kNoPlaceholder, sizeof text, text), VI_SUCCESS);
  EXPECT_STREQ(text, "");
  // This row has usercaps off, which is an error, whereas kNoPlaceholder has it on without
  // placeholders and gave a successful empty list.
  EXPECT_EQ(VkCore_GetAttributeRepCapIds(sim.vi(), kSystemVersion, sizeof text, text), VK_ERROR_ATTR_MUST_BE_CHANNEL_BASED);
  ErrorInfo e = TakeError(sim.vi());
  EXPECT_EQ(e.primary, VK_ERROR_ATTR_MUST_BE_CHANNEL_BASED);
  EXPECT_EQ(e.elaboration, "");
  EXPECT_EQ(VkCore_GetAttributeRepCapIds(sim.vi(), kDualToneOffset, sizeof text, nullptr), VK_ERROR_NULL_POINTER);
  EXPECT_EQ(VkCore_GetAttributeRepCapIds(sim.vi(), 4711, sizeof text, text), VK_ERROR_INVALID_ATTRIBUTE);
}

TEST_F(RepCapTest, CheckingThatAnAttributeUsesACapability) {
  SimSession sim;
  VkCoreSession *s = sim.record();
  // The session keeps its capabilities in the order of QxRepCaps, where "source" is at position 1.
  const VkCoreRepCap *source = &s->repCaps[1];
  auto attr = [&](ViUInt32 id) { return VkCoreInt_LookupAttribute(s, id); };
  EXPECT_EQ(VkCore_CheckAttributeRepCap(sim.vi(), source, attr(kDualToneOffset)), VI_SUCCESS);
  // The three refusals have separate codes: usercaps is off, usercaps is on but the template has
  // no placeholder, and the template has placeholders but not the required one.
  EXPECT_EQ(VkCore_CheckAttributeRepCap(sim.vi(), source, attr(kSystemVersion)), VK_ERROR_ATTR_MUST_BE_CHANNEL_BASED);
  EXPECT_EQ(TakeError(sim.vi()).elaboration, "Attribute has no repCaps allowed (property usercaps is FALSE)");
  EXPECT_EQ(VkCore_CheckAttributeRepCap(sim.vi(), source, attr(kNoPlaceholder)), VK_ERROR_EMPTY_CHANNEL_LIST);
  EXPECT_EQ(TakeError(sim.vi()).elaboration, "Attribute has empty RepCaps list, required repCapNameId: 'source'");
  EXPECT_EQ(VkCore_CheckAttributeRepCap(sim.vi(), source, attr(kListFrequency)), VK_ERROR_CHANNEL_NAME_NOT_ALLOWED);
  EXPECT_EQ(TakeError(sim.vi()).elaboration,
            "Required repCapNameId 'source' is not in the attribute's list of repCapIDs 'instance,Index'");
}

TEST_F(RepCapTest, SelectorsOfACapabilityAndOneByPosition) {
  SimSession sim;
  char text[128];
  EXPECT_EQ(VkCore_GetAttributeRepCapIdNames(sim.vi(), kDualToneOffset, "source", sizeof text, text), VI_SUCCESS);
  EXPECT_STREQ(text, "s1,s2");
  // Eight bytes hold seven characters and the terminator, so the list is cut in the middle of i3.
  // The list of placeholder names, by contrast, drops a name that does not fit.
  EXPECT_EQ(VkCore_GetAttributeRepCapIdNames(sim.vi(), kDualToneOffset, "instance", 8, text), VI_SUCCESS);
  EXPECT_STREQ(text, "i1,i2,i");
  // "Index" exists in the session's table but is not in this attribute's template, so it is
  // refused as not allowed. The name "nothing" further down is in no table and is reported as
  // unknown.
  EXPECT_EQ(VkCore_GetAttributeRepCapIdNames(sim.vi(), kDualToneOffset, "Index", sizeof text, text),
            VK_ERROR_CHANNEL_NAME_NOT_ALLOWED);
  EXPECT_EQ(VkCore_GetAttributeRepCapName(sim.vi(), kDualToneOffset, "source", 1, sizeof text, text), VI_SUCCESS);
  EXPECT_STREQ(text, "s2");
  EXPECT_EQ(VkCore_GetAttributeRepCapName(sim.vi(), kDualToneOffset, "source", 2, sizeof text, text),
            VK_ERROR_INDEX_IS_TOO_HIGH);
  // The message carries the name GetRepCapNameAtIndex although another function was called, so a
  // change to that wording has to be made in this test too.
  EXPECT_EQ(TakeError(sim.vi()).elaboration,
            "GetRepCapNameAtIndex: 0-based index 2 is out of range. Valid range: 0..1 (RepCapName count is 2)");
  EXPECT_EQ(VkCore_GetAttributeRepCapName(sim.vi(), kMarkerDelay, "WaveformMarker", 3, 128, text), VI_SUCCESS);
  EXPECT_STREQ(text, "WM4");
  EXPECT_EQ(VkCore_GetAttributeRepCapName(sim.vi(), kMarkerDelay, "nothing", 0, 128, text), VK_ERROR_UNKNOWN_CHANNEL_NAME);
}

// ---------------------------------------------------------------------------
// Lookup and cache
// ---------------------------------------------------------------------------

std::vector<VkCoreAttribute> ManyRows(int count) {
  // The rows start zeroed, and only id, name and type are set. With a count of 100 the ids run
  // from 1150700 for row 0 down to 1150007 for row 99 in steps of 7.
  std::vector<VkCoreAttribute> rows(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    rows[i].id = 1150000u + 7u * static_cast<ViUInt32>(count - i);  // neither contiguous nor ascending
    rows[i].name = "row";
    rows[i].type = VK_VAL_INT32;
  }
  return rows;
}

TEST_F(RepCapTest, LookupCachesEachIdentifierOnceAndGrowsBy64) {
  std::vector<VkCoreAttribute> rows = ManyRows(100);
  // The session is declared after the rows it was built from, so it is destroyed before them. The
  // vector must not be resized once AttributeList has taken addresses in it.
  SimSession sim("SIM::MANY", false, AttributeList(rows.data(), rows.size()));
  VkCoreSession *s = sim.record();
  VkCoreAttribute *first = nullptr, *again = nullptr;
  ASSERT_EQ(VkCore_FindAttribute(sim.vi(), rows[10].id, &first), VI_SUCCESS);
  ASSERT_EQ(VkCore_FindAttribute(sim.vi(), rows[10].id, &again), VI_SUCCESS);
  EXPECT_EQ(first, again);
  // Row 10 follows the inherent records, and the result points into the session's own array, not
  // into `rows`.
  EXPECT_EQ(first, &s->attrs[VkCore_InherentAttributeCount + 10]);
  // The second search for the same id added no entry.
  EXPECT_EQ(s->usedCount, 1);
  EXPECT_EQ(s->usedCapacity, 64);
  EXPECT_EQ(s->usedAttrs[0], first);
  EXPECT_EQ(s->usedIds[0], rows[10].id);
  // Rows 20 to 83 are 64 new ids, none of them row 10, so with the one already cached there are
  // 65. A null output pointer is accepted and the search still fills the cache.
  for (int i = 0; i < 64; ++i) ASSERT_EQ(VkCore_FindAttribute(sim.vi(), rows[20 + i].id, nullptr), VI_SUCCESS);
  EXPECT_EQ(s->usedCount, 65);
  EXPECT_EQ(s->usedCapacity, 128) << "the 65th distinct identifier grows both lists";
  // The two lists are parallel: position i in one must describe the same attribute as position i
  // in the other, also after they have grown.
  for (int i = 0; i < 65; ++i) EXPECT_EQ(s->usedAttrs[i]->id, s->usedIds[i]);
}

TEST_F(RepCapTest, UnknownIdentifierIsRecorded) {
  SimSession sim;
  // A bad address that is not dereferenced; it shows that a failed search sets the output to null.
  VkCoreAttribute *attr = reinterpret_cast<VkCoreAttribute *>(0x1);
  EXPECT_EQ(VkCore_FindAttribute(sim.vi(), 1150999, &attr), VK_ERROR_INVALID_ATTRIBUTE);
  EXPECT_EQ(attr, nullptr);
  ErrorInfo e = TakeError(sim.vi());
  EXPECT_EQ(e.primary, VK_ERROR_INVALID_ATTRIBUTE);
  EXPECT_EQ(e.elaboration, "Attribute not found in the attributes table");
  EXPECT_EQ(VkCore_FindAttribute(0x9999, VK_ATTR_SIMULATE, &attr), VK_ERROR_INVALID_SESSION);
  // An invalid handle is reported by the return value only; nothing is left in the store read with
  // VI_NULL.
  EXPECT_EQ(TakeError(VI_NULL).primary, 0);
}

TEST_F(RepCapTest, DuplicateIdentifiersFindTheFirstRecordWithOrWithoutTheIndex) {
  std::vector<VkCoreAttribute> rows = ManyRows(10);
  // Row 7 now repeats the id of row 3. The search must give the record that comes first in the
  // list.
  rows[7].id = rows[3].id;
  SimSession sim("SIM::DUP", false, AttributeList(rows.data(), rows.size()));
  VkCoreSession *s = sim.record();
  VkCoreAttribute *found = nullptr;
  ASSERT_EQ(VkCore_FindAttribute(sim.vi(), rows[3].id, &found), VI_SUCCESS);
  EXPECT_EQ(found, &s->attrs[VkCore_InherentAttributeCount + 3]);

  VkCoreInt_FreeAttrIndex(s->attrIndex);  // the scan that runs when no index could be built
  // Cleared so that neither the following searches nor the freeing of the session touches the
  // released index.
  s->attrIndex = nullptr;
  VkCoreAttribute *scanned = nullptr;
  ASSERT_EQ(VkCore_FindAttribute(sim.vi(), rows[3].id, &scanned), VI_SUCCESS);
  EXPECT_EQ(scanned, found);
  // Row 3 was cached before the index went, so this new id is the one that has to be found without
  // help from the cache. It also brings usedCount to 2.
  ASSERT_EQ(VkCore_FindAttribute(sim.vi(), rows[5].id, &scanned), VI_SUCCESS);
  EXPECT_EQ(scanned, &s->attrs[VkCore_InherentAttributeCount + 5]);
  EXPECT_EQ(s->usedCount, 2);
  EXPECT_EQ(VkCore_FindAttribute(sim.vi(), 1, &scanned), VK_ERROR_INVALID_ATTRIBUTE);
  EXPECT_EQ(VkCoreInt_LookupAttribute(s, rows[9].id), &s->attrs[VkCore_InherentAttributeCount + 9]);
  // The internal lookup returns the record directly and signals an unknown id with null instead of
  // a status.
  EXPECT_EQ(VkCoreInt_LookupAttribute(s, 2), nullptr);
}

TEST_F(RepCapTest, TheDriversTableIsFoundWhole) {
  ViInt32 count = 0;
  const VkCoreAttribute *const *list = QxAttributeList(&count);
  ASSERT_GE(count, VkCore_InherentAttributeCount);
  // The vector copies the driver's pointers, while the records themselves stay where the driver
  // keeps them.
  SimSession sim("SIM::DRIVER", true, std::vector<const VkCoreAttribute *>(list, list + count));
  ASSERT_EQ(sim.status(), VI_SUCCESS);
  for (ViInt32 i = 0; i < count; ++i) {
    VkCoreAttribute *attr = nullptr;
    // Stops at the first failure, because attr is dereferenced in the lines that follow. The id is
    // printed to show which entry was not found.
    ASSERT_EQ(VkCore_FindAttribute(sim.vi(), list[i]->id, &attr), VI_SUCCESS) << list[i]->id;
    EXPECT_EQ(attr->id, list[i]->id);
    EXPECT_STREQ(attr->name, list[i]->name);
  }
}

}  // namespace
}  // namespace frametest
