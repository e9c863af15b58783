// Terminal facts and the interactive shell's line input: line editing and a
// history file with libedit where the build has it; elsewhere (Windows,
// whose console edits lines itself) a plain prompt.
#pragma once

#include <cstdio>
#include <string>

namespace qxcli {

bool IsTerminal(std::FILE *stream);

// What ends the input at the console.
#ifdef _WIN32
constexpr const char *kEndOfInputKeys = "Ctrl-Z and Enter";
#else
constexpr const char *kEndOfInputKeys = "Ctrl-D";
#endif

class LineInput {
 public:
  // On a terminal: a prompt, editing and history; else lines read as they come.
  explicit LineInput(bool terminal);
  ~LineInput();
  LineInput(const LineInput &) = delete;
  LineInput &operator=(const LineInput &) = delete;
  // The next line without its line end; false at the end of the input.
  bool Next(std::string *line);
  // A line worth recalling later (on a terminal).
  void Remember(const std::string &line);

 private:
  bool terminal_;
  std::string history_;
};

}  // namespace qxcli
