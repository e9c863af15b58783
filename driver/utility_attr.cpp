// Utility exports that reach attributes by identifier, the repeated-capability
// queries, and file transfer to and from the instrument's mass memory.
#include <string>

#include "driver/driver.h"
#include "driver/utility_kit.h"

namespace {

// Exposes attribute access by identifier, repeated-capability queries and instrument file
// transfers as C functions whose bodies run as lambdas inside QxExport. The attribute exports
// differ only in the core accessor and values they hand to DirectAccess, which goes through
// Accessor to lock the session and make the call. The two file exports share MassMemoryTransfer,
// where the order matters: lock, pointer checks, command text, transfer, then the status check. A
// MassMemoryRow holds what differs between writing and reading. The code keeps no state of its own
// between calls.
constexpr size_t kCommandSize = 4096;

// The attribute accessors take the lock without looking at its result: the
// core checks the handle and reports everything itself.
template <typename Access>
ViStatus Accessor(ViSession vi, const char *function, Access access) {
  return QxExport(vi, function, [&] {
    // The lock is a local of the lambda, so its scope covers the whole access, including the
    // evaluation of the returned status.
    VkSessionLock lock(vi);
    return access();
  });
}

// Hands back the caller's own pointer rather than a copy, so the name has to stay valid until the
// core call returns.
const char *Selector(const char *repeatedCapabilityName) {
  return repeatedCapabilityName ? repeatedCapabilityName : "";
}

// A direct call of the core's attribute accessor `access` (one per type and
// direction) with the session locked; a null repeated-capability name is "".
template <typename... P, typename... V>
ViStatus DirectAccess(const char *function, ViStatus (*access)(ViSession, const char *, ViUInt32, ViInt32, P...),
                      ViSession vi, const char *repeatedCapabilityName, ViAttr id, V... values) {
  // P comes from the accessor's signature and V from the arguments. With a single pack the two
  // deductions would have to agree exactly; apart, the values convert at this call. The lambda
  // refers to this frame's parameters, so it must run before DirectAccess returns.
  return Accessor(vi, function,
                  [&] { return access(vi, Selector(repeatedCapabilityName), id, VK_DIRECT_CALL, values...); });
}

// The repeated-capability id queries accept buffers of 1 to 64 characters.
template <typename Query>
ViStatus RepCapIdQuery(ViSession vi, ViInt32 bufferSize, QxParam sizeParam, Query query) {
  ViStatus status = InvalidViInt32Range(vi, bufferSize, 1, 64);
  // The caller supplies the position because the buffer size is parameter 3 in one query and
  // parameter 4 in the other. The query is not run after a range error.
  if (status != VI_SUCCESS) return QxReport(vi, status, sizeParam);
  return query();
}

// A mass-memory command: the format's only field is the instrument file name
// in single quotes, with quotes inside it doubled as IEEE 488.2 requires.
struct MassMemoryRow {
  const char *before;  // text up to the opening quote
  const char *after;   // text after the closing quote
  QxParam fileName;    // the parameter that names the instrument file
};

// Ends with a comma because the file's data follows as the second parameter: for a.wv the text is
// MMEM:DATA 'a.wv', and the binary data comes next.
constexpr MassMemoryRow kWriteToInstrument = {"MMEM:DATA '", "',", {3, "Destination"}};
// The query form is complete at the closing quote, and the instrument's answer carries the file
// content.
constexpr MassMemoryRow kReadFromInstrument = {"MMEM:DATA? '", "'", {2, "Source"}};

// Builds the command into `command`; a name that would not fit the command
// buffer is refused rather than cut, which would name another file.
ViStatus MassMemoryCommand(ViSession vi, const MassMemoryRow &row, const char *fileName, std::string &command) {
  // Assigns rather than appends, so whatever the string held before is dropped.
  command = row.before;
  // Reads through the pointer at once, so the name must already have passed the null check in
  // MassMemoryTransfer. An empty name adds nothing and leaves two adjacent quotes.
  for (const char *c = fileName; *c; ++c) {
    // The name it's.wv becomes it''s.wv, which keeps the inner quote from ending the string early.
    if (*c == '\'') command.push_back('\'');
    command.push_back(*c);
  }
  command += row.after;
  // Measured after doubling, so a quote in the name counts twice. Both rows add 13 characters of
  // their own, so a name without quotes may have up to 4082: 13 + 4082 = 4095, the longest command
  // accepted.
  if (command.size() < kCommandSize) return VI_SUCCESS;
  // Records the explanation first; the report below then ties the same error code to the
  // parameter.
  VkCoreInt_RecordErrorF(vi, VK_ERROR_INVALID_PARAMETER, 0,
                         "The instrument file name is too long: the command would exceed %ld characters",
                         static_cast<long>(kCommandSize - 1));
  // QxReport returns the status it was given, so the caller sees a non-zero value and does not
  // start the transfer. The row supplies position 3 for writing and 2 for reading.
  return QxReport(vi, VK_ERROR_INVALID_PARAMETER, row.fileName);
}

// `second` and `third` are the export's two file parameters in list order.
template <typename Transfer>
ViStatus MassMemoryTransfer(ViSession vi, const MassMemoryRow &row, const char *instrumentFile, QxPointerCheck second,
                            QxPointerCheck third, Transfer transfer) {
  VkSessionLock lock(vi);
  // Without the lock, neither the parameter checks nor the transfer may touch the session, so the
  // lock's status goes straight back.
  if (lock.status() != VI_SUCCESS) return lock.status();
  // Must come before the command is built, which dereferences instrumentFile; both exports pass
  // that same pointer as one of the two checks. If both are null, the one listed first is
  // reported.
  ViStatus status = QxCheckPointers(vi, {second, third});
  if (status != VI_SUCCESS) return status;
  std::string command;
  if ((status = MassMemoryCommand(vi, row, instrumentFile, command)) != VI_SUCCESS) return status;
  // Stops on negative codes only, unlike the checks above. A positive completion code still goes
  // on to the status check, whose result is then what the export returns.
  if ((status = transfer(command.c_str())) < VI_SUCCESS) return status;
  return VkCore_CheckStatus(vi);
}

}  // namespace

