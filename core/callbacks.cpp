// The default write and read callbacks of an attribute: the value turned into
// the text of one command, a response turned back into the attribute's type,
// and the discrete-table lookups both ways.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/numfmt.h"
#include "core/vkcore.h"

namespace {

// Longest command or query, terminator included, that is built on the stack; a longer one goes to
// the heap and is freed by the function that built it.
constexpr size_t kCommandBufferSize = 4096;
// QueryFixed passes this constant as the buffer size, so each response array handed to it must be
// declared with the same constant.
constexpr ViInt32 kResponseBufferSize = 4096;
constexpr size_t kMaxCompared = 4095;  // longer mnemonics and responses compare on this many

// A bounded text builder over a caller's buffer: appends cut at its size.
struct TextOut {
  char *buffer;
  size_t size;
  size_t length;
  // Keeps `length` at most size - 1 and the text terminated. With size 8 and length 5, appending 4
  // characters copies 2, length becomes 7 and the terminator goes to index 7; later appends return
  // at once.
  void Append(const char *text, size_t n) {
    // Besides a full buffer this catches size 0, for which size - 1 - length below would wrap
    // round to a huge number.
    if (length + 1 >= size) return;
    if (n > size - 1 - length) n = size - 1 - length;
    std::memcpy(buffer + length, text, n);
    length += n;
    buffer[length] = '\0';
  }
  // A null text adds nothing, so the message builders can pass a table entry's mnemonic without
  // checking it.
  void Append(const char *text) { Append(text ? text : "", std::strlen(text ? text : "")); }
};

// ---------------------------------------------------------------------------
// The value text behind the command: a lead (" ", " '"), a body and a trail.
// ---------------------------------------------------------------------------
struct ValueText {
  // The empty defaults matter: a formatter that sets nothing leaves the bare command to be sent.
  const char *lead = "";
  const char *body = "";
  bool doubleQuotes = false;  // body quotes written twice (IEEE 488.2 string data)
  const char *trail = "";
  // `body` may point into this array, so a ValueText is handed on by pointer or reference; a
  // copy's body would still point into the original.
  char scratch[vknum::kReal64TextSize] = {};
};

// Copies the bytes, so `value` needs no particular alignment, but it must point to at least
// sizeof(T) bytes. A null pointer yields zero.
template <typename T>
T ValueOf(const void *value) {
  T v{};
  if (value) std::memcpy(&v, value, sizeof v);
  return v;
}

void Int32Text(const void *value, ValueText *out) {
  out->lead = " ";
  vknum::FormatInt(out->scratch, ValueOf<ViInt32>(value));
  out->body = out->scratch;
}
void Int64Text(const void *value, ValueText *out) {
  out->lead = " ";
  vknum::FormatInt(out->scratch, ValueOf<ViInt64>(value));
  out->body = out->scratch;
}
void Real64Text(const void *value, ValueText *out) {
  out->lead = " ";
  vknum::FormatG12(out->scratch, ValueOf<ViReal64>(value));
  out->body = out->scratch;
}
// A quote inside the value would end the SCPI string early and let the rest
// run as commands: it is written doubled, as IEEE 488.2 string data wants.
void StringText(const void *value, ValueText *out) {
  // The body stays the caller's memory and must live until ComposeCommand has copied it. The value
  // it's ends up as 'it''s' behind a space; a null value gives an empty pair of quotes.
  out->lead = " '";
  out->body = value ? static_cast<const char *>(value) : "";
  out->doubleQuotes = true;
  out->trail = "'";
}
// Only exactly 1 gives ON; a null value reads as 0 and gives OFF. The whole word sits in the lead,
// and the body stays empty.
void BooleanText(const void *value, ValueText *out) { out->lead = ValueOf<ViBoolean>(value) == 1 ? " ON" : " OFF"; }
// An event carries no value: the defaults stay and the command goes out alone.
void EventText(const void *, ValueText *) {}
// Unlike StringText this adds no quotes and doubles none, so the caller's text reaches the command
// exactly as given.
void RawStringText(const void *value, ValueText *out) {
  out->lead = " ";
  out->body = value ? static_cast<const char *>(value) : "";
}

struct WriteRule {
  ViUInt32 type;
  void (*format)(const void *value, ValueText *out);
};
// Searched by type in two places: to format a value, and in simulation just to check that the type
// is writable. A type added here is accepted by both.
constexpr WriteRule kWriteRules[] = {
    {VK_VAL_INT32, Int32Text},   {VK_VAL_INT64, Int64Text}, {VK_VAL_REAL64, Real64Text},
    {VK_VAL_STRING, StringText}, {VK_VAL_BOOLEAN, BooleanText}, {VK_VAL_EVENT, EventText},
    {VK_VAL_RAWSTRING, RawStringText},
};

// A real discrete value is rounded by adding 0.5 and truncating; out of the
// 32-bit range (and not-a-number) it is the minimum, as the C conversion gives.
ViInt32 DiscreteInteger(ViUInt32 type, const void *value) {
  if (type == VK_VAL_INT32) return ValueOf<ViInt32>(value);
  // For example 2.6 becomes 3.1 and then 3.
  const double d = ValueOf<ViReal64>(value) + 0.5;
  // The bounds are those of the truncated result: -2147483648.5 still truncates to the 32-bit
  // minimum, so it passes. Converting a double outside them would be undefined behaviour, and
  // not-a-number fails both comparisons, so neither reaches the first cast.
  return (d > -2147483649.0 && d < 2147483648.0) ? static_cast<ViInt32>(d) : static_cast<ViInt32>(0x80000000u);
}

ViStatus DiscreteValueText(ViSession vi, const VkCoreAttribute *attr, const void *value, ValueText *out) {
  if (attr->type != VK_VAL_INT32 && attr->type != VK_VAL_REAL64) {
    return VkCore_ReportInvalidType(
        vi, attr->type, "VkCore_WriteCallback: Discrete Range Table data types can only be VK_VAL_INT32, VK_VAL_REAL64");
  }
  const char *mnemonic = nullptr;
  // A failed look-up has already recorded its error with the list of valid values, so the status
  // is only passed up. On success the mnemonic is the table's memory, not a copy.
  const ViStatus status = VkCore_DiscreteValueToMnemonic(vi, attr->discrete, DiscreteInteger(attr->type, value), &mnemonic);
  if (status < 0) return status;
  out->lead = " ";
  out->body = mnemonic;
  return status;
}

// A discrete table takes precedence over the type's own rule: a 32-bit integer with a table is
// sent as a mnemonic, not as digits.
ViStatus ValueTextOf(ViSession vi, const VkCoreAttribute *attr, const void *value, ValueText *out) {
  if (attr->discrete) return DiscreteValueText(vi, attr, value, out);
  for (const WriteRule &rule : kWriteRules) {
    // The comma expression calls the formatter, which returns nothing, and then returns
    // VI_SUCCESS.
    if (rule.type == attr->type) return rule.format(value, out), VI_SUCCESS;
  }
  return VkCore_ReportInvalidType(vi, attr->type, nullptr);
}

// Must count exactly what ComposeCommand writes for the body, since the command buffer is sized
// from it. With doubled quotes a'b counts 3 + 1 = 4.
size_t BodyLength(const ValueText &v) {
  size_t n = std::strlen(v.body);
  if (v.doubleQuotes) {
    for (const char *c = v.body; *c; ++c) n += *c == '\'';
  }
  return n;
}

// Checks no bounds: `out` must hold the size that WriteExpanded works out, terminator included. A
// change to what is written here needs the same change in that sum or in BodyLength.
void ComposeCommand(char *out, const char *command, const ValueText &v) {
  const size_t commandLength = std::strlen(command), leadLength = std::strlen(v.lead);
  std::memcpy(out, command, commandLength);
  out += commandLength;
  std::memcpy(out, v.lead, leadLength);
  out += leadLength;
  for (const char *c = v.body; *c; ++c) {
    *out++ = *c;
    if (v.doubleQuotes && *c == '\'') *out++ = '\'';
  }
  const size_t trailLength = std::strlen(v.trail);
  std::memcpy(out, v.trail, trailLength);
  out[trailLength] = '\0';
}

ViStatus SendCommand(ViSession vi, const VkCoreAttribute *attr, const char *command) {
  // The status check and the "*ESR?" that follow an OPC write belong to Set.
  if (attr->flags & VK_ATTR_FLAG_OPC) return VkCoreInt_WriteWithOpc(vi, command, VI_FALSE, 0);
  return VkCore_Write(vi, command);
}

// Builds the command behind the expanded template, on the stack when it fits.
ViStatus WriteExpanded(ViSession vi, const VkCoreAttribute *attr, const char *expanded, const void *value,
                       bool simulating) {
  // Nothing is sent in simulation: only what can fail is done (the mnemonic
  // look-up, the type check).
  if (simulating && !attr->discrete) {
    // A type found here needs no formatting in simulation. One that is not found falls through to
    // ValueTextOf, which reports the invalid type just as a real write would.
    for (const WriteRule &rule : kWriteRules) {
      if (rule.type == attr->type) return VI_SUCCESS;
    }
  }
  ValueText text;
  ViStatus status = ValueTextOf(vi, attr, value, &text);
  // A simulated write with a discrete table leaves here, after its value has been looked up but
  // before a command is built.
  if (status < 0 || simulating) return status;
  const size_t size = std::strlen(expanded) + std::strlen(text.lead) + BodyLength(text) + std::strlen(text.trail) + 1;
  char local[kCommandBufferSize];
  char *command = size <= sizeof local ? local : static_cast<char *>(std::malloc(size));
  if (!command) {
    return VkCoreInt_RecordErrorF(vi, VK_ERROR_ALLOCATION, 0, "%s",
                                  "VkCore_StrCatDynamicString: Allocation of a new buffer buffer");
  }
  ComposeCommand(command, expanded, text);
  status = SendCommand(vi, attr, command);
  // Reached whether or not the send succeeded, so a heap buffer is released on both paths.
  if (command != local) std::free(command);
  return status;
}

// A non-null `command` replaces the attribute's own even when it is empty, so passing "" makes the
// callbacks do nothing although attr->command is set.
bool HasCommand(const VkCoreAttribute *attr, const char *command) {
  const char *text = command ? command : attr->command;
  return text && *text;
}

// ---------------------------------------------------------------------------
// Reading: one rule per value type.
// ---------------------------------------------------------------------------
ViStatus QueryFixed(ViSession vi, VkCoreAttribute *attr, const char *command, ViBoolean trim, char *buffer,
                    ViInt64 *length) {
  return VkCore_QueryAttributeValue(vi, attr, command, VK_QUERY_FIXED_BUFFER, trim, kResponseBufferSize, buffer,
                                    nullptr, length);
}

// Keeps the query's status when storing succeeds, so a positive completion code or warning from
// the read still reaches the caller; a failed store replaces it.
ViStatus StoreValue(ViSession vi, VkCoreAttribute *attr, ViStatus status, const void *value) {
  if (status < 0) return status;
  const ViStatus stored = VkCore_SetAttributeP2Value(vi, attr, value);
  return stored < 0 ? stored : status;
}

ViStatus ReadDiscrete(ViSession vi, VkCoreAttribute *attr, const char *command) {
  char response[kResponseBufferSize] = "";
  ViInt64 length = 0;
  ViStatus status = QueryFixed(vi, attr, command, VI_TRUE, response, &length);
  if (status < 0) return status;
  ViInt32 value = 0;
  const ViStatus matched = VkCore_DiscreteResponseToValue(vi, attr->discrete, response, &value);
  if (matched < 0) return matched;
  // StoreValue takes an untyped pointer, so what it points at must have the attribute's type. The
  // table yields a 32-bit integer, which is widened first for a real attribute.
  if (attr->type == VK_VAL_REAL64) {
    const ViReal64 real = value;
    return StoreValue(vi, attr, status, &real);
  }
  return StoreValue(vi, attr, status, &value);
}

// The response is left untrimmed and goes to the converter together with its length, as bytes and
// a count rather than as a terminated text. ReadReal64 works the same way.
ViStatus ReadInt32(ViSession vi, VkCoreAttribute *attr, const char *command) {
  char response[kResponseBufferSize] = "";
  ViInt64 length = 0;
  ViStatus status = QueryFixed(vi, attr, command, VI_FALSE, response, &length);
  if (status < 0) return status;
  ViInt32 value = 0;
  // The cast loses nothing: for a fixed buffer VkCore_QueryAttributeValue sets the length from a
  // 32-bit count.
  const ViStatus converted = Convert_BinOrAsciiData_To_ScalarInteger(vi, response, static_cast<ViInt32>(length), &value);
  return converted < 0 ? converted : StoreValue(vi, attr, status, &value);
}

ViStatus ReadReal64(ViSession vi, VkCoreAttribute *attr, const char *command) {
  char response[kResponseBufferSize] = "";
  ViInt64 length = 0;
  ViStatus status = QueryFixed(vi, attr, command, VI_FALSE, response, &length);
  if (status < 0) return status;
  ViReal64 value = 0;
  const ViStatus converted = Convert_BinOrAsciiData_To_ScalarFloat(vi, response, static_cast<ViInt32>(length), &value);
  return converted < 0 ? converted : StoreValue(vi, attr, status, &value);
}

ViStatus ReadInt64(ViSession vi, VkCoreAttribute *attr, const char *command) {
  // Preset to a digit, so a query that succeeds without touching the buffer does not hand an empty
  // text to the parser.
  char response[kResponseBufferSize] = "0";
  ViInt64 length = 0;
  const ViStatus status = QueryFixed(vi, attr, command, VI_TRUE, response, &length);
  if (status < 0) return status;
  const size_t n = std::strlen(response);
  // VkCore_ParseInt64 returns a number and no status, so a response without an integer has to be
  // reported before it; the attribute then is not stored.
  if (!VkCore_HoldsIntegerN(response, n)) return VkCore_ReportNoNumber(vi, "VkCore_ParseInt64", response, n);
  const ViInt64 value = VkCore_ParseInt64(response);
  return StoreValue(vi, attr, status, &value);
}

ViStatus ReadBoolean(ViSession vi, VkCoreAttribute *attr, const char *command) {
  char response[kResponseBufferSize] = "0";
  ViInt64 length = 0;
  const ViStatus status = QueryFixed(vi, attr, command, VI_TRUE, response, &length);
  if (status < 0) return status;
  const ViBoolean value = VkCore_ParseBoolean(response);
  return StoreValue(vi, attr, status, &value);
}

// The response comes back on the heap and belongs to this function. It is freed after StoreValue
// has used it, and on failure too, where the pointer is null and std::free does nothing.
ViStatus ReadText(ViSession vi, VkCoreAttribute *attr, const char *command) {
  char *response = nullptr;
  ViInt64 length = 0;
  ViStatus status =
      VkCore_QueryAttributeValue(vi, attr, command, VK_QUERY_UNKNOWN_LENGTH, VI_TRUE, 0, nullptr, &response, &length);
  if (status >= 0 && response) {
    VkCore_TrimString(response, VK_TRIM_ALL_QUOTES);
    status = StoreValue(vi, attr, status, response);
  }
  std::free(response);
  return status;
}

struct ReadRule {
  ViUInt32 type;
  bool discrete;
  ViStatus (*read)(ViSession vi, VkCoreAttribute *attr, const char *command);
};
// The key is the pair of type and `discrete`, which is why integers and reals appear twice.
// VK_VAL_EVENT can be written but has no entry here, so reading such an attribute ends in the
// invalid type report.
constexpr ReadRule kReadRules[] = {
    {VK_VAL_INT32, true, ReadDiscrete}, {VK_VAL_INT32, false, ReadInt32},   {VK_VAL_INT64, false, ReadInt64},
    {VK_VAL_REAL64, true, ReadDiscrete}, {VK_VAL_REAL64, false, ReadReal64}, {VK_VAL_STRING, false, ReadText},
    {VK_VAL_RAWSTRING, false, ReadText}, {VK_VAL_BOOLEAN, false, ReadBoolean},
};

ViStatus ReadExpanded(ViSession vi, VkCoreAttribute *attr, const char *expanded) {
  const bool discrete = attr->discrete != nullptr;
  if (discrete && attr->type != VK_VAL_INT32 && attr->type != VK_VAL_REAL64) {
    return VkCore_ReportInvalidType(
        vi, attr->type, "VkCore_ReadCallback: Discrete Range table data type must be either VK_VAL_INT32 or VK_VAL_REAL64");
  }
  for (const ReadRule &rule : kReadRules) {
    // Past the check above only integers and reals can be discrete.
    if (rule.type == attr->type && rule.discrete == discrete) return rule.read(vi, attr, expanded);
  }
  return VkCore_ReportInvalidType(vi, attr->type,
                                  "VkCore_ReadCallback: Allowed data types: VK_VAL_INT32, VK_VAL_INT64, VK_VAL_REAL64, "
                                  "VK_VAL_STRING, VK_VAL_BOOLEAN, VK_VAL_RAWSTRING");
}

// ---------------------------------------------------------------------------
// Smart matching helpers
// ---------------------------------------------------------------------------
size_t ComparedLength(const char *text) { return text ? strnlen(text, kMaxCompared) : 0; }

// Compares against the ASCII range, so the result does not depend on the locale as std::islower
// would.
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }

