// Runs the built command-line tool as a user's shell would: arguments,
// optional standard input, extra environment; gives exit code, stdout and
// stderr. Standard input and output are files, never a terminal.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace qxclitest {

namespace fs = std::filesystem;

inline std::string Program(const char *name) { return std::string(QUENRIX_BINARY_DIR) + "/" + name; }
inline bool Built() { return fs::exists(Program("quenrix")); }

struct Result {
  int code = -1;
  std::string out;
  std::string err;
};

inline std::string ReadAll(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A folder of its own per test process, removed at exit.
inline const fs::path &Scratch() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("quenrix_cli_test_" + std::to_string(::getpid()));
    fs::create_directories(d);
    std::atexit([] { std::error_code ignored; fs::remove_all(fs::temp_directory_path() /
                                                              ("quenrix_cli_test_" + std::to_string(::getpid())),
                                                              ignored); });
    return d;
  }();
  return dir;
}

// `shell` runs under sh -c with the files as its standard streams.
inline Result RunShell(const std::string &shell, const std::string &input = "") {
  static int serial = 0;
  const fs::path base = Scratch() / ("run" + std::to_string(++serial));
  {
    std::ofstream in(base.string() + ".in", std::ios::binary);
    in << input;
  }
  const std::string command = "(" + shell + ") <" + base.string() + ".in >" + base.string() + ".out 2>" +
                              base.string() + ".err";
  const int status = std::system(command.c_str());
  Result r;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = ReadAll(base.string() + ".out");
  r.err = ReadAll(base.string() + ".err");
  return r;
}

// The tool with `args` (already quoted for sh), after `env` assignments.
inline Result RunCli(const std::string &args, const std::string &env = "", const std::string &input = "") {
  return RunShell(env + " " + Program("quenrix") + " " + args, input);
}

}  // namespace qxclitest
