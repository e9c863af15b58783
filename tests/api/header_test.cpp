// The public header against the library: every QUENRIX_ATTR_ constant names
// a record of the attribute table, under the record's name, with its value
// type and access, and every record has its constant; every export the
// header declares is defined by the driver, and every definition declared.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "api_support.h"
#include "driver/attr_table.h"
#include "driver/driver.h"
#include "driver/value_names.h"

namespace {

// Opened in binary so that the text arrives unchanged. A file that cannot be opened gives an empty
// string, which the tests notice as missing constants or exports.
std::string ReadFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The header is read as text because macro names and the comments behind them are gone once it is
// compiled.
std::string Header() { return ReadFile(std::string(QUENRIX_SOURCE_DIR) + "/include/quenrix.h"); }

// "Operation Complete (OPC) Timeout" -> "OPERATION_COMPLETE_OPC_TIMEOUT".
std::string ConstantName(const char *name) {
  std::string out;
  // A run of other characters only sets this flag; the underscore is written when the next letter
  // or digit comes. So ") " before "Timeout" gives one underscore, and leading or trailing
  // punctuation gives none.
  bool gap = false;
  for (const char *p = name; *p; ++p) {
    // std::isalnum and std::toupper are undefined for negative values, which a plain char can
    // hold.
    const unsigned char c = static_cast<unsigned char>(*p);
    if (std::isalnum(c)) {
      if (gap && !out.empty()) out.push_back('_');
      out.push_back(static_cast<char>(std::toupper(c)));
      gap = false;
    } else {
      gap = true;
    }
  }
  return out;
}

// Gives the word that the header's comment uses for a value type. A type without a case of its own
// counts as "text".
const char *TypeWord(ViUInt32 type) {
  switch (type) {
    case VK_VAL_INT32:
      return "ViInt32";
    case VK_VAL_INT64:
      return "ViInt64";
    case VK_VAL_REAL64:
      return "ViReal64";
    case VK_VAL_BOOLEAN:
      return "ViBoolean";
    case VK_VAL_EVENT:
      return "event";
    default:
      return "text";
  }
}

const char *AccessWord(ViUInt32 access) {
  switch (access) {
    case VK_ATTR_READ_ONLY:
      return "read-only";
    case VK_ATTR_WRITE_ONLY:
      return "write-only";
    default:
      return "read-write";
  }
}

// One attribute constant as the header writes it: its number, and the type and access words from
// the comment behind it.
struct Published {
  ViUInt32 id;
  std::string type;
  std::string access;
};

std::map<std::string, Published> PublishedAttributes() {
  std::map<std::string, Published> published;
  const std::string header = Header();
  const std::regex define(
      R"(#define QUENRIX_ATTR_(\w+)\s+(\d+)UL\s*/\*\s*(\w+)[^,]*,\s*(read-only|write-only|read-write))");
  // The iterator keeps pointing into the header text and at the regex, so both must be named
  // variables that outlive the loop, not temporaries.
  for (auto it = std::sregex_iterator(header.begin(), header.end(), define); it != std::sregex_iterator(); ++it) {
    const std::smatch &m = *it;
    published[m[1]] = {static_cast<ViUInt32>(std::stoul(m[2])), m[3], m[4]};
  }
  return published;
}

// Each record found in the table is erased from the map, so what remains at the end are constants
// without a record. Two records that give the same constant name fail too, because the second no
// longer finds an entry.
TEST(PublicHeader, AttributeConstantsAreTheTable) {
  std::map<std::string, Published> published = PublishedAttributes();
  // Stops here when nothing could be parsed, instead of reporting each record of the table as
  // missing.
  ASSERT_FALSE(published.empty());
  ViInt32 count = 0;
  const VkCoreAttribute *const *table = QxAttributeList(&count);
  for (ViInt32 i = 0; i < count; ++i) {
    const VkCoreAttribute &attr = *table[i];
    const std::string name = ConstantName(attr.name);
    auto found = published.find(name);
    if (found == published.end()) {
      ADD_FAILURE() << "no QUENRIX_ATTR_" << name << " for " << attr.id << " \"" << attr.name << "\"";
      continue;
    }
    EXPECT_EQ(found->second.id, attr.id) << name;
    EXPECT_EQ(found->second.type, TypeWord(attr.type)) << name;
    EXPECT_EQ(found->second.access, AccessWord(attr.access)) << name;
    published.erase(found);
  }
  for (const auto &[name, entry] : published)
    ADD_FAILURE() << "QUENRIX_ATTR_" << name << " " << entry.id << " names no attribute";
}

// The header's QUENRIX_VAL_ constants as the value tables name them, in
// table order; a missing one is shown as the block the header needs.
struct ValueConstant {
  std::string name;
  ViInt32 value;
};

// Returns the constants the header must have and appends the matching #define lines to `block`,
// ready to be copied into the header.
std::vector<ValueConstant> ExpectedValueConstants(std::string *block) {
  std::vector<ValueConstant> expected;
  std::set<std::string> seen;
  for (size_t i = 0; i < QxValueSetCount; ++i) {
    const QxValueSet &set = QxValueSets[i];
    *block += std::string("/* ") + set.prefix + ": " + set.what + " */\n";
    QxForEachNamedValue(set, [&](ViInt32 value, const char *name) {
      // A value without a name gets no constant.
      if (name == nullptr || *name == '\0') return;
      const std::string constant = std::string(set.prefix) + "_" + ConstantName(name);
      // Names that differ only in case or punctuation collapse into one constant: "a b" and "A-B"
      // both become A_B. The set catches this within a prefix and across prefixes.
      EXPECT_TRUE(seen.insert(constant).second) << "QUENRIX_VAL_" << constant << " named twice";
      expected.push_back({constant, value});
      *block += "#define QUENRIX_VAL_" + constant + " " +
                (value < 0 ? "(" + std::to_string(value) + ")" : std::to_string(value)) + "\n";
    });
  }
  return expected;
}

TEST(PublicHeader, ValueConstantsAreTheValueTables) {
  std::string block;
  const std::vector<ValueConstant> expected = ExpectedValueConstants(&block);
  std::map<std::string, ViInt32> published;
  const std::string header = Header();
  // The parentheses are optional because negative values are written with them: (-1) is read as
  // -1, and 3 as 3.
  const std::regex define(R"(#define QUENRIX_VAL_(\w+)\s+\(?(-?\d+)\)?)");
  for (auto it = std::sregex_iterator(header.begin(), header.end(), define); it != std::sregex_iterator(); ++it)
    published[(*it)[1]] = std::stoi((*it)[2]);
  // Cleared only when a constant is missing; a wrong value or a surplus constant does not print
  // the block.
  bool complete = true;
  for (const ValueConstant &c : expected) {
    auto found = published.find(c.name);
    if (found == published.end()) {
      ADD_FAILURE() << "the header lacks QUENRIX_VAL_" << c.name;
      complete = false;
      continue;
    }
    EXPECT_EQ(found->second, c.value) << "QUENRIX_VAL_" << c.name;
    published.erase(found);
  }
  for (const auto &[name, value] : published)
    ADD_FAILURE() << "QUENRIX_VAL_" << name << " " << value << " names no table value";
  if (!complete) std::cerr << "The value constants as the tables give them:\n" << block;
}

// A table's values and mnemonics, to compare tables by what they hold (each
// translation unit has its own copy of the constant tables).
std::string Contents(const VkCoreDiscreteTable &table) {
  // Entries 0 and 1 with the mnemonics OFF and ON would give "0=OFF;1=ON;". The order counts: the
  // same entries in another order make a different text.
  std::string text;
  for (ViInt32 i = 0; i < table.count; ++i)
    text += std::to_string(table.entries[i].value) + "=" + table.entries[i].mnemonic + ";";
  return text;
}

// Every discrete table of the attribute table has its named values.
TEST(PublicHeader, EveryAttributeValueTableIsNamed) {
  // Gathers the contents of the named tables first, then looks up each table that an attribute row
  // uses. Value sets and rows without a discrete table are passed over.
  std::set<std::string> named;
  for (size_t i = 0; i < QxValueSetCount; ++i)
    if (QxValueSets[i].discrete) named.insert(Contents(*QxValueSets[i].discrete));
  for (const QxAttrArea &area : kQxAttrAreas)
    for (size_t i = 0; i < area.count; ++i)
      if (area.rows[i].discrete) {
        EXPECT_TRUE(named.count(Contents(*area.rows[i].discrete))) << area.rows[i].name;
      }
}

// Used on the header and on the driver sources alike, so declarations and definitions must both be
// written with QUENRIX_EXPORT(ViStatus). A line break before the name is accepted.
std::set<std::string> ExportNames(const std::string &text) {
  std::set<std::string> names;
  const std::regex exported(R"(QUENRIX_EXPORT\(ViStatus\)\s+(quenrix_\w+)\s*\()");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), exported); it != std::sregex_iterator(); ++it)
    names.insert((*it)[1]);
  return names;
}

