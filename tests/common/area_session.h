// The fixture of the area tests: one emulator per test on loopback, a real
// session to it over a raw SOCKET, the commands the instrument received
// (without the status-check traffic), scripted answers and errors, and the
// driver's error report.
#ifndef QUENRIX_TESTS_COMMON_AREA_SESSION_H
#define QUENRIX_TESTS_COMMON_AREA_SESSION_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "emulator/emulator.h"
#include "quenrix.h"

namespace qxareatest {

inline ViChar *Str(const char *text) { return const_cast<ViChar *>(text); }

// A real a reader may write starts as this; as the driver reads them, the
// instrument's not-available value (NAV) and a reliability given as a word
// (NAV, INV) instead of a number.
constexpr ViReal64 kUnwritten = -999.0;
constexpr ViReal64 kNotAvailable = 9.91e37;
constexpr ViInt32 kNotANumber = static_cast<ViInt32>(0x80000000u);

struct ErrorReport {
  ViStatus code = 0;
  std::string text;
};

// quenrix_GetError (which also clears the error).
inline ErrorReport GetError(ViSession vi) {
  ErrorReport report;
  std::vector<ViChar> text(4096, '\0');
  quenrix_GetError(vi, &report.code, static_cast<ViInt32>(text.size()), text.data());
  report.text = text.data();
  return report;
}

// What status checks add to the exchange: common commands and error-queue reads.
inline bool IsStatusTraffic(const std::string &message) {
  return message.empty() || message[0] == '*' || message.rfind("SYST:ERR", 0) == 0;
}

class AreaSession : public ::testing::Test {
 protected:
  void SetUp() override { Open(""); }

  void TearDown() override {
    if (vi_) quenrix_close(vi_);
    qxemu::Stop(emu_);
  }

  // The emulator's options: raw SCPI only, measurements of 20 ms.
  static qxemu::Options EmulatorOptions() {
    qxemu::Options options;
    options.vxiCorePort = -1;
    options.operationMs = 20;
    return options;
  }

  void Open(const char *optionString) { OpenWith(EmulatorOptions(), optionString); }

  // A session (option string `optionString`) to an emulator started with `options`.
  void OpenWith(const qxemu::Options &options, const char *optionString) {
    std::string error;
    emu_ = qxemu::Start(options, &error);
    ASSERT_NE(emu_, nullptr) << error;
    const std::string resource = "TCPIP::127.0.0.1::" + std::to_string(qxemu::RawPort(emu_)) + "::SOCKET";
    const ViStatus status = quenrix_InitWithOptions(Str(resource.c_str()), VI_FALSE, VI_FALSE, Str(optionString), &vi_);
    ASSERT_EQ(status, 0) << GetError(VI_NULL).text;
    qxemu::ClearLog(emu_);
    quenrix_ClearError(vi_);
  }

  // The commands received since the last clear, status traffic left out,
  // without their terminators.
  std::vector<std::string> Commands() const {
    std::vector<std::string> commands;
    for (std::string m : qxemu::ReceivedMessages(emu_)) {
      while (!m.empty() && (m.back() == '\n' || m.back() == '\r')) m.pop_back();
      if (!IsStatusTraffic(m)) commands.push_back(m);
    }
    return commands;
  }

  // The next answer to `header` (a header pattern as the command tree reads it,
  // e.g. "ROUT:MOLV:GEN1?") is `text`.
  void ScriptAnswer(const std::string &header, const std::string &text) {
    qxemu::Fault fault;
    fault.kind = qxemu::FaultKind::AnswerText;
    fault.header = header;
    fault.count = 1;
    fault.text = text;
    qxemu::AddFault(emu_, fault);
  }

  // After `header` the instrument queues error `code`.
  void ScriptError(const std::string &header, int code, const std::string &text) {
    qxemu::Fault fault;
    fault.kind = qxemu::FaultKind::QueueError;
    fault.header = header;
    fault.count = 1;
    fault.errorCode = code;
    fault.text = text;
    qxemu::AddFault(emu_, fault);
  }

  void Send(const std::string &command) { qxemu::Feed(emu_, command); }

  // Generator 1 on, sending `levelDbm` at `frequencyHz` on RF1C, where
  // analyzer 1 listens.
  void SendTone(double frequencyHz, double levelDbm) {
    Send("SOUR:MOLV:GEN1:RFS:FREQ " + std::to_string(frequencyHz) + ";:SOUR:MOLV:GEN1:RFS:LEV " +
         std::to_string(levelDbm) + ";:SOUR:MOLV:GEN1:STAT ON");
  }
  // Generator 1's signal two tones at -1 MHz and +1 MHz from its frequency,
  // the first 3 dB above the second.
  void SendDualToneSignal() {
    Send("SOUR:MOLV:GEN1:BBM DTON;:SOUR:MOLV:GEN1:DTON:OFR1 -1E6;:SOUR:MOLV:GEN1:DTON:OFR2 1E6;"
         ":SOUR:MOLV:GEN1:DTON:RAT 3");
  }

  qxemu::Emulator *emu_ = nullptr;
  ViSession vi_ = 0;
};

// A session in simulation mode: no instrument and no emulator behind it.
class SimulatedSession : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(quenrix_InitWithOptions(Str("TCPIP::192.0.2.1::INSTR"), VI_FALSE, VI_FALSE, Str("Simulate=1"), &vi_), 0)
        << GetError(VI_NULL).text;
  }
  void TearDown() override { quenrix_close(vi_); }

  ViSession vi_ = 0;
};

}  // namespace qxareatest

#endif  // QUENRIX_TESTS_COMMON_AREA_SESSION_H
