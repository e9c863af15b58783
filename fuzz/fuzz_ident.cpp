// Arbitrary identification and option answers: the input is split at its
// first two NUL bytes into an *IDN? answer, an *OPT? answer and a list of
// model substitutions ("ZRM8* -> ZRM80, ..."), taken apart on a simulated
// session; then the option list in each parse mode, in place, and the
// identification check against a part of the answer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/vkcore.h"

namespace {

ViSession Session() {
  static ViSession vi = [] {
    const VkCoreAttribute *list[64];
    ViInt32 count = 0;
    for (ViInt32 i = 0; i < VkCore_InherentAttributeCount; ++i) list[count++] = VkCore_InherentAttributes[i];
    ViSession handle = 0;
    if (VkCore_CreateSession("SIM::FUZZ", list, count, VI_TRUE, VI_FALSE, VI_FALSE, &handle) != VI_SUCCESS)
      std::abort();
    return handle;
  }();
  return vi;
}

// The next NUL-terminated part of the input (the rest when there is no NUL).
std::string Part(const uint8_t *&data, size_t &size) {
  const void *nul = std::memchr(data, 0, size);
  const size_t n = nul ? static_cast<size_t>(static_cast<const uint8_t *>(nul) - data) : size;
  std::string part(reinterpret_cast<const char *>(data), n);
  const size_t used = nul ? n + 1 : n;
  data += used;
  size -= used;
  return part;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string idn = Part(data, size);
  const std::string opt = Part(data, size);
  const std::string substitutions = Part(data, size);
  const ViSession vi = Session();
  VkCore_ParseIdentification(vi, idn.c_str(), nullptr, substitutions.empty() ? nullptr : substitutions.c_str());
  for (ViInt32 mode = 0; mode <= 3; ++mode) {
    VkCore_QueryOptions(vi, opt.c_str(), mode);
    std::vector<ViChar> inPlace(opt.begin(), opt.end());  // exactly sized: the result must fit where the text was
    inPlace.push_back('\0');
    ViBoolean k0 = VI_FALSE;
    VkCore_ParseOptions(inPlace.data(), mode, &k0);
    if (std::strlen(inPlace.data()) > opt.size()) std::abort();
  }
  VkCore_CheckIdentification(vi, idn.substr(0, idn.size() / 2).c_str(), substitutions.c_str());
  return 0;
}