bool HasLower(const char *text, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (IsLower(text[i])) return true;
  }
  return false;
}

// `a` with its lower-case letters removed equals `b` as a whole.
bool EqualsWithoutLower(const char *a, size_t an, const char *b, size_t bn) {
  // `j` counts the characters of `b` matched so far. "VOLTage" against "VOLT" ends with j = 4 and
  // matches; against "VOLTA" j is also 4 but bn is 5, so it does not. A lower-case letter in `b`
  // never matches, as those of `a` are skipped.
  size_t j = 0;
  for (size_t i = 0; i < an; ++i) {
    if (IsLower(a[i])) continue;
    if (j >= bn || a[i] != b[j]) return false;
    ++j;
  }
  return j == bn;
}

bool Equals(const char *a, size_t an, const char *b, size_t bn) { return an == bn && std::memcmp(a, b, an) == 0; }

}  // namespace

// ---------------------------------------------------------------------------
// Callbacks
// ---------------------------------------------------------------------------
ViStatus VkCore_WriteCallback(ViSession vi, const char *repCap, VkCoreAttribute *attr, const char *command,
                              const void *value) {
  return VkCoreInt_WriteCallback(vi, repCap, attr, command, value, VkCore_Simulating(vi));
}

ViStatus VkCoreInt_WriteCallback(ViSession vi, const char *repCap, VkCoreAttribute *attr, const char *command,
                                 const void *value, ViBoolean simulating) {
  // An attribute without a command has nothing to send, which counts as success and not as an
  // error.
  if (!attr || !HasCommand(attr, command)) return VI_SUCCESS;
  char *expanded = nullptr;
  ViStatus status = Vk_BuildAttrCommandString(vi, attr, repCap, command, &expanded);
  if (status >= 0 && expanded) status = WriteExpanded(vi, attr, expanded, value, simulating != VI_FALSE);
  // Runs after a failed expansion as well; `expanded` starts as null, which std::free accepts.
  std::free(expanded);
  return status;
}

