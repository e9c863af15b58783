// The named values of the public header: every value table an export or an
// attribute takes, with the prefix its QUENRIX_VAL_ constants carry. A
// constant is QUENRIX_VAL_<prefix>_<name>: the name is the table's mnemonic
// (or its text) in upper case, anything but letters and digits as "_". The
// header's constants are tied to this list by a test, and every discrete
// table of the attribute table must be here.
#ifndef QUENRIX_DRIVER_VALUE_NAMES_H
#define QUENRIX_DRIVER_VALUE_NAMES_H

#include <cstddef>

#include "core/vkcore.h"
#include "driver/shapes.h"

// A value with the name the header gives it.
struct QxNamedValue {
  ViInt32 value;
  const char *name;
};

// One table of values, written in one of four forms.
struct QxValueSet {
  const char *prefix = nullptr;                   // "TX_CONNECTOR"
  const char *what = nullptr;                     // what the values are, for the header's comment
  const VkCoreDiscreteTable *discrete = nullptr;  // attribute values: value and mnemonic
  const QxMnemonics *mnemonics = nullptr;         // index tables of the direct commands
  const char *const *words = nullptr;             // word lists ending with null: the index
  const QxNamedValue *named = nullptr;            // explicit names, `namedCount` of them
  size_t namedCount = 0;
};

extern const QxValueSet QxValueSets[];
extern const size_t QxValueSetCount;

// Calls `each(value, name)` for every named value of `set` in table order;
// entries without a mnemonic are left out.
template <typename Each>
void QxForEachNamedValue(const QxValueSet &set, Each each) {
  if (set.discrete)
    for (ViInt32 i = 0; i < set.discrete->count; ++i)
      each(set.discrete->entries[i].value, set.discrete->entries[i].mnemonic);
  if (set.mnemonics)
    for (ViInt32 i = 0; i < set.mnemonics->count; ++i) each(set.mnemonics->first + i, set.mnemonics->entries[i]);
  if (set.words)
    for (ViInt32 i = 0; set.words[i] != nullptr; ++i) each(i, set.words[i]);
  for (size_t i = 0; i < set.namedCount; ++i) each(set.named[i].value, set.named[i].name);
}

#endif  // QUENRIX_DRIVER_VALUE_NAMES_H
