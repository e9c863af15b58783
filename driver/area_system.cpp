// System records of the attribute table: the instrument's SCPI version, its
// error queue, preset and identification answer. None takes a repeated
// capability. In simulation the text records answer with their defaults.
#include <iterator>

#include "driver/driver.h"

namespace {

constexpr VkCoreAttribute kRows[] = {
    {.id = 1150161, .name = "System Version", .access = VK_ATTR_READ_ONLY, .type = VK_VAL_STRING, .command = "SYST:VERSion?", .defString = "version"},
    {.id = 1150162, .name = "System Error", .access = VK_ATTR_READ_ONLY, .type = VK_VAL_STRING, .command = "SYST:ERRor?", .defString = "error"},
    {.id = 1150163, .name = "System All Errors", .access = VK_ATTR_READ_ONLY, .type = VK_VAL_STRING, .command = "SYST:ERR:ALL?", .defString = "error"},
    {.id = 1150164, .name = "System Preset", .access = VK_ATTR_WRITE_ONLY, .type = VK_VAL_EVENT, .command = "SYST:PRES"},
    {.id = 1150165, .name = "ID Query Response", .access = VK_ATTR_READ_ONLY, .type = VK_VAL_STRING, .command = "*IDN?", .defString = "IDN Query"},
};

consteval bool IdentifiersInSystemRange() {
  for (const VkCoreAttribute &row : kRows)
    if (row.id < 1150001 || row.id > 1150286 || row.usercaps != 0 || row.flags != 0) return false;
  return true;
}
static_assert(IdentifiersInSystemRange(), "system records: driver identifiers, no repeated capability, no flags");

}  // namespace

const QxAttributeArea QxAreaSystem = {kRows, static_cast<ViInt32>(std::size(kRows))};
