// Assembles the driver's attribute list from the inherent records and the
// areas of attr_table.h, in table order.
#include <vector>

#include "driver/attr_table.h"
#include "driver/driver.h"

static_assert(QxFirstUnsoundAttr() == 0, "an attribute row is not sound, or repeats an identifier or a name");

namespace {

std::vector<const VkCoreAttribute *> BuildList() {
  std::vector<const VkCoreAttribute *> list;
  list.reserve(static_cast<size_t>(VkCore_InherentAttributeCount) + QxDriverAttrCount());
  for (ViInt32 i = 0; i < VkCore_InherentAttributeCount; ++i) list.push_back(VkCore_InherentAttributes[i]);
  for (const QxAttrArea &area : kQxAttrAreas)
    for (size_t i = 0; i < area.count; ++i) list.push_back(&area.rows[i]);
  return list;
}

}  // namespace

const VkCoreAttribute *const *QxAttributeList(ViInt32 *count) {
  static const std::vector<const VkCoreAttribute *> list = BuildList();
  if (count) *count = static_cast<ViInt32>(list.size());
  return list.data();
}