TEST(PublicHeader, DeclaresExactlyTheDefinedExports) {
  const std::set<std::string> declared = ExportNames(Header());
  std::string sources;
  // Only .cpp files directly in the driver directory are read; definitions in a subdirectory would
  // count as not defined.
  for (const auto &entry : std::filesystem::directory_iterator(std::string(QUENRIX_SOURCE_DIR) + "/driver"))
    if (entry.path().extension() == ".cpp") sources += ReadFile(entry.path().string());
  const std::set<std::string> defined = ExportNames(sources);
  // Without this, two empty sets would agree and the test would pass without comparing anything.
  ASSERT_FALSE(declared.empty());
  for (const std::string &name : declared) EXPECT_TRUE(defined.count(name)) << name << " is declared, not defined";
  for (const std::string &name : defined) EXPECT_TRUE(declared.count(name)) << name << " is defined, not declared";
}

// Every export is declared right after a documentation comment of its own
// ("/** ... */", docs/conventions.md), so that the reference lists it.
TEST(PublicHeader, EveryExportHasItsOwnComment) {
  const std::string header = Header();
  const std::regex declaration(R"(QUENRIX_EXPORT\(ViStatus\)\s+(quenrix_\w+)\s*\()");
  size_t checked = 0;
  for (auto it = std::sregex_iterator(header.begin(), header.end(), declaration); it != std::sregex_iterator(); ++it) {
    const std::string before = header.substr(0, static_cast<size_t>(it->position()));
    const size_t end = before.find_last_not_of(" \t\n");
    // The last character before the export that is not blank must end a comment. The check for end
    // >= 1 keeps end - 1 from wrapping around.
    const bool closes = end != std::string::npos && end >= 1 && before.compare(end - 1, 2, "*/") == 0;
    const size_t open = before.rfind("/*");
    const bool own = closes && open != std::string::npos && before.compare(open, 3, "/**") == 0;
    EXPECT_TRUE(own) << (*it)[1] << " has no /** comment of its own right before it";
    ++checked;
  }
  // Fails when the pattern matches no export at all, since the loop would then check nothing.
  EXPECT_GT(checked, 0u);
}

}  // namespace
