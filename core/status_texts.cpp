// The core's status texts, generated from the one list of its codes
// (status_codes.h). Consulted before VISA's descriptions and the driver's own
// texts.
#include <iterator>

#include "core/vkcore.h"

#define VK_STATUS_TEXT_ROW(name, code, text) {name, text},
constexpr VkCoreStatusText VkCore_StatusTexts[] = {VK_CORE_STATUS_CODES(VK_STATUS_TEXT_ROW)};
#undef VK_STATUS_TEXT_ROW

constexpr ViInt32 VkCore_StatusTextCount = static_cast<ViInt32>(std::size(VkCore_StatusTexts));

static_assert(VkCore_StatusCodesUnique(VkCore_StatusTexts), "a status code is listed twice");
