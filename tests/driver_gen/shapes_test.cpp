// The shape building blocks on their own: the response walker, the quoted
// names, the bounded copies, the mnemonic lookup, command formatting and the
// compile-time checks of rows.
#include <string>
#include <vector>

#include "driver/mnemonic_tables.h"
#include "driver/shapes.h"
#include "driver_gen/gen_support.h"

namespace gentest {
namespace {

// Runs the walker until Next returns false and keeps each field as its own string, so a case can
// compare the whole split in one expectation. An input without any field gives an empty vector,
// which is different from one empty field.
std::vector<std::string> Fields(std::string_view text) {
  std::vector<std::string> out;
  QxFields fields(text);
  std::string_view field;
  while (fields.Next(&field)) out.emplace_back(field);
  return out;
}

// Every comma outside quotes ends a field, so n such commas give n + 1 fields; empty text is the
// exception and gives none.
TEST(QxFieldsTest, SplitsAtCommasOutsideQuotes) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Fields(""), V{});
  EXPECT_EQ(Fields("a"), V{"a"});
  // Three commas make four fields, the last one empty because a trailing comma still opens a
  // field. The parentheses keep the macro from taking the commas in the braces as argument
  // separators.
  EXPECT_EQ(Fields("a,,b,"), (V{"a", "", "b", ""}));
  EXPECT_EQ(Fields(","), (V{"", ""}));
  // The quotes stay part of the field; removing them is left to QxQuotedName.
  EXPECT_EQ(Fields("0,\"x, y\",\"\""), (V{"0", "\"x, y\"", "\"\""}));
  // A quote that is never closed covers the rest of the text, so the comma inside it does not
  // split.
  EXPECT_EQ(Fields("\"open, never closed"), (V{"\"open, never closed"}));
}

TEST(QxFieldsTest, NeverReadsPastTheGivenLength) {
  const char text[] = {'S', 'A', 'L', ',', 'X'};  // no terminator
  // The view covers "SAL," and ends before the X. A walker that looked beyond the length would
  // return "X" as the second field instead of an empty one.
  EXPECT_EQ(Fields(std::string_view(text, 4)), (std::vector<std::string>{"SAL", ""}));
}

// The name runs from the opening quote to the next quote, or to the end of the text if none
// follows. Text that does not start with a quote gives an empty name.
TEST(QxQuotedNameTest, TakesTheTextBetweenTheQuotes) {
  EXPECT_EQ(QxQuotedName("\"Master1\""), "Master1");
  EXPECT_EQ(QxQuotedName("\"Master1"), "Master1");
  EXPECT_EQ(QxQuotedName("\"a\"b\""), "a");
  EXPECT_EQ(QxQuotedName("\"\""), "");
  EXPECT_EQ(QxQuotedName("\""), "");
  EXPECT_EQ(QxQuotedName("Master1"), "");
  EXPECT_EQ(QxQuotedName(""), "");
}

TEST(QxFirstLineTest, StopsAtCarriageReturnOrLineFeed) {
  EXPECT_EQ(QxFirstLine("SAL,\"\",RF1C,TX1\nrest"), "SAL,\"\",RF1C,TX1");
  EXPECT_EQ(QxFirstLine("a\r\n"), "a");
  EXPECT_EQ(QxFirstLine(""), "");
  // A null pointer reads as an empty line, so callers get a usable result either way.
  EXPECT_EQ(QxFirstLine(nullptr), "");
}

TEST(QxCopyOutTest, CutsAndTerminatesWithinTheSize) {
  ViChar buffer[8] = "xxxxxxx";
  // The size includes the terminator: 4 leaves room for three characters, and 1 for the terminator
  // alone.
  QxCopyOut(buffer, 4, "abcdef");
  EXPECT_STREQ(buffer, "abc");
  QxCopyOut(buffer, 1, "abcdef");
  EXPECT_STREQ(buffer, "");
  ViChar untouched[4] = "zz";
  // With a size of zero or less not even a terminator is written, so the old text must survive.
  QxCopyOut(untouched, 0, "abc");
  QxCopyOut(untouched, -3, "abc");
  EXPECT_STREQ(untouched, "zz");
  QxCopyOut(nullptr, 10, "abc");
}

