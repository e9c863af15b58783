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
#include "fuzz/core_session.h"

using fuzzcore::Part;
using fuzzcore::Session;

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