ViStatus VkCore_ReadCallback(ViSession vi, const char *repCap, VkCoreAttribute *attr, const char *command) {
  return VkCoreInt_ReadCallback(vi, repCap, attr, command, VkCore_Simulating(vi));
}

ViStatus VkCoreInt_ReadCallback(ViSession vi, const char *repCap, VkCoreAttribute *attr, const char *command,
                                ViBoolean simulating) {
  if (!attr || !HasCommand(attr, command)) return VI_SUCCESS;
  char *expanded = nullptr;
  ViStatus status = Vk_BuildAttrCommandString(vi, attr, repCap, command, &expanded);
  // In simulation the storage keeps its value; the expansion still ran so that
  // a bad selector fails there too.
  if (status >= 0 && expanded && !simulating) status = ReadExpanded(vi, attr, expanded);
  std::free(expanded);
  return status;
}

// With VK_QUERY_FIXED_BUFFER the answer goes into `buffer` of `size` bytes. Any other kind returns
// heap memory through `text`, which the caller then owns and releases with std::free; `text` is
// set to null when the query fails.
ViStatus VkCore_QueryAttributeValue(ViSession vi, VkCoreAttribute *attr, const char *command, ViInt32 resultKind,
                                    ViBoolean trim, ViInt32 size, ViChar *buffer, char **text, ViInt64 *length) {
  if (!attr || !command) return VkCoreInt_RecordErrorF(vi, VK_ERROR_NULL_POINTER, 0, "%s", "");
  const char *begin = vknum::SkipSpace(command, command + std::strlen(command));
  const char *end = begin + std::strlen(begin);
  while (end > begin && vknum::IsSpace(end[-1])) --end;
  const size_t n = static_cast<size_t>(end - begin);
  // The mark is looked for anywhere in the trimmed command: " FREQ " becomes "FREQ?", while "FREQ?
  // MAX" already is a query and stays as it is.
  const bool addMark = std::memchr(begin, '?', n) == nullptr;
  char local[kCommandBufferSize];
  // Two bytes more than the text leave room for the mark and the terminator, whether or not the
  // mark is needed.
  char *query = n + 2 <= sizeof local ? local : static_cast<char *>(std::malloc(n + 2));
  if (!query) {
    return VkCoreInt_RecordErrorF(vi, VK_ERROR_ALLOCATION, 0, "%s",
                                  "VkCore_StrCatDynamicString: Allocation of a new buffer buffer");
  }
  std::memcpy(query, begin, n);
  if (addMark) query[n] = '?';
  // `addMark` counts as 0 or 1 here, so the terminator lands behind an added mark: index 5 for
  // both "FREQ" (n = 4) and "FREQ?" (n = 5).
  query[n + addMark] = '\0';

  const bool opc = (attr->flags & VK_ATTR_FLAG_OPC) != 0;
  ViStatus status;
  if (resultKind == VK_QUERY_FIXED_BUFFER) {
    ViInt32 count = 0;
    status = opc ? VkCoreInt_QueryWithOpc(vi, query, VI_FALSE, 0, trim, size, buffer, &count)
                 : VkCore_Query(vi, query, trim, size, buffer, &count);
    if (length) *length = count;
  } else {
    char *response = nullptr;
    ViInt64 responseLength = 0;
    status = opc ? VkCoreInt_QueryUnknownLengthWithOpc(vi, query, VI_FALSE, 0, &response, &responseLength)
                 : VkCore_QueryViStringUnknownLength(vi, query, &response);
    if (response) {
      // Only the OPC query reports a length, so it is set anew here for both kinds. Without
      // trimming it ends at the first zero byte.
      responseLength = trim ? VkCore_TrimString(response, VK_TRIM_NO_QUOTES) : static_cast<ViInt64>(std::strlen(response));
    }
    if (status < 0) {
      std::free(response);
      response = nullptr;
    }
    if (text) {
      *text = response;
    } else {
      // A caller that wants only the length passes no `text`; the response then has no owner and
      // is released here.
      std::free(response);
    }
    if (length) *length = responseLength;
  }
  if (query != local) std::free(query);
  return status;
}

