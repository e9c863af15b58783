// Every status code of the core engine, defined once: its name, its value and
// the text VkCore_StatusMessage hands out for it (exactly as written here).
// The constants below and the core's status-text table (status_texts.cpp) are
// both generated from this list, so a code cannot have two names, and a name
// cannot drift from its text.
//
// Names follow the IVI inherent-capability and VXIplug&play names where the
// code has one (VK_ERROR_CANNOT_RECOVER for IVI_ERROR_CANNOT_RECOVER,
// VK_ERROR_PARAMETER1 for VI_ERROR_PARAMETER1, VK_WARN_NSUP_RESET for
// VI_WARN_NSUP_RESET ...); the engine's own codes are named after their text.
// Two codes share the session-handle text: VK_ERROR_INVALID_SESSION is the one
// the engine returns, VK_ERROR_INVALID_SESSION_ALT is only ever handed in.
//
// Dependency-free apart from ViStatus, so that tests and the driver's own list
// can read it.
#ifndef QUENRIX_CORE_STATUS_CODES_H
#define QUENRIX_CORE_STATUS_CODES_H

#include <iterator>

#include "quenrix_vitypes.h"

// X(name, code, text)
#define VK_CORE_STATUS_CODES(X) \
  X(VK_SUCCESS, 0x00000000, "The call was successful.") \
  X(VK_ERROR_CANNOT_RECOVER, 0xBFFC0000, "Unrecoverable failure.") \
  X(VK_ERROR_INSTRUMENT_STATUS, 0xBFFC0101, "Instrument error detected.") \
  X(VK_ERROR_CANNOT_OPEN_FILE, 0xBFFC0102, "File could not be opened.") \
  X(VK_ERROR_READING_FILE, 0xBFFC0103, "File is being read.") \
  X(VK_ERROR_WRITING_FILE, 0xBFFC0104, "File is being modified.") \
  X(VK_ERROR_DRIVER_MODULE_NOT_FOUND, 0xBFFC0105, "Driver module file not found.") \
  X(VK_ERROR_CANNOT_OPEN_DRIVER_MODULE, 0xBFFC0106, "Cannot open driver module file for reading.") \
  X(VK_ERROR_INVALID_DRIVER_MODULE, 0xBFFC0107, "Driver module has invalid file format or contains invalid data.") \
  X(VK_ERROR_UNDEFINED_REFERENCES, 0xBFFC0108, "Driver module contains undefined references.") \
  X(VK_ERROR_FUNCTION_NOT_FOUND, 0xBFFC0109, "Cannot find function in driver module.") \
  X(VK_ERROR_LOADING_DRIVER_MODULE, 0xBFFC000A, "Failure loading driver module.") \
  X(VK_ERROR_INVALID_PATHNAME, 0xBFFC000B, "The path name is invalid.") \
  X(VK_ERROR_INVALID_ATTRIBUTE, 0xBFFC000C, "Attribute ID not recognized.") \
  X(VK_ERROR_ATTR_NOT_WRITABLE, 0xBFFC000D, "Attribute is read-only.") \
  X(VK_ERROR_ATTR_NOT_READABLE, 0xBFFC000E, "Attribute is write-only.") \
  X(VK_ERROR_INVALID_PARAMETER, 0xBFFC000F, "Invalid parameter.") \
  X(VK_ERROR_INVALID_VALUE, 0xBFFC0010, "Invalid value for parameter or property.") \
  X(VK_ERROR_FUNCTION_NOT_SUPPORTED, 0xBFFC0111, "Function or method not supported.") \
  X(VK_ERROR_ATTRIBUTE_NOT_SUPPORTED, 0xBFFC0112, "Attribute or property not supported.") \
  X(VK_ERROR_VALUE_NOT_SUPPORTED, 0xBFFC0013, "The enumeration value for the parameter is not supported.") \
  X(VK_ERROR_SESSION_TYPE_NOT_SUPPORTED, 0xBFFC006B, "The selected session type is not supported.") \
  X(VK_ERROR_INVALID_TYPE, 0xBFFC0014, "Invalid Type.") \
  X(VK_ERROR_TYPES_DO_NOT_MATCH, 0xBFFC0015, "The attribute and function parameter types do not match.") \
  X(VK_ERROR_MULTIPLE_DEFERRED_SETTING, 0xBFFC0016, "The specified attribute already has a value waiting to be updated.") \
  X(VK_ERROR_ITEM_ALREADY_EXISTS, 0xBFFC0017, "The specified item already exists.") \
  X(VK_ERROR_INVALID_CONFIGURATION, 0xBFFC0018, "Not a valid configuration.") \
  X(VK_ERROR_VALUE_NOT_AVAILABLE, 0xBFFC0019, "The requested item or value does not exist or is not available.") \
  X(VK_ERROR_ATTRIBUTE_VALUE_NOT_KNOWN, 0xBFFC001A, "The requested attribute value not known and cannot be determined.") \
  X(VK_ERROR_NO_RANGE_TABLE, 0xBFFC001B, "There is no range table for this attribute.") \
  X(VK_ERROR_INVALID_RANGE_TABLE, 0xBFFC001C, "The range table is invalid.") \
  X(VK_ERROR_NOT_INITIALIZED, 0xBFFC001D, "A connection to the instrument has not been initialized.") \
  X(VK_ERROR_NON_INTERCHANGEABLE_BEHAVIOR, 0xBFFC001E, "The class instrument driver has encountered underspecified instrument configurations that limit interchangeability.") \
  X(VK_ERROR_NO_CHANNEL_TABLE, 0xBFFC001F, "No channel table has been built for the session. The instrument driver must call VkCore_BuildChannelTable in its VkInit function.") \
  X(VK_ERROR_UNKNOWN_CHANNEL_NAME, 0xBFFC0020, "Channel or repeated capability name specified is not valid for the instrument.") \
  X(VK_ERROR_SYS_RSRC_ALLOC, 0xBFFC0021, "Unable to allocate system resource.") \
  X(VK_ERROR_ACCESS_DENIED, 0xBFFC0022, "Permission to access file was denied.") \
  X(VK_ERROR_TOO_MANY_OPEN_FILES, 0xBFFC0023, "Too many files opened.") \
  X(VK_ERROR_UNABLE_TO_CREATE_TEMP_FILE, 0xBFFC0024, "Unable to create temporary file in target directory.") \
  X(VK_ERROR_NO_UNUSED_TEMP_FILENAMES, 0xBFFC0025, "All temporary file-names already used in target directory.") \
  X(VK_ERROR_DISK_FULL, 0xBFFC0026, "Disk is full.") \
  X(VK_ERROR_CONFIG_FILE_NOT_FOUND, 0xBFFC0027, "Configuration file was not found on disk.") \
  X(VK_ERROR_CANNOT_OPEN_CONFIG_FILE, 0xBFFC0028, "Cannot open configuration file.") \
  X(VK_ERROR_ERROR_READING_CONFIG_FILE, 0xBFFC0029, "Error reading configuration file.") \
  X(VK_ERROR_BAD_INTEGER_IN_CONFIG_FILE, 0xBFFC002A, "Invalid ViInt32 value in configuration file.") \
  X(VK_ERROR_BAD_DOUBLE_IN_CONFIG_FILE, 0xBFFC002B, "Invalid ViReal64 value in configuration file.") \
  X(VK_ERROR_BAD_BOOLEAN_IN_CONFIG_FILE, 0xBFFC002C, "Invalid ViBoolean value in configuration file.") \
  X(VK_ERROR_CONFIG_ENTRY_NOT_FOUND, 0xBFFC002D, "Entry missing from configuration file.") \
  X(VK_ERROR_DRIVER_DLL_INIT_FAILED, 0xBFFC002E, "Initialization failed in driver DLL.") \
  X(VK_ERROR_DRIVER_UNRESOLVED_SYMBOL, 0xBFFC002F, "Driver module could not be loaded because of an unresolved external reference.") \
  X(VK_ERROR_CANNOT_FIND_CVI_RTE, 0xBFFC0030, "Cannot find CVI Run-Time Engine.") \
  X(VK_ERROR_CANNOT_OPEN_CVI_RTE, 0xBFFC0031, "Cannot open CVI Run-Time Engine.") \
  X(VK_ERROR_CVI_RTE_INVALID_FORMAT, 0xBFFC0032, "CVI Run-Time Engine has invalid format.") \
  X(VK_ERROR_CVI_RTE_MISSING_FUNCTION, 0xBFFC0033, "CVI Run-Time Engine is missing one or more required functions.") \
  X(VK_ERROR_CVI_RTE_INIT_FAILED, 0xBFFC0034, "CVI Run-Time Engine initialization failed, probably because of insufficient memory.") \
  X(VK_ERROR_CVI_RTE_UNRESOLVED_SYMBOL, 0xBFFC0035, "CVI Run-Time Engine could not be loaded because of an unresolved external reference.") \
  X(VK_ERROR_LOADING_CVI_RTE, 0xBFFC0036, "Failure loading CVI Run-Time Engine.") \
  X(VK_ERROR_CANNOT_OPEN_DLL_FOR_EXPORTS, 0xBFFC0037, "Cannot open DLL to read exports.") \
  X(VK_ERROR_DLL_CORRUPTED, 0xBFFC0038, "DLL file is corrupt.") \
  X(VK_ERROR_NO_DLL_EXPORT_TABLE, 0xBFFC0039, "No export table in DLL.") \
  X(VK_ERROR_UNKNOWN_DEFAULT_SETUP_ATTR, 0xBFFC003A, "Unknown attribute name for initial setting in configuration file.") \
  X(VK_ERROR_INVALID_DEFAULT_SETUP_VAL, 0xBFFC003B, "Invalid attribute value for initial setting in configuration file.") \
  X(VK_ERROR_UNKNOWN_MEMORY_PTR, 0xBFFC003C, "Memory pointer specified is not known.") \
  X(VK_ERROR_EMPTY_CHANNEL_LIST, 0xBFFC003D, "Unable to find any channel or repeated capability strings.") \
  X(VK_ERROR_DUPLICATE_CHANNEL_STRING, 0xBFFC003E, "The channel or repeated capability list contains two instances of the same name.") \
  X(VK_ERROR_DUPLICATE_VIRT_CHAN_NAME, 0xBFFC003F, "The VirtualChannelNames item in the configuration file contains a duplicate virtual channel name.") \
  X(VK_ERROR_MISSING_VIRT_CHAN_NAME, 0xBFFC0040, "The VirtualChannelNames item in the configuration file contains an entry without a virtual channel name (nothing before the '=').") \
  X(VK_ERROR_BAD_VIRT_CHAN_NAME, 0xBFFC0041, "The VirtualChannelNames item in the configuration file contains an invalid virtual channel name. Channel names must contain only alphanumerics, underscores, or an exclamation point.") \
  X(VK_ERROR_UNASSIGNED_VIRT_CHAN_NAME, 0xBFFC0042, "The VirtualChannelNames item in the configuration file contains a virtual channel name without an assigned channel string (i.e., nothing after '=').") \
  X(VK_ERROR_BAD_VIRT_CHAN_ASSIGNMENT, 0xBFFC0043, "The VirtualChannelNames item in the configuration file contains a virtual channel name that is assigned to an unknown or invalid channel string.") \
  X(VK_ERROR_CHANNEL_NAME_REQUIRED, 0xBFFC0044, "Channel or repeated capability name required.") \
  X(VK_ERROR_CHANNEL_NAME_NOT_ALLOWED, 0xBFFC0045, "The channel or repeated capability name is not allowed.") \
  X(VK_ERROR_ATTR_NOT_VALID_FOR_CHANNEL, 0xBFFC0046, "The attribute is not valid for the specified channel or repeated capability.") \
  X(VK_ERROR_ATTR_MUST_BE_CHANNEL_BASED, 0xBFFC0047, "This operation requires a channel or repeated capability based attribute. The specified attribute is not channel or repeated capability based.") \
  X(VK_ERROR_CHANNEL_ALREADY_EXCLUDED, 0xBFFC0048, "The channel has already been excluded for the specified attribute and cannot be re-included.") \
  X(VK_ERROR_MISSING_OPTION_NAME, 0xBFFC0049, "The option string parameter contains an entry without a name.") \
  X(VK_ERROR_MISSING_OPTION_VALUE, 0xBFFC004A, "The option string parameter contains an entry without a value.") \
  X(VK_ERROR_BAD_OPTION_NAME, 0xBFFC004B, "The option string parameter contains an entry with an unknown option name.") \
  X(VK_ERROR_BAD_OPTION_VALUE, 0xBFFC004C, "The option string parameter contains an entry with an unknown option value.") \
  X(VK_ERROR_NOT_CREATED_BY_CLASS, 0xBFFC004D, "This operation is valid only on a session created by a class driver.") \
  X(VK_ERROR_INI_IS_RESERVED, 0xBFFC004E, "You cannot create a configuration file named \"vk.ini\". That filename is reserved.") \
  X(VK_ERROR_DUP_RUNTIME_CONFIG_ENTRY, 0xBFFC004F, "There already is an entry of the same name in the run-time configuration.") \
  X(VK_ERROR_INDEX_IS_ONE_BASED, 0xBFFC0050, "The index parameter is one-based. You must pass a number greater than or equal to 1.") \
  X(VK_ERROR_INDEX_IS_TOO_HIGH, 0xBFFC0051, "The index exceeds the number of items available.") \
  X(VK_ERROR_ATTR_NOT_CACHEABLE, 0xBFFC0052, "You cannot set the cache for an attribute that has the VK_VAL_NEVER_CACHE flag.") \
  X(VK_ERROR_ADDR_ATTRS_MUST_BE_HIDDEN, 0xBFFC0053, "An instrument driver cannot export a ViAddr attribute to the end-user. Use the VK_VAL_HIDDEN flag macro to make it a private attribute.") \
  X(VK_ERROR_BAD_CHANNEL_NAME, 0xBFFC0054, "Channel or repeated capability strings must contain only alphanumerics, underscores, or an exclamation point.") \
  X(VK_ERROR_BAD_PREFIX_IN_CONFIG_FILE, 0xBFFC0055, "The Prefix item in the configuration file does not match the specific driver's prefix.") \
  X(VK_ERROR_OUT_OF_MEMORY, 0xBFFC0056, "The necessary memory could not be allocated.") \
  X(VK_ERROR_OPERATION_PENDING, 0xBFFC0057, "Operation in progress.") \
  X(VK_ERROR_NULL_POINTER, 0xBFFC0058, "NULL pointer passed for parameter or property.") \
  X(VK_ERROR_UNEXPECTED_RESPONSE, 0xBFFC0059, "Unexpected response from the instrument.") \
  X(VK_ERROR_FILE_NOT_FOUND, 0xBFFC005B, "File not found.") \
  X(VK_ERROR_INVALID_FILE_FORMAT, 0xBFFC005C, "The file format is invalid.") \
  X(VK_ERROR_STATUS_NOT_AVAILABLE, 0xBFFC005D, "The instrument status is not available.") \
  X(VK_ERROR_ID_QUERY_FAILED, 0xBFFC005E, "Instrument ID Query failed.") \
  X(VK_ERROR_RESET_FAILED, 0xBFFC005F, "Instrument reset failed.") \
  X(VK_ERROR_RESOURCE_UNKNOWN, 0xBFFC0060, "Insufficient location information or resource not present in the system.") \
  X(VK_ERROR_ALREADY_INITIALIZED, 0xBFFC0061, "The driver is already initialized.") \
  X(VK_ERROR_CANNOT_CHANGE_SIMULATION_STATE, 0xBFFC0062, "The simulation state cannot be changed.") \
  X(VK_ERROR_INVALID_NUMBER_OF_LEVELS_IN_SELECTOR, 0xBFFC0063, "Invalid number of levels in selector.") \
  X(VK_ERROR_INVALID_RANGE_IN_SELECTOR, 0xBFFC0064, "Invalid range in selector.") \
  X(VK_ERROR_UNKNOWN_NAME_IN_SELECTOR, 0xBFFC0065, "Unknown name in selector.") \
  X(VK_ERROR_BADLY_FORMED_SELECTOR, 0xBFFC0066, "Badly-formed selector.") \
  X(VK_ERROR_UNKNOWN_PHYSICAL_IDENTIFIER, 0xBFFC0067, "Unknown physical selector.") \
  X(VK_ERROR_INVALID_SESSION, 0xBFFC1190, "The session handle is not valid.") \
  X(VK_ERROR_INVALID_SESSION_ALT, 0xBFFC1198, "The session handle is not valid.") \
  X(VK_ERROR_THREAD_LOCAL, 0xBFFC11A0, "Could not create thread local.") \
  X(VK_ERROR_DESERIALIZE_FAILED, 0xBFFC1200, "The specified configuration store file could not be deserialized.") \
  X(VK_ERROR_ALREADY_DESERIALIZED, 0xBFFC1201, "A deserialize was attempted after a previous deserialize had already succeeded.") \
  X(VK_ERROR_SERIALIZE_FAILED, 0xBFFC1202, "The specified configuration store file could not be serialized.") \
  X(VK_ERROR_SESSION_NOT_FOUND, 0xBFFC1203, "The session name or logical name could not be resolved to a session or driver session.") \
  X(VK_ERROR_NOT_IN_GLOBAL, 0xBFFC1204, "The item does not exist in the global collection.") \
  X(VK_ERROR_DUPLICATE_ENTRY, 0xBFFC1205, "An entry with name already exists in the collection.") \
  X(VK_ERROR_MASTER_NOT_FOUND, 0xBFFC1206, "The registry entry for the master configuration store does not exist or the file could not be found.") \
  X(VK_ERROR_NOT_IN_COLLECTION, 0xBFFC1207, "The item does not exist in the collection.") \
  X(VK_ERROR_INVALID_DATA_COMPONENT, 0xBFFC1208, "The data component is not a valid data component.") \
  X(VK_ERROR_REFERENCED_IN_LOCAL, 0xBFFC1209, "The element cannot be removed from the global collection when it is referenced in the local collections.") \
  X(VK_ERROR_INVALID_HANDLE, 0xBFFC1232, "The specified handle is invalid or of an incorrect type.") \
  X(VK_ERROR_INVALID_PROPERTY_ID, 0xBFFC1233, "The specified property ID is not valid for this function.") \
  X(VK_ERROR_REPCAP_LIST_IN_USE, 0xBFFC6000, "Repeated Capability lists cannot be modified after attributes have been added to them.") \
  X(VK_ERROR_REPCAP_RESTRICTED_TWICE, 0xBFFC6001, "An attribute can only be restricted to a subset of a repeated capability once.") \
  X(VK_ERROR_REPCAP_TABLE_EXISTS, 0xBFFC6002, "The repeated capability table cannot be built because it already exists.") \
  X(VK_ERROR_REPCAP_NOT_DEFINED, 0xBFFC6003, "The repeated capability has not been defined yet.") \
  X(VK_ERROR_REPCAP_NAME_EMPTY, 0xBFFC6004, "The repeated capability name cannot be an empty or NULL string.") \
  X(VK_ERROR_CONFIG_SERVER_NOT_PRESENT, 0xBFFC600D, "The Config Server module is not present on the system.") \
  X(VK_WARN_STATUS_NOT_CHECKED, 0x3FFC006A, "Instrument status not checked.") \
  X(VK_WARN_NSUP_ID_QUERY, 0x3FFC0101, "Identification query not supported.") \
  X(VK_WARN_NSUP_RESET, 0x3FFC0102, "Reset operation not supported.") \
  X(VK_WARN_NSUP_SELF_TEST, 0x3FFC0103, "Self test operation not supported.") \
  X(VK_WARN_NSUP_ERROR_QUERY, 0x3FFC0104, "Error query operation not supported.") \
  X(VK_WARN_NSUP_REV_QUERY, 0x3FFC0105, "Revision query not supported.") \
  X(VK_ERROR_PARAMETER1, 0xBFFC0001, "Parameter 1 out of range, or error trying to set it.") \
  X(VK_ERROR_PARAMETER2, 0xBFFC0002, "Parameter 2 out of range, or error trying to set it.") \
  X(VK_ERROR_PARAMETER3, 0xBFFC0003, "Parameter 3 out of range, or error trying to set it.") \
  X(VK_ERROR_PARAMETER4, 0xBFFC0004, "Parameter 4 out of range, or error trying to set it.") \
  X(VK_ERROR_PARAMETER5, 0xBFFC0005, "Parameter 5 out of range, or error trying to set it.") \
  X(VK_ERROR_PARAMETER6, 0xBFFC0006, "Parameter 6 out of range, or error trying to set it.") \
  X(VK_ERROR_PARAMETER7, 0xBFFC0007, "Parameter 7 out of range, or error trying to set it.") \
  X(VK_ERROR_PARAMETER8, 0xBFFC0008, "Parameter 8 out of range, or error trying to set it.") \
  X(VK_ERROR_FAIL_ID_QUERY, 0xBFFC0011, "Instrument failed the ID Query.") \
  X(VK_ERROR_INV_RESPONSE, 0xBFFC0012, "Invalid response from instrument.") \
  X(VK_ERROR_OPTION_NOT_PRESENT, 0xBFFC09F1, "Required instrument option(s) not present.") \
  X(VK_ERROR_MODEL_NOT_PRESENT, 0xBFFC09F2, "Required instrument model(s) not present.") \
  X(VK_ERROR_LENGTH_EXCEEDED, 0xBFFC006C, "The length of the data exceeded the allowed maximum") \
  X(VK_ERROR_MAX_SESSIONS, 0xBFFC006D, "The maximum allowed number of active sessions (50) have been reached") \
  X(VK_ERROR_ALLOCATION, 0xBFFC006E, "Allocation or re-allocation of memory resource failed")

