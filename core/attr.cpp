// Value types, the inherent records every session has, and the primitive
// operations on an attribute's value storage.
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "core/vkcore.h"

namespace {

// Defines the constant records for driver-level attributes, checks their rules at compile time,
// and reads and writes the value storage of attributes. Writing goes by the record's type: texts
// are copied into a heap buffer that grows on demand, scalars are copied by their width, and
// events store nothing. Reading back splits texts from scalars in the same way. Defaults take a
// separate path that fills storage already present and can leave the inherent records untouched.
// The table here is constant; the storing functions work on the mutable records that a session
// keeps in its attrs array.
constexpr ViUInt32 kFlags = VK_ATTR_FLAG_NO_STATUS_CHECK;
// InherentRowsSound holds the inherent ids below this bound, so comparing an id with it is enough
// to tell an inherent record from a driver one.
constexpr ViUInt32 kFirstDriverId = 1100000;  // the defaults step leaves lower identifiers alone

// No command, range table or placeholder: these live in the driver only.
constexpr VkCoreAttribute kInherent[] = {
    {.id = VK_ATTR_RANGE_CHECK, .name = "Range Check", .access = VK_ATTR_READ_WRITE, .type = VK_VAL_BOOLEAN, .defBoolean = VI_TRUE, .flags = kFlags},
    {.id = VK_ATTR_QUERY_INSTRUMENT_STATUS, .name = "Query Instrument Status", .access = VK_ATTR_READ_WRITE, .type = VK_VAL_BOOLEAN, .defBoolean = VI_TRUE, .flags = kFlags},
    {.id = VK_ATTR_SIMULATE, .name = "Simulate", .access = VK_ATTR_READ_WRITE, .type = VK_VAL_BOOLEAN, .defBoolean = VI_FALSE, .flags = kFlags},
    {.id = VK_ATTR_DRIVER_DESCRIPTION, .name = "Driver Description", .access = VK_ATTR_READ_ONLY, .type = VK_VAL_STRING, .flags = kFlags},
    {.id = VK_ATTR_DRIVER_PREFIX, .name = "Driver Prefix", .access = VK_ATTR_READ_ONLY, .type = VK_VAL_STRING, .flags = kFlags},
    {.id = VK_ATTR_DRIVER_LOCATOR, .name = "Driver Locator", .access = VK_ATTR_READ_ONLY, .type = VK_VAL_STRING, .flags = kFlags},
    {.id = VK_ATTR_DRIVER_VENDOR, .name = "Driver Vendor", .access = VK_ATTR_READ_ONLY, .type = VK_VAL_STRING, .flags = kFlags},
    {.id = VK_ATTR_DRIVER_REVISION, .name = "Driver Revision", .access = VK_ATTR_READ_ONLY, .type = VK_VAL_STRING, .flags = kFlags},
    {.id = VK_ATTR_CLASS_SPEC_MAJOR_VERSION, .name = "Class Specification Major Version", .access = VK_ATTR_READ_ONLY, .type = VK_VAL_INT32, .flags = kFlags},
    {.id = VK_ATTR_CLASS_SPEC_MINOR_VERSION, .name = "Class Specification Minor Version", .access = VK_ATTR_READ_ONLY, .type = VK_VAL_INT32, .flags = kFlags},
    {.id = VK_ATTR_SUPPORTED_INSTRUMENT_MODELS, .name = "Supported Instrument Models", .access = VK_ATTR_READ_ONLY, .type = VK_VAL_STRING, .flags = kFlags},
    {.id = VK_ATTR_GROUP_CAPABILITIES, .name = "Class Group Capabilities", .access = VK_ATTR_READ_ONLY, .type = VK_VAL_STRING, .flags = kFlags},
    {.id = VK_ATTR_FUNCTION_CAPABILITIES, .name = "Function Capabilities", .access = VK_ATTR_READ_ONLY, .type = VK_VAL_STRING, .flags = kFlags},
    {.id = VK_ATTR_CHANNEL_COUNT, .name = "Channel Count", .access = VK_ATTR_READ_ONLY, .type = VK_VAL_INT32, .flags = kFlags},
    {.id = VK_ATTR_DRIVER_SETUP, .name = "Driver Setup", .access = VK_ATTR_READ_ONLY, .type = VK_VAL_STRING, .flags = kFlags},
    {.id = VK_ATTR_INSTRUMENT_MANUFACTURER, .name = "Instrument Manufacturer", .access = VK_ATTR_READ_ONLY, .type = VK_VAL_STRING, .defString = "Velmora", .flags = kFlags},
    {.id = VK_ATTR_INSTRUMENT_MODEL, .name = "Instrument Model", .access = VK_ATTR_READ_ONLY, .type = VK_VAL_STRING, .defString = "ZRM80", .flags = kFlags},
    {.id = VK_ATTR_INSTRUMENT_FIRMWARE_REVISION, .name = "Instrument Firmware Revision", .access = VK_ATTR_READ_ONLY, .type = VK_VAL_STRING, .defString = "1.0.0", .flags = kFlags},
    {.id = VK_ATTR_OPTIONS_LIST, .name = "Options List", .access = VK_ATTR_READ_ONLY, .type = VK_VAL_STRING, .flags = kFlags},
    {.id = VK_ATTR_RESOURCE_DESCRIPTOR, .name = "Resource Descriptor", .access = VK_ATTR_READ_ONLY, .type = VK_VAL_STRING, .flags = kFlags},
    {.id = VK_ATTR_LOGICAL_NAME, .name = "Logical Name", .access = VK_ATTR_READ_ONLY, .type = VK_VAL_STRING, .flags = kFlags},
    {.id = VK_ATTR_PRIMARY_ERROR, .name = "Primary Error", .access = VK_ATTR_READ_WRITE, .type = VK_VAL_INT32, .flags = kFlags},
    {.id = VK_ATTR_SECONDARY_ERROR, .name = "Secondary Error", .access = VK_ATTR_READ_WRITE, .type = VK_VAL_INT32, .flags = kFlags},
    {.id = VK_ATTR_ERROR_ELABORATION, .name = "Error Elaboration", .access = VK_ATTR_READ_WRITE, .type = VK_VAL_STRING, .flags = kFlags},
    {.id = VK_ATTR_DRIVER_MAJOR_VERSION, .name = "Driver Major Version", .access = VK_ATTR_READ_ONLY, .type = VK_VAL_INT32, .flags = kFlags},
    {.id = VK_ATTR_DRIVER_MINOR_VERSION, .name = "Driver Minor Version", .access = VK_ATTR_READ_ONLY, .type = VK_VAL_INT32, .flags = kFlags},
    {.id = VK_ATTR_DRIVER_MINOR_MINOR_VERSION, .name = "Driver Minor Minor Version", .access = VK_ATTR_READ_ONLY, .type = VK_VAL_INT32, .flags = kFlags},
    {.id = VK_ATTR_CLASS_MAJOR_VERSION, .name = "Class Major Version", .access = VK_ATTR_READ_ONLY, .type = VK_VAL_INT32, .flags = kFlags},
    {.id = VK_ATTR_CLASS_MINOR_VERSION, .name = "Class Minor Version", .access = VK_ATTR_READ_ONLY, .type = VK_VAL_INT32, .flags = kFlags},
    {.id = VK_ATTR_ENGINE_MAJOR_VERSION, .name = "Engine Major Version", .access = VK_ATTR_READ_ONLY, .type = VK_VAL_INT32, .flags = kFlags},
    {.id = VK_ATTR_ENGINE_MINOR_VERSION, .name = "Engine Minor Version", .access = VK_ATTR_READ_ONLY, .type = VK_VAL_INT32, .flags = kFlags},
    {.id = VK_ATTR_ENGINE_REVISION, .name = "Engine Revision", .access = VK_ATTR_READ_ONLY, .type = VK_VAL_STRING, .defString = "0", .flags = kFlags},
    {.id = VK_ATTR_OPC_TIMEOUT, .name = "Operation Complete (OPC) Timeout", .access = VK_ATTR_READ_WRITE, .type = VK_VAL_INT32, .flags = kFlags},
    {.id = VK_ATTR_MAX_RESPONSE_SIZE, .name = "Maximum Response Size", .access = VK_ATTR_READ_WRITE, .type = VK_VAL_INT32, .defInt32 = VK_DEFAULT_MAX_RESPONSE_SIZE, .flags = kFlags},
};

// Runs in the compiler, so a bad row stops the build instead of failing in a session. A row is
// refused if it carries a command, a table or a usercaps entry, lacks the no-status-check flag,
// has an id in the driver's range, or shares its id with a later row.
consteval bool InherentRowsSound() {
  for (size_t i = 0; i < std::size(kInherent); ++i) {
    const VkCoreAttribute &a = kInherent[i];
    if (a.command || a.discrete || a.range || a.coerced || a.usercaps || !(a.flags & kFlags)) return false;
    if (a.id >= kFirstDriverId) return false;
    for (size_t j = i + 1; j < std::size(kInherent); ++j)
      if (kInherent[j].id == a.id) return false;
  }
  return true;
}
// The number is written out on purpose to be changed together with the table and with the list of
// references below.
static_assert(std::size(kInherent) == 34, "every session has 34 inherent records");
static_assert(InherentRowsSound(), "inherent records: unique ids, no command, no status check");

// Search order of the type names; the first entry is the name of any other code.
constexpr struct {
  ViUInt32 code;
  const char *name;
} kTypeNames[] = {
    {VK_VAL_UNKNOWN_TYPE, "VK_VAL_UNKNOWN_TYPE"}, {VK_VAL_INT32, "VK_VAL_INT32"},   {VK_VAL_INT64, "VK_VAL_INT64"},
    {VK_VAL_REAL64, "VK_VAL_REAL64"},             {VK_VAL_STRING, "VK_VAL_STRING"}, {VK_VAL_BOOLEAN, "VK_VAL_BOOLEAN"},
    {VK_VAL_EVENT, "VK_VAL_EVENT"},               {VK_VAL_RAWSTRING, "VK_VAL_RAWSTRING"},
};

bool IsText(ViUInt32 type) { return type == VK_VAL_STRING || type == VK_VAL_RAWSTRING; }

// Bytes a scalar type stores and copies; 0 for texts, events and unknown types.
size_t ScalarWidth(ViUInt32 type) {
  // The result 0 doubles as the answer "not a scalar"; both callers turn it into a type error
  // instead of copying nothing.
  switch (type) {
    case VK_VAL_INT32:
      return sizeof(ViInt32);
    case VK_VAL_INT64:
      return sizeof(ViInt64);
    case VK_VAL_REAL64:
      return sizeof(ViReal64);
    case VK_VAL_BOOLEAN:
      return sizeof(ViBoolean);
    default:
      return 0;
  }
}

// Scalar storage is allocated with the session; a record that somehow has none
// gets it here rather than being written through a null pointer.
bool EnsureScalarStorage(VkCoreAttribute *attr) {
  // Eight zeroed bytes hold the widest scalar, so one size serves the four scalar types. The
  // capacity field is left alone because the scalar paths here do not read it.
  if (!attr->value) attr->value = std::calloc(1, sizeof(ViInt64));
  return attr->value != nullptr;
}

// A record without storage is skipped silently, since defaults do not allocate. Events and unknown
// types have no default to write and fall through to the empty case.
void ApplyDefault(VkCoreAttribute &a) {
  if (!a.value) return;
  switch (a.type) {
    case VK_VAL_INT32:
      std::memcpy(a.value, &a.defInt32, sizeof a.defInt32);
      break;
    case VK_VAL_INT64:
      std::memcpy(a.value, &a.defInt64, sizeof a.defInt64);
      break;
    case VK_VAL_REAL64:
      std::memcpy(a.value, &a.defReal64, sizeof a.defReal64);
      break;
    case VK_VAL_BOOLEAN:
      std::memcpy(a.value, &a.defBoolean, sizeof a.defBoolean);
      break;
    case VK_VAL_STRING:
    case VK_VAL_RAWSTRING:
      // Cut to the storage; the defaults never make it grow.
      VkCore_CopyString(static_cast<char *>(a.value), a.capacity, a.defString);
      break;
    default:
      break;
  }
}

// Replaces the stored text with a copy, so the caller keeps ownership of its own string. A null
// text is stored as an empty one.
ViStatus StoreText(VkCoreAttribute *attr, const char *text) {
  if (!text) text = "";
  // The terminator counts: "ZRM80" needs 6 bytes.
  size_t size = std::strlen(text) + 1;
  // Capacity is a signed 32-bit field, so a larger size could not be recorded in it.
  if (size > 0x7FFFFFFF) return VK_ERROR_ALLOCATION;
  // The buffer grows to exactly the size needed and does not shrink: a 4-byte text put into 16
  // bytes leaves the capacity at 16. With no storage yet, realloc on a null pointer acts as
  // malloc, whatever capacity says.
  if (!attr->value || size > static_cast<size_t>(attr->capacity)) {
    // The result goes to a separate pointer first, because a failed realloc returns null while the
    // old block stays valid and owned by the record.
    void *grown = std::realloc(attr->value, size);
    if (!grown) return VK_ERROR_ALLOCATION;  // the previous value stays
    attr->value = grown;
    attr->capacity = static_cast<ViInt32>(size);
  }
  // memmove permits the text to lie inside the attribute's own buffer. A text that ends within
  // that buffer also fits it, so the realloc above, which could have moved it, is not reached.
  std::memmove(attr->value, text, size);
  return VI_SUCCESS;
}

}  // namespace

