// Rows of an area's attributes for the tests that reach every attribute
// through the generic attribute functions (the command a set and a get send,
// the value that comes back), and the rows as they should be, field by field.
#ifndef QUENRIX_TESTS_COMMON_ATTRIBUTE_CASES_H
#define QUENRIX_TESTS_COMMON_ATTRIBUTE_CASES_H

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "common/area_session.h"
#include "common/test_names.h"
#include "core/vkcore.h"
#include "quenrix.h"

namespace qxareatest {

using qxtest::RowName;

enum class AttrKind { Int, Real, Bool, Text, Event };

struct AttrCase {
  const char *name;
  ViAttr setId;  // 0: read-only
  ViAttr getId;  // 0: write-only
  const char *selector;
  AttrKind kind;
  double value;            // Int, Real, Bool: what is set
  const char *text;        // Text: what is set
  const char *setCommand;  // what the set sends
  const char *getCommand;  // what the get sends
  double expected;         // Int, Real, Bool: what is read back
  const char *expectedText;
  double tolerance = 0;  // Real: how far the value read back may lie; 0: a relative 1e-9
};

inline void PrintTo(const AttrCase &c, std::ostream *os) { *os << c.name; }

// Set and read back through the same attribute, the value unchanged.
inline AttrCase SameAttr(const char *name, ViAttr id, AttrKind kind, double value, const char *set, const char *get) {
  return {name, id, id, "i1", kind, value, nullptr, set, get, value, nullptr};
}
inline AttrCase TextAttr(const char *name, ViAttr id, const char *text, const char *set, const char *get) {
  return {name, id, id, "i1", AttrKind::Text, 0, text, set, get, 0, text};
}
inline AttrCase ReadAttr(const char *name, ViAttr id, const char *selector, AttrKind kind, const char *get,
                         double expected, const char *expectedText = nullptr) {
  return {name, 0, id, selector, kind, 0, nullptr, nullptr, get, expected, expectedText};
}
inline AttrCase EventAttr(const char *name, ViAttr id, const char *selector, const char *set) {
  return {name, id, 0, selector, AttrKind::Event, 0, nullptr, set, nullptr, 0, nullptr};
}

inline ViStatus SetAttr(ViSession vi, const AttrCase &c) {
  ViChar *selector = const_cast<ViChar *>(c.selector);
  switch (c.kind) {
    case AttrKind::Int:
      return quenrix_SetAttributeViInt32(vi, selector, c.setId, static_cast<ViInt32>(c.value));
    case AttrKind::Real:
      return quenrix_SetAttributeViReal64(vi, selector, c.setId, c.value);
    case AttrKind::Bool:
      return quenrix_SetAttributeViBoolean(vi, selector, c.setId, static_cast<ViBoolean>(c.value));
    case AttrKind::Text:
      return quenrix_SetAttributeViString(vi, selector, c.setId, const_cast<ViChar *>(c.text));
    case AttrKind::Event:
      return quenrix_SetAttributeViString(vi, selector, c.setId, const_cast<ViChar *>(""));
  }
  return -1;
}

inline ViStatus GetAttr(ViSession vi, const AttrCase &c) {
  ViChar *selector = const_cast<ViChar *>(c.selector);
  ViStatus status = -1;
  switch (c.kind) {
    case AttrKind::Int: {
      ViInt32 value = -12345;
      status = quenrix_GetAttributeViInt32(vi, selector, c.getId, &value);
      EXPECT_EQ(value, static_cast<ViInt32>(c.expected));
      break;
    }
    case AttrKind::Real: {
      ViReal64 value = -12345;
      status = quenrix_GetAttributeViReal64(vi, selector, c.getId, &value);
      EXPECT_NEAR(value, c.expected, c.tolerance > 0 ? c.tolerance : 1e-9 * (1.0 + std::fabs(c.expected)));
      break;
    }
    case AttrKind::Bool: {
      ViBoolean value = 7;
      status = quenrix_GetAttributeViBoolean(vi, selector, c.getId, &value);
      EXPECT_EQ(value, static_cast<ViBoolean>(c.expected));
      break;
    }
    case AttrKind::Text: {
      ViChar value[512] = {};
      status = quenrix_GetAttributeViString(vi, selector, c.getId, sizeof value, value);
      EXPECT_STREQ(value, c.expectedText);
      break;
    }
    case AttrKind::Event:
      break;
  }
  return status;
}

// The commands one case sends, set first.
inline std::vector<std::string> AttrCommands(const AttrCase &c) {
  std::vector<std::string> commands;
  if (c.setCommand) commands.push_back(c.setCommand);
  if (c.getCommand) commands.push_back(c.getCommand);
  return commands;
}

// Whether the cases reach the attribute `id`.
inline bool AttrCovered(const std::vector<AttrCase> &cases, ViAttr id) {
  for (const AttrCase &c : cases)
    if (c.setId == id || c.getId == id) return true;
  return false;
}

// The row of the test's parameter on `Session` (an AreaSession): its set and
// its get through the generic functions, and exactly the commands they send.
template <typename Session>
class AttrRows : public Session, public ::testing::WithParamInterface<AttrCase> {
 protected:
  void RunRow() {
    const AttrCase &c = this->GetParam();
    if (c.setCommand) {
      EXPECT_EQ(SetAttr(this->vi_, c), 0) << GetError(this->vi_).text;
    }
    if (c.getCommand) {
      EXPECT_EQ(GetAttr(this->vi_, c), 0) << GetError(this->vi_).text;
    }
    EXPECT_EQ(this->Commands(), AttrCommands(c));
  }
};

// A row as it should be, field by field.
struct RangeWant {
  bool present = false;
  double min = 0;
  double max = 0;
  const char *unit = "";
};
inline RangeWant Span(double min, double max, const char *unit) { return {true, min, max, unit}; }

struct RowWant {
  ViAttr id;
  const char *name;
  ViUInt32 type;
  ViUInt32 access;
  const char *command;
  double def;           // default of an INT32, REAL64 or BOOLEAN row
  const char *defText;  // default of a STRING row
  std::vector<VkCoreDiscreteEntry> discrete = {};
  RangeWant range = {};
};

// The rows of an area are `wanted`, in that order: identifier, name, type,
// access, command, default, discrete and min/max tables (values, mnemonics,
// order, bounds, unit), and nothing else (no coerced table, flags, model or
// option expression, callbacks).
template <size_t N>
void ExpectRows(const VkCoreAttribute (&rows)[N], const std::vector<RowWant> &wanted) {
  ASSERT_EQ(N, wanted.size());
  for (size_t k = 0; k < N; ++k) {
    const VkCoreAttribute &row = rows[k];
    const RowWant &want = wanted[k];
    SCOPED_TRACE(want.name);
    EXPECT_EQ(row.id, want.id);
    EXPECT_STREQ(row.name, want.name);
    EXPECT_EQ(row.type, want.type);
    EXPECT_EQ(row.access, want.access);
    EXPECT_STREQ(row.command, want.command);
    switch (want.type) {
      case VK_VAL_INT32:
        EXPECT_EQ(row.defInt32, static_cast<ViInt32>(want.def));
        break;
      case VK_VAL_REAL64:
        EXPECT_EQ(row.defReal64, want.def);
        break;
      case VK_VAL_BOOLEAN:
        EXPECT_EQ(row.defBoolean, static_cast<ViBoolean>(want.def));
        break;
      case VK_VAL_STRING:
        EXPECT_STREQ(row.defString, want.defText);
        break;
      default:
        break;
    }
    if (want.discrete.empty()) {
      EXPECT_EQ(row.discrete, nullptr);
    } else if (row.discrete == nullptr) {
      ADD_FAILURE() << "no discrete table";
    } else {
      ASSERT_EQ(static_cast<size_t>(row.discrete->count), want.discrete.size());
      for (size_t e = 0; e < want.discrete.size(); ++e) {
        EXPECT_EQ(row.discrete->entries[e].value, want.discrete[e].value) << e;
        EXPECT_STREQ(row.discrete->entries[e].mnemonic, want.discrete[e].mnemonic) << e;
      }
    }
    if (!want.range.present) {
      EXPECT_EQ(row.range, nullptr);
    } else if (row.range == nullptr) {
      ADD_FAILURE() << "no min/max table";
    } else {
      EXPECT_EQ(row.range->min, want.range.min);
      EXPECT_EQ(row.range->max, want.range.max);
      EXPECT_STREQ(row.range->unit, want.range.unit);
    }
    EXPECT_EQ(row.coerced, nullptr);
    EXPECT_EQ(row.flags, 0u);
    EXPECT_EQ(row.usercaps, 1u);
    EXPECT_EQ(row.models, nullptr);
    EXPECT_EQ(row.options, nullptr);
    EXPECT_EQ(row.readCallback, nullptr);
    EXPECT_EQ(row.writeCallback, nullptr);
  }
}

}  // namespace qxareatest

#endif  // QUENRIX_TESTS_COMMON_ATTRIBUTE_CASES_H
