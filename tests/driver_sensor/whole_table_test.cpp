// The whole driver once every area is in: 318 attribute records with their
// counts by type, access, tables and placeholders, and 399 exports in the
// public header (which another test ties to the library), besides the ones
// this driver adds. While areas are still missing these tests are skipped,
// saying how far the table has come; a table or header with more than the
// whole is a failure.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <string_view>

#include "common/file_bytes.h"
#include "driver/driver.h"

namespace {

// The instrument's 317 records and one of our own: the bound on a response
// held in memory (an inherent, read-write ViInt32 record).
constexpr ViInt32 kRecords = 318;
constexpr size_t kExports = 399;
// Exports this driver has beyond the 399: the I/O trace.
const std::set<std::string> kAddedExports = {"quenrix_SetTraceCallback"};

struct Counts {
  std::map<ViUInt32, int> byType;
  std::map<ViUInt32, int> byAccess;
  int discrete = 0;
  int range = 0;
  int coerced = 0;
  std::set<const VkCoreDiscreteTable *> discreteTables;
  int placeholders = 0;
  std::map<std::string, int> byPlaceholder;  // second placeholders
  int noStatusCheck = 0;
  int usercapsMismatch = 0;
};

Counts CountTable(const VkCoreAttribute *const *table, ViInt32 count) {
  Counts c;
  for (ViInt32 i = 0; i < count; ++i) {
    const VkCoreAttribute &a = *table[i];
    ++c.byType[a.type];
    ++c.byAccess[a.access];
    if (a.discrete) {
      ++c.discrete;
      c.discreteTables.insert(a.discrete);
    }
    if (a.range) ++c.range;
    if (a.coerced) ++c.coerced;
    if (a.flags & VK_ATTR_FLAG_NO_STATUS_CHECK) ++c.noStatusCheck;
    const std::string_view command = a.command ? a.command : "";
    const bool placeholder = command.find('{') != std::string_view::npos;
    if (placeholder) ++c.placeholders;
    if ((a.usercaps == 1) != placeholder) ++c.usercapsMismatch;
    for (const char *name : {"{Index}", "{source}", "{IQResult}", "{WaveformMarker}"})
      if (command.find(name) != std::string_view::npos) ++c.byPlaceholder[name];
  }
  return c;
}

// One figure of the whole table: what the table holds now and the whole's;
// a bound only is not reached exactly.
struct Figure {
  const char *what;
  int now;
  int whole;
  bool boundOnly = false;
};

TEST(WholeTable, AttributeCounts) {
  ViInt32 count = 0;
  const VkCoreAttribute *const *table = QxAttributeList(&count);
  const Counts c = CountTable(table, count);
  auto of = [](const std::map<ViUInt32, int> &m, ViUInt32 key) {
    const auto it = m.find(key);
    return it == m.end() ? 0 : it->second;
  };
  auto placed = [&](const char *name) {
    const auto it = c.byPlaceholder.find(name);
    return it == c.byPlaceholder.end() ? 0 : it->second;
  };
  const Figure figures[] = {
      {"records", count, kRecords},
      {"INT32 records", of(c.byType, VK_VAL_INT32), 111},
      {"REAL64 records", of(c.byType, VK_VAL_REAL64), 97},
      {"STRING records", of(c.byType, VK_VAL_STRING), 44},
      {"BOOLEAN records", of(c.byType, VK_VAL_BOOLEAN), 30},
      {"EVENT records", of(c.byType, VK_VAL_EVENT), 36},
      {"read-write records", of(c.byAccess, VK_ATTR_READ_WRITE), 187},
      {"read-only records", of(c.byAccess, VK_ATTR_READ_ONLY), 77},
      {"write-only records", of(c.byAccess, VK_ATTR_WRITE_ONLY), 54},
      {"records with a discrete table", c.discrete, 49},
      // Records that take the same values share one table here (value_tables.h
      // and the areas' own), so there are fewer distinct tables than the 36
      // of a layout with a table per area.
      {"distinct discrete tables (records with the same values share one)", static_cast<int>(c.discreteTables.size()),
       36, true},
      {"records with a min/max table", c.range, 88},
      {"records with a coerced table", c.coerced, 7},
      {"records with placeholders", c.placeholders, 279},
      {"{Index} records", placed("{Index}"), 22},
      {"{source} records", placed("{source}"), 2},
      {"{IQResult} records", placed("{IQResult}"), 1},
      {"{WaveformMarker} records", placed("{WaveformMarker}"), 1},
  };
  // Whatever areas are in, no figure passes the whole's, the types are the
  // five, only the inherent records skip the status check, and the
  // repeated-capability flag follows the placeholders.
  for (const Figure &f : figures) EXPECT_LE(f.now, f.whole) << f.what;
  EXPECT_EQ(c.byType.size(), 5u) << "INT32, REAL64, STRING, BOOLEAN and EVENT only";
  EXPECT_EQ(c.noStatusCheck, 34) << "exactly the inherent records";
  EXPECT_EQ(c.usercapsMismatch, 0);
  if (count < kRecords)
    GTEST_SKIP() << count << " of the " << kRecords << " attribute records are in the table; the areas still to "
                 << "come add the other " << kRecords - count;
  for (const Figure &f : figures) {
    if (!f.boundOnly) {
      EXPECT_EQ(f.now, f.whole) << f.what;
    }
  }
}

std::set<std::string> DeclaredExports() {
  const std::string header = qxtest::ReadAll(std::string(QUENRIX_SOURCE_DIR) + "/include/quenrix.h");
  std::set<std::string> names;
  const std::regex declaration(R"(QUENRIX_EXPORT\(\w+\)\s+(quenrix_\w+)\s*\()");
  for (auto it = std::sregex_iterator(header.begin(), header.end(), declaration); it != std::sregex_iterator(); ++it)
    names.insert((*it)[1]);
  return names;
}

TEST(WholeTable, ExportCount) {
  std::set<std::string> exports = DeclaredExports();
  for (const std::string &added : kAddedExports) EXPECT_EQ(exports.erase(added), 1u) << added << " is not declared";
  ASSERT_LE(exports.size(), kExports) << "more exports than the whole driver has";
  if (exports.size() < kExports)
    GTEST_SKIP() << exports.size() << " of the " << kExports << " exports are declared; the areas still to come add "
                 << "the other " << kExports - exports.size();
  EXPECT_EQ(exports.size(), kExports);
}

}  // namespace
