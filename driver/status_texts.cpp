// The driver's own status texts, generated from its list of codes
// (status_codes.h); consulted after the core's and VISA's.
#include <iterator>

#include "driver/driver.h"

#define QX_STATUS_TEXT_ROW(name, code, text) {name, text},
constexpr VkCoreStatusText QxStatusTexts[] = {QX_DRIVER_STATUS_CODES(QX_STATUS_TEXT_ROW)};
#undef QX_STATUS_TEXT_ROW

constexpr ViInt32 QxStatusTextCount = static_cast<ViInt32>(std::size(QxStatusTexts));

namespace {

#define QX_CORE_CODE(name, code, text) {name, text},
constexpr VkCoreStatusText kCoreCodes[] = {VK_CORE_STATUS_CODES(QX_CORE_CODE)};
#undef QX_CORE_CODE

// The core's table is consulted first: a driver code it also lists would never
// show the driver's text.
consteval bool NoneIsTheCores() {
  for (const VkCoreStatusText &mine : QxStatusTexts)
    for (const VkCoreStatusText &core : kCoreCodes)
      if (mine.code == core.code) return false;
  return true;
}

static_assert(VkCore_StatusCodesUnique(QxStatusTexts), "a driver status code is listed twice");
static_assert(NoneIsTheCores(), "a driver status code is one of the core's");

}  // namespace
