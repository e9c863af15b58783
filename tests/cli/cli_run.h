// Runs the built command-line tool as a user would: arguments written as for
// a shell, optional standard input, extra environment; gives exit code,
// stdout and stderr. Standard input and output are files, never a terminal.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/host.h"
#include "common/run_program.h"

namespace qxclitest {

namespace fs = std::filesystem;

using Result = qxtest::ProgramRun;

inline std::string Program(const char *name) { return qxtest::BuiltProgram(name); }
inline bool Built() { return fs::exists(Program("quenrix")); }

// A folder of its own per test process, removed at exit.
inline const fs::path &Scratch() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("quenrix_cli_test_" + std::to_string(qxtest::ProcessId()));
    fs::create_directories(d);
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(fs::temp_directory_path() / ("quenrix_cli_test_" + std::to_string(qxtest::ProcessId())),
                     ignored);
    });
    return d;
  }();
  return dir;
}

#ifndef _WIN32
// `shell` runs under sh -c with files as its standard streams (POSIX hosts:
// what needs a shell is skipped on Windows).
inline Result RunShell(const std::string &shell, const std::string &input = "") {
  return qxtest::RunProgram({"/bin/sh", {"-c", shell}, {}, input});
}
#endif

// The tool with `args` (quoted as for a shell), with `env` ("NAME=value"
// words) added to the environment.
inline Result RunCli(const std::string &args, const std::string &env = "", const std::string &input = "") {
  return qxtest::RunProgram({Program("quenrix"), qxtest::Words(args), qxtest::Words(env), input});
}

}  // namespace qxclitest
