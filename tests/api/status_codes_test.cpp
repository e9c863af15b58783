// The status codes of the public headers are the library's own: every
// QUENRIX_ERROR_... / QUENRIX_WARN_... macro of quenrix.h, and every
// VXIplug&play instrument-driver code of quenrix_vitypes.h, has the value of
// the code of the same name in the library's lists (core/status_codes.h,
// driver/status_codes.h), and the list has it. A macro added to a header
// without its tie below, or with a value of its own, fails here.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "core/status_codes.h"
#include "driver/status_codes.h"
#include "quenrix.h"

namespace {

// name -> code of every row of both lists
std::map<std::string, ViStatus> ListedCodes() {
  std::map<std::string, ViStatus> codes;
#define QX_LISTED(name, code, text) codes.emplace(#name, name);
  VK_CORE_STATUS_CODES(QX_LISTED)
  QX_DRIVER_STATUS_CODES(QX_LISTED)
#undef QX_LISTED
  return codes;
}

struct Tie {
  const char *macro;   // as the header spells it
  ViStatus value;      // as the preprocessor sees it
  const char *listed;  // the list's name for it
  ViStatus listedValue;
};

#define QX_TIE(macro, listed) {#macro, macro, #listed, listed}

constexpr Tie kTies[] = {
    QX_TIE(QUENRIX_ERROR_INVALID_PARAMETER, VK_ERROR_INVALID_PARAMETER),
    QX_TIE(QUENRIX_ERROR_INVALID_VALUE, VK_ERROR_INVALID_VALUE),
    QX_TIE(QUENRIX_ERROR_NULL_POINTER, VK_ERROR_NULL_POINTER),
    QX_TIE(QUENRIX_ERROR_INVALID_ATTRIBUTE, VK_ERROR_INVALID_ATTRIBUTE),
    QX_TIE(QUENRIX_ERROR_ATTR_NOT_WRITABLE, VK_ERROR_ATTR_NOT_WRITABLE),
    QX_TIE(QUENRIX_ERROR_ATTR_NOT_READABLE, VK_ERROR_ATTR_NOT_READABLE),
    QX_TIE(QUENRIX_ERROR_INVALID_TYPE, VK_ERROR_INVALID_TYPE),
    QX_TIE(QUENRIX_ERROR_TYPES_DO_NOT_MATCH, VK_ERROR_TYPES_DO_NOT_MATCH),
    QX_TIE(QUENRIX_ERROR_UNKNOWN_CHANNEL_NAME, VK_ERROR_UNKNOWN_CHANNEL_NAME),
    QX_TIE(QUENRIX_ERROR_INDEX_IS_TOO_HIGH, VK_ERROR_INDEX_IS_TOO_HIGH),
    QX_TIE(QUENRIX_ERROR_OPTION_NOT_PRESENT, VK_ERROR_OPTION_NOT_PRESENT),
    QX_TIE(QUENRIX_ERROR_MODEL_NOT_PRESENT, VK_ERROR_MODEL_NOT_PRESENT),
    QX_TIE(QUENRIX_ERROR_INSTRUMENT_STATUS, VK_ERROR_INSTRUMENT_STATUS),
    QX_TIE(QUENRIX_ERROR_FAIL_ID_QUERY, VK_ERROR_FAIL_ID_QUERY),
    QX_TIE(QUENRIX_ERROR_INV_RESPONSE, VK_ERROR_INV_RESPONSE),
    QX_TIE(QUENRIX_ERROR_UNEXPECTED_RESPONSE, VK_ERROR_UNEXPECTED_RESPONSE),
    QX_TIE(QUENRIX_ERROR_LENGTH_EXCEEDED, VK_ERROR_LENGTH_EXCEEDED),
    QX_TIE(QUENRIX_ERROR_CANNOT_RECOVER, VK_ERROR_CANNOT_RECOVER),
    QX_TIE(QUENRIX_ERROR_CANNOT_OPEN_FILE, VK_ERROR_CANNOT_OPEN_FILE),
    QX_TIE(QUENRIX_ERROR_MAX_SESSIONS, VK_ERROR_MAX_SESSIONS),
    QX_TIE(QUENRIX_ERROR_ALLOCATION, VK_ERROR_ALLOCATION),
    QX_TIE(QUENRIX_ERROR_INVALID_SESSION, VK_ERROR_INVALID_SESSION),
    QX_TIE(QUENRIX_ERROR_MAX_TIME_EXCEEDED, QX_ERROR_MAX_TIME_EXCEEDED),
    QX_TIE(QUENRIX_ERROR_RESPONSE_INCORRECT, QX_ERROR_RESPONSE_INCORRECT),
    QX_TIE(QUENRIX_ERROR_INCORRECT_STATE, QX_ERROR_INCORRECT_STATE),
    QX_TIE(QUENRIX_ERROR_RELIABILITY_INDICATOR, QX_ERROR_RELIABILITY_INDICATOR),
    QX_TIE(QUENRIX_WARN_STATUS_NOT_CHECKED, VK_WARN_STATUS_NOT_CHECKED),
    QX_TIE(VI_ERROR_PARAMETER1, VK_ERROR_PARAMETER1),
    QX_TIE(VI_ERROR_PARAMETER2, VK_ERROR_PARAMETER2),
    QX_TIE(VI_ERROR_PARAMETER3, VK_ERROR_PARAMETER3),
    QX_TIE(VI_ERROR_PARAMETER4, VK_ERROR_PARAMETER4),
    QX_TIE(VI_ERROR_PARAMETER5, VK_ERROR_PARAMETER5),
    QX_TIE(VI_ERROR_PARAMETER6, VK_ERROR_PARAMETER6),
    QX_TIE(VI_ERROR_PARAMETER7, VK_ERROR_PARAMETER7),
    QX_TIE(VI_ERROR_PARAMETER8, VK_ERROR_PARAMETER8),
    QX_TIE(VI_ERROR_FAIL_ID_QUERY, VK_ERROR_FAIL_ID_QUERY),
    QX_TIE(VI_ERROR_INV_RESPONSE, VK_ERROR_INV_RESPONSE),
    QX_TIE(VI_WARN_NSUP_ID_QUERY, VK_WARN_NSUP_ID_QUERY),
    QX_TIE(VI_WARN_NSUP_RESET, VK_WARN_NSUP_RESET),
    QX_TIE(VI_WARN_NSUP_SELF_TEST, VK_WARN_NSUP_SELF_TEST),
    QX_TIE(VI_WARN_NSUP_ERROR_QUERY, VK_WARN_NSUP_ERROR_QUERY),
    QX_TIE(VI_WARN_NSUP_REV_QUERY, VK_WARN_NSUP_REV_QUERY),
};
#undef QX_TIE

consteval bool TiesHold() {
  for (const Tie &t : kTies)
    if (t.value != t.listedValue) return false;
  return true;
}
static_assert(TiesHold(), "a public status macro differs from the library's code of that name");

// The public header beside this test's source tree.
std::string HeaderPath(const char *name) {
  std::string here = __FILE__;
  return here.substr(0, here.rfind("/tests/")) + "/include/" + name;
}

// Every "#define <prefix>..." of a header: name -> value as spelt. Lines of
// that prefix in any other form are reported in `malformed`.
std::map<std::string, ViStatus> HeaderCodes(const std::string &path, const std::regex &prefix,
                                            std::set<std::string> *malformed) {
  std::ifstream in(path);
  EXPECT_TRUE(in.good()) << "cannot read " << path;
  static const std::regex definition(R"(#define\s+(\w+)\s+\(\(ViStatus\)0x([0-9A-F]{8})\)\s*(/\*.*\*/)?\s*)");
  std::map<std::string, ViStatus> codes;
  std::string line;
  while (std::getline(in, line)) {
    std::smatch m;
    if (!std::regex_search(line, prefix)) continue;
    if (!std::regex_match(line, m, definition)) {
      malformed->insert(line);
      continue;
    }
    codes.emplace(m[1].str(), static_cast<ViStatus>(std::stoul(m[2].str(), nullptr, 16)));
  }
  return codes;
}

TEST(PublicStatusCodes, EveryMacroIsTiedToTheListWithTheSameValue) {
  const std::map<std::string, ViStatus> listed = ListedCodes();
  std::set<ViStatus> listedValues;
  for (const auto &[name, value] : listed) listedValues.insert(value);

  std::set<std::string> malformed;
  std::map<std::string, ViStatus> macros =
      HeaderCodes(HeaderPath("quenrix.h"), std::regex(R"(^#define\s+QUENRIX_(ERROR|WARN)_)"), &malformed);
  // Of the VISA header, the instrument-driver codes: those the lists know.
  // (VISA's own codes pass through the library and are VISA's business.)
  for (const auto &[name, value] :
       HeaderCodes(HeaderPath("quenrix_vitypes.h"), std::regex(R"(^#define\s+VI_(ERROR|WARN)_)"), &malformed))
    if (listedValues.count(value)) macros.emplace(name, value);
  EXPECT_TRUE(malformed.empty()) << "status macros not of the form #define NAME ((ViStatus)0x........): "
                                 << *malformed.begin();
  ASSERT_FALSE(macros.empty());

  std::set<std::string> tied;
  for (const Tie &t : kTies) {
    tied.insert(t.macro);
    auto row = listed.find(t.listed);
    ASSERT_NE(row, listed.end()) << t.listed << " is no row of the status lists";
    EXPECT_EQ(row->second, t.value) << t.macro;
    auto spelt = macros.find(t.macro);
    ASSERT_NE(spelt, macros.end()) << t.macro << " is tied here but not defined in the header as such";
    EXPECT_EQ(spelt->second, t.value) << t.macro;
  }
  for (const auto &[name, value] : macros) EXPECT_TRUE(tied.count(name)) << name << " is not tied to the list";
}

// A user checks returns against the public names; the names of the lists
// follow them, so QUENRIX_ERROR_X is the library's VK_ERROR_X or QX_ERROR_X.
TEST(PublicStatusCodes, PublicNamesAreTheListsNames) {
  for (const Tie &t : kTies) {
    std::string macro = t.macro;
    std::string listed = t.listed;
    const std::string tail = macro.substr(macro.find('_') + 1);
    EXPECT_EQ(listed.substr(listed.find('_') + 1), tail) << macro << " is tied to " << listed;
  }
}

}  // namespace
