// Selector expansion on arbitrary input: the first byte picks the operation,
// the rest is split at the first NUL into a template and a selector (or a
// placeholder name and a selector). Runs on one simulated session with the
// driver's six repeated capabilities.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/vkcore.h"
#include "driver/driver.h"

namespace {

// Queries looks this attribute up by its id, while ExpandTemplate uses a copy with its own
// usercaps flag and passes the command text separately.
const VkCoreAttribute kTemplate = {
    .id = 1150001,
    .name = "Fuzz Template",
    .access = VK_ATTR_READ_WRITE,
    .type = VK_VAL_REAL64,
    .command = "SOUR:MOLV:GEN{instance}:DTON:OFR{source}",
    .usercaps = 1,
};

// The static initialiser runs once, so every input shares one session; a failed set-up aborts, so
// no caller gets a handle without its capability table.
ViSession Session() {
  static ViSession vi = [] {
    const VkCoreAttribute *list[64];
    ViInt32 count = 0;
    for (ViInt32 i = 0; i < VkCore_InherentAttributeCount; ++i) list[count++] = VkCore_InherentAttributes[i];
    list[count++] = &kTemplate;
    ViSession handle = 0;
    if (VkCore_CreateSession("SIM::FUZZ", list, count, VI_TRUE, VI_FALSE, VI_FALSE, &handle) != VI_SUCCESS ||
        VkCore_BuildRepCapTable(handle, QxRepCaps, QxRepCapCount) != VI_SUCCESS)
      std::abort();
    return handle;
  }();
  return vi;
}

void ExpandTemplate(ViSession vi, const std::string &command, const std::string &selector, bool usercaps) {
  VkCoreAttribute attr = kTemplate;
  attr.usercaps = usercaps ? 1 : 0;
  char *text = nullptr;
  ViStatus status = Vk_BuildAttrCommandString(vi, &attr, selector.c_str(), command.c_str(), &text);
  // Success must come with a text; a failed call may leave it null, which free accepts.
  if (status == VI_SUCCESS && !text) std::abort();
  if (text && std::strlen(text) > command.size() + 10 * 254) std::abort();
  std::free(text);
}

void ChooseCommand(ViSession vi, const std::string &name, const std::string &selector, ViInt32 size) {
  char text[300];
  std::memset(text, 'Z', sizeof text);
  VkCore_GetRepCapCmd(vi, name.c_str(), selector.c_str(), size, text);
  // Bytes from size on must still hold the fill: with size 5, text[5] to text[299] are checked,
  // and with zero or less the whole buffer.
  for (size_t i = static_cast<size_t>(size > 0 ? size : 0); i < sizeof text; ++i)
    if (text[i] != 'Z') std::abort();  // wrote past the buffer size it was given
}

// Statuses and texts are ignored, as an unknown name or an index out of range is an expected input
// here.
void Queries(ViSession vi, const std::string &name, ViInt32 index, ViInt32 size) {
  char text[300];
  ViInt32 count = 0;
  VkCore_GetRepCapCount(vi, name.c_str(), &count);
  VkCore_GetAttributeRepCapIds(vi, kTemplate.id, size, text);
  VkCore_GetAttributeRepCapIdNames(vi, kTemplate.id, name.c_str(), size, text);
  VkCore_GetAttributeRepCapName(vi, kTemplate.id, name.c_str(), index, size, text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2) return 0;
  ViSession vi = Session();
  const uint8_t op = data[0];
  const ViInt32 bufferSize = static_cast<ViInt32>(data[1]) + 1;  // 1..256, within the 300-byte buffers
  std::string rest(reinterpret_cast<const char *>(data + 2), size - 2);
  size_t nul = rest.find('\0');
  // Without a NUL, nul is npos and first takes everything; "AB\0i1\0x" gives first "AB" and second
  // "i1", so neither string holds a NUL when passed on as a C string.
  std::string first = rest.substr(0, nul);
  std::string second = nul == std::string::npos ? std::string() : rest.substr(nul + 1);
  second = second.substr(0, second.find('\0'));
  switch (op % 4) {
    case 0:
      ExpandTemplate(vi, first, second, true);
      break;
    case 1:
      ExpandTemplate(vi, first, second, false);
      break;
    case 2:
      ChooseCommand(vi, first, second, bufferSize);
      break;
    default:
      // Only op values with remainder 3 get here, so the index runs from -125 (op 3) to 127 (op
      // 255), negatives included.
      Queries(vi, first, static_cast<ViInt32>(op) - 128, bufferSize);
      break;
  }
  // The session outlives this input, so its recorded error is cleared before the next one.
  VkCore_ClearErrorInfo(vi);
  return 0;
}
