// The model and option expressions of attribute records ("ZRM|!XYZ",
// "ZRM80(K100&K200)|ZRM(K300)") against an instrument: the input is split at
// its first three NUL bytes into the *IDN? answer and the *OPT? answer that
// set up a simulated session, a model expression and an option expression.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <string>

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
  const std::string models = Part(data, size);
  const std::string options = Part(data, size);
  const ViSession vi = Session();
  VkCore_ParseIdentification(vi, idn.c_str(), nullptr, nullptr);
  VkCore_QueryOptions(vi, opt.c_str(), 3);
  for (ViBoolean report : {VI_FALSE, VI_TRUE}) {
    ViBoolean supported = VI_FALSE;
    const ViStatus m = VkCoreInt_CheckInstrumentModel(vi, models.c_str(), report, &supported);
    if (m == VI_SUCCESS && supported != VI_TRUE && supported != VI_FALSE) std::abort();
    const ViStatus o = VkCoreInt_CheckInstrumentOptions(vi, options.c_str(), report, &supported);
    if (o == VI_SUCCESS && supported != VI_TRUE && supported != VI_FALSE) std::abort();
  }
  return 0;
}