// ---------------------------------------------------------------------------
// Attribute accessors
// ---------------------------------------------------------------------------
QUENRIX_EXPORT(ViStatus)
quenrix_SetAttributeViInt32(ViSession instrumentHandle, ViString repeatedCapabilityName, ViAttr attributeID,
                            ViInt32 attributeValue) {
  return DirectAccess("quenrix_SetAttributeViInt32", VkCore_SetAttributeViInt32, instrumentHandle,
                      repeatedCapabilityName, attributeID, attributeValue);
}

QUENRIX_EXPORT(ViStatus)
quenrix_SetAttributeViReal64(ViSession instrumentHandle, ViString repeatedCapabilityName, ViAttr attributeID,
                             ViReal64 attributeValue) {
  // Since DirectAccess converts values, an accessor of another numeric type could still compile
  // here; the export's type and the accessor must be matched by hand.
  return DirectAccess("quenrix_SetAttributeViReal64", VkCore_SetAttributeViReal64, instrumentHandle,
                      repeatedCapabilityName, attributeID, attributeValue);
}

QUENRIX_EXPORT(ViStatus)
quenrix_SetAttributeViString(ViSession instrumentHandle, ViString repeatedCapabilityName, ViAttr attributeID,
                             ViString attributeValue) {
  return DirectAccess("quenrix_SetAttributeViString", VkCore_SetAttributeText, instrumentHandle, repeatedCapabilityName,
                      attributeID, attributeValue);
}

QUENRIX_EXPORT(ViStatus)
quenrix_SetAttributeViBoolean(ViSession instrumentHandle, ViString repeatedCapabilityName, ViAttr attributeID,
                              ViBoolean attributeValue) {
  return DirectAccess("quenrix_SetAttributeViBoolean", VkCore_SetAttributeViBoolean, instrumentHandle,
                      repeatedCapabilityName, attributeID, attributeValue);
}

QUENRIX_EXPORT(ViStatus)
quenrix_GetAttributeViInt32(ViSession instrumentHandle, ViString repeatedCapabilityName, ViAttr attributeID,
                            ViInt32 *attributeValue) {
  return DirectAccess("quenrix_GetAttributeViInt32", VkCore_GetAttributeViInt32, instrumentHandle,
                      repeatedCapabilityName, attributeID, attributeValue);
}

QUENRIX_EXPORT(ViStatus)
quenrix_GetAttributeViReal64(ViSession instrumentHandle, ViString repeatedCapabilityName, ViAttr attributeID,
                             ViReal64 *attributeValue) {
  return DirectAccess("quenrix_GetAttributeViReal64", VkCore_GetAttributeViReal64, instrumentHandle,
                      repeatedCapabilityName, attributeID, attributeValue);
}

QUENRIX_EXPORT(ViStatus)
quenrix_GetAttributeViString(ViSession instrumentHandle, ViString repeatedCapabilityName, ViAttr attributeID,
                             ViInt32 bufferSize, ViChar attributeValue[]) {
  // The pack holds two values here, size then buffer, and their order must match the end of the
  // core accessor's parameter list.
  return DirectAccess("quenrix_GetAttributeViString", VkCore_GetAttributeText, instrumentHandle, repeatedCapabilityName,
                      attributeID, bufferSize, attributeValue);
}