// A hit returns the position in the table plus the table's base, a miss -1. Case and length must
// both match, so neither a prefix such as "RF1" nor a longer text such as "RF1OO" is found.
TEST(QxFindMnemonicTest, ExactWholeTextAndTableBase) {
  EXPECT_EQ(QxFindMnemonic(kQxTxConnectors, "RF1O"), 6);
  EXPECT_EQ(QxFindMnemonic(kQxTxConnectors, "rf1o"), -1);
  EXPECT_EQ(QxFindMnemonic(kQxTxConnectors, "RF1"), -1);
  EXPECT_EQ(QxFindMnemonic(kQxTxConnectors, "RF1OO"), -1);
  // This table starts at index 1: IRX1 is its first entry, yet the result is 1 and not 0.
  EXPECT_EQ(QxFindMnemonic(kQxIqInConverters, "IRX1"), 1);
  EXPECT_EQ(QxFindMnemonic(kQxIqInConverters, "IRX34"), 40);
  EXPECT_EQ(QxFindMnemonic(kQxScenarioRxConnectors, "RB4"), 41);
  EXPECT_EQ(QxFindMnemonic(kQxScenarioRxConnectors, "RB5"), -1);
  EXPECT_EQ(QxFindMnemonic(kQxRxConnectors, "RB5"), 42);
}

// These arrays are subscripted from 0 whatever the base of their table, so with base 1 the
// subscript is one less than the index. An index without a mnemonic keeps an empty string as its
// place, otherwise the entries after it would shift.
TEST(QxTablesTest, HoldTheDocumentedEntries) {
  EXPECT_STREQ(kQxTxConnectorNames[6], "RF1O");
  EXPECT_STREQ(kQxTxConverterNames[4], "ITX1");
  EXPECT_STREQ(kQxRxConnectorNames[6], "R11");
  EXPECT_STREQ(kQxRxConnectorNames[69], "R48");
  EXPECT_STREQ(kQxIqInConnectorNames[0], "IQ1I");  // index 1
  EXPECT_STREQ(kQxIqInConnectorNames[1], "");      // index 2 has no mnemonic
  EXPECT_STREQ(kQxIqInConnectorNames[101], "RB8");  // index 102
  EXPECT_STREQ(kQxIqInConverterNames[28], "IRX31");  // index 29
}

// Rows the compile-time checks refuse.
constexpr const char *kTwo[] = {"A", "B"};
constexpr QxMnemonics kTwoTable = QxMnemonicTable(kTwo);
// The first %ld takes the instance, then each argument needs one conversion in order: %s for the
// Index, which is sent as its mnemonic, and %ld for the Int. The range 0 to 1 stays within the two
// table entries.
constexpr QxCommandRow kGood = {
    .function = "f",
    .format = "X%ld:Y %s,%ld",
    .args = {{.kind = QxArgKind::Index, .position = 3, .displayName = "A", .check = QxCheck::Range, .min = 0, .max = 1,
              .table = &kTwoTable},
             {.kind = QxArgKind::Int, .position = 4, .displayName = "B"}}};
static_assert(QxRowValid(kGood));
// After the instance only one conversion is left for two arguments.
constexpr QxCommandRow kMissingConversion = {
    .function = "f", .format = "X%ld:Y %s", .args = {{.kind = QxArgKind::Bool, .position = 3, .displayName = "A"},
                                                     {.kind = QxArgKind::Bool, .position = 4, .displayName = "B"}}};
static_assert(!QxRowValid(kMissingConversion));
// The count is right here, but a Bool does not go with %ld.
constexpr QxCommandRow kWrongConversion = {
    .function = "f", .format = "X%ld:Y %ld", .args = {{.kind = QxArgKind::Bool, .position = 3, .displayName = "A"}}};
static_assert(!QxRowValid(kWrongConversion));
// A maximum of 2 would allow a third entry, while the table has only 0 and 1.
constexpr QxCommandRow kRangeBeyondTable = {
    .function = "f",
    .format = "X%ld:Y %s",
    .args = {{.kind = QxArgKind::Index, .position = 3, .displayName = "A", .check = QxCheck::Range, .min = 0, .max = 2,
              .table = &kTwoTable}}};
