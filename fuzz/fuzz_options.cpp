// Arbitrary text as an option string ("Simulate=1, RangeCheck=0, ..."):
// the pre-parse that start-up runs first, then the full pass that applies
// every key to a fresh simulated session and keeps the rest as the driver
// setup. Neither may fail on content other than with a status.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/vkcore.h"

namespace {

const VkCoreAttribute *const *Attributes(ViInt32 *count) {
  static const VkCoreAttribute *list[64];
  static ViInt32 n = 0;
  if (n == 0)
    for (ViInt32 i = 0; i < VkCore_InherentAttributeCount; ++i) list[n++] = VkCore_InherentAttributes[i];
  *count = n;
  return list;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);  // up to the first NUL, as a C string
  ViBoolean simulate = VI_FALSE, reuse = VI_FALSE, external = VI_FALSE;
  ViInt32 flags = 0;
  if (VkCore_PreParseOptions(text.c_str(), &simulate, &reuse, &external, &flags) != VI_SUCCESS) std::abort();
  if (external && !reuse) std::abort();  // an external session is always reused
  ViInt32 count = 0;
  const VkCoreAttribute *const *attrs = Attributes(&count);
  ViSession vi = 0;
  if (VkCore_CreateSession("SIM::FUZZ", attrs, count, VI_TRUE, VI_FALSE, VI_FALSE, &vi) != VI_SUCCESS) return 0;
  VkCore_ApplyOptionString(vi, text.c_str());
  VkCore_FreeSession(vi);
  return 0;
}
