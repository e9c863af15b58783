// A status code as the error report spells it ("0x" and eight upper-case hex
// digits), so that tests can expect report lines through the code's name.
#ifndef QUENRIX_TESTS_COMMON_STATUS_HEX_H
#define QUENRIX_TESTS_COMMON_STATUS_HEX_H

#include <cstdio>
#include <string>

#include "quenrix_vitypes.h"

namespace qxtest {

inline std::string Hex(ViStatus code) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(code));
  return text;
}

}  // namespace qxtest

#endif  // QUENRIX_TESTS_COMMON_STATUS_HEX_H
