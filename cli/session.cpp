// Opening a session for one command, the trace, and how failures are told.
#include "cli/cli.h"

#include <cctype>
#include <cstdio>

namespace qxcli {
namespace {

// Opens a driver session from the command's options and turns driver statuses into exceptions or
// stderr text. The Session constructor sets up tracing, builds the option string, opens the
// instrument and then applies further settings through Check. Check throws a DriverError for a
// negative status, prints a line for a warning and hands the status back. The other functions
// format statuses, JSON strings and numbers for output.
constexpr size_t kReportSize = 4096;
constexpr size_t kMessageSize = 256;

std::string StatusText(ViSession vi, ViStatus status) {
  ViChar text[kMessageSize] = "";
  quenrix_error_message(vi, status, text);
  return text;
}

std::string Report(ViSession vi) {
  ViChar report[kReportSize] = "";
  ViStatus code = VI_SUCCESS;
  quenrix_GetError(vi, &code, static_cast<ViInt32>(sizeof report), report);
  return report;
}

void TraceToStderr(void *, ViSession, ViConstString line) { std::fprintf(stderr, "%s\n", line); }

// Whether the caller's own option-string tokens set the status check.
bool NamesStatusCheck(const std::string &options) {
  std::string lower;
  // The cast to unsigned char is needed because tolower is undefined for negative char values.
  for (const char c : options) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  return lower.find("queryinstrstatus") != std::string::npos;
}

}  // namespace

std::string Hex(ViStatus status) {
  char text[16];
  // Going through ViUInt32 stops sign extension where long has 64 bits: -1 prints as 0xFFFFFFFF,
  // not as sixteen Fs.
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(static_cast<ViUInt32>(status)));
  return text;
}

// Joins the tokens with ", " and skips empty ones. Simulation with a timeout of 5000 gives
// "QueryInstrStatus=0, Simulate=1, VisaTimeout=5000", with the caller's own tokens last.
std::string OptionString(const SessionOptions &options) {
  std::string text;
  auto add = [&text](const std::string &token) {
    if (token.empty()) return;
    if (!text.empty()) text += ", ";
    text += token;
  };
  add("QueryInstrStatus=0");
  if (options.simulate) add("Simulate=1");
  if (options.timeoutMs > 0) add("VisaTimeout=" + std::to_string(options.timeoutMs));
  add(options.options);
  return text;
}

// Passing false leaves an installed callback in place, so WithProgress clears its own before
// calling this.
void StartTrace(bool on) {
  if (on) quenrix_SetTraceCallback(TraceToStderr, nullptr);
}

void PrintFailure(const DriverError &error) {
  std::fprintf(stderr, "quenrix: %s failed with status %s: %s\n", error.what(), Hex(error.status).c_str(),
               error.text.c_str());
  if (!error.report.empty()) std::fprintf(stderr, "%s\n", error.report.c_str());
}

Session::Session(const SessionOptions &options, bool statusCheck) {
  StartTrace(options.trace);
  std::string resource = options.resource;
  std::string optionString = OptionString(options);
  ViSession vi = VI_NULL;
  const ViStatus status = quenrix_InitWithOptions(resource.data(), VI_TRUE, VI_FALSE, optionString.data(), &vi);
  if (status < VI_SUCCESS) {
    // No session handle exists after a failed open, hence VI_NULL. Taking the report in its own
    // statement puts it ahead of the driver call in StatusText.
    const std::string report = Report(VI_NULL);
    throw DriverError("opening " + options.resource, status, StatusText(VI_NULL, status), report);
  }
  vi_ = vi;
  // The option string opened the session with the check off; it is turned on here unless the
  // caller's own tokens name it, so their choice stands.
  if (statusCheck && !NamesStatusCheck(options.options))
    Check(quenrix_SetCheckStatus(vi_, VI_TRUE), "quenrix_SetCheckStatus");
  // The report of an instrument error then holds the instrument's own texts.
  Check(quenrix_ConfigureAutoSystemErrQuery(vi_, VI_TRUE), "quenrix_ConfigureAutoSystemErrQuery");
  if (options.timeoutMs > 0) Check(quenrix_SetVISATimeout(vi_, static_cast<ViUInt32>(options.timeoutMs)),
                                   "quenrix_SetVISATimeout");
}

Session::~Session() {
  if (vi_ != VI_NULL) quenrix_close(vi_);
}

ViStatus Session::Check(ViStatus status, const char *call) const {
  if (status < VI_SUCCESS) {
    const std::string report = Report(vi_);
    throw DriverError(call, status, StatusText(vi_, status), report);
  }
  if (status > VI_SUCCESS)
    std::fprintf(stderr, "quenrix: %s returned the warning %s: %s\n", call, Hex(status).c_str(),
                 StatusText(vi_, status).c_str());
  return status;
}

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (u < 0x20 || u >= 0x7F) {
          // Instrument texts are 8-bit; each byte outside ASCII as its code point.
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(u));
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

std::string FormatReal(double value) {
  char text[40];
  // Fifteen significant digits print 0.1 as 0.1, where seventeen would show 0.10000000000000001.
  std::snprintf(text, sizeof text, "%.15G", value);
  return text;
}

}  // namespace qxcli