// Turns one row of the list into one typed constant. The error codes have the top bit set, so
// their literals are unsigned and too large for a signed 32-bit integer; the cast wraps them to
// the negative values that the ViStatus convention expects of errors. 0xBFFC0000 becomes
// -1074003968 and 0xBFFC0001 becomes -1074003967, while the warning 0x3FFC0101 stays positive at
// 1073479937. The semicolon belongs inside the macro because the list puts nothing between its
// rows. The text argument is not used here, but must be accepted since each row passes three
// arguments.
#define VK_STATUS_CONSTANT(name, code, text) constexpr ViStatus name = static_cast<ViStatus>(code);
// Expands to one constexpr definition per row at namespace scope. Such constants have internal
// linkage, so several source files can include this header without a clash at link time. A name
// entered twice stops the build right here as a redefinition, but a value entered twice under two
// names compiles, and is caught only by the static_assert in status_texts.cpp. The constants must
// exist before that table is built, because its rows are initialised from the names and not from
// the raw hexadecimal values. A new row in the list needs a trailing backslash unless it is the
// last one, or the list ends early.
VK_CORE_STATUS_CODES(VK_STATUS_CONSTANT)
#undef VK_STATUS_CONSTANT

// One entry of a status-text table.
struct VkCoreStatusText {
  // The key of the entry, already converted to the signed ViStatus form, so it compares directly
  // with a status returned by a call: the row for 0xBFFC0001 holds -1074003967. It has to stay the
  // first member, since the rows are brace-initialised by position as name, then text. Within the
  // core's table each value occurs once, though two values may carry the same text, as 0xBFFC1190
  // and 0xBFFC1198 do.
  ViStatus code;
  // Refers to the text without owning it. In the core's table it points to a string literal, which
  // lives as long as the program and must be neither freed nor written to. A table built from
  // other storage has to keep that storage alive for as long as the table is in use. Message
  // buffers are declared with 256 characters, so a text of more than 255 characters plus its
  // terminating zero would not fit into one whole.
  const char *text;
};

