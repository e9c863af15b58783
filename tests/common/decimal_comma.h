// Puts the process into a locale whose decimal separator is a comma, as a
// host application may, to show that numbers on the wire keep their point.
// Where no such locale is installed, de_DE.UTF-8 is compiled with localedef
// into a folder of this process, removed when the process ends. Windows has
// its German locale built in, under its own name.
#ifndef QUENRIX_TESTS_COMMON_DECIMAL_COMMA_H
#define QUENRIX_TESTS_COMMON_DECIMAL_COMMA_H

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "common/host.h"

namespace qxtestlocale {

struct BuiltLocaleFolder {
  std::string dir;
  ~BuiltLocaleFolder() {
    std::error_code ignored;
    if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
  }
};

inline bool DecimalCommaInEffect() { return std::localeconv()->decimal_point[0] == ','; }

// True when the locale is set; otherwise *why says what was missing.
inline bool SetDecimalCommaLocale(std::string *why) {
  for (const char *name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "German_Germany.1252"})
    if (std::setlocale(LC_ALL, name) && DecimalCommaInEffect()) return true;
#ifdef _WIN32
  if (why) *why = "the German locale German_Germany.1252 could not be selected";
  return false;
#else
  static BuiltLocaleFolder built;
  if (built.dir.empty()) {
    std::string dir =
        (std::filesystem::temp_directory_path() / ("quenrix_locale_" + std::to_string(qxtest::ProcessId()))).string();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::string command = "localedef -i de_DE -f UTF-8 " + dir + "/de_DE.UTF-8 >/dev/null 2>&1";
    if (ec || std::system(command.c_str()) != 0) {
      if (why) *why = "no decimal-comma locale is installed and localedef could not build de_DE.UTF-8";
      return false;
    }
    built.dir = dir;
  }
  qxtest::SetEnvironment("LOCPATH", built.dir.c_str());
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") && DecimalCommaInEffect()) return true;
  if (why) *why = "de_DE.UTF-8 was built but could not be selected";
  return false;
#endif
}

// Back to the C locale the tests otherwise run in.
inline void RestoreCLocale() {
  std::setlocale(LC_ALL, "C");
  qxtest::SetEnvironment("LOCPATH", nullptr);
}

}  // namespace qxtestlocale

#endif  // QUENRIX_TESTS_COMMON_DECIMAL_COMMA_H
