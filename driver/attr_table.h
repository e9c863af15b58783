// The driver's attribute table as the compiler sees it: every area's rows in
// table order, one validator that every row of every area passes, and the
// look-up by identifier that the export rows use to check, while compiling,
// that each value they hand over has the type of its attribute.
#ifndef QUENRIX_DRIVER_ATTR_TABLE_H
#define QUENRIX_DRIVER_ATTR_TABLE_H

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <string_view>

#include "driver/attrs_arb.h"
#include "driver/attrs_fft.h"
#include "driver/attrs_iqrecorder.h"
#include "driver/attrs_iqvsslot.h"
#include "driver/attrs_list.h"
#include "driver/attrs_pathloss.h"
#include "driver/attrs_power.h"
#include "driver/attrs_routing.h"
#include "driver/attrs_sensor.h"
#include "driver/attrs_sequencer.h"
#include "driver/attrs_spectrum.h"
#include "driver/attrs_system.h"

// The rows of one area, in table order.
struct QxAttrArea {
  const VkCoreAttribute *rows;
  size_t count;
};

template <size_t N>
consteval QxAttrArea QxAreaOf(const VkCoreAttribute (&rows)[N]) {
  return {rows, N};
}

// Table order of the areas.
constexpr QxAttrArea kQxAttrAreas[] = {
    QxAreaOf(qxrow::kRoutingRows),
    QxAreaOf(qxrow::kListRows),
    QxAreaOf(qxrow::kArbRows),
    QxAreaOf(qxrow::kSequencerRows),
    QxAreaOf(qxrow::kPowerRows),
    QxAreaOf(qxrow::kSpectrumRows),
    QxAreaOf(qxrow::kIqvsSlotRows),
    QxAreaOf(qxrow::kIqRecorderRows),
    QxAreaOf(qxrow::kSensorRows),
    QxAreaOf(qxrow::kFftRows),
    QxAreaOf(qxrow::kPathlossRows),
    QxAreaOf(qxrow::kSystemRows),
};

consteval size_t QxDriverAttrCount() {
  size_t count = 0;
  for (const QxAttrArea &area : kQxAttrAreas) count += area.count;
  return count;
}

// The driver's own identifiers.
constexpr ViUInt32 kQxFirstDriverId = 1150001;
constexpr ViUInt32 kQxLastDriverId = 1150286;

// The row with identifier `id`, or null.
consteval const VkCoreAttribute *QxFindAttr(ViUInt32 id) {
  for (const QxAttrArea &area : kQxAttrAreas)
    for (size_t i = 0; i < area.count; ++i)
      if (area.rows[i].id == id) return &area.rows[i];
  return nullptr;
}

namespace qx_detail {

consteval bool DiscreteSound(const VkCoreDiscreteTable &table) {
  if (table.count <= 0 || table.entries == nullptr) return false;
  for (ViInt32 a = 0; a < table.count; ++a) {
    if (table.entries[a].mnemonic == nullptr) return false;
    for (ViInt32 b = a + 1; b < table.count; ++b)
      if (table.entries[a].value == table.entries[b].value) return false;
  }
  return true;
}

consteval bool CoercedSound(const VkCoreCoercedTable &table) {
  if (table.count <= 0 || table.values == nullptr) return false;
  for (ViInt32 i = 1; i < table.count; ++i)
    if (!(table.values[i - 1] < table.values[i])) return false;
  return true;
}

consteval bool TypeKnown(ViUInt32 type) {
  switch (type) {
    case VK_VAL_INT32:
    case VK_VAL_INT64:
    case VK_VAL_REAL64:
    case VK_VAL_STRING:
    case VK_VAL_BOOLEAN:
    case VK_VAL_EVENT:
    case VK_VAL_RAWSTRING:
      return true;
    default:
      return false;
  }
}

consteval bool RowSound(const VkCoreAttribute &row) {
  if (row.id < kQxFirstDriverId || row.id > kQxLastDriverId) return false;
  if (row.name == nullptr || *row.name == '\0' || row.command == nullptr || *row.command == '\0') return false;
  if (row.access > VK_ATTR_READ_WRITE || !TypeKnown(row.type)) return false;
  if (row.type == VK_VAL_EVENT && row.access != VK_ATTR_WRITE_ONLY) return false;
  // A query reads: its command holds the "?" (at the end or before a query
  // argument); a settable attribute's command has none, the read adds it.
  const bool query = std::string_view(row.command).find('?') != std::string_view::npos;
  if (query != (row.access == VK_ATTR_READ_ONLY)) return false;
  const bool placeholder = std::string_view(row.command).find('{') != std::string_view::npos;
  if (row.usercaps != (placeholder ? 1 : 0)) return false;
  if (row.range != nullptr && !(row.range->min <= row.range->max)) return false;
  if (row.coerced != nullptr && !CoercedSound(*row.coerced)) return false;
  if (row.discrete != nullptr && !DiscreteSound(*row.discrete)) return false;
  // Tables of values belong to numbers.
  if ((row.range || row.coerced || row.discrete) && row.type != VK_VAL_INT32 && row.type != VK_VAL_REAL64 &&
      row.type != VK_VAL_INT64)
    return false;
  return true;
}

}  // namespace qx_detail

// The identifier of the first row that is not sound or repeats another's
// identifier or name, or 0 when every row of every area is fine (a failed
// check then names the row in the compiler's message). Duplicates are found
// in sorted copies, so that the check stays within the compilers' step limits.
consteval ViUInt32 QxFirstUnsoundAttr() {
  constexpr size_t kCount = QxDriverAttrCount();
  std::array<ViUInt32, kCount> ids{};
  std::array<std::string_view, kCount> names{};
  size_t n = 0;
  for (const QxAttrArea &area : kQxAttrAreas)
    for (size_t i = 0; i < area.count; ++i, ++n) {
      const VkCoreAttribute &row = area.rows[i];
      if (!qx_detail::RowSound(row)) return row.id;
      ids[n] = row.id;
      names[n] = row.name;
    }
  std::sort(ids.begin(), ids.end());
  for (size_t k = 1; k < kCount; ++k)
    if (ids[k] == ids[k - 1]) return ids[k];
  std::sort(names.begin(), names.end());
  for (size_t k = 1; k < kCount; ++k)
    if (names[k] == names[k - 1])
      for (const QxAttrArea &area : kQxAttrAreas)
        for (size_t i = 0; i < area.count; ++i)
          if (names[k] == area.rows[i].name) return area.rows[i].id;
  return 0;
}

#endif  // QUENRIX_DRIVER_ATTR_TABLE_H
