// How a row of the attribute table is written: one builder per value type,
// called with the identifier, name, access, command template and default,
// followed by whatever else the row has (its range, coerced or discrete table,
// flags, model or option expression, callbacks), each recognised by its type:
//
//   Real(1150005, "Generator Frequency", kRW, "SOUR:MOLV:GEN{instance}:RFS:FREQ", 1.2e9, &kQxRfFrequencyRange),
//   Int(1150062, "Power Measurement Repetition Mode", kRW, "CONF:...:POW:REP", 0, &kQxRepetition),
//
// The builders derive what follows from the row itself (the repeated-capability
// flag from a placeholder in the command), so no row sets it by hand. Every row
// of every area is checked by the one validator in attr_table.h.
//
// The tables are `constexpr` with internal linkage, not `inline`: GCC built
// with -fsanitize=undefined cannot compare an inline variable's address with
// null in a constant expression, which the compile-time checks do. Each unit
// then has its own copy; nothing compares the tables by address across units.
#ifndef QUENRIX_DRIVER_ATTR_ROWS_H
#define QUENRIX_DRIVER_ATTR_ROWS_H

#include <cstddef>
#include <string_view>

#include "core/vkcore.h"

namespace qxrow {

constexpr ViUInt32 kR = VK_ATTR_READ_ONLY;
constexpr ViUInt32 kW = VK_ATTR_WRITE_ONLY;
constexpr ViUInt32 kRW = VK_ATTR_READ_WRITE;

// Extras a row may carry beyond its tables, each a type of its own so that the
// builders can tell them apart.
struct Flags {
  ViUInt32 bits;
};
struct Models {
  const char *expression;
};
struct Options {
  const char *expression;
};

constexpr void Apply(VkCoreAttribute &row, const VkCoreRangeTable *range) { row.range = range; }
constexpr void Apply(VkCoreAttribute &row, const VkCoreCoercedTable *coerced) { row.coerced = coerced; }
constexpr void Apply(VkCoreAttribute &row, const VkCoreDiscreteTable *discrete) { row.discrete = discrete; }
constexpr void Apply(VkCoreAttribute &row, Flags flags) { row.flags |= flags.bits; }
constexpr void Apply(VkCoreAttribute &row, Models models) { row.models = models.expression; }
constexpr void Apply(VkCoreAttribute &row, Options options) { row.options = options.expression; }
constexpr void Apply(VkCoreAttribute &row, VkCoreReadCallback callback) { row.readCallback = callback; }
constexpr void Apply(VkCoreAttribute &row, VkCoreWriteCallback callback) { row.writeCallback = callback; }

template <typename... Extras>
constexpr VkCoreAttribute Row(ViUInt32 id, const char *name, ViUInt32 access, ViUInt32 type, const char *command,
                              Extras... extras) {
  VkCoreAttribute row{};
  row.id = id;
  row.name = name;
  row.access = access;
  row.type = type;
  row.command = command;
  row.usercaps = command != nullptr && std::string_view(command).find('{') != std::string_view::npos ? 1 : 0;
  (Apply(row, extras), ...);
  return row;
}

template <typename... Extras>
constexpr VkCoreAttribute Real(ViUInt32 id, const char *name, ViUInt32 access, const char *command, ViReal64 def,
                               Extras... extras) {
  VkCoreAttribute row = Row(id, name, access, VK_VAL_REAL64, command, extras...);
  row.defReal64 = def;
  return row;
}

template <typename... Extras>
constexpr VkCoreAttribute Int(ViUInt32 id, const char *name, ViUInt32 access, const char *command, ViInt32 def,
                              Extras... extras) {
  VkCoreAttribute row = Row(id, name, access, VK_VAL_INT32, command, extras...);
  row.defInt32 = def;
  return row;
}

template <typename... Extras>
constexpr VkCoreAttribute Int64(ViUInt32 id, const char *name, ViUInt32 access, const char *command, ViInt64 def,
                                Extras... extras) {
  VkCoreAttribute row = Row(id, name, access, VK_VAL_INT64, command, extras...);
  row.defInt64 = def;
  return row;
}

template <typename... Extras>
constexpr VkCoreAttribute Bool(ViUInt32 id, const char *name, ViUInt32 access, const char *command, ViBoolean def,
                               Extras... extras) {
  VkCoreAttribute row = Row(id, name, access, VK_VAL_BOOLEAN, command, extras...);
  row.defBoolean = def;
  return row;
}

template <typename... Extras>
constexpr VkCoreAttribute Text(ViUInt32 id, const char *name, ViUInt32 access, const char *command, const char *def,
                               Extras... extras) {
  VkCoreAttribute row = Row(id, name, access, VK_VAL_STRING, command, extras...);
  row.defString = def;
  return row;
}

// Events are written without a value; they have no default.
template <typename... Extras>
constexpr VkCoreAttribute Event(ViUInt32 id, const char *name, const char *command, Extras... extras) {
  return Row(id, name, kW, VK_VAL_EVENT, command, extras...);
}

// A discrete table over its entries, counted by the compiler.
template <size_t N>
consteval VkCoreDiscreteTable Discrete(const VkCoreDiscreteEntry (&entries)[N]) {
  return {static_cast<ViInt32>(N), entries};
}

// A coerced table over its values, counted by the compiler.
template <size_t N>
consteval VkCoreCoercedTable Coerced(const ViReal64 (&values)[N], const char *unit) {
  return {static_cast<ViInt32>(N), values, unit};
}

}  // namespace qxrow

#endif  // QUENRIX_DRIVER_ATTR_ROWS_H
