// Readable names for parameterised tests: GoogleTest accepts letters, digits
// and underscores only, so every other character becomes an underscore.
#ifndef QUENRIX_TESTS_COMMON_TEST_NAMES_H
#define QUENRIX_TESTS_COMMON_TEST_NAMES_H

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace qxtest {

inline std::string TestName(std::string_view text) {
  std::string name;
  name.reserve(text.size());
  for (const char c : text) name.push_back(std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
  return name;
}

// Names a parameterised test after its row's `name`.
struct RowName {
  template <typename Row>
  std::string operator()(const ::testing::TestParamInfo<Row> &info) const {
    return TestName(info.param.name);
  }
};

}  // namespace qxtest

#endif  // QUENRIX_TESTS_COMMON_TEST_NAMES_H
