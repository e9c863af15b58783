// Runs a program of the build tree as a user's shell would, and gives its
// exit code and what it printed (standard output and error together).
#ifndef QUENRIX_TESTS_COMMON_PROGRAM_RUN_H
#define QUENRIX_TESTS_COMMON_PROGRAM_RUN_H

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace qxtest {

struct ProgramRun {
  int exitCode = -1;  // -1: it did not start or did not exit normally
  std::string output;
};

// `command` runs under the shell; its standard error joins its output.
inline ProgramRun RunCommand(const std::string &command) {
  ProgramRun run;
  FILE *pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return run;
  char chunk[4096];
  size_t n = 0;
  while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) run.output.append(chunk, n);
  const int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// The path of the build tree's program `name`.
inline std::string BuiltProgram(const std::string &name) { return std::string(QUENRIX_BINARY_DIR) + "/" + name; }

}  // namespace qxtest

#endif  // QUENRIX_TESTS_COMMON_PROGRAM_RUN_H
