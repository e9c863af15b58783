/*
 * Supplies the interactive shell with one line at a time. With libedit, a terminal gets readline
 * and a history that the constructor loads and the destructor writes back; piped input goes
 * through fgets, with no prompt and no history. Without libedit both go through fgets, and a
 * terminal just gets a prompt first.
 */
#include "cli/line_input.h"

#include <cstdlib>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif
#if defined(QUENRIX_HAVE_LIBEDIT)
#include <editline/readline.h>
#endif

namespace qxcli {
namespace {

constexpr const char *kPrompt = "quenrix> ";

bool ReadPlainLine(std::string *line) {
  line->clear();
  char buffer[65536];
  // fgets stops at a full buffer, so a longer line is put together from several reads.
  while (std::fgets(buffer, sizeof buffer, stdin) != nullptr) {
    *line += buffer;
    if (line->back() == '\n') break;
  }
  // Tested before the line end is stripped: a blank line arrives as "\n" and returns true with
  // empty text.
  if (line->empty()) return false;
  while (!line->empty() && (line->back() == '\n' || line->back() == '\r')) line->pop_back();
  return true;
}

}  // namespace

bool IsTerminal(std::FILE *stream) {
#ifdef _WIN32
  return _isatty(_fileno(stream)) != 0;
#else
  return isatty(fileno(stream)) != 0;
#endif
}

#if defined(QUENRIX_HAVE_LIBEDIT)
namespace {
std::string HistoryFile() {
  const char *home = std::getenv("HOME");
  return home != nullptr && *home != '\0' ? std::string(home) + "/.quenrix_history" : std::string();
}
}  // namespace

LineInput::LineInput(bool terminal) : terminal_(terminal), history_(terminal ? HistoryFile() : std::string()) {
  if (!terminal_) return;
  using_history();
  if (!history_.empty()) read_history(history_.c_str());
}

LineInput::~LineInput() {
  if (terminal_ && !history_.empty()) write_history(history_.c_str());
}

bool LineInput::Next(std::string *line) {
  if (!terminal_) return ReadPlainLine(line);
  char *raw = readline(kPrompt);
  if (raw == nullptr) return false;
  *line = raw;
  // readline allocates the line with malloc and leaves it to the caller to free.
  std::free(raw);
  return true;
}

void LineInput::Remember(const std::string &line) {
  if (terminal_) add_history(line.c_str());
}
#else
// The console's own editing and recall serve; no history file is kept.
LineInput::LineInput(bool terminal) : terminal_(terminal) {}
LineInput::~LineInput() = default;

bool LineInput::Next(std::string *line) {
  if (terminal_) {
    std::fputs(kPrompt, stdout);
    std::fflush(stdout);
  }
  return ReadPlainLine(line);
}

void LineInput::Remember(const std::string &) {}
#endif

}  // namespace qxcli