// True when no code of `table` is listed twice.
template <typename Table>
consteval bool VkCore_StatusCodesUnique(const Table &table) {
  // Compares every unordered pair once: b starts one past a, so an entry is never compared with
  // itself, and four rows take 3 + 2 + 1 = 6 comparisons. For codes 5, 7, 5 the first pass of a
  // meets 7, then 5, and returns false at once. Forming a + 1 is valid because a is not yet the
  // end; on the last row it equals the end and the inner loop does nothing. The pointer
  // declarations need a table whose std::begin yields a plain pointer, as a built-in array does.
  // Taking the table by reference keeps the array's extent, which std::end needs.
  for (const VkCoreStatusText *a = std::begin(table); a != std::end(table); ++a)
    for (const VkCoreStatusText *b = a + 1; b != std::end(table); ++b)
      if (a->code == b->code) return false;
  // Reached when no pair matched, which includes a table with a single row, where there is nothing
  // to compare. The answer covers one table only: a code present both in the core's table and in a
  // driver's table is not noticed, and equal texts are not looked at. Being consteval, the whole
  // scan runs in the compiler and costs nothing at run time, but the table passed in must be a
  // constant expression. A false result stops the build only where a caller asserts on it, as
  // status_texts.cpp does; a duplicate would otherwise leave a search that stops at the first
  // match unable to reach the second text.
  return true;
}

#endif  // QUENRIX_CORE_STATUS_CODES_H
