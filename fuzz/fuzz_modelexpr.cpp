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
#include "fuzz/core_session.h"

using fuzzcore::Part;
using fuzzcore::Session;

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
