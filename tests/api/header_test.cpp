// The public header against the library: every QUENRIX_ATTR_ constant names
// a record of the attribute table, under the record's name, with its value
// type and access, and every record has its constant; every export the
// header declares is defined by the driver, and every definition declared.
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "api_support.h"
#include "driver/driver.h"

namespace {

std::string ReadFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Header() { return ReadFile(std::string(QUENRIX_SOURCE_DIR) + "/include/quenrix.h"); }

// "Operation Complete (OPC) Timeout" -> "OPERATION_COMPLETE_OPC_TIMEOUT".
std::string ConstantName(const char *name) {
  std::string out;
  bool gap = false;
  for (const char *p = name; *p; ++p) {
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
  for (auto it = std::sregex_iterator(header.begin(), header.end(), define); it != std::sregex_iterator(); ++it) {
    const std::smatch &m = *it;
    published[m[1]] = {static_cast<ViUInt32>(std::stoul(m[2])), m[3], m[4]};
  }
  return published;
}

TEST(PublicHeader, AttributeConstantsAreTheTable) {
  std::map<std::string, Published> published = PublishedAttributes();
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
  for (const auto &entry : std::filesystem::directory_iterator(std::string(QUENRIX_SOURCE_DIR) + "/driver"))
    if (entry.path().extension() == ".cpp") sources += ReadFile(entry.path().string());
  const std::set<std::string> defined = ExportNames(sources);
  ASSERT_FALSE(declared.empty());
  for (const std::string &name : declared) EXPECT_TRUE(defined.count(name)) << name << " is declared, not defined";
  for (const std::string &name : defined) EXPECT_TRUE(declared.count(name)) << name << " is defined, not declared";
}

}  // namespace
