// Assembles the driver's attribute list from the inherent records and the
// areas, in table order. Each area keeps its rows in its own file.
#include <vector>

#include "driver/driver.h"

namespace {

// Table order of the areas. Areas still to come take their place here:
// arbitrary waveform and sequencer after the list-mode rows;
// spectrum, IQ versus slot, IQ recorder, external sensor, FFT spectrum and
// path loss after the power rows.
const QxAttributeArea *const kAreas[] = {
    &QxAreaGeneratorRouting,
    &QxAreaListMode,
    &QxAreaPowerMeasurement,
    &QxAreaSystem,
};

std::vector<const VkCoreAttribute *> BuildList() {
  std::vector<const VkCoreAttribute *> list;
  for (ViInt32 i = 0; i < VkCore_InherentAttributeCount; ++i) list.push_back(VkCore_InherentAttributes[i]);
  for (const QxAttributeArea *area : kAreas)
    for (ViInt32 i = 0; i < area->count; ++i) list.push_back(&area->rows[i]);
  return list;
}

}  // namespace

const VkCoreAttribute *const *QxAttributeList(ViInt32 *count) {
  static const std::vector<const VkCoreAttribute *> list = BuildList();
  if (count) *count = static_cast<ViInt32>(list.size());
  return list.data();
}
