/*
 * Finds the text for an error number by scanning a constant table expanded from the shared list.
 */
#include "emulator/scpi_errors.h"

#include <iterator>

namespace qxemu {
namespace {

struct ErrorText {
    int code;
    const char *text;
};

#define QXEMU_ERROR_ROW(name, code, text) {name, text},
constexpr ErrorText kErrorTexts[] = {QXEMU_SCPI_ERRORS(QXEMU_ERROR_ROW)};
#undef QXEMU_ERROR_ROW

// Tests each pair of rows once; with a duplicate code, the lookup would stop at the earlier row
// and hide the later text.
consteval bool CodesUnique() {
    for (size_t i = 0; i < std::size(kErrorTexts); ++i)
        for (size_t j = i + 1; j < std::size(kErrorTexts); ++j)
            if (kErrorTexts[i].code == kErrorTexts[j].code) return false;
    return true;
}
static_assert(CodesUnique());

}  // namespace

const char *ScpiErrorText(int code) {
    for (const ErrorText &e : kErrorTexts)
        if (e.code == code) return e.text;
    return "Device specific error";
}

}  // namespace qxemu