// The references follow the order of the table and point at its constant records. A new row needs
// a further entry here; the assertion below compares the two lengths.
const VkCoreAttribute *const VkCore_InherentAttributes[] = {
    &kInherent[0],  &kInherent[1],  &kInherent[2],  &kInherent[3],  &kInherent[4],  &kInherent[5],  &kInherent[6],
    &kInherent[7],  &kInherent[8],  &kInherent[9],  &kInherent[10], &kInherent[11], &kInherent[12], &kInherent[13],
    &kInherent[14], &kInherent[15], &kInherent[16], &kInherent[17], &kInherent[18], &kInherent[19], &kInherent[20],
    &kInherent[21], &kInherent[22], &kInherent[23], &kInherent[24], &kInherent[25], &kInherent[26], &kInherent[27],
    &kInherent[28], &kInherent[29], &kInherent[30], &kInherent[31], &kInherent[32], &kInherent[33],
};
static_assert(std::size(VkCore_InherentAttributes) == std::size(kInherent), "one reference per inherent record");

const ViInt32 VkCore_InherentAttributeCount = static_cast<ViInt32>(std::size(kInherent));

// A plain search from the front; a code that matches no entry gets the name of entry 0, so the
// result can be printed without a null test.
const char *VkCore_GetAttributeTypeName(ViUInt32 type) {
  for (const auto &entry : kTypeNames)
    if (entry.code == type) return entry.name;
  return kTypeNames[0].name;
}