// ---------------------------------------------------------------------------
// Discrete tables
// ---------------------------------------------------------------------------
ViStatus VkCore_DiscreteValueToMnemonic(ViSession vi, const VkCoreDiscreteTable *table, ViInt32 value,
                                        const char **mnemonic) {
  // A missing table or entry list counts as empty: the loops do not run and the value is reported
  // as not in the list.
  const ViInt32 count = table && table->entries ? table->count : 0;
  for (ViInt32 i = 0; i < count; ++i) {
    if (table->entries[i].value != value) continue;
    // The first entry with the value decides. If it has no mnemonic the search stops, and the
    // value is reported as unknown even if a later entry repeats it.
    if (!table->entries[i].mnemonic) break;
    if (mnemonic) *mnemonic = table->entries[i].mnemonic;
    return VI_SUCCESS;
  }
  char message[VK_ELAB_SIZE];
  TextOut out{message, sizeof message, 0};
  message[0] = '\0';
  // Holds only fixed text and a number. Mnemonics, whose length is not bounded, are appended
  // directly to `out`, so just the size of the message limits them.
  char line[128];
  std::snprintf(line, sizeof line, "Entered integer value %ld is not in the list of the recognized discrete values:",
                static_cast<long>(value));
  out.Append(line);
  for (ViInt32 i = 0; i < count; ++i) {
    std::snprintf(line, sizeof line, "\n%ld: [ ", static_cast<long>(table->entries[i].value));
    out.Append(line);
    out.Append(table->entries[i].mnemonic);
    out.Append(" ]");
  }
  if (mnemonic) *mnemonic = nullptr;
  VkCoreInt_RecordError(vi, VK_ERROR_INVALID_VALUE, 0, message);
  return VK_ERROR_INVALID_VALUE;
}