static_assert(!QxRowValid(kRangeBeyondTable));
constexpr QxCommandRow kNoInstance = {.function = "f", .format = "X:Y"};
static_assert(!QxRowValid(kNoInstance));
// An empty entry may not stand between used ones.
constexpr QxSetRow kGap = {.function = "f", .values = {{1150001, 3, "A"}, {}, {1150002, 5, "C"}}};
static_assert(!QxRowValid(kGap));
constexpr QxSetRow kUnknownAttribute = {.function = "f", .values = {{1150999, 3, "A"}}};
static_assert(!QxRowValid(kUnknownAttribute));
constexpr QxEventRow kNotAnEvent = {.function = "f", .id = 1150001, .position = 3, .displayName = "A"};
static_assert(!QxRowValid(kNotAnEvent));

// The values handed to a row: their number and each one's type.
constexpr QxSetRow kTwoReals = {.function = "f", .values = {{1150052, 3, "A"}, {1150053, 4, "B"}}};
static_assert(qx_detail::SetTypesFit(kTwoReals.values, qx_detail::kTypes<ViReal64, ViReal64>));
static_assert(!qx_detail::SetTypesFit(kTwoReals.values, qx_detail::kTypes<ViInt32, ViReal64>));
static_assert(!qx_detail::SetTypesFit(kTwoReals.values, qx_detail::kTypes<ViReal64>));
static_assert(!qx_detail::SetTypesFit(kTwoReals.values, qx_detail::kTypes<ViReal64, ViReal64, ViReal64>));
// The caller passes an Index as a ViInt32, not as text; the mnemonic is looked up later. Both the
// types and their number must match the row.
static_assert(QxArgsFit(kGood, qx_detail::kTypes<ViInt32, ViInt32>));
static_assert(!QxArgsFit(kGood, qx_detail::kTypes<ViReal64, ViInt32>));
static_assert(!QxArgsFit(kGood, qx_detail::kTypes<ViInt32, ViBoolean>));
static_assert(!QxArgsFit(kGood, qx_detail::kTypes<ViInt32>));

// Formatting through a session: quoting, reals, the command size.
class QxFormatTest : public SimulatedSession {};

// Quoted text and reals both take %s because they are turned into text before they are put into
// the command.
constexpr QxCommandRow kQuoted = {
    .function = "f",
    .format = "MMEM:X%ld %s,%s,%%",
    .args = {{.kind = QxArgKind::QuotedText, .position = 3, .displayName = "Name", .check = QxCheck::NotNull},
             {.kind = QxArgKind::Real, .position = 4, .displayName = "Value"}}};
static_assert(QxRowValid(kQuoted));

TEST_F(QxFormatTest, QuotesDoubledRealsPlainPercent) {
  ViChar command[QX_COMMAND_SIZE];
  // The 7 is the instance and fills the first %ld, giving X7. The quote inside it's is doubled so
  // that it does not end the quoted text.
  ASSERT_EQ(QxFormat<kQuoted>(vi_, 7, command, "it's", 0.1), 0);
  EXPECT_STREQ(command, "MMEM:X7 'it''s',0.1,%");
  // Reals are cut to twelve significant digits: 1.23456789012345e14 becomes 1.23456789012E+14.
  ASSERT_EQ(QxFormat<kQuoted>(vi_, 7, command, "", 1.23456789012345e14), 0);
  EXPECT_STREQ(command, "MMEM:X7 '',1.23456789012E+14,%");
}

TEST_F(QxFormatTest, RefusesACommandThatDoesNotFit) {
  // The name alone is as long as the whole buffer, so the prefix, the quotes and the terminator
  // cannot fit. The command is then left empty, not cut short.
  const std::string huge(QX_COMMAND_SIZE, 'a');
  ViChar command[QX_COMMAND_SIZE];
  EXPECT_EQ(QxFormat<kQuoted>(vi_, 1, command, huge.c_str(), 1.0), QUENRIX_ERROR_INVALID_VALUE);
  EXPECT_STREQ(command, "");
  // The cast gives the null the text type that the row expects. A null argument has a different
  // error code from a command that is too long.
  EXPECT_EQ(QxCheckArgs<kQuoted>(vi_, 1, static_cast<const char *>(nullptr), 1.0), QUENRIX_ERROR_INVALID_PARAMETER);
}

TEST_F(QxFormatTest, InstanceSelector) {
  ViChar selector[QX_SELECTOR_SIZE] = {};
  EXPECT_EQ(BuildInstanceRepCap(vi_, 32, selector), 0);
  EXPECT_STREQ(selector, "i32");
  // 32 is the highest instance accepted. On refusal the selector keeps its earlier text, and the
  // session's error names parameter 2.
  EXPECT_EQ(BuildInstanceRepCap(vi_, 33, selector), QUENRIX_ERROR_INVALID_PARAMETER);
  EXPECT_STREQ(selector, "i32");
  EXPECT_NE(GetError(vi_).text.find("parameter no. 2 - 'Instance'"), std::string::npos);
}

