// Arbitrary bytes through the scalar and array parsers, in their terminated
// and length-bounded forms, and through the discrete-response lookups. The
// bounded forms get an exactly sized copy without a terminator, so that a read
// past the length shows under AddressSanitizer.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/vkcore.h"

namespace {

const VkCoreDiscreteEntry kEntries[] = {{0, "SINGle"}, {1, "CONT"}, {2, "AUTO"}, {-1, "NAV"}};
const VkCoreDiscreteTable kTable = {4, kEntries};

void Scalars(const char *text, const char *block, size_t size) {
  // Both forms read the same text, so they must agree.
  const ViReal64 real = VkCore_ParseReal64(text), realN = VkCore_ParseReal64N(block, size);
  if (!(std::isnan(real) && std::isnan(realN)) && std::memcmp(&real, &realN, sizeof real) != 0) std::abort();
  if (VkCore_ParseInt32(text) != VkCore_ParseInt32N(block, size)) std::abort();
  if (VkCore_ParseInt64(text) != VkCore_ParseInt64N(block, size)) std::abort();
  if (VkCore_ParseBoolean(text) != VkCore_ParseBooleanN(block, size)) std::abort();
  if (VkCore_ParseBinaryDigits(text) != VkCore_ParseBinaryDigitsN(block, size)) std::abort();
  if (VkCore_FindWord(VkCore_NanWords, text) != VkCore_FindWordN(VkCore_NanWords, block, size)) std::abort();
  VkCore_SmartEnumMatch(text, &kTable);
  char formatted[8];
  VkCore_FormatReal64(formatted, sizeof formatted, real);
}

void Arrays(const char *text, const char *block, size_t size) {
  ViReal64 *reals = nullptr, *realsN = nullptr;
  ViInt32 *ints = nullptr, *intsN = nullptr;
  ViBoolean *booleans = nullptr;
  ViInt32 count = 0, countN = 0;
  if (Vk_ConvertCsvStringToViReal64Array(VI_NULL, text, &reals, &count) == VI_SUCCESS &&
      Vk_ConvertCsvToViReal64Array(VI_NULL, block, size, &realsN, &countN) == VI_SUCCESS && count != countN) {
    std::abort();
  }
  std::free(reals);
  std::free(realsN);
  if (VkCore_Convert_String_To_ViInt32Array(VI_NULL, text, &ints, &count) == VI_SUCCESS &&
      VkCore_ConvertCsvToViInt32Array(VI_NULL, block, size, &intsN, &countN) == VI_SUCCESS &&
      (count != countN || (count > 0 && std::memcmp(ints, intsN, sizeof *ints * static_cast<size_t>(count)) != 0))) {
    std::abort();
  }
  std::free(ints);
  std::free(intsN);
  VkCore_Convert_String_To_ViBooleanArray(VI_NULL, text, &booleans, &count);
  std::free(booleans);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // Bounded: the exact bytes, no terminator. Terminated: the same bytes up to
  // the first zero, which is where the bounded forms stop too.
  char *block = static_cast<char *>(std::malloc(size ? size : 1));
  if (!block) return 0;
  if (size) std::memcpy(block, data, size);
  const std::string text(reinterpret_cast<const char *>(data), size);
  Scalars(text.c_str(), block, size);
  Arrays(text.c_str(), block, size);
  std::free(block);
  return 0;
}