// Records the error with the type's name and returns the status of that recording. With the
// context "X", an event type gives "Invalid data type - VK_VAL_EVENT. X"; a null or empty context
// drops the last part.
ViStatus VkCore_ReportInvalidType(ViSession vi, ViUInt32 type, const char *context) {
  const char *name = VkCore_GetAttributeTypeName(type);
  if (context && context[0])
    return VkCoreInt_RecordErrorF(vi, VK_ERROR_TYPES_DO_NOT_MATCH, 0, "Invalid data type - %s. %s", name, context);
  return VkCoreInt_RecordErrorF(vi, VK_ERROR_TYPES_DO_NOT_MATCH, 0, "Invalid data type - %s", name);
}

// Resets the session's records to their defaults. With includeInherent false, settings such as
// range checking and simulation keep their present values. A session without a record array counts
// as success.
ViStatus VkCore_ApplyAttributeDefaults(ViSession vi, ViBoolean includeInherent) {
  VkCoreSession *s = nullptr;
  ViStatus status = VkCore_GetSession(vi, &s);
  if (status != VI_SUCCESS) return status;
  for (ViInt32 i = 0; s->attrs && i < s->attrCount; ++i) {
    if (!includeInherent && s->attrs[i].id < kFirstDriverId) continue;
    ApplyDefault(s->attrs[i]);
  }
  return VI_SUCCESS;
}