// Shape F's replies and shape B's size check, in simulation (scalar integer
// queries answer 1, reals 1.0, booleans false, real arrays one 0.0).
constexpr QxQueryRow kIntQuery = {.query = {.function = "f", .format = "X%ld?"}, .reply = QxReplyKind::Int};
constexpr QxQueryRow kRealQuery = {.query = {.function = "f", .format = "X%ld?"}, .reply = QxReplyKind::Real};
constexpr QxQueryRow kBoolQuery = {.query = {.function = "f", .format = "X%ld?"}, .reply = QxReplyKind::Bool};
constexpr QxQueryRow kArrayQuery = {.query = {.function = "f", .format = "X%ld?"},
                                    .reply = QxReplyKind::RealArray,
                                    .checkNull = true,
                                    .position = 4,
                                    .displayName = "Values"};
constexpr QxGetRow kSizedGetter = {.function = "f",
                                   .values = {{1150058, 4, "Master"}},
                                   .sizeCheck = {.position = 3, .displayName = "Buffer Size", .minimum = 1}};
static_assert(QxRowValid(kIntQuery) && QxRowValid(kArrayQuery) && QxRowValid(kSizedGetter));

// The outputs start with values other than the simulated replies, so a query that wrote nothing
// would fail the comparison.
TEST_F(QxFormatTest, QueryRepliesInSimulation) {
  ViInt32 integer = 0;
  EXPECT_EQ(QxQuery<kIntQuery>(vi_, 1, &integer), 0);
  EXPECT_EQ(integer, 1);
  ViReal64 real = 0.0;
  EXPECT_EQ(QxQuery<kRealQuery>(vi_, 1, &real), 0);
  EXPECT_EQ(real, 1.0);
  ViBoolean boolean = VI_TRUE;
  EXPECT_EQ(QxQuery<kBoolQuery>(vi_, 1, &boolean), 0);
  EXPECT_EQ(boolean, VI_FALSE);
  ViReal64 values[2] = {5.0, 5.0};
  ViInt32 count = -1;
  EXPECT_EQ(QxQuery<kArrayQuery>(vi_, 1, QxArrayOut<ViReal64>{2, values, &count}), 0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(values[0], 0.0);
  // The reply holds one value, so the second element must keep its 5.0 although the array has room
  // for it.
  EXPECT_EQ(values[1], 5.0);
  // A zero-sized array receives nothing but the count; a null one is refused.
  count = -1;
  EXPECT_EQ(QxQuery<kArrayQuery>(vi_, 1, QxArrayOut<ViReal64>{0, values, &count}), 0);
  // The count tells how many values the reply held, not how many were copied.
  EXPECT_EQ(count, 1);
  EXPECT_EQ(QxQuery<kArrayQuery>(vi_, 1, QxArrayOut<ViReal64>{2, nullptr, nullptr}), QUENRIX_ERROR_INVALID_PARAMETER);
  EXPECT_NE(GetError(vi_).text.find("parameter no. 4 - 'Values'"), std::string::npos);
}

// Instance 0 is invalid in the first two calls. With size 0, below the minimum of 1, parameter 3
// is reported; once the size passes, the same instance is reported as parameter 2.
TEST_F(QxFormatTest, GetterChecksItsSizeBeforeTheInstance) {
  ViChar text[16] = "x";
  EXPECT_EQ(QxGet<kSizedGetter>(vi_, 0, QxTextOut{0, text}), QUENRIX_ERROR_INVALID_PARAMETER);
  EXPECT_NE(GetError(vi_).text.find("parameter no. 3 - 'Buffer Size'"), std::string::npos);
  EXPECT_EQ(QxGet<kSizedGetter>(vi_, 0, QxTextOut{sizeof text, text}), QUENRIX_ERROR_INVALID_PARAMETER);
  EXPECT_NE(GetError(vi_).text.find("parameter no. 2 - 'Instance'"), std::string::npos);
  EXPECT_EQ(QxGet<kSizedGetter>(vi_, 1, QxTextOut{sizeof text, text}), 0) << GetError(vi_).text;
  EXPECT_STREQ(text, "");
}

}  // namespace
}  // namespace gentest