// Returns the index of the entry, not its value, or -1. Three passes go from strict to loose, each
// over the whole table before the next begins, so an exact match in the last entry beats a
// shortened one in the first. Within a pass the earlier entry wins.
ViInt32 VkCore_SmartEnumMatch(const char *response, const VkCoreDiscreteTable *table) {
  if (!response || !table || !table->entries) return -1;
  const size_t rn = ComparedLength(response);
  const ViInt32 count = table->count;
  for (ViInt32 i = 0; i < count; ++i) {
    const char *m = table->entries[i].mnemonic;
    if (m && Equals(m, ComparedLength(m), response, rn)) return i;
  }
  // Second pass, the short form: the mnemonic "VOLTage" matches the response "VOLT".
  for (ViInt32 i = 0; i < count; ++i) {
    const char *m = table->entries[i].mnemonic;
    if (m && EqualsWithoutLower(m, ComparedLength(m), response, rn)) return i;
  }
  // The last pass is only for responses with lower-case letters. This also keeps out an empty
  // response, which as a prefix of length 0 would match the first mnemonic holding a lower-case
  // letter.
  if (!HasLower(response, rn)) return -1;
  for (ViInt32 i = 0; i < count; ++i) {
    const char *m = table->entries[i].mnemonic;
    if (!m) continue;
    const size_t mn = ComparedLength(m);
    // A mnemonic with lower-case letters accepts a response that is its beginning, so "VOLTa"
    // matches "VOLTage". One without them is compared with the response's short form, so the
    // response "VOLTage" matches "VOLT".
    const bool matches = HasLower(m, mn) ? (rn <= mn && std::memcmp(m, response, rn) == 0)
                                         : EqualsWithoutLower(response, rn, m, mn);
    if (matches) return i;
  }
  return -1;
}