// Stores without converting, so the value must already have the attribute's type. For a text,
// value is the character pointer itself; for a scalar it is the address of the number.
ViStatus VkCore_SetAttributeP2Value(ViSession vi, VkCoreAttribute *attr, const void *value) {
  if (!attr) return VK_ERROR_NULL_POINTER;
  if (IsText(attr->type)) return StoreText(attr, static_cast<const char *>(value));
  // Events hold no value, so storing one succeeds and changes nothing. This must come before the
  // width test, which would report the event as an invalid type.
  if (attr->type == VK_VAL_EVENT) return VI_SUCCESS;
  size_t width = ScalarWidth(attr->type);
  if (width == 0) return VkCore_ReportInvalidType(vi, attr->type, "VkCore_SetAttributeP2Value");
  if (!EnsureScalarStorage(attr)) return VK_ERROR_ALLOCATION;
  // A null reference clears the scalar to 0, matching the empty text that StoreText makes of null.
  if (value)
    std::memcpy(attr->value, value, width);
  else
    std::memset(attr->value, 0, width);
  return VI_SUCCESS;
}

ViStatus VkCore_CopyAttributeValue(const VkCoreAttribute *attr, void *destination, ViInt32 destinationSize) {
  // Tested before attr, so a caller that wants no value gets success even with a null attribute.
  if (!destination) return VI_SUCCESS;
  if (!attr) return VK_ERROR_NULL_POINTER;
  if (IsText(attr->type)) {
    // The size limits texts alone. For a scalar destinationSize is not consulted, so the
    // destination must have room for the type's full width.
    VkCore_CopyString(static_cast<char *>(destination), destinationSize, static_cast<const char *>(attr->value));
    return VI_SUCCESS;
  }
  size_t width = ScalarWidth(attr->type);
  // Without a session handle there is nowhere to record a text, so the bare code is returned.
  // Events end up here too.
  if (width == 0) return VK_ERROR_INVALID_TYPE;
  if (attr->value)
    std::memcpy(destination, attr->value, width);
  else
    std::memset(destination, 0, width);
  return VI_SUCCESS;
}
