// Set and Get on a simulated session: checks, casts, coercion, ranges,
// decoration, model and option expressions, callbacks, discrete lookups.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "attr/attr_fixture.h"

namespace attrtest {
namespace {

// Exercises attribute Set and Get on a simulated session, then calls the cast, coercion, callback,
// expression and lookup helpers directly. A typical test writes a value, checks the status, and
// either reads the value back or compares the recorded elaboration text word for word. The option
// argument matters: kDirect brings the access, model and option checks, while 0 marks an internal
// call that passes them. Elaboration() gives the text of the latest failure, so it is read before
// another call can fail. Tests that need other behaviour change session flags or attributes first.
constexpr ViInt32 kDirect = VK_DIRECT_CALL;

using Sim = SimSession;

// The value is stored and read in the attribute's own type, so no cast takes part and exact
// comparison of the doubles is right.
TEST_F(Sim, SetStoresAndGetReturnsTheValue) {
  EXPECT_EQ(VkCore_SetAttributeViReal64(vi_, "i1", kFreq, kDirect, 1.5e9), VI_SUCCESS);
  ViReal64 real = 0;
  EXPECT_EQ(VkCore_GetAttributeViReal64(vi_, "i1", kFreq, kDirect, &real), VI_SUCCESS);
  EXPECT_EQ(real, 1.5e9);
}

// Nothing is written first, so each expected number or text is the default that the attribute
// table holds for that entry.
TEST_F(Sim, GetOfAValueNeverSetReturnsItsDefault) {
  ViReal64 real = 0;
  EXPECT_EQ(VkCore_GetAttributeViReal64(vi_, "", kMeasured, kDirect, &real), VI_SUCCESS);
  EXPECT_EQ(real, 3.25);
  ViInt32 fft = 0;
  EXPECT_EQ(VkCore_GetAttributeViInt32(vi_, "i1", kFftLength, kDirect, &fft), VI_SUCCESS);
  EXPECT_EQ(fft, 2048);
  ViChar text[16] = "";
  EXPECT_EQ(VkCore_GetAttributeViString(vi_, "", kText, kDirect, sizeof text, text), VI_SUCCESS);
  EXPECT_STREQ(text, "abc");
}

TEST_F(Sim, TextValuesGrowAndCopyOutCut) {
  EXPECT_EQ(VkCore_SetAttributeViString(vi_, "", kText, kDirect, "a much longer text than before"), VI_SUCCESS);
  // Five bytes hold four characters and the terminator, so the copy ends after "a mu" and still
  // reports success.
  ViChar text[5] = "";
  EXPECT_EQ(VkCore_GetAttributeViString(vi_, "", kText, kDirect, sizeof text, text), VI_SUCCESS);
  EXPECT_STREQ(text, "a mu");
  EXPECT_EQ(VkCore_SetAttributeText(vi_, "", kRaw, kDirect, "raw"), VI_SUCCESS);
  ViChar raw[8] = "";
  EXPECT_EQ(VkCore_GetAttributeText(vi_, "", kRaw, kDirect, sizeof raw, raw), VI_SUCCESS);
  EXPECT_STREQ(raw, "raw");
  // Text to raw text and back is the same text.
  EXPECT_EQ(VkCore_GetAttributeViString(vi_, "", kRaw, kDirect, sizeof raw, raw), VI_SUCCESS);
  EXPECT_STREQ(raw, "raw");
}

// Both bounds belong to the range: 6e9 and 70e6 are accepted, and 6000000001 is refused for being
// 1 above the top.
TEST_F(Sim, InclusiveRangeAndDecoration) {
  EXPECT_EQ(VkCore_SetAttributeViReal64(vi_, "i1", kFreq, kDirect, 6e9), VI_SUCCESS);
  EXPECT_EQ(VkCore_SetAttributeViReal64(vi_, "i1", kFreq, kDirect, 70e6), VI_SUCCESS);
  EXPECT_EQ(VkCore_SetAttributeViReal64(vi_, "i1", kFreq, kDirect, 6000000001.0), VK_ERROR_INVALID_VALUE);
  // This is the last failing call before Elaboration(), so its value, printed in full as
  // 10000000000, is the one in the text.
  EXPECT_EQ(VkCore_SetAttributeViReal64(vi_, "i1", kFreq, kDirect, 1e10), VK_ERROR_INVALID_VALUE);
  ViStatus primary = 0;
  EXPECT_EQ(Elaboration(&primary),
            "Attribute 'Generator Frequency', SCPI cmd 'SOUR:MOLV:GEN{instance}:RFS:FREQ' - Entered value 10000000000 "
            "is out of allowed range 70000000..6000000000");
  EXPECT_EQ(primary, VK_ERROR_INVALID_VALUE);
  ViReal64 real = 0;
  // The two accepted writes were 6e9 and then 70e6, so 70e6 is what must survive the two refusals.
  VkCore_GetAttributeViReal64(vi_, "i1", kFreq, kDirect, &real);
  EXPECT_EQ(real, 70e6) << "a failed Set keeps the stored value";
  // A not-a-number real passes the range.
  EXPECT_EQ(VkCore_SetAttributeViReal64(vi_, "i1", kFreq, kDirect, std::nan("")), VI_SUCCESS);
}

// The bounds appear in the messages as whole numbers, -130..0 and 70000000..6000000000, in the
// type of the attribute being set.
TEST_F(Sim, IntegerRangesTruncateTheirBounds) {
  EXPECT_EQ(VkCore_SetAttributeViInt32(vi_, "i1", kLevelInt, kDirect, 0), VI_SUCCESS);
  EXPECT_EQ(VkCore_SetAttributeViInt32(vi_, "i1", kLevelInt, kDirect, 1), VK_ERROR_INVALID_VALUE);
  EXPECT_EQ(Elaboration(),
            "Attribute 'Generator Level Integer', SCPI cmd 'SOUR:MOLV:GEN{instance}:RFS:LEV' - Entered value 1 is out "
            "of allowed range -130..0");
  // One above the upper bound and too large for 32 bits, so it shows that the comparison and the
  // message keep the full 64-bit value.
  const ViInt64 big = 6000000001LL;
  // The 64-bit value goes in through the general entry point, which takes a type tag and a
  // pointer; the tag must match what the pointer refers to.
  EXPECT_EQ(VkCoreInt_SetAttribute(vi_, "i1", kFreqInt64, kDirect, VK_VAL_INT64, &big), VK_ERROR_INVALID_VALUE);
  EXPECT_EQ(Elaboration(),
            "Attribute 'Generator Frequency Int64', SCPI cmd 'SOUR:MOLV:GEN{instance}:RFS:FREQ' - Entered value "
            "6000000001 is out of allowed range 70000000..6000000000");
}

TEST_F(Sim, RangeCheckingOffLetsTheValueThrough) {
  // The check is switched by an attribute of the session, so it stays off for the writes that
  // follow. 1e10 is the value that the range test above sees refused.
  ASSERT_EQ(VkCore_SetAttributeViBoolean(vi_, "", VK_ATTR_RANGE_CHECK, kDirect, VI_FALSE), VI_SUCCESS);
  EXPECT_EQ(VkCore_SetAttributeViReal64(vi_, "i1", kFreq, kDirect, 1e10), VI_SUCCESS);
  ViReal64 real = 0;
  VkCore_GetAttributeViReal64(vi_, "i1", kFreq, kDirect, &real);
  EXPECT_EQ(real, 1e10);
}

TEST_F(Sim, UnknownAttributeAndUnknownSession) {
  EXPECT_EQ(VkCore_SetAttributeViInt32(vi_, "", 1234567, kDirect, 1), VK_ERROR_INVALID_ATTRIBUTE);
  // With no attribute found there is no name to print, and the decoration puts <NULL> in its
  // place.
  EXPECT_EQ(Elaboration(), "<NULL> - Attribute not found in the attributes table");
  ViInt32 v = 0;
  EXPECT_EQ(VkCore_GetAttributeViInt32(vi_, "", 1234567, kDirect, &v), VK_ERROR_INVALID_ATTRIBUTE);
  // 0x7777 stands for a handle that belongs to no session. The status differs from that of an
  // unknown attribute, so a caller can tell the two apart.
  EXPECT_EQ(VkCore_SetAttributeViInt32(0x7777, "", kPlainInt, kDirect, 1), VK_ERROR_INVALID_SESSION);
  EXPECT_EQ(VkCore_GetAttributeViInt32(0x7777, "", kPlainInt, kDirect, &v), VK_ERROR_INVALID_SESSION);
  EXPECT_EQ(VkCore_SetAttributeText(vi_, "", 1234567, kDirect, "x"), VK_ERROR_INVALID_ATTRIBUTE);
  EXPECT_EQ(Elaboration(), "Attribute not found in the attributes table") << "the look-up's own record, undecorated";
}

TEST_F(Sim, AccessRefusalsApplyToDirectCallsOnly) {
  EXPECT_EQ(VkCore_SetAttributeViString(vi_, "", VK_ATTR_DRIVER_PREFIX, kDirect, "X"), VK_ERROR_ATTR_NOT_WRITABLE);
  // The text ends after the dash because a refused access adds no detail of its own to the
  // decoration.
  EXPECT_EQ(Elaboration(), "Attribute 'Driver Prefix' - ");
  // The same attribute accepts the write once the option is 0: the driver itself must be able to
  // fill values that the user may not change.
  EXPECT_EQ(VkCore_SetAttributeViString(vi_, "", VK_ATTR_DRIVER_PREFIX, 0, "quenrix"), VI_SUCCESS);
  ViReal64 pep = 0;
  EXPECT_EQ(VkCore_SetAttributeViReal64(vi_, "i1", kPep, kDirect, 1.0), VK_ERROR_ATTR_NOT_WRITABLE);
  EXPECT_EQ(Elaboration(), "Attribute 'Generator PEP', SCPI cmd 'SOUR:MOLV:GEN{instance}:RFS:PEP?' - ");
  // Reading is checked separately from writing, so the attribute that just refused a Set still
  // answers a direct Get.
  EXPECT_EQ(VkCore_GetAttributeViReal64(vi_, "i1", kPep, kDirect, &pep), VI_SUCCESS);
  ViInt32 v = 0;
  EXPECT_EQ(VkCore_GetAttributeViInt32(vi_, "", kWriteOnly, kDirect, &v), VK_ERROR_ATTR_NOT_READABLE);
  EXPECT_EQ(Elaboration(), "Attribute 'Write Only' - ");
  EXPECT_EQ(VkCore_GetAttributeViInt32(vi_, "", kWriteOnly, 0, &v), VI_SUCCESS);
}

// By default a value of another numeric type is converted to the attribute's type. With
// reportAttrDataTypeMismatch set, the same call is refused, and the text names both types, with
// different wording for Set and Get.
TEST_F(Sim, TypeMismatchConvertsOrIsRefused) {
  EXPECT_EQ(VkCore_SetAttributeViInt32(vi_, "i1", kFreq, kDirect, 70000000), VI_SUCCESS);
  ViReal64 real = 0;
  VkCore_GetAttributeViReal64(vi_, "i1", kFreq, kDirect, &real);
  EXPECT_EQ(real, 7e7);
  // From here the conversion that has just worked for 70000000 must fail, although 80000000 is
  // inside the range.
  Session()->reportAttrDataTypeMismatch = VI_TRUE;
  EXPECT_EQ(VkCore_SetAttributeViInt32(vi_, "i1", kFreq, kDirect, 80000000), VK_ERROR_INVALID_TYPE);
  EXPECT_EQ(Elaboration(),
            "Attribute 'Generator Frequency', SCPI cmd 'SOUR:MOLV:GEN{instance}:RFS:FREQ' - SetAttribute: The entered "
            "data value type 'VK_VAL_INT32' does not match the attribute data type 'VK_VAL_REAL64'");
  ViInt32 v = 0;
  EXPECT_EQ(VkCore_GetAttributeViInt32(vi_, "i1", kFreq, kDirect, &v), VK_ERROR_INVALID_TYPE);
  EXPECT_EQ(Elaboration(),
            "Attribute 'Generator Frequency', SCPI cmd 'SOUR:MOLV:GEN{instance}:RFS:FREQ' - GetAttribute: The return "
            "data value type 'VK_VAL_INT32' does not match the attribute data type 'VK_VAL_REAL64'");
  // The flag is cleared so that the next refusal comes from the absent text-to-real cast and not
  // from strict type reporting.
  Session()->reportAttrDataTypeMismatch = VI_FALSE;
  // A cast that does not exist.
  EXPECT_EQ(VkCore_SetAttributeViString(vi_, "i1", kFreq, kDirect, "1e9"), VK_ERROR_INVALID_TYPE);
  EXPECT_EQ(Elaboration(),
            "Attribute 'Generator Frequency', SCPI cmd 'SOUR:MOLV:GEN{instance}:RFS:FREQ' - SetAttribute: The entered "
            "data value type 'VK_VAL_STRING' does not match the attribute data type 'VK_VAL_REAL64'");
}

// Halves move away from zero, so 2.5 gives 3, -2.5 gives -3 and -0.5 gives -1. Reals beyond the
// 32-bit range stop at the nearest limit instead of wrapping.
TEST_F(Sim, GetCastsRoundHalfAwayFromZero) {
  const struct {
    double stored;
    ViInt32 int32;
  } cases[] = {{2.5, 3}, {-2.5, -3}, {2.49, 2}, {-0.5, -1}, {1e300, 2147483647}, {-1e300, -2147483647 - 1}};
  // Values such as 2.5 lie far below the attribute's lower bound of 70000000, so the Set in the
  // loop would fail with range checking on.
  ASSERT_EQ(VkCore_SetAttributeViBoolean(vi_, "", VK_ATTR_RANGE_CHECK, 0, VI_FALSE), VI_SUCCESS);
  for (const auto &c : cases) {
    ASSERT_EQ(VkCore_SetAttributeViReal64(vi_, "i1", kFreq, kDirect, c.stored), VI_SUCCESS);
    ViInt32 v = 0;
    // The stored value stays a real; asking for it as ViInt32 is what runs the rounding cast.
    EXPECT_EQ(VkCore_GetAttributeViInt32(vi_, "i1", kFreq, kDirect, &v), VI_SUCCESS);
    EXPECT_EQ(v, c.int32) << c.stored;
  }
}

// One row of the cast table. Both numbers are kept as double so that a single table can serve all
// the types; WriteAs and ReadAs turn them into the real types and back.
struct CastCase {
  ViUInt32 from;
  double in;  // as the from type
  ViUInt32 to;
  double out;  // as the to type
};

// Gives the value behind p as a double, so that results of different types compare with one
// EXPECT_EQ. The type must be the one last written there. A 64-bit integer near its limits is
// rounded: the largest one becomes 2^63.
double ReadAs(ViUInt32 type, const void *p) {
  switch (type) {
    case VK_VAL_INT32: return *static_cast<const ViInt32 *>(p);
    case VK_VAL_INT64: return static_cast<double>(*static_cast<const ViInt64 *>(p));
    case VK_VAL_BOOLEAN: return *static_cast<const ViBoolean *>(p);
    default: return *static_cast<const ViReal64 *>(p);
  }
}

// Stores v in the given type, the reverse of ReadAs. The value must fit that type, because
// converting a double that is out of range to an integer is undefined in C++; rows that test
// overflow therefore do it in the cast and not here.
void WriteAs(ViUInt32 type, double v, void *p) {
  switch (type) {
    case VK_VAL_INT32: *static_cast<ViInt32 *>(p) = static_cast<ViInt32>(v); break;
    case VK_VAL_INT64: *static_cast<ViInt64 *>(p) = static_cast<ViInt64>(v); break;
    case VK_VAL_BOOLEAN: *static_cast<ViBoolean *>(p) = static_cast<ViBoolean>(v); break;
    default: *static_cast<ViReal64 *>(p) = v;
  }
}

TEST_F(Sim, CastTableBothWays) {
  // A double cannot hold 9223372036854775807, so the literal becomes 2^63. ReadAs rounds the
  // largest ViInt64 to the same number, which makes the two compare equal.
  const double int64Max = 9223372036854775807.0, int64Min = -9223372036854775808.0;
  // Integer targets saturate, so 1e12 becomes 2147483647, and reals round halves away from zero,
  // so -7.5 becomes -8. A real turns into true when its magnitude exceeds the smallest normal
  // double: 2.2250738585072014e-308 gives 0, the next row's slightly larger number gives 1, and
  // -0.25 gives 1. A boolean keeps its number, so 2 stays 2 as a real.
  const CastCase cases[] = {
      {VK_VAL_INT32, -5, VK_VAL_INT64, -5},
      {VK_VAL_INT32, -5, VK_VAL_REAL64, -5},
      {VK_VAL_INT32, -5, VK_VAL_BOOLEAN, 1},
      {VK_VAL_INT32, 0, VK_VAL_BOOLEAN, 0},
      {VK_VAL_INT64, 1e12, VK_VAL_INT32, 2147483647},
      {VK_VAL_INT64, -1e12, VK_VAL_INT32, -2147483648.0},
      {VK_VAL_INT64, 77, VK_VAL_INT32, 77},
      {VK_VAL_INT64, 1e15, VK_VAL_REAL64, 1e15},
      {VK_VAL_INT64, 2, VK_VAL_BOOLEAN, 1},
      {VK_VAL_REAL64, 2147483647.4, VK_VAL_INT32, 2147483647},
      {VK_VAL_REAL64, 3e9, VK_VAL_INT32, 2147483647},
      {VK_VAL_REAL64, -3e9, VK_VAL_INT32, -2147483648.0},
      {VK_VAL_REAL64, 1.5, VK_VAL_INT32, 2},
      {VK_VAL_REAL64, -1.5, VK_VAL_INT32, -2},
      {VK_VAL_REAL64, 1e19, VK_VAL_INT64, int64Max},
      {VK_VAL_REAL64, -1e19, VK_VAL_INT64, int64Min},
      {VK_VAL_REAL64, 9.223372036854775807e18, VK_VAL_INT64, int64Max},
      {VK_VAL_REAL64, -7.5, VK_VAL_INT64, -8},
      {VK_VAL_REAL64, 2.2250738585072014e-308, VK_VAL_BOOLEAN, 0},
      {VK_VAL_REAL64, 2.2250738585072019e-308, VK_VAL_BOOLEAN, 1},
      {VK_VAL_REAL64, -0.25, VK_VAL_BOOLEAN, 1},
      {VK_VAL_BOOLEAN, 1, VK_VAL_INT32, 1},
      {VK_VAL_BOOLEAN, 65535, VK_VAL_INT32, 65535},  // the 16 bits read as unsigned
      {VK_VAL_BOOLEAN, 65535, VK_VAL_INT64, 65535},
      {VK_VAL_BOOLEAN, 2, VK_VAL_REAL64, 2},
      {VK_VAL_REAL64, 4.5, VK_VAL_REAL64, 4.5},
  };
  for (const CastCase &c : cases) {
    // The buffers are aligned for the widest type, since they are accessed as ViInt64 and
    // ViReal64, and zeroed for each row so that no bytes of an earlier result remain.
    alignas(8) unsigned char in[8] = {}, out[8] = {};
    WriteAs(c.from, c.in, in);
    ASSERT_EQ(VkCore_CastValue(vi_, c.from, in, c.to, out), VI_SUCCESS) << c.from << "->" << c.to;
    EXPECT_EQ(ReadAs(c.to, out), c.out) << c.from << "->" << c.to << " of " << c.in;
  }
  alignas(8) unsigned char out[8] = {};
  // A NaN fits no integer, and both integer casts answer it with the lowest value of their type
  // while still reporting success.
  const ViReal64 nan = std::nan("");
  ASSERT_EQ(VkCore_CastValue(vi_, VK_VAL_REAL64, &nan, VK_VAL_INT32, out), VI_SUCCESS);
  EXPECT_EQ(ReadAs(VK_VAL_INT32, out), -2147483648.0);
  ASSERT_EQ(VkCore_CastValue(vi_, VK_VAL_REAL64, &nan, VK_VAL_INT64, out), VI_SUCCESS);
  // Compared as an integer and not through ReadAs, so the match is exact to the last digit.
  EXPECT_EQ(*reinterpret_cast<ViInt64 *>(out), std::numeric_limits<ViInt64>::min());
  const char *text = "same";
  const char *cast = nullptr;
  ASSERT_EQ(VkCore_CastValue(vi_, VK_VAL_STRING, text, VK_VAL_RAWSTRING, &cast), VI_SUCCESS);
  // Between the two text types the cast hands over the pointer itself. The result has the same
  // address and lives only as long as the source text.
  EXPECT_EQ(cast, text);
  const ViInt32 one = 1;
  // Numbers do not turn into text, and an event has no value to convert. Both refusals name the
  // source and target type in the message.
  EXPECT_EQ(VkCore_CastValue(vi_, VK_VAL_INT32, &one, VK_VAL_STRING, out), VK_ERROR_INVALID_TYPE);
  EXPECT_EQ(Elaboration(), "Cannot data type cast 'VK_VAL_INT32' -> 'VK_VAL_STRING'");
  EXPECT_EQ(VkCore_CastValue(vi_, VK_VAL_EVENT, &one, VK_VAL_INT32, out), VK_ERROR_INVALID_TYPE);
  EXPECT_EQ(Elaboration(), "Cannot data type cast 'VK_VAL_EVENT' -> 'VK_VAL_INT32'");
}

// A value moves to the nearest entry of the attribute's table, and one beyond the ends moves to
// the first or last entry. 3072 is exactly 1024 from both 2048 and 4096 and takes the earlier,
// 2048; 6144 likewise takes 4096, while 6145 is nearer to 8192.
TEST_F(Sim, CoercionTiesGoToTheEarlierValue) {
  const struct {
    ViInt32 given, stored;
  } fft[] = {{3000, 2048}, {3072, 2048}, {100000, 16384}, {1, 1024}, {6144, 4096}, {6145, 8192}};
  for (const auto &c : fft) {
    ASSERT_EQ(VkCore_SetAttributeViInt32(vi_, "i1", kFftLength, kDirect, c.given), VI_SUCCESS);
    ViInt32 v = 0;
    VkCore_GetAttributeViInt32(vi_, "i1", kFftLength, kDirect, &v);
    EXPECT_EQ(v, c.stored) << c.given;
  }
  // The same rule for reals: 5500 is 4500 away from both 1000 and 10000 and goes to 1000, and 5501
  // goes up. A huge negative value still finds the first entry.
  const struct {
    double given, stored;
  } decades[] = {{5500, 1000}, {5501, 10000}, {1, 1000}, {5e7, 1e7}, {-1e300, 1000}};
  for (const auto &c : decades) {
    ASSERT_EQ(VkCore_SetAttributeViReal64(vi_, "", kCoercedReal, kDirect, c.given), VI_SUCCESS);
    ViReal64 v = 0;
    VkCore_GetAttributeViReal64(vi_, "", kCoercedReal, kDirect, &v);
    EXPECT_EQ(v, c.stored) << c.given;
  }
  const VkCoreCoercedTable table = {1, nullptr, ""};
  const ViReal64 values[] = {1.0};
  const VkCoreCoercedTable onText = {1, values, ""};
  // An attribute made up on the spot pairs a coercion table with a text type, a pairing that the
  // helper must refuse by status, since it can only measure distance between numbers.
  VkCoreAttribute text = {.id = 1, .name = "T", .type = VK_VAL_STRING, .coerced = &onText};
  char dummy[4] = "";
  EXPECT_EQ(VkCore_CoerceAttrValue(vi_, &text, dummy), VK_ERROR_TYPES_DO_NOT_MATCH);
  EXPECT_EQ(Elaboration(),
            "Invalid data type - VK_VAL_STRING. VkCore_CoerceAttrValue: Coerced Range Table data types can only be "
            "VK_VAL_INT32, VK_VAL_INT64, VK_VAL_REAL64");
  (void)table;
}

// The table accepts 0 for SING and 1 for CONT. A refused value brings a message that lists each
// entry with its number, separated by line breaks.
TEST_F(Sim, DiscreteRangeCheckAndMessage) {
  EXPECT_EQ(VkCore_SetAttributeViInt32(vi_, "", kRepetition, kDirect, 1), VI_SUCCESS);
  EXPECT_EQ(VkCore_SetAttributeViInt32(vi_, "", kRepetition, kDirect, 5), VK_ERROR_INVALID_VALUE);
  EXPECT_EQ(Elaboration(),
            "Attribute 'Repetition', SCPI cmd 'TEST:REP' - Entered integer value 5 is not in the list of the "
            "recognized discrete values:\n0: [ SING ]\n1: [ CONT ]");
  // Reals are rounded as the write callback rounds them.
  EXPECT_EQ(VkCore_SetAttributeViReal64(vi_, "", kRepetitionReal, kDirect, 0.49), VI_SUCCESS);
  // 1.49 rounds to 1, which is in the table, while 1.5 in the next line rounds to 2, which is not.
  EXPECT_EQ(VkCore_SetAttributeViReal64(vi_, "", kRepetitionReal, kDirect, 1.49), VI_SUCCESS);
  EXPECT_EQ(VkCore_SetAttributeViReal64(vi_, "", kRepetitionReal, kDirect, 1.5), VK_ERROR_INVALID_VALUE);
  // Checked by the write callback too when range checking is off.
  ASSERT_EQ(VkCore_SetAttributeViBoolean(vi_, "", VK_ATTR_RANGE_CHECK, 0, VI_FALSE), VI_SUCCESS);
  // The status is the same as with checking on, because the write callback has to find a mnemonic
  // for the value before it can build a command.
  EXPECT_EQ(VkCore_SetAttributeViInt32(vi_, "", kRepetition, kDirect, 5), VK_ERROR_INVALID_VALUE);
  // A discrete table on a boolean cannot be written or read.
  EXPECT_EQ(VkCore_SetAttributeViBoolean(vi_, "", kDiscreteBool, kDirect, VI_TRUE), VK_ERROR_TYPES_DO_NOT_MATCH);
  // The text names VkCore_WriteCallback as the place of refusal; range checking is still off at
  // this point.
  EXPECT_EQ(Elaboration(),
            "Attribute 'Discrete Boolean', SCPI cmd 'TEST:DB' - Invalid data type - VK_VAL_BOOLEAN. "
            "VkCore_WriteCallback: Discrete Range Table data types can only be VK_VAL_INT32, VK_VAL_REAL64");
}

// An event carries no value, so the type of the argument does not matter and a null text is
// accepted.
TEST_F(Sim, EventAcceptsAnyValueType) {
  EXPECT_EQ(VkCore_SetAttributeText(vi_, "", kPreset, kDirect, nullptr), VI_SUCCESS);
  EXPECT_EQ(VkCore_SetAttributeViInt32(vi_, "", kPreset, kDirect, 3), VI_SUCCESS);
  EXPECT_EQ(VkCore_SetAttributeViReal64(vi_, "", kPreset, kDirect, 3.5), VI_SUCCESS);
  // Strict type reporting, which refuses a mismatch on ordinary attributes, must leave events
  // alone.
  Session()->reportAttrDataTypeMismatch = VI_TRUE;
  EXPECT_EQ(VkCore_SetAttributeViBoolean(vi_, "", kPreset, kDirect, VI_TRUE), VI_SUCCESS);
}

// The placeholder {nothing} names no selector that "i1" could fill. Calling the callbacks directly
// with a local attribute avoids the need for such an entry in the attribute table.
TEST_F(Sim, BadSelectorFailsAlsoInSimulation) {
  const VkCoreAttribute bad = {.id = 1190999, .name = "Bad", .access = VK_ATTR_READ_WRITE, .type = VK_VAL_REAL64,
                               .command = "SOUR:MOLV:GEN{nothing}:X", .usercaps = 1};
  // The callbacks are handed a modifiable attribute, so they get a copy of the constant one.
  VkCoreAttribute copy = bad;
  const ViReal64 v = 1;
  EXPECT_EQ(VkCore_WriteCallback(vi_, "i1", &copy, nullptr, &v), VK_ERROR_UNKNOWN_CHANNEL_NAME);
  EXPECT_EQ(VkCore_ReadCallback(vi_, "i1", &copy, nullptr), VK_ERROR_UNKNOWN_CHANNEL_NAME);
}

TEST_F(Sim, OwnCallbacksAreSkippedInSimulation) {
  // The counters are globals shared with other tests, so they start from zero here for the
  // comparisons below to mean anything.
  gWriteCallbackCalls = gReadCallbackCalls = 0;
  EXPECT_EQ(VkCore_SetAttributeViInt32(vi_, "", kCallbackInt, kDirect, 5), VI_SUCCESS);
  ViInt32 v = 0;
  EXPECT_EQ(VkCore_GetAttributeViInt32(vi_, "", kCallbackInt, kDirect, &v), VI_SUCCESS);
  // With both callbacks skipped, the 5 can only come from the value stored by the Set.
  EXPECT_EQ(v, 5);
  EXPECT_EQ(gWriteCallbackCalls, 0);
  EXPECT_EQ(gReadCallbackCalls, 0);
}

// ---------------------------------------------------------------------------
// Model and option expressions
// ---------------------------------------------------------------------------
struct ExpressionCase {
  const char *expression;
  ViStatus status;
  // Expected output flag. The loops preset the variable to 2, which is neither VI_TRUE nor
  // VI_FALSE, so a 2 here means that the call must leave it untouched.
  ViBoolean supported;
  const char *elaboration;  // null: not checked
};

// The simulated model is ZRM80. A name matches when the model begins with it, case included: ZRM
// and ZRM8 match, zrm and the longer ZRM800 do not. Spaces around names are ignored, a leading !
// turns the list into one of excluded models, and an empty or null expression allows every model.
TEST_F(Sim, ModelExpressions) {
  const ExpressionCase cases[] = {
      {"", VI_SUCCESS, VI_TRUE, nullptr},
      {nullptr, VI_SUCCESS, VI_TRUE, nullptr},
      {"ZRM|XYZ", VI_SUCCESS, VI_TRUE, nullptr},
      {" XYZ | ZRM8 ", VI_SUCCESS, VI_TRUE, nullptr},
      {"ZRM80", VI_SUCCESS, VI_TRUE, nullptr},
      {"zrm", VK_ERROR_MODEL_NOT_PRESENT, VI_FALSE,
       "Current instrument model 'ZRM80' is not in the list of supported models: 'zrm'"},
      {"!ZRM8", VK_ERROR_MODEL_NOT_PRESENT, VI_FALSE,
       "Current instrument model 'ZRM80' is in the list of not-supported models: '!ZRM8'"},
      {"!XYZ|ABC", VI_SUCCESS, VI_TRUE, nullptr},
      {"XYZ||ZRM", VK_ERROR_INVALID_VALUE, VI_TRUE,
       "VkCoreInt_CheckInstrumentModel: Empty token in the modelsList expression: 'XYZ||ZRM'"},
      {"ZRM800", VK_ERROR_MODEL_NOT_PRESENT, VI_FALSE, nullptr},
  };
  for (const ExpressionCase &c : cases) {
    ViBoolean supported = 2;
    EXPECT_EQ(VkCoreInt_CheckInstrumentModel(vi_, c.expression, VI_TRUE, &supported), c.status)
        << (c.expression ? c.expression : "(null)");
    // A malformed expression makes no promise about the flag, so the flag is left out of the
    // comparison for that status.
    if (c.status != VK_ERROR_INVALID_VALUE) {
      EXPECT_EQ(supported, c.supported) << c.expression;
    }
    // Read on each round, even when no text is expected, so that the record of one row is used up
    // before the next. The last row fails, and the check after the loop expects an empty text.
    const std::string elaboration = Elaboration();
    if (c.elaboration) {
      EXPECT_EQ(elaboration, c.elaboration);
    }
  }
  ViBoolean supported = VI_TRUE;
  // With reporting off, an unsupported model is an answer and not an error: the status is success
  // and the flag alone says no.
  EXPECT_EQ(VkCoreInt_CheckInstrumentModel(vi_, "XYZ", VI_FALSE, &supported), VI_SUCCESS);
  EXPECT_EQ(supported, VI_FALSE);
  EXPECT_EQ(Elaboration(), "") << "report 0 records nothing";
}

TEST_F(Sim, OptionExpressions) {
  // A format whose %s takes the expression under test; the model and the installed options are
  // those of the simulated session.
  const char *missing =
      "Vk_CheckInstrumentOptions: Instrument option not installed. Required option: '%s', current instrument model "
      "'ZRM80', installed options 'K100,K200'";
  auto message = [&](const char *e) {
    char text[512];
    std::snprintf(text, sizeof text, missing, e);
    return std::string(text);
  };
  // Option names must match whole, so K1 does not match K100, and an empty name after & counts as
  // missing. K100|K300&K400 fails because & separates groups of alternatives: it reads as
  // (K100|K300)&K400. In the form with brackets, the first group whose model matches decides, so
  // ZRM8(K300)|ZRM(K100) fails although K100 is installed; when no model matches, nothing is
  // required.
  const ExpressionCase cases[] = {
      {"K100&K200", VI_SUCCESS, VI_TRUE, nullptr},
      {"K300|K100", VI_SUCCESS, VI_TRUE, nullptr},
      {"K300", VK_ERROR_OPTION_NOT_PRESENT, VI_FALSE, nullptr},
      {"K100|K300&K400", VK_ERROR_OPTION_NOT_PRESENT, VI_FALSE, nullptr},
      {"K1", VK_ERROR_OPTION_NOT_PRESENT, VI_FALSE, nullptr},
      {"K100&", VK_ERROR_OPTION_NOT_PRESENT, VI_FALSE, nullptr},
      {"", VI_SUCCESS, VI_TRUE, nullptr},
      {"   ", VI_SUCCESS, 2, nullptr},
      {"ZRM80(K100&K200)|ZRM(K300)", VI_SUCCESS, VI_TRUE, nullptr},
      {"ZRM8(K300)|ZRM(K100)", VK_ERROR_OPTION_NOT_PRESENT, VI_FALSE, nullptr},
      {"XYZ(K300)|ZRM(K100)", VI_SUCCESS, VI_TRUE, nullptr},
      {"XYZ(K300)", VI_SUCCESS, VI_TRUE, nullptr},
      {"ZRM()", VI_SUCCESS, VI_TRUE, nullptr},
      {"(K100)", VK_ERROR_INVALID_VALUE, 2,
       "VkCoreInt_CheckInstrumentOptions: Found left bracket without preceding instrument model string: '(K100)'"},
      {"ZRM(K100", VK_ERROR_INVALID_VALUE, 2,
       "VkCoreInt_CheckInstrumentOptions: Unpaired brackets in the optionsExpression - found left bracket, missing "
       "right bracket: 'ZRM(K100'"},
      {"XYZ(K1)|", VK_ERROR_INVALID_VALUE, 2,
       "VkCoreInt_CheckInstrumentOptions: Semicolon at the end of the optionsExpression: 'XYZ(K1)|'"},
  };
  for (const ExpressionCase &c : cases) {
    // Preset to 2 to show where the flag is not written, as for the blank expression and the
    // malformed ones.
    ViBoolean supported = 2;
    EXPECT_EQ(VkCoreInt_CheckInstrumentOptions(vi_, c.expression, VI_TRUE, &supported), c.status) << c.expression;
    EXPECT_EQ(supported, c.supported) << c.expression;
    const std::string elaboration = Elaboration();
    if (c.elaboration) {
      EXPECT_EQ(elaboration, c.elaboration);
    }
    // All the refusals share one format, so the expected text is built from the expression instead
    // of being repeated in each row.
    if (c.status == VK_ERROR_OPTION_NOT_PRESENT) {
      EXPECT_EQ(elaboration, message(c.expression));
    }
  }
  // The K0 option stands for every K option while the override is allowed.
  Session()->k0OptionPresent = VI_TRUE;
  // Starts as false so that the true below must have been written by the call. Neither K999 nor K1
  // is in the list of installed options.
  ViBoolean supported = VI_FALSE;
  EXPECT_EQ(VkCoreInt_CheckInstrumentOptions(vi_, "K999&K1", VI_TRUE, &supported), VI_SUCCESS);
  EXPECT_EQ(supported, VI_TRUE);
  // k0OptionPresent stays set; withdrawing the permission alone is enough to make K999 missing
  // again. Reporting is off, so the result shows in the flag and not in the status.
  Session()->allowK0Override = VI_FALSE;
  EXPECT_EQ(VkCoreInt_CheckInstrumentOptions(vi_, "K999", VI_FALSE, &supported), VI_SUCCESS);
  EXPECT_EQ(supported, VI_FALSE);
}

TEST_F(Sim, ModelAndOptionCheckOfDirectCalls) {
  EXPECT_EQ(VkCore_SetAttributeViInt32(vi_, "", kModelGated, kDirect, 1), VK_ERROR_MODEL_NOT_PRESENT);
  EXPECT_EQ(Elaboration(),
            "Attribute 'Model Gated' - Current instrument model 'ZRM80' is in the list of not-supported models: "
            "'!ZRM8'");
  EXPECT_EQ(VkCore_SetAttributeViInt32(vi_, "", kModelGated, 0, 1), VI_SUCCESS) << "internal calls are not checked";
  ViInt32 v = 0;
  // The model check guards reading as well as writing.
  EXPECT_EQ(VkCore_GetAttributeViInt32(vi_, "", kModelGated, kDirect, &v), VK_ERROR_MODEL_NOT_PRESENT);
  EXPECT_EQ(VkCore_SetAttributeViInt32(vi_, "", kOptionGated, kDirect, 1), VI_SUCCESS);
  // Replaces the list K100,K200 by K100 alone through an internal call. The attribute that has
  // just been accepted then loses an option that it needs.
  ASSERT_EQ(VkCore_SetAttributeViString(vi_, "", VK_ATTR_OPTIONS_LIST, 0, "K100"), VI_SUCCESS);
  EXPECT_EQ(VkCore_SetAttributeViInt32(vi_, "", kOptionGated, kDirect, 1), VK_ERROR_OPTION_NOT_PRESENT);
  // One flag governs both checks: the model refusal and the option refusal seen above disappear
  // together.
  Session()->optionChecking = VI_FALSE;
  EXPECT_EQ(VkCore_SetAttributeViInt32(vi_, "", kModelGated, kDirect, 1), VI_SUCCESS);
  EXPECT_EQ(VkCore_SetAttributeViInt32(vi_, "", kOptionGated, kDirect, 1), VI_SUCCESS);
}

// ---------------------------------------------------------------------------
// Discrete lookups
// ---------------------------------------------------------------------------
const VkCoreDiscreteEntry kRepetitionEntries[] = {{0, "SING"}, {1, "CONT"}};
// The first member is the number of entries and must agree with the array, which carries no end
// mark.
const VkCoreDiscreteTable kRepetitionTable = {2, kRepetitionEntries};
// The capitals are the short form and the small letters complete the long one. NAV has the value
// -1 at position 3, which keeps value and position apart in the tests below.
const VkCoreDiscreteEntry kLongEntries[] = {{0, "SINGle"}, {1, "CONTinuous"}, {2, "AUTO"}, {-1, "NAV"}};
const VkCoreDiscreteTable kLongTable = {4, kLongEntries};

// A response matches an entry when their capitals agree and one text continues the other in small
// letters: CONTinuous matches CONT, CONTin matches CONTinuous, and AUTOmatic matches AUTO. Case
// counts, so Cont and CONTINUOUS fail, as does CONTinuousX with its extra capital.
TEST(SmartEnumMatch, ShortAndLongForms) {
  const struct {
    const char *response;
    const VkCoreDiscreteTable *table;
    // The index in the table and not the entry's value: NAV gives 3 although its value is -1. Here
    // -1 means no match, which is also the answer to a null response or a null table.
    ViInt32 position;
  } cases[] = {
      {"CONT", &kRepetitionTable, 1},      {"CONTinuous", &kRepetitionTable, 1}, {"SINGle", &kRepetitionTable, 0},
      {"Cont", &kRepetitionTable, -1},     {"CONTINUOUS", &kRepetitionTable, -1}, {"", &kRepetitionTable, -1},
      {"CONT", &kLongTable, 1},            {"CONTin", &kLongTable, 1},           {"CONTinuous", &kLongTable, 1},
      {"CONTinuousX", &kLongTable, -1},    {"SING", &kLongTable, 0},             {"AUTO", &kLongTable, 2},
      {"AUTOmatic", &kLongTable, 2},       {"NAV", &kLongTable, 3},              {"CONTINUOUS", &kLongTable, -1},
      {nullptr, &kLongTable, -1},          {"SING", nullptr, -1},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(VkCore_SmartEnumMatch(c.response, c.table), c.position) << (c.response ? c.response : "(null)");
  }
}

TEST_F(Sim, ResponseToValueWithAndWithoutSmartMatching) {
  ViInt32 value = 0;
  EXPECT_EQ(VkCore_DiscreteResponseToValue(vi_, &kRepetitionTable, "CONT", &value), VI_SUCCESS);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(VkCore_DiscreteResponseToValue(vi_, &kRepetitionTable, "CONTinuous", &value), VI_SUCCESS);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(VkCore_DiscreteResponseToValue(vi_, &kRepetitionTable, "Cont", &value), VK_ERROR_INVALID_VALUE);
  // A failed lookup does not keep the 1 from before; it writes the lowest ViInt32, which none of
  // the tables here uses as a value.
  EXPECT_EQ(value, -2147483647 - 1);
  // Without smart matching the response must equal the mnemonic, so CONTinuous, accepted a few
  // lines above, is now refused.
  Session()->smartEnumMatching = VI_FALSE;
  EXPECT_EQ(VkCore_DiscreteResponseToValue(vi_, &kRepetitionTable, "CONTinuous", &value), VK_ERROR_INVALID_VALUE);
  EXPECT_EQ(VkCore_DiscreteResponseToValue(vi_, &kRepetitionTable, "XYZ", &value), VK_ERROR_INVALID_VALUE);
  EXPECT_EQ(Elaboration(), "Cannot find the instrument response 'XYZ' in the list of recognized values: ' SING, CONT '");
}

TEST_F(Sim, ValueToMnemonic) {
  const char *mnemonic = "x";
  // Searches by value and not by index: -1 is the value of the fourth entry.
  EXPECT_EQ(VkCore_DiscreteValueToMnemonic(vi_, &kLongTable, -1, &mnemonic), VI_SUCCESS);
  EXPECT_STREQ(mnemonic, "NAV");
  EXPECT_EQ(VkCore_DiscreteValueToMnemonic(vi_, &kRepetitionTable, 5, &mnemonic), VK_ERROR_INVALID_VALUE);
  // The pointer is cleared on failure, so the NAV of the previous call cannot be mistaken for a
  // result.
  EXPECT_EQ(mnemonic, nullptr);
  EXPECT_EQ(Elaboration(),
            "Entered integer value 5 is not in the list of the recognized discrete values:\n0: [ SING ]\n1: [ CONT ]");
}

TEST_F(Sim, LongMessagesStopAt4095Characters) {
  // The entries keep bare pointers into the strings, so each name is complete before c_str() is
  // taken and is not changed afterwards.
  static VkCoreDiscreteEntry many[600];
  static std::string names[600];
  for (int i = 0; i < 600; ++i) {
    names[i] = "MNEMONIC" + std::to_string(i);
    many[i] = {i, names[i].c_str()};
  }
  const VkCoreDiscreteTable table = {600, many};
  const char *mnemonic = nullptr;
  // 9999 is outside the values 0 to 599, so the message would list all the entries. At 16 or more
  // characters each, that is at least 9600, well over the limit.
  EXPECT_EQ(VkCore_DiscreteValueToMnemonic(vi_, &table, 9999, &mnemonic), VK_ERROR_INVALID_VALUE);
  EXPECT_EQ(Elaboration().size(), 4095u);
  ViInt32 value = 0;
  // Here the response alone is longer than the limit, so the cut falls on the caller's text and
  // not on the list.
  const std::string response(5000, 'Q');
  EXPECT_EQ(VkCore_DiscreteResponseToValue(vi_, &table, response.c_str(), &value), VK_ERROR_INVALID_VALUE);
  EXPECT_EQ(Elaboration().size(), 4095u);
}

TEST_F(Sim, DecorationCutsToTheElaborationSize) {
  const std::string longText(5000, 'e');
  VkCoreAttribute attr = {.id = 1, .name = "Long", .command = "CMD"};
  // The decoration goes in front of the text, so the 5000 characters are cut at their end while
  // the attribute's name and command survive. The 7 must come back as the secondary status.
  VkCore_DecorateAttrError(vi_, &attr, VK_ERROR_INVALID_VALUE, 7, longText.c_str());
  ViStatus primary = 0, secondary = 0;
  ViChar text[VK_ELAB_SIZE];
  VkCore_GetErrorInfo(vi_, &primary, &secondary, text);
  EXPECT_EQ(primary, VK_ERROR_INVALID_VALUE);
  EXPECT_EQ(secondary, 7);
  EXPECT_EQ(std::strlen(text), 4095u);
  EXPECT_EQ(std::string(text, 32), "Attribute 'Long', SCPI cmd 'CMD'");
  // The limit of 254 covers the lead-in as well. Its 12 characters leave room for 242 of the 400
  // letters, and the closing quote is cut off.
  const std::string longCommand(400, 'C');
  attr.command = longCommand.c_str();
  VkCore_DecorateAttrError(vi_, &attr, VK_ERROR_INVALID_VALUE, 0, "x");
  VkCore_GetErrorInfo(vi_, &primary, &secondary, text);
  // The command part stays within 254 characters.
  EXPECT_EQ(std::string(text), "Attribute 'Long'" + (", SCPI cmd '" + longCommand).substr(0, 254) + " - x");
  // A null attribute is allowed and gives the <NULL> prefix, as for an identifier that is not in
  // the table.
  VkCore_DecorateAttrError(vi_, nullptr, VK_ERROR_INVALID_ATTRIBUTE, 0, "gone");
  VkCore_GetErrorInfo(vi_, &primary, &secondary, text);
  EXPECT_STREQ(text, "<NULL> - gone");
}

}  // namespace
}  // namespace attrtest