ViStatus VkCore_DiscreteResponseToValue(ViSession vi, const VkCoreDiscreteTable *table, const char *response,
                                        ViInt32 *value) {
  const char *text = response ? response : "";
  const ViInt32 count = table && table->entries ? table->count : 0;
  ViInt32 found = -1;
  // Stops at the first exact match, compared over the full length and with case; a null response
  // is compared as an empty text.
  for (ViInt32 i = 0; i < count && found < 0; ++i) {
    const char *m = table->entries[i].mnemonic;
    if (m && std::strcmp(m, text) == 0) found = i;
  }
  VkCoreSession *session = nullptr;
  // The session is looked up only when no exact match was found. If that fails, its status is
  // dropped and the response is reported as unrecognized.
  if (found < 0 && VkCore_GetSession(vi, &session) >= 0 && session && session->smartEnumMatching) {
    found = VkCore_SmartEnumMatch(text, table);
  }
  if (found >= 0) {
    if (value) *value = table->entries[found].value;
    return VI_SUCCESS;
  }
  // The 32-bit minimum marks a failed look-up, but a table may hold that number too, so callers
  // must go by the status.
  if (value) *value = static_cast<ViInt32>(0x80000000u);
  char message[VK_ELAB_SIZE];
  message[0] = '\0';
  TextOut out{message, sizeof message, 0};
  out.Append("Cannot find the instrument response '");
  out.Append(text);
  out.Append("' in the list of recognized values: ' ");
  for (ViInt32 i = 0; i < count; ++i) {
    if (i > 0) out.Append(", ");
    // An entry without a mnemonic adds nothing here, though its separator is still written.
    // Whatever exceeds the message size is cut by Append.
    out.Append(table->entries[i].mnemonic);
  }
  out.Append(" '");
  VkCoreInt_RecordError(vi, VK_ERROR_INVALID_VALUE, 0, message);
  return VK_ERROR_INVALID_VALUE;
}
