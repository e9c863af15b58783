// The rows of the area tests' export tables, over the common area fixture:
// a call with the exact commands the instrument receives (status traffic
// aside), the status it returns and a check of what it delivered; and a
// refused parameter, reported with its position and name.
#ifndef QUENRIX_TESTS_COMMON_COMMAND_CASES_H
#define QUENRIX_TESTS_COMMON_COMMAND_CASES_H

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "common/area_session.h"
#include "common/test_names.h"

namespace qxareatest {

// `Out` holds everything the area's exports may write, each field starting
// with a recognisable value.
template <typename Out>
struct CommandCase {
  using Call = ViStatus (*)(ViSession, Out &);
  using Check = void (*)(const Out &);

  const char *name;
  Call call;
  std::vector<std::string> commands;
  ViStatus status = 0;
  Check check = nullptr;
};

template <typename Out>
void PrintTo(const CommandCase<Out> &c, std::ostream *os) {
  *os << c.name;
}

using qxtest::RowName;

// The row of the test's parameter run on `Session` (an AreaSession): the
// status, exactly the row's commands, then the row's check.
template <typename Session, typename Out>
class CommandRows : public Session, public ::testing::WithParamInterface<CommandCase<Out>> {
 protected:
  void RunRow() {
    const CommandCase<Out> &c = this->GetParam();
    Out out;
    const ViStatus status = c.call(this->vi_, out);
    EXPECT_EQ(status, c.status) << GetError(this->vi_).text;
    EXPECT_EQ(this->Commands(), c.commands);
    if (c.check) c.check(out);
  }
};

// The start of the report's line for a refused parameter.
inline std::string ParameterLine(int position, const char *displayName) {
  return "Error related to function parameter no. " + std::to_string(position) + " - '" + displayName + "'.";
}

// A call that a check of the parameter at `position` refuses; `sentBefore`
// is what was written before the refusal.
template <typename Out>
struct CheckCase {
  const char *name;
  typename CommandCase<Out>::Call call;
  ViInt32 position;
  const char *displayName;
  std::vector<std::string> sentBefore = {};
  ViStatus status = 0;  // 0: any error status (the core's own range checks)
};

template <typename Out>
void PrintTo(const CheckCase<Out> &c, std::ostream *os) {
  *os << c.name;
}

// A call refused by a parameter check: its status (`expected`, or any error
// when that is 0) and the session's report naming the parameter, the line
// followed by `after`.
inline void ExpectRefusal(ViSession vi, ViStatus status, ViStatus expected, int position, const char *displayName,
                          const std::string &after) {
  if (expected != 0) {
    EXPECT_EQ(status, expected);
  }
  EXPECT_LT(status, 0);
  const ErrorReport report = GetError(vi);
  EXPECT_NE(report.text.find(ParameterLine(position, displayName) + after), std::string::npos) << report.text;
}

// The report of a refused parameter: its position and name, the secondary
// error of that position and, when given, `detail` in the text.
inline void ExpectParameterReport(const ErrorReport &report, int position, const char *displayName,
                                  const char *detail) {
  EXPECT_NE(report.text.find(ParameterLine(position, displayName)), std::string::npos) << report.text;
  char secondary[64];
  std::snprintf(secondary, sizeof secondary, "Secondary Error: (Hex 0x%08X)",
                static_cast<unsigned>(VI_ERROR_PARAMETER1 + (position - 1)));
  EXPECT_NE(report.text.find(secondary), std::string::npos) << report.text;
  if (detail) {
    EXPECT_NE(report.text.find(detail), std::string::npos) << report.text;
  }
}

// A call whose parameter at `position` is refused with `status`; `commands`
// is what went out before the refusal.
template <typename Out>
struct ParamCase {
  const char *name;
  typename CommandCase<Out>::Call call;
  ViStatus status;
  int position;
  const char *displayName;
  const char *detail;  // part of the refusing operation's text, or nullptr
  std::vector<std::string> commands = {};
};

template <typename Out>
void PrintTo(const ParamCase<Out> &c, std::ostream *os) {
  *os << c.name;
}

// The refusal of the test's parameter row on `Session`: the status, the
// report with position, name and detail, and only the commands before it.
template <typename Session, typename Out>
class ParamRows : public Session, public ::testing::WithParamInterface<ParamCase<Out>> {
 protected:
  void RunRow() {
    const ParamCase<Out> &c = this->GetParam();
    Out out;
    EXPECT_EQ(c.call(this->vi_, out), c.status);
    const ErrorReport report = GetError(this->vi_);
    EXPECT_EQ(report.code, c.status);
    ExpectParameterReport(report, c.position, c.displayName, c.detail);
    EXPECT_EQ(this->Commands(), c.commands);
  }
};

}  // namespace qxareatest

#endif  // QUENRIX_TESTS_COMMON_COMMAND_CASES_H
