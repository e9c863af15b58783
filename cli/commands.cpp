// idn, scpi (and its interactive shell) and errors.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/line_input.h"

namespace qxcli {
namespace {

// Answers longer than this are cut (a warning says so); binary blocks of
// traces fit many times over.
constexpr ViInt32 kAnswerSize = 4 * 1024 * 1024;
constexpr ViInt32 kErrorListSize = 65536;
constexpr const char *kNoError = "0,";

bool IsQuery(const std::string &command) { return command.find('?') != std::string::npos; }

// Splits "-222,\"Data out of range\",-113,\"Undefined header\"" into entries;
// a comma inside quotes stays in its message.
struct QueueEntry {
  long code;
  std::string message;
};
std::vector<QueueEntry> SplitErrorList(const std::string &text) {
  std::vector<QueueEntry> entries;
  size_t at = 0;
  while (at < text.size()) {
    const size_t comma = text.find(',', at);
    if (comma == std::string::npos) break;
    QueueEntry entry{std::strtol(text.c_str() + at, nullptr, 10), {}};
    size_t end = comma + 1;
    if (end < text.size() && text[end] == '"') {
      const size_t close = text.find('"', end + 1);
      entry.message = text.substr(end + 1, (close == std::string::npos ? text.size() : close) - end - 1);
      end = close == std::string::npos ? text.size() : close + 1;
    }
    entries.push_back(entry);
    at = text.find(',', end);
    if (at == std::string::npos) break;
    ++at;
  }
  return entries;
}

std::string ErrorList(const Session &session) {
  std::vector<ViChar> buffer(kErrorListSize);
  session.Check(quenrix_ErrorList(session.handle(), kErrorListSize, buffer.data()), "quenrix_ErrorList");
  return buffer.data();
}

// Sends one command: a query prints its answer; a command is followed by a
// look at the error queue, whose entries make it fail.
int Exchange(const Session &session, std::string command) {
  if (IsQuery(command)) {
    static std::vector<ViChar> answer(kAnswerSize);
    answer[0] = '\0';
    const ViStatus status = session.Check(
        quenrix_QueryViString(session.handle(), command.data(), kAnswerSize, answer.data()), "quenrix_QueryViString");
    std::string text = answer.data();
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    std::printf("%s\n", text.c_str());
    if (status > VI_SUCCESS) std::fprintf(stderr, "quenrix: the answer was cut to %ld bytes\n", long{kAnswerSize - 1});
    return kExitOk;
  }
  session.Check(quenrix_WriteInstrData(session.handle(), command.data()), "quenrix_WriteInstrData");
  const std::string errors = ErrorList(session);
  if (errors.rfind(kNoError, 0) == 0 || errors.empty()) return kExitOk;
  std::fprintf(stderr, "quenrix: the instrument reports: %s\n", errors.c_str());
  return kExitFailed;
}

bool IsExit(const std::string &line) { return line == "exit" || line == "quit" || line == "q"; }

}  // namespace

int RunIdn(const SessionOptions &options) {
  Session session(options);
  ViChar idn[1024] = "";
  session.Check(quenrix_IDQueryResponse(session.handle(), static_cast<ViInt32>(sizeof idn), idn, nullptr),
                "quenrix_IDQueryResponse");
  if (!options.json) {
    std::printf("%s\n", idn);
    return kExitOk;
  }
  // IEEE 488.2 *IDN?: manufacturer, model, serial number, firmware.
  static const char *const kFields[] = {"manufacturer", "model", "serial", "firmware"};
  std::string json = "{\"resource\": " + JsonString(options.resource) + ", \"identity\": " + JsonString(idn);
  std::string_view rest = idn;
  for (const char *field : kFields) {
    const size_t comma = rest.find(',');
    json += std::string(", \"") + field + "\": " + JsonString(rest.substr(0, comma));
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
  }
  std::printf("%s}\n", json.c_str());
  return kExitOk;
}

int RunScpi(const SessionOptions &options, const std::vector<std::string> &commands) {
  Session session(options);
  int code = kExitOk;
  for (const std::string &command : commands) {
    const int one = Exchange(session, command);
    if (one != kExitOk) code = one;
  }
  return code;
}

// An interactive shell: each line goes to the instrument as `scpi` sends it;
// a failure is told and the shell goes on. Line editing and history on a
// terminal; from a pipe, the lines are read without a prompt.
int RunShell(const SessionOptions &options) {
  Session session(options);
  const bool terminal = IsTerminal(stdin);
  if (terminal)
    std::printf("Connected to %s. Commands go to the instrument; 'exit' or %s ends.\n", options.resource.c_str(),
                kEndOfInputKeys);
  LineInput input(terminal);
  int code = kExitOk;
  for (std::string line; input.Next(&line);) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.empty()) continue;
    if (IsExit(line)) break;
    input.Remember(line);
    try {
      if (Exchange(session, line) != kExitOk) code = kExitFailed;
    } catch (const DriverError &e) {
      PrintFailure(e);
      code = kExitFailed;
    }
    std::fflush(stdout);
  }
  return code;
}

int RunErrors(const SessionOptions &options) {
  Session session(options, false);
  const std::string errors = ErrorList(session);
  std::vector<QueueEntry> entries = SplitErrorList(errors);
  if (!options.json) {
    if (entries.empty()) std::printf("%s\n", errors.c_str());
    for (const QueueEntry &e : entries) std::printf("%ld,\"%s\"\n", e.code, e.message.c_str());
    return kExitOk;
  }
  std::string json = "[";
  for (const QueueEntry &e : entries) {
    if (e.code == 0) continue;  // "No error" ends the queue; it is no entry of it
    if (json.size() > 1) json += ", ";
    json += "{\"code\": " + std::to_string(e.code) + ", \"message\": " + JsonString(e.message) + "}";
  }
  std::printf("%s]\n", json.c_str());
  return kExitOk;
}

}  // namespace qxcli
