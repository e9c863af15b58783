// Runs a program of the build tree as a user would, on Linux and Windows
// alike: its arguments, extra environment, standard input and working
// folder; gives its exit code, stdout and stderr. The standard streams are
// files, never a terminal or a pipe, so nothing can fill up and stall. The
// CR LF line ends of Windows text output are read as LF.
//  - BuiltProgram("demo"): the path of a program this build made.
//  - Words("scpi R '*IDN?'"): arguments written as a shell would split them
//    (blanks separate, '...' and "..." quote); no shell is run.
#ifndef QUENRIX_TESTS_COMMON_RUN_PROGRAM_H
#define QUENRIX_TESTS_COMMON_RUN_PROGRAM_H

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/file_bytes.h"
#include "common/host.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
extern char **environ;
#endif

namespace qxtest {

struct ProgramCall {
  std::string program;
  std::vector<std::string> args;
  std::vector<std::string> env;  // "NAME=value", over this process's environment
  std::string input;             // standard input
  std::string folder;            // working folder; empty: this process's
  bool errorsToOut = false;      // stderr into the same file as stdout
};

struct ProgramRun {
  int code = -1;  // exit code; -1 when it could not start or did not exit
  std::string out;
  std::string err;  // ends with why it could not start or did not exit, if so
};

inline std::string BuiltProgram(const std::string &name) {
  std::string path = QUENRIX_BINARY_DIR;
  path += '/';
  path += name;
#ifdef _WIN32
  path += ".exe";
#endif
  return path;
}

inline std::vector<std::string> Words(const std::string &line) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\n') {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else if (c == '\'' || c == '"') {
      const size_t close = line.find(c, i + 1);
      const size_t end = close == std::string::npos ? line.size() : close;
      word.append(line, i + 1, end - i - 1);
      i = end;
      inWord = true;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

namespace detail {

namespace fs = std::filesystem;

inline std::string ReadOutput(const fs::path &path) {
  std::string bytes = ReadAll(path);
#ifdef _WIN32
  size_t kept = 0;
  for (size_t i = 0; i < bytes.size(); ++i)
    if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) bytes[kept++] = bytes[i];
  bytes.resize(kept);
#endif
  return bytes;
}

// The environment with `extra` set over it, as NAME=value lines.
inline std::vector<std::string> MergedEnvironment(const std::vector<std::string> &current,
                                                  const std::vector<std::string> &extra) {
  std::vector<std::string> merged;
  auto nameOf = [](const std::string &entry) { return entry.substr(0, entry.find('=', 1)); };
  for (const std::string &entry : current) {
    const bool replaced = std::any_of(extra.begin(), extra.end(),
                                      [&](const std::string &e) { return nameOf(e) == nameOf(entry); });
    if (!replaced) merged.push_back(entry);
  }
  merged.insert(merged.end(), extra.begin(), extra.end());
  return merged;
}

#ifdef _WIN32
// One argument as the C runtime of the program splits its command line:
// quotes around it, backslashes doubled only before a quote.
inline std::string QuotedArgument(const std::string &arg) {
  if (!arg.empty() && arg.find_first_of(" \t\n\"") == std::string::npos) return arg;
  std::string out = "\"";
  size_t backslashes = 0;
  for (const char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  out.append(2 * backslashes, '\\');
  return out + "\"";
}

inline HANDLE OpenForChild(const fs::path &path, bool write) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return CreateFileW(path.wstring().c_str(), write ? GENERIC_WRITE : GENERIC_READ,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                     write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

inline int Start(const ProgramCall &call, const fs::path &in, const fs::path &out, const fs::path &err,
                 std::string *failure) {
  std::string commandLine = QuotedArgument(call.program);
  for (const std::string &arg : call.args) commandLine += " " + QuotedArgument(arg);
  std::vector<std::string> current;
  if (char *block = GetEnvironmentStringsA()) {
    for (const char *p = block; *p != '\0'; p += std::strlen(p) + 1) current.emplace_back(p);
    FreeEnvironmentStringsA(block);
  }
  std::vector<std::string> env = MergedEnvironment(current, call.env);
  std::sort(env.begin(), env.end(), [](const std::string &a, const std::string &b) {
    return _stricmp(a.c_str(), b.c_str()) < 0;  // the order Windows keeps its blocks in
  });
  std::string block;
  for (const std::string &entry : env) block += entry + '\0';
  block += '\0';

  HANDLE input = OpenForChild(in, false), output = OpenForChild(out, true);
  HANDLE errors = call.errorsToOut ? output : OpenForChild(err, true);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = output;
  startup.hStdError = errors;
  PROCESS_INFORMATION process{};
  // Under wine a child that dies while it is being set up (its loader could
  // not reserve its memory, which happens now and then on a loaded host)
  // makes CreateProcess fail with ERROR_INTERNAL_ERROR before the program
  // ran at all: that start is tried again, a few times.
  BOOL started = FALSE;
  for (int attempt = 0; attempt < 3 && !started; ++attempt) {
    started = CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, block.data(),
                             call.folder.empty() ? nullptr : call.folder.c_str(), &startup, &process);
    if (!started && GetLastError() != ERROR_INTERNAL_ERROR) break;
  }
  DWORD code = static_cast<DWORD>(-1);
  if (started) {
    WaitForSingleObject(process.hProcess, INFINITE);
    if (!GetExitCodeProcess(process.hProcess, &code))
      *failure = "exit code not known: Windows error " + std::to_string(GetLastError());
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  } else {
    *failure = "could not start " + call.program + ": Windows error " + std::to_string(GetLastError());
  }
  // Closed before the files are read and removed: Windows keeps open files.
  CloseHandle(input);
  CloseHandle(output);
  if (errors != output) CloseHandle(errors);
  return started ? static_cast<int>(code) : -1;
}
#else
inline int Start(const ProgramCall &call, const fs::path &in, const fs::path &out, const fs::path &err,
                 std::string *failure) {
  std::vector<std::string> argStrings{call.program};
  argStrings.insert(argStrings.end(), call.args.begin(), call.args.end());
  std::vector<std::string> current;
  for (char **e = environ; *e != nullptr; ++e) current.emplace_back(*e);
  std::vector<std::string> env = MergedEnvironment(current, call.env);
  auto pointers = [](std::vector<std::string> &strings) {
    std::vector<char *> out;
    for (std::string &s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
  };
  std::vector<char *> argv = pointers(argStrings), envp = pointers(env);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (call.errorsToOut)
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  else
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (!call.folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, call.folder.c_str());
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, call.program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) {
    *failure = "could not start " + call.program + ": " + std::strerror(failed);
    return -1;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  *failure = WIFSIGNALED(status) ? "ended by signal " + std::to_string(WTERMSIG(status)) : "did not exit";
  return -1;
}
#endif

}  // namespace detail

inline ProgramRun RunProgram(const ProgramCall &call) {
  namespace fs = std::filesystem;
  static std::atomic<int> serial{0};
  const fs::path folder = fs::temp_directory_path() / ("quenrix_run_" + std::to_string(ProcessId()));
  fs::create_directories(folder);
  const fs::path base = folder / ("run" + std::to_string(++serial));
  const fs::path in = base.string() + ".in", out = base.string() + ".out", err = base.string() + ".err";
  {
    std::ofstream file(in, std::ios::binary);
    file << call.input;
  }
  ProgramRun run;
  std::string failure;
  run.code = detail::Start(call, in, out, err, &failure);
  run.out = detail::ReadOutput(out);
  if (!call.errorsToOut) run.err = detail::ReadOutput(err);
  if (!failure.empty()) run.err += "[" + failure + "]";
  std::error_code ignored;
  for (const fs::path &file : {in, out, err}) fs::remove(file, ignored);
  fs::remove(folder, ignored);  // when no other thread still uses it
  return run;
}

}  // namespace qxtest

#endif  // QUENRIX_TESTS_COMMON_RUN_PROGRAM_H
