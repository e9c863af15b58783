// After a query times out, its answer may still come: late, a byte at a time,
// or several at once. No later query may take it for its own answer. Over a
// raw socket the session reads such answers away before its next command (or
// reconnects); HiSLIP and VXI-11 tell answers apart by themselves.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

#include "io/io_support.h"
#include "stream_peer.h"
#include "tests/common/trace_capture.h"

namespace {

using streamtest::Line;
using streamtest::Peer;
using qxtest::TraceCapture;

const std::string kIdn = "Quenrix,ZRM-Peer,100001,1.0";
const std::string kLate = "1500000000\n";

struct LateCase {
  const char *name;
  ViUInt32 timeoutMs;
  std::function<void(Line &, ViUInt32 timeoutMs)> answerFrequency;  // how "FREQ?" is answered
  const char *traceSays;
};

const LateCase kLateCases[] = {
    // Late answers come half a time-out after the query gave up: well before
    // the next command's wait for them ends.
    {"late answer", 400,
     [](Line &line, ViUInt32 tmo) {
       line.Pause(tmo + tmo / 2);
       line.Send(kLate);
     },
     "SOCKET back in step: 1 late answer(s)"},
    {"burst of late answers", 400,
     [](Line &line, ViUInt32 tmo) {
       line.Pause(tmo + tmo / 2);
       // One after another, as an output queue drains: no pause between
       // them, which Windows would stretch to its timer's 15.6 ms and more.
       for (int i = 0; i < 3; ++i) line.Send(kLate);
     },
     "SOCKET back in step: 3 late answer(s)"},
    {"trickle that ends within the next time-out", 800, [](Line &line, ViUInt32) { line.Trickle(kLate, 100); },
     "SOCKET back in step: 1 late answer(s)"},
    {"trickle longer than the next time-out", 300, [](Line &line, ViUInt32) { line.Trickle(kLate, 100); },
     "reconnect -> VI_SUCCESS"},
    {"no answer at all", 200, [](Line &, ViUInt32) {}, "reconnect -> VI_SUCCESS"},
};

// "*IDN?" is answered at once, "FREQ?" as the case says; other commands get nothing.
void Instrument(Line &line, const LateCase &c) {
  std::string command;
  while (line.ReadCommand(&command)) {
    if (command == "*IDN?")
      line.Send(kIdn + "\n");
    else if (command == "FREQ?")
      c.answerFrequency(line, c.timeoutMs);
  }
}

std::string QueryText(ViSession vi, const char *command, ViStatus *status) {
  ViChar buffer[256] = {};
  ViInt32 length = 0;
  *status = VkCore_QueryViString(vi, command, sizeof buffer, buffer, &length);
  return buffer;
}

TEST(StaleAnswers, NoLaterQueryOverASocketGetsALateAnswer) {
  for (const LateCase &c : kLateCases) {
    SCOPED_TRACE(c.name);
    Peer peer([&c](Line &line) { Instrument(line, c); });
    ASSERT_TRUE(peer.ok());
    iotest::CoreSession session;
    ASSERT_EQ(session.Open(peer.Resource(), false), VI_SUCCESS);
    const ViSession vi = session.vi();
    ASSERT_EQ(VkCore_SetVisaTimeout(vi, c.timeoutMs), VI_SUCCESS);
    TraceCapture trace;
    ViStatus status = VI_SUCCESS;
    ViInt32 frequency = 0;
    EXPECT_EQ(VkCore_QueryViInt32(vi, "FREQ?", &frequency), VI_ERROR_TMO);
    // The answer to every later query is its own, whatever of the late one came.
    for (int i = 0; i < 3; ++i) {
      const std::string idn = QueryText(vi, "*IDN?", &status);
      EXPECT_EQ(status, VI_SUCCESS) << "query " << i << "\n" << trace.Text();
      EXPECT_EQ(idn, kIdn) << "query " << i << "\n" << trace.Text();
    }
    ViChar buffer[64] = {};
    EXPECT_EQ(VkCore_Query(vi, "*IDN?", VI_TRUE, sizeof buffer, buffer, nullptr), VI_SUCCESS);
    EXPECT_EQ(std::string(buffer), kIdn);
    EXPECT_TRUE(trace.Has(c.traceSays)) << trace.Text();
  }
}

// A query whose answer is not read (a caller that only times out and reads
// again) is still the caller's to read: the late answer ends the second read.
TEST(StaleAnswers, AReadAfterATimeOutMayStillTakeTheLateAnswer) {
  const LateCase late = kLateCases[0];
  Peer peer([&late](Line &line) { Instrument(line, late); });
  ASSERT_TRUE(peer.ok());
  iotest::CoreSession session;
  ASSERT_EQ(session.Open(peer.Resource(), false), VI_SUCCESS);
  const ViSession vi = session.vi();
  ASSERT_EQ(VkCore_SetVisaTimeout(vi, late.timeoutMs), VI_SUCCESS);
  ASSERT_EQ(VkCore_Write(vi, "FREQ?"), VI_SUCCESS);
  ViChar buffer[64] = {};
  ViInt32 count = 0;
  EXPECT_EQ(VkCoreInt_Read(vi, VI_TRUE, sizeof buffer, buffer, &count), VI_ERROR_TMO);
  ASSERT_EQ(VkCore_SetVisaTimeout(vi, 2000), VI_SUCCESS);
  EXPECT_EQ(VkCoreInt_Read(vi, VI_TRUE, sizeof buffer, buffer, &count), VI_SUCCESS);
  EXPECT_EQ(std::string(buffer, static_cast<size_t>(count)), kLate);
  TraceCapture trace;
  ViStatus status = VI_SUCCESS;
  EXPECT_EQ(QueryText(vi, "*IDN?", &status), kIdn);
  EXPECT_FALSE(trace.Has("SOCKET back in step")) << "nothing was left to drop\n" << trace.Text();
  EXPECT_EQ(peer.connections(), 1);
}

// A close while the next command waits for a late answer ends that wait at
// once, and the session does not connect again.
TEST(StaleAnswers, CloseWhileGettingBackInStepDoesNotReconnect) {
  const LateCase silent = kLateCases[4];
  Peer peer([&silent](Line &line) { Instrument(line, silent); });
  ASSERT_TRUE(peer.ok());
  ViSession rm = 0, vi = 0;
  ASSERT_EQ(viOpenDefaultRM(&rm), VI_SUCCESS);
  ASSERT_EQ(viOpen(rm, peer.Resource().c_str(), VI_NO_LOCK, 0, &vi), VI_SUCCESS);
  viSetAttribute(vi, VI_ATTR_TERMCHAR_EN, VI_TRUE);
  viSetAttribute(vi, VI_ATTR_TMO_VALUE, 200);
  ViUInt32 done = 0;
  ASSERT_EQ(viWrite(vi, reinterpret_cast<ViConstBuf>("FREQ?\n"), 6, &done), VI_SUCCESS);
  ViByte buffer[64];
  ASSERT_EQ(viRead(vi, buffer, sizeof buffer, &done), VI_ERROR_TMO);
  viSetAttribute(vi, VI_ATTR_TMO_VALUE, 5000);
  ViStatus write = VI_SUCCESS;
  const int64_t start = qxplat::MonotonicMs();
  std::thread next([&] { write = viWrite(vi, reinterpret_cast<ViConstBuf>("*IDN?\n"), 6, &done); });
  qxplat::SleepMs(100);
  EXPECT_EQ(viClose(vi), VI_SUCCESS);
  next.join();
  EXPECT_LT(qxplat::MonotonicMs() - start, 1500) << "the wait for the late answer was not cut short";
  EXPECT_LT(write, VI_SUCCESS);
  EXPECT_EQ(peer.connections(), 1);
  viClose(rm);
}

// The emulator answering a query late, over each interface: the next query
// gets its own answer (HiSLIP drops the late one by its MessageID, VXI-11 has
// the device drop it, the socket reads it away).
class LateOverEveryInterface : public ::testing::TestWithParam<iotest::Kind> {};

TEST_P(LateOverEveryInterface, TheNextQueryGetsItsOwnAnswer) {
  iotest::EmulatorSession emulator(GetParam());
  ASSERT_TRUE(emulator.ok()) << emulator.error();
  const ViSession vi = emulator.vi();
  qxemu::Fault slow;
  slow.kind = qxemu::FaultKind::Delay;
  slow.header = "*ESR?";
  slow.count = 1;
  slow.delayMs = 600;
  qxemu::AddFault(emulator.emu(), slow);
  ASSERT_EQ(VkCore_SetVisaTimeout(vi, 300), VI_SUCCESS);
  ViInt32 esr = -1;
  EXPECT_EQ(VkCore_QueryViInt32(vi, "*ESR?", &esr), VI_ERROR_TMO);
  ASSERT_EQ(VkCore_SetVisaTimeout(vi, 2000), VI_SUCCESS);
  for (int i = 0; i < 3; ++i) {
    ViStatus status = VI_SUCCESS;
    const std::string idn = QueryText(vi, "*IDN?", &status);
    EXPECT_EQ(status, VI_SUCCESS) << i;
    EXPECT_NE(idn.find(','), std::string::npos) << "query " << i << " got '" << idn << "'";
    EXPECT_EQ(idn.rfind("0", 0), std::string::npos) << "query " << i << " got the late answer '" << idn << "'";
  }
  ViInt32 opc = 0;
  EXPECT_EQ(VkCore_QueryViInt32(vi, "*OPC?", &opc), VI_SUCCESS);
  EXPECT_EQ(opc, 1);
}

INSTANTIATE_TEST_SUITE_P(Each, LateOverEveryInterface,
                         ::testing::Values(iotest::Kind::Socket, iotest::Kind::Instr, iotest::Kind::Hislip),
                         [](const auto &info) { return std::string(iotest::KindName(info.param)); });

}  // namespace
