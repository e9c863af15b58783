// The inherent records, value type names and the value storage operations.
#include <string>

#include "frame_support.h"

namespace frametest {
namespace {

using AttrTest = FrameTest;

// One expected row of the inherent table. A row's type decides which default is compared:
// numericDefault counts for INT32 and BOOLEAN rows and is ignored for STRING rows.
struct InherentRow {
  ViUInt32 id;
  const char *name;
  ViUInt32 type;
  ViUInt32 access;
  long numericDefault;  // INT32 or BOOLEAN default
  // Null is an expectation too: the record must then have no default text, and this is checked for
  // numeric rows as well.
  const char *textDefault;
};

// The order of the rows matters, because row i is compared with VkCore_InherentAttributes[i]. The
// ids are not sorted, so a new inherent attribute needs its row at the same position here, and
// both counts in the test below must change with it.
const InherentRow kInherentRows[] = {
    {1050002, "Range Check", VK_VAL_BOOLEAN, VK_ATTR_READ_WRITE, 1, nullptr},
    {1050003, "Query Instrument Status", VK_VAL_BOOLEAN, VK_ATTR_READ_WRITE, 1, nullptr},
    {1050005, "Simulate", VK_VAL_BOOLEAN, VK_ATTR_READ_WRITE, 0, nullptr},
    {1050514, "Driver Description", VK_VAL_STRING, VK_ATTR_READ_ONLY, 0, nullptr},
    {1050302, "Driver Prefix", VK_VAL_STRING, VK_ATTR_READ_ONLY, 0, nullptr},
    {1050303, "Driver Locator", VK_VAL_STRING, VK_ATTR_READ_ONLY, 0, nullptr},
    {1050513, "Driver Vendor", VK_VAL_STRING, VK_ATTR_READ_ONLY, 0, nullptr},
    {1050551, "Driver Revision", VK_VAL_STRING, VK_ATTR_READ_ONLY, 0, nullptr},
    {1050515, "Class Specification Major Version", VK_VAL_INT32, VK_ATTR_READ_ONLY, 0, nullptr},
    {1050516, "Class Specification Minor Version", VK_VAL_INT32, VK_ATTR_READ_ONLY, 0, nullptr},
    {1050327, "Supported Instrument Models", VK_VAL_STRING, VK_ATTR_READ_ONLY, 0, nullptr},
    {1050401, "Class Group Capabilities", VK_VAL_STRING, VK_ATTR_READ_ONLY, 0, nullptr},
    {1050402, "Function Capabilities", VK_VAL_STRING, VK_ATTR_READ_ONLY, 0, nullptr},
    {1050203, "Channel Count", VK_VAL_INT32, VK_ATTR_READ_ONLY, 0, nullptr},
    {1050007, "Driver Setup", VK_VAL_STRING, VK_ATTR_READ_ONLY, 0, nullptr},
    {1050511, "Instrument Manufacturer", VK_VAL_STRING, VK_ATTR_READ_ONLY, 0, "Velmora"},
    {1050512, "Instrument Model", VK_VAL_STRING, VK_ATTR_READ_ONLY, 0, "ZRM80"},
    {1050510, "Instrument Firmware Revision", VK_VAL_STRING, VK_ATTR_READ_ONLY, 0, "1.0.0"},
    {1050591, "Options List", VK_VAL_STRING, VK_ATTR_READ_ONLY, 0, nullptr},
    {1050304, "Resource Descriptor", VK_VAL_STRING, VK_ATTR_READ_ONLY, 0, nullptr},
    {1050305, "Logical Name", VK_VAL_STRING, VK_ATTR_READ_ONLY, 0, nullptr},
    {1050101, "Primary Error", VK_VAL_INT32, VK_ATTR_READ_WRITE, 0, nullptr},
    {1050102, "Secondary Error", VK_VAL_INT32, VK_ATTR_READ_WRITE, 0, nullptr},
    {1050103, "Error Elaboration", VK_VAL_STRING, VK_ATTR_READ_WRITE, 0, nullptr},
    {1050503, "Driver Major Version", VK_VAL_INT32, VK_ATTR_READ_ONLY, 0, nullptr},
    {1050504, "Driver Minor Version", VK_VAL_INT32, VK_ATTR_READ_ONLY, 0, nullptr},
    {1050590, "Driver Minor Minor Version", VK_VAL_INT32, VK_ATTR_READ_ONLY, 0, nullptr},
    {1050505, "Class Major Version", VK_VAL_INT32, VK_ATTR_READ_ONLY, 0, nullptr},
    {1050506, "Class Minor Version", VK_VAL_INT32, VK_ATTR_READ_ONLY, 0, nullptr},
    {1050501, "Engine Major Version", VK_VAL_INT32, VK_ATTR_READ_ONLY, 0, nullptr},
    {1050502, "Engine Minor Version", VK_VAL_INT32, VK_ATTR_READ_ONLY, 0, nullptr},
    {1050553, "Engine Revision", VK_VAL_STRING, VK_ATTR_READ_ONLY, 0, "0"},
    {1051001, "Operation Complete (OPC) Timeout", VK_VAL_INT32, VK_ATTR_READ_WRITE, 0, nullptr},
    {1051002, "Maximum Response Size", VK_VAL_INT32, VK_ATTR_READ_WRITE, 256 << 20, nullptr},
};

// The engine's 33 and our bound on a response held in memory.
TEST(InherentAttributes, ThirtyFourRecordsInTableOrder) {
  // Both sizes are asserted, not just expected: the loop indexes the two tables with the same i,
  // so a shorter table would be read past its end.
  ASSERT_EQ(VkCore_InherentAttributeCount, 34);
  ASSERT_EQ(std::size(kInherentRows), 34u);
  for (ViInt32 i = 0; i < VkCore_InherentAttributeCount; ++i) {
    const VkCoreAttribute &a = *VkCore_InherentAttributes[i];
    const InherentRow &row = kInherentRows[i];
    EXPECT_EQ(a.id, row.id) << i;
    EXPECT_STREQ(a.name, row.name) << i;
    EXPECT_EQ(a.type, row.type) << row.name;
    EXPECT_EQ(a.access, row.access) << row.name;
    // The flags are compared for equality, so a record that carries any further flag besides this
    // one fails.
    EXPECT_EQ(a.flags, VK_ATTR_FLAG_NO_STATUS_CHECK) << row.name;
    EXPECT_EQ(a.command, nullptr) << row.name;
    EXPECT_EQ(a.usercaps, 0) << row.name;
    // Inherent records carry no value tables, whatever their type.
    EXPECT_EQ(a.discrete, nullptr);
    EXPECT_EQ(a.range, nullptr);
    EXPECT_EQ(a.coerced, nullptr);
    // Numeric defaults are compared by type, because an INT32 and a BOOLEAN default live in
    // separate fields. For the last row, 256 << 20 gives 268435456, which still fits 32 bits.
    if (row.type == VK_VAL_INT32) {
      EXPECT_EQ(a.defInt32, row.numericDefault) << row.name;
    }
    if (row.type == VK_VAL_BOOLEAN) {
      EXPECT_EQ(a.defBoolean, row.numericDefault) << row.name;
    }
    if (row.textDefault) {
      EXPECT_STREQ(a.defString, row.textDefault) << row.name;
    } else {
      EXPECT_EQ(a.defString, nullptr) << row.name;
    }
  }
}

struct TypeNameCase {
  ViUInt32 code;
  const char *name;
};

// The codes have gaps. Code 14 and the codes outside the known set (0, 3, 17 and the largest
// 32-bit value) must give the same fallback name, so a lookup indexed directly by the code would
// need bounds and gap handling.
const TypeNameCase kTypeNames[] = {
    {1, "VK_VAL_INT32"},         {2, "VK_VAL_INT64"},         {4, "VK_VAL_REAL64"},        {5, "VK_VAL_STRING"},
    {13, "VK_VAL_BOOLEAN"},      {14, "VK_VAL_UNKNOWN_TYPE"}, {15, "VK_VAL_EVENT"},        {16, "VK_VAL_RAWSTRING"},
    {0, "VK_VAL_UNKNOWN_TYPE"},  {3, "VK_VAL_UNKNOWN_TYPE"},  {17, "VK_VAL_UNKNOWN_TYPE"}, {0xFFFFFFFF, "VK_VAL_UNKNOWN_TYPE"},
};

TEST(TypeNames, KnownCodesAndTheRest) {
  for (const TypeNameCase &c : kTypeNames) EXPECT_STREQ(VkCore_GetAttributeTypeName(c.code), c.name) << c.code;
}

// The report returns the status it records. A context is appended after a full stop and a blank;
// an empty or null context leaves out that separator too. TakeError empties the store between the
// calls, so each text comes from the call just before it.
TEST_F(AttrTest, ReportInvalidTypeWithAndWithoutContext) {
  SimSession sim;
  EXPECT_EQ(VkCore_ReportInvalidType(sim.vi(), VK_VAL_EVENT, "Get"), VK_ERROR_TYPES_DO_NOT_MATCH);
  EXPECT_EQ(TakeError(sim.vi()).elaboration, "Invalid data type - VK_VAL_EVENT. Get");
  // 99 is no known type code, so the message carries the fallback name instead of failing.
  EXPECT_EQ(VkCore_ReportInvalidType(sim.vi(), 99, ""), VK_ERROR_TYPES_DO_NOT_MATCH);
  EXPECT_EQ(TakeError(sim.vi()).elaboration, "Invalid data type - VK_VAL_UNKNOWN_TYPE");
  EXPECT_EQ(VkCore_ReportInvalidType(sim.vi(), VK_VAL_INT64, nullptr), VK_ERROR_TYPES_DO_NOT_MATCH);
  ErrorInfo e = TakeError(sim.vi());
  EXPECT_EQ(e.primary, VK_ERROR_TYPES_DO_NOT_MATCH);
  EXPECT_EQ(e.elaboration, "Invalid data type - VK_VAL_INT64");
}

// Gives the session's own record, not a copy, so tests can look at value and capacity directly and
// see what a setter did. Callers use the result at once, so the id must be one the session holds.
VkCoreAttribute *Attr(SimSession &sim, ViUInt32 id) { return VkCoreInt_LookupAttribute(sim.record(), id); }

TEST_F(AttrTest, TextStorageGrowsToFitAndNeverShrinks) {
  SimSession sim;
  VkCoreAttribute *prefix = Attr(sim, VK_ATTR_DRIVER_PREFIX);
  // An empty text still needs one byte for its terminator, and capacity counts that byte. "ON"
  // therefore needs 2 + 1 = 3.
  ASSERT_EQ(prefix->capacity, 1);
  EXPECT_EQ(VkCore_SetAttributeP2Value(sim.vi(), prefix, "ON"), VI_SUCCESS);
  EXPECT_EQ(prefix->capacity, 3);
  EXPECT_STREQ(static_cast<char *>(prefix->value), "ON");
  // A shorter text reuses the storage: the content becomes empty while capacity stays at 3.
  EXPECT_EQ(VkCore_SetAttributeP2Value(sim.vi(), prefix, ""), VI_SUCCESS);
  EXPECT_EQ(prefix->capacity, 3);
  EXPECT_STREQ(static_cast<char *>(prefix->value), "");
  EXPECT_EQ(VkCore_SetAttributeP2Value(sim.vi(), prefix, nullptr), VI_SUCCESS) << "missing text: empty";
  EXPECT_STREQ(static_cast<char *>(prefix->value), "");
  std::string big(100000, 'b');
  EXPECT_EQ(VkCore_SetAttributeP2Value(sim.vi(), prefix, big.c_str()), VI_SUCCESS);
  EXPECT_EQ(prefix->capacity, 100001);
  // The source lies inside the storage being written, so the setter has to cope with overlap and
  // must not release the old storage before it has read the text. Skipping 10 of 100000 characters
  // leaves 99990.
  VkCore_SetAttributeP2Value(sim.vi(), prefix, static_cast<char *>(prefix->value) + 10);  // its own tail
  EXPECT_EQ(std::string(static_cast<char *>(prefix->value)).size(), 99990u);
}

TEST_F(AttrTest, ScalarsAreStoredInTheirOwnWidth) {
  SimSession sim;
  VkCoreAttribute *fft = Attr(sim, kFftLength);
  ViInt32 i32 = -123456;
  EXPECT_EQ(VkCore_SetAttributeP2Value(sim.vi(), fft, &i32), VI_SUCCESS);
  ViInt32 outI32 = 0;
  // The size argument is 0 here, yet the full 4 bytes must arrive, since the width of a scalar
  // comes from its type.
  EXPECT_EQ(VkCore_CopyAttributeValue(fft, &outI32, 0), VI_SUCCESS) << "size matters for texts only";
  EXPECT_EQ(outI32, -123456);
  // A null reference is accepted for a scalar and overwrites the earlier -123456 with 0.
  EXPECT_EQ(VkCore_SetAttributeP2Value(sim.vi(), fft, nullptr), VI_SUCCESS);
  VkCore_CopyAttributeValue(fft, &outI32, 4);
  EXPECT_EQ(outI32, 0) << "no value reference stores 0";

  VkCoreAttribute *freq = Attr(sim, kGeneratorFrequency);
  ViReal64 real = 2.5e9, outReal = 0;
  VkCore_SetAttributeP2Value(sim.vi(), freq, &real);
  VkCore_CopyAttributeValue(freq, &outReal, 8);
  EXPECT_EQ(outReal, 2.5e9);

  VkCoreAttribute *simulate = Attr(sim, VK_ATTR_SIMULATE);
  ViBoolean on = VI_TRUE;
  // Both elements start at 7, so the second one shows whether the copy went beyond a single
  // boolean.
  ViBoolean copied[2] = {7, 7};
  VkCore_SetAttributeP2Value(sim.vi(), simulate, &on);
  VkCore_CopyAttributeValue(simulate, copied, 2);
  EXPECT_EQ(copied[0], VI_TRUE);
  EXPECT_EQ(copied[1], 7) << "a boolean copies 2 bytes";
}

TEST_F(AttrTest, EventsStoreNothingAndUnknownTypesAreRefused) {
  SimSession sim;
  // An event has no value, so setting one succeeds without a reference and leaves the error store
  // empty.
  EXPECT_EQ(VkCore_SetAttributeP2Value(sim.vi(), Attr(sim, kEvent), nullptr), VI_SUCCESS);
  EXPECT_EQ(TakeError(sim.vi()).primary, 0);
  ViInt32 v = 5;
  // Setting an unknown type is refused and recorded, with the setter's own name as the context at
  // the end of the message.
  EXPECT_EQ(VkCore_SetAttributeP2Value(sim.vi(), Attr(sim, kUnknownType), &v), VK_ERROR_TYPES_DO_NOT_MATCH);
  EXPECT_EQ(TakeError(sim.vi()).elaboration, "Invalid data type - VK_VAL_UNKNOWN_TYPE. VkCore_SetAttributeP2Value");
  char out[8];
  // Copying out uses a different status from setting, and for events it refuses where the setter
  // accepts. It is also silent: the error store stays empty after both calls.
  EXPECT_EQ(VkCore_CopyAttributeValue(Attr(sim, kEvent), out, sizeof out), VK_ERROR_INVALID_TYPE);
  EXPECT_EQ(VkCore_CopyAttributeValue(Attr(sim, kUnknownType), out, sizeof out), VK_ERROR_INVALID_TYPE);
  EXPECT_EQ(TakeError(sim.vi()).primary, 0) << "copying out records nothing";
  // The null destination is looked at before the type, otherwise an event would be refused here as
  // above.
  EXPECT_EQ(VkCore_CopyAttributeValue(Attr(sim, kEvent), nullptr, 0), VI_SUCCESS) << "no destination";
}

TEST_F(AttrTest, TextCopyOutIsCutAndTerminated) {
  SimSession sim;
  VkCoreAttribute *text = Attr(sim, kTextWithDefault);
  VkCore_SetAttributeP2Value(sim.vi(), text, "0123456789");
  char out[8] = "#######";
  // The size includes the terminator, so 4 bytes hold three characters: "0123456789" becomes
  // "012".
  EXPECT_EQ(VkCore_CopyAttributeValue(text, out, 4), VI_SUCCESS);
  EXPECT_STREQ(out, "012");
  char untouched[4] = "###";
  // With size 0 or below there is no room even for a terminator, so the buffer must stay as it
  // was. The call still reports success.
  EXPECT_EQ(VkCore_CopyAttributeValue(text, untouched, 0), VI_SUCCESS);
  EXPECT_EQ(VkCore_CopyAttributeValue(text, untouched, -1), VI_SUCCESS);
  EXPECT_STREQ(untouched, "###");
}

TEST_F(AttrTest, DefaultsSkipInherentRecordsUnlessAsked) {
  SimSession sim;
  VkCoreAttribute *model = Attr(sim, VK_ATTR_INSTRUMENT_MODEL);
  VkCoreAttribute *rangeCheck = Attr(sim, VK_ATTR_RANGE_CHECK);
  // With VI_FALSE the driver's own attributes receive their defaults, while the inherent ones keep
  // their empty or zero value even where the table has a default, such as "ZRM80" or Range Check
  // 1.
  EXPECT_EQ(VkCore_ApplyAttributeDefaults(sim.vi(), VI_FALSE), VI_SUCCESS);
  EXPECT_STREQ(static_cast<char *>(model->value), "");
  EXPECT_EQ(*static_cast<ViBoolean *>(rangeCheck->value), VI_FALSE);
  // The outputs start with values other than the expected defaults, so a copy that does nothing is
  // noticed.
  ViInt32 fft = 0;
  ViReal64 freq = 0;
  char text[16];
  VkCore_CopyAttributeValue(Attr(sim, kFftLength), &fft, 4);
  VkCore_CopyAttributeValue(Attr(sim, kGeneratorFrequency), &freq, 8);
  VkCore_CopyAttributeValue(Attr(sim, kTextWithDefault), text, sizeof text);
  EXPECT_EQ(fft, 2048);
  EXPECT_EQ(freq, 1200000000.0);
  EXPECT_STREQ(text, "abcdef");

  EXPECT_EQ(VkCore_ApplyAttributeDefaults(sim.vi(), VI_TRUE), VI_SUCCESS);
  EXPECT_STREQ(static_cast<char *>(model->value), "ZRM80");
  EXPECT_EQ(*static_cast<ViBoolean *>(rangeCheck->value), VI_TRUE);
  // 0x999 stands for a handle without a session.
  EXPECT_EQ(VkCore_ApplyAttributeDefaults(0x999, VI_TRUE), VK_ERROR_INVALID_SESSION);
}

TEST_F(AttrTest, DefaultsAreCutToTheStorageAndNeverGrowIt) {
  SimSession sim;
  VkCoreAttribute *text = Attr(sim, kTextWithDefault);
  VkCoreAttribute *prefix = Attr(sim, VK_ATTR_DRIVER_PREFIX);
  // Seven characters and the terminator make the capacity 8. Applying the defaults then empties
  // the text, as this attribute has no default, but keeps the 8 bytes.
  VkCore_SetAttributeP2Value(sim.vi(), prefix, "quenrix");
  VkCore_ApplyAttributeDefaults(sim.vi(), VI_TRUE);
  EXPECT_STREQ(static_cast<char *>(prefix->value), "") << "no default text: empty";
  EXPECT_EQ(prefix->capacity, 8);
  // A storage that is smaller than its default (it never is after creation) is filled cut.
  text->capacity = 3;
  // Lowering capacity by hand makes the storage look too small while the memory behind it stays as
  // it was. The default "abcdef" must be cut to 3 - 1 = 2 characters, giving "ab", and not enlarge
  // the storage.
  VkCore_ApplyAttributeDefaults(sim.vi(), VI_FALSE);
  EXPECT_STREQ(static_cast<char *>(text->value), "ab");
}

}  // namespace
}  // namespace frametest
