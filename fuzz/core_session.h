// What the fuzz targets over a bare core session share: one simulated session
// with the inherent attributes, and the input split at NUL bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/vkcore.h"

namespace fuzzcore {

// Made once per process: the targets only read and parse through it.
inline ViSession Session() {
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
inline std::string Part(const uint8_t *&data, size_t &size) {
  const void *nul = std::memchr(data, 0, size);
  const size_t n = nul ? static_cast<size_t>(static_cast<const uint8_t *>(nul) - data) : size;
  std::string part(reinterpret_cast<const char *>(data), n);
  const size_t used = nul ? n + 1 : n;
  data += used;
  size -= used;
  return part;
}

}  // namespace fuzzcore
