// Time-outs a caller can trust: on a peer that takes the connection and then
// says nothing, every read, write and status read returns within its
// time-out plus half a second, on either transport, and viClose within a
// second, also while another thread is blocked on the session.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "visa/visa_internal.h"
#include "visa_trace_support.h"

namespace {

using visatest::FakeServer;
using visatest::MsTaken;

constexpr ViUInt32 kTimeoutMs = 200;
constexpr long long kMarginMs = 500;
constexpr long long kCloseBoundMs = 1000;

class Frozen : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(viOpenDefaultRM(&rm_), VI_SUCCESS); }
  void TearDown() override { viClose(rm_); }
  ViSession Open(const std::string &name) {
    ViSession vi = 0;
    EXPECT_EQ(viOpen(rm_, name.c_str(), VI_NO_LOCK, 0, &vi), VI_SUCCESS);
    EXPECT_EQ(viSetAttribute(vi, VI_ATTR_TMO_VALUE, kTimeoutMs), VI_SUCCESS);
    return vi;
  }
  // Every I/O call gives up in time and says it timed out.
  void ExpectEveryCallEndsInTime(ViSession vi, bool hasStatusByte) {
    ViByte buf[64];
    ViUInt32 n = 0;
    ViStatus status = VI_SUCCESS;
    EXPECT_LT(MsTaken([&] { status = viRead(vi, buf, sizeof buf, &n); }), kTimeoutMs + kMarginMs);
    EXPECT_EQ(status, VI_ERROR_TMO);
    // Big enough that the peer's receive window fills on a raw socket.
    const std::vector<ViByte> big(64u << 20, 'x');
    EXPECT_LT(MsTaken([&] { status = viWrite(vi, big.data(), static_cast<ViUInt32>(big.size()), &n); }),
              kTimeoutMs + kMarginMs);
    EXPECT_EQ(status, VI_ERROR_TMO);
    if (hasStatusByte) {
      ViUInt16 stb = 0;
      EXPECT_LT(MsTaken([&] { status = viReadSTB(vi, &stb); }), kTimeoutMs + kMarginMs);
      EXPECT_LT(status, VI_SUCCESS);
    }
    EXPECT_LT(MsTaken([&] { status = viClose(vi); }), kCloseBoundMs);
    EXPECT_EQ(status, VI_SUCCESS);
  }
  ViSession rm_ = 0;
};

// Takes the connection and neither reads nor writes until the test ends.
void Stiff(const FakeServer &server) {
  while (!server.stopping()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

TEST_F(Frozen, SocketPeerEveryCallEndsWithinItsTimeOut) {
  FakeServer *self = nullptr;
  FakeServer silent([&](int) { Stiff(*self); });
  self = &silent;
  ViSession vi = Open("TCPIP::127.0.0.1::" + std::to_string(silent.port()) + "::SOCKET");
  ExpectEveryCallEndsInTime(vi, false);
}

// The device answers create_link and nothing after it; its abort channel
// takes the connection and says nothing either.
TEST_F(Frozen, Vxi11DeviceEveryCallEndsWithinItsTimeOut) {
  FakeServer silentAbort([&](int fd) { visatest::WaitForClose(fd, 20000); });
  visatest::ScriptedVxi11 device([](int, const visatest::CallInfo &) {}, silentAbort.port());
  visatest::TraceCapture trace;
  ViSession vi = Open("TCPIP::127.0.0.1::INSTR");
  ExpectEveryCallEndsInTime(vi, true);
  EXPECT_TRUE(trace.Has("VXI-11 device_read -> VI_ERROR_TMO: no reply in time, device_abort sent")) << trace.Text();
  EXPECT_TRUE(trace.Has(": the time-out of 200 ms ran out")) << trace.Text();
}

// A device that does honour the time-out it is told answers "I/O timeout"
// in time; that too is VI_ERROR_TMO and no abort.
TEST_F(Frozen, Vxi11DeviceTimeOutReplyIsATimeOut) {
  visatest::ScriptedVxi11 device([](int fd, const visatest::CallInfo &call) {
    if (call.proc == 12) {
      const uint32_t ioTimeout = visatest::GetU32(call.args, 8);
      std::this_thread::sleep_for(std::chrono::milliseconds(std::min<uint32_t>(ioTimeout, 2000)));
      visatest::SendBytes(fd, visatest::Record(visatest::ReplyBody(
                                  call.xid, visatest::U32(15) + visatest::U32(0) + visatest::U32(0))));
    } else {
      visatest::ScriptedVxi11::AnswerError(fd, call, 0);
    }
  });
  visatest::TraceCapture trace;
  ViSession vi = Open("TCPIP::127.0.0.1::INSTR");
  ViByte buf[16];
  ViUInt32 n = 0;
  ViStatus status = VI_SUCCESS;
  EXPECT_LT(MsTaken([&] { status = viRead(vi, buf, sizeof buf, &n); }), kTimeoutMs + kMarginMs);
  EXPECT_EQ(status, VI_ERROR_TMO);
  EXPECT_FALSE(trace.Has("device_abort sent")) << trace.Text();
  EXPECT_EQ(viClose(vi), VI_SUCCESS);
}

// viClose from another thread while a read without time-out waits on the
// frozen peer: the close ends within a second and so does the read.
TEST_F(Frozen, CloseDuringABlockedReadEndsWithinASecond) {
  FakeServer silent([&](int fd) { visatest::WaitForClose(fd, 20000); });
  FakeServer silentAbort([&](int fd) { visatest::WaitForClose(fd, 20000); });
  visatest::ScriptedVxi11 device([](int, const visatest::CallInfo &) {}, silentAbort.port());
  for (const std::string &name :
       {"TCPIP::127.0.0.1::" + std::to_string(silent.port()) + "::SOCKET", std::string("TCPIP::127.0.0.1::INSTR")}) {
    SCOPED_TRACE(name);
    ViSession vi = Open(name);
    ASSERT_EQ(viSetAttribute(vi, VI_ATTR_TMO_VALUE, VI_TMO_INFINITE), VI_SUCCESS);
    auto reader = std::async(std::launch::async, [&] {
      ViByte buf[16];
      ViUInt32 n = 0;
      return viRead(vi, buf, sizeof buf, &n);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the read is waiting
    ViStatus status = VI_SUCCESS;
    EXPECT_LT(MsTaken([&] { status = viClose(vi); }), kCloseBoundMs);
    EXPECT_EQ(status, VI_SUCCESS);
    EXPECT_EQ(reader.wait_for(std::chrono::milliseconds(kCloseBoundMs)), std::future_status::ready);
    EXPECT_LT(reader.get(), VI_SUCCESS);
  }
}

}  // namespace
