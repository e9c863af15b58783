// The quenrix command-line tool: what its commands share. Commands talk to
// instruments only through the public C API (quenrix.h); discovery has its
// own code over platform/ sockets and proto/ (discovery.h).
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "quenrix.h"

namespace qxcli {

// Exit codes: 0 success, 1 an instrument or driver error, 2 a usage error.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// The options every command that opens a session takes.
struct SessionOptions {
  std::string resource;
  bool trace = false;     // the I/O trace on stderr
  bool simulate = false;  // "Simulate=1" added to the option string
  int timeoutMs = 0;      // VISA time-out; 0: the driver's default
  std::string options;    // more option-string tokens
  bool json = false;      // results with fields as JSON
};

// A failed call: status, its text and the driver's report (quenrix_GetError).
class DriverError : public std::runtime_error {
 public:
  DriverError(const std::string &what, ViStatus status, std::string text, std::string report)
      : std::runtime_error(what), status(status), text(std::move(text)), report(std::move(report)) {}
  ViStatus status;
  std::string text;
  std::string report;
};

// A refused argument (unknown attribute name, value of the wrong form): exit 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An open session, closed on every way out. The open itself leaves the
// instrument's error queue alone, so that errors left by an earlier session
// can still be read (`quenrix errors`: statusCheck false); with statusCheck
// every later call checks the instrument's status, unless the option string
// says otherwise.
class Session {
 public:
  explicit Session(const SessionOptions &options, bool statusCheck = true);
  ~Session();
  Session(const Session &) = delete;
  Session &operator=(const Session &) = delete;
  ViSession handle() const { return vi_; }
  // Throws DriverError for a negative status; a positive one is a warning on stderr.
  ViStatus Check(ViStatus status, const char *call) const;

 private:
  ViSession vi_ = VI_NULL;
};

// The option string the options make ("QueryInstrStatus=0, Simulate=1, VisaTimeout=500, ...").
std::string OptionString(const SessionOptions &options);
// Prints a failure as "quenrix: CALL failed with status 0x...: TEXT" and the report, on stderr.
void PrintFailure(const DriverError &error);
// Installs the trace on stderr when asked.
void StartTrace(bool on);

// Commands: each returns the exit code.
int RunIdn(const SessionOptions &options);
int RunScpi(const SessionOptions &options, const std::vector<std::string> &commands);
int RunShell(const SessionOptions &options);
int RunErrors(const SessionOptions &options);
int RunGet(const SessionOptions &options, const std::string &attribute, const std::string &repcap);
int RunSet(const SessionOptions &options, const std::string &attribute, const std::string &value,
           bool valueGiven, const std::string &repcap);
int RunAttributes(bool json);
int RunUpload(const SessionOptions &options, const std::string &local, const std::string &remote);
int RunDownload(const SessionOptions &options, const std::string &local, const std::string &remote);

// Text helpers.
std::string JsonString(std::string_view text);
std::string FormatReal(double value);
std::string Hex(ViStatus status);

}  // namespace qxcli
