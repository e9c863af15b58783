// Helpers of the public-API tests: an in-process emulator on loopback, the
// resource names that reach it, and readers of the driver's error report.
#ifndef QUENRIX_TESTS_API_API_SUPPORT_H
#define QUENRIX_TESTS_API_API_SUPPORT_H

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "emulator/emulator.h"
#include "quenrix.h"
#include "visa/visa_ext.h"

namespace qxtest {

// The report of quenrix_GetError (which also clears the error).
struct ErrorReport {
  ViStatus status = 0;  // what quenrix_GetError returned
  ViStatus code = 0;
  std::string text;
};

inline ErrorReport GetError(ViSession vi) {
  ErrorReport report;
  std::vector<ViChar> text(4096, '\0');
  report.status = quenrix_GetError(vi, &report.code, static_cast<ViInt32>(text.size()), text.data());
  report.text = text.data();
  return report;
}

inline std::string GetText(ViSession vi, ViAttr id, const char *repCap = "") {
  std::vector<ViChar> text(4096, '\0');
  EXPECT_EQ(quenrix_GetAttributeViString(vi, const_cast<ViChar *>(repCap), id, static_cast<ViInt32>(text.size()),
                                         text.data()),
            0)
      << GetError(vi).text;
  return text.data();
}

inline ViInt32 GetInt(ViSession vi, ViAttr id) {
  ViInt32 value = -12345;
  EXPECT_EQ(quenrix_GetAttributeViInt32(vi, const_cast<ViChar *>(""), id, &value), 0) << GetError(vi).text;
  return value;
}

inline ViBoolean GetBool(ViSession vi, ViAttr id) {
  ViBoolean value = 77;
  EXPECT_EQ(quenrix_GetAttributeViBoolean(vi, const_cast<ViChar *>(""), id, &value), 0) << GetError(vi).text;
  return value;
}

// "<digits>.<two digits>" at `at`; moves `at` past it.
inline bool ReadFixed2(const std::string &text, size_t &at) {
  size_t start = at;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
  if (at == start || at + 3 > text.size() || text[at] != '.') return false;
  if (text[at + 1] < '0' || text[at + 1] > '9' || text[at + 2] < '0' || text[at + 2] > '9') return false;
  at += 3;
  return true;
}

// The driver revision text: "Driver: QUENRIX 4.0.200, Compiler: <name> <n.nn>,
// Components: VkCore Component 4.30, VISA-Spec <VISA text>"; the VISA text is
// the simulated one, or "<name> VISA <n.nn>" of the VISA library.
inline bool IsDriverRevision(const std::string &text, bool simulated) {
  const std::string head = "Driver: QUENRIX 4.0.200, Compiler: ";
  if (text.compare(0, head.size(), head) != 0) return false;
  size_t at = text.find(' ', head.size());
  if (at == std::string::npos || at == head.size()) return false;
  ++at;
  if (!ReadFixed2(text, at)) return false;
  const std::string middle = ", Components: VkCore Component 4.30, VISA-Spec ";
  if (text.compare(at, middle.size(), middle) != 0) return false;
  std::string visa = text.substr(at + middle.size());
  if (simulated) return visa == "Velmora Visa 5.8.5";
  size_t mark = visa.rfind(" VISA ");
  if (mark == std::string::npos) return false;
  size_t number = mark + 6;
  return ReadFixed2(visa, number) && number == visa.size();
}

inline ViChar *Str(const std::string &text) { return const_cast<ViChar *>(text.c_str()); }
inline ViChar *Str(const char *text) { return const_cast<ViChar *>(text); }

// Opens a simulated session; fails the test when that does not work.
inline ViSession OpenSimulated(const std::string &more = "") {
  ViSession vi = 0;
  std::string options = "Simulate=1" + (more.empty() ? std::string() : "," + more);
  ViStatus status = quenrix_InitWithOptions(Str("TCPIP::192.0.2.1::INSTR"), VI_TRUE, VI_TRUE, Str(options), &vi);
  EXPECT_EQ(status, 0) << GetError(VI_NULL).text;
  return vi;
}

// The LAN transports tests run over.
enum class Lan { Socket, Vxi11, Hislip };
inline const Lan kLans[] = {Lan::Socket, Lan::Vxi11, Lan::Hislip};
inline std::string LanName(Lan lan) {
  if (lan == Lan::Socket) return "Socket";
  return lan == Lan::Vxi11 ? "Vxi11" : "Hislip";
}

// The report of a query that timed out after 300 ms ends with the read's own
// elaboration.
inline void ExpectReadTimeoutAtTheEnd(const std::string &report) {
  const std::string elaboration =
      "Elaboration: VkCore_ReadViStringUnknownLength VISA Read resulted in timeout. This usually means the instrument "
      "is not responding to a query. Current VISA timeout is set to 300 ms. You can change it with the "
      "quenrix_SetVisaTimeout.";
  EXPECT_EQ(report.substr(report.size() - std::min(report.size(), elaboration.size())), elaboration) << report;
}

// An emulator for one test: raw SCPI socket, a VXI-11 server whose
// portmapper listens on an ephemeral port, and a HiSLIP server.
class EmulatorTest : public ::testing::Test {
 protected:
  void SetUp() override { StartEmulator(qxemu::Options{}); }

  void StartEmulator(qxemu::Options options) {
    if (options.portmapperPort == -1) options.portmapperPort = 0;
    std::string error;
    emu_ = qxemu::Start(options, &error);
    ASSERT_NE(emu_, nullptr) << error;
    qxvisa_SetPortmapperPort(qxemu::PortmapperPort(emu_));
  }

  void TearDown() override {
    qxvisa_SetPortmapperPort(0);
    qxemu::Stop(emu_);
  }

  std::string SocketResource() const {
    return "TCPIP::127.0.0.1::" + std::to_string(qxemu::RawPort(emu_)) + "::SOCKET";
  }
  static std::string InstrResource() { return "TCPIP::127.0.0.1::INSTR"; }
  std::string HislipResource() const {
    return "TCPIP::127.0.0.1::hislip0," + std::to_string(qxemu::HislipPort(emu_)) + "::INSTR";
  }
  std::string ResourceOf(Lan lan) const {
    if (lan == Lan::Socket) return SocketResource();
    return lan == Lan::Vxi11 ? InstrResource() : HislipResource();
  }

  // Every program message the emulator received, in order.
  std::vector<std::string> Received() const { return qxemu::ReceivedMessages(emu_); }
  bool ReceivedMessage(const std::string &text) const {
    for (const std::string &m : Received()) {
      std::string trimmed = m;
      while (!trimmed.empty() && (trimmed.back() == '\n' || trimmed.back() == '\r')) trimmed.pop_back();
      if (trimmed == text) return true;
    }
    return false;
  }

  qxemu::Emulator *emu_ = nullptr;
};

}  // namespace qxtest

#endif  // QUENRIX_TESTS_API_API_SUPPORT_H
