// Arbitrary text as a VISA resource string. A name that parses has a
// canonical form that parses again to the same resource.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "visa/visa_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);  // up to the first NUL, as a caller's C string
  qxvisa::ResourceName name;
  const char *why = nullptr;
  const ViStatus status = qxvisa::ParseResourceName(text.c_str(), &name, &why);
  if (status != VI_SUCCESS) {
    if (status != VI_ERROR_INV_RSRC_NAME && status != VI_ERROR_NSUP_OPER) std::abort();
    return 0;
  }
  qxvisa::ResourceName again;
  if (qxvisa::ParseResourceName(name.canonical.c_str(), &again) != VI_SUCCESS) std::abort();
  if (again.canonical != name.canonical || again.host != name.host || again.port != name.port ||
      again.device != name.device || again.board != name.board || again.rsrcClass != name.rsrcClass)
    std::abort();
  return 0;
}