QUENRIX_EXPORT(ViStatus)
quenrix_GetAttributeViBoolean(ViSession instrumentHandle, ViString repeatedCapabilityName, ViAttr attributeID,
                              ViBoolean *attributeValue) {
  return DirectAccess("quenrix_GetAttributeViBoolean", VkCore_GetAttributeViBoolean, instrumentHandle,
                      repeatedCapabilityName, attributeID, attributeValue);
}

// ---------------------------------------------------------------------------
// Repeated-capability queries
// ---------------------------------------------------------------------------
QUENRIX_EXPORT(ViStatus)
quenrix_GetAttributeRepCapName(ViSession instrumentHandle, ViAttr attributeID, ViString repcapNameID, ViInt32 index,
                               ViInt32 bufferSize, ViChar repcapname[]) {
  return QxExport(instrumentHandle, "quenrix_GetAttributeRepCapName", [&] {
    VkSessionLock lock(instrumentHandle);
    // Unlike the attribute accessors, this query gives up on a failed lock before it reaches the
    // core.
    if (lock.status() != VI_SUCCESS) return lock.status();
    return VkCore_GetAttributeRepCapName(instrumentHandle, attributeID, repcapNameID, index, bufferSize, repcapname);
  });
}

QUENRIX_EXPORT(ViStatus)
quenrix_GetAttributeRepeatedCapabilityIds(ViSession instrumentHandle, ViAttr attributeID, ViInt32 bufferSize,
                                          ViChar repeatedCapabilityId_s[]) {
  return QxExport(instrumentHandle, "quenrix_GetAttributeRepeatedCapabilityIds", [&] {
    return RepCapIdQuery(instrumentHandle, bufferSize, {3, "Buffer Size"}, [&] {
      return VkCore_GetAttributeRepCapIds(instrumentHandle, attributeID, bufferSize, repeatedCapabilityId_s);
    });
  });
}

QUENRIX_EXPORT(ViStatus)
quenrix_GetAttributeRepeatedCapabilityIdNames(ViSession instrumentHandle, ViAttr attributeID,
                                              ViString repeatedCapabilityId, ViInt32 bufferSize,
                                              ViChar repeatedCapabilityIdName_s[]) {
  return QxExport(instrumentHandle, "quenrix_GetAttributeRepeatedCapabilityIdNames", [&] {
    // The identifier parameter ahead of the size moves it to position 4, after handle, attribute
    // and identifier.
    return RepCapIdQuery(instrumentHandle, bufferSize, {4, "Buffer Size"}, [&] {
      return VkCore_GetAttributeRepCapIdNames(instrumentHandle, attributeID, repeatedCapabilityId, bufferSize,
                                              repeatedCapabilityIdName_s);
    });
  });
}

// ---------------------------------------------------------------------------
// File transfer through the instrument's mass memory
// ---------------------------------------------------------------------------
QUENRIX_EXPORT(ViStatus)
quenrix_WriteFromFileToInstrument(ViSession instrumentHandle, ViString source, ViString destination) {
  return QxExport(instrumentHandle, "quenrix_WriteFromFileToInstrument", [&] {
    // The destination appears twice: as the name quoted into the command and as the pointer
    // checked at position 3. The source is the local file, so it is checked but does not enter the
    // command.
    return MassMemoryTransfer(instrumentHandle, kWriteToInstrument, destination, {source, {2, "Source"}},
                              {destination, kWriteToInstrument.fileName}, [&](const char *prefix) {
                                // The prefix points into a string local to MassMemoryTransfer and
                                // is valid only while this callback runs.
                                return VkCore_WriteBinaryDataFromFile(instrumentHandle, prefix, source);
                              });
  });
}

QUENRIX_EXPORT(ViStatus)
quenrix_ReadToFileFromInstrument(ViSession instrumentHandle, ViString source, ViString destination) {
  return QxExport(instrumentHandle, "quenrix_ReadToFileFromInstrument", [&] {
    // Roles are swapped compared with writing: the source is now the instrument file quoted into
    // the query, and the destination is the local file. The checks still follow the parameter
    // list, 2 before 3.
    return MassMemoryTransfer(instrumentHandle, kReadFromInstrument, source, {source, kReadFromInstrument.fileName},
                              {destination, {3, "Destination"}}, [&](const char *query) {
                                return Vk_QueryBinaryDataBlockToFile(instrumentHandle, query, destination, 1);
                              });
  });
}
