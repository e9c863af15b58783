// Peers that misbehave in ways the emulator does not: silence, floods,
// connections cut inside a reply; and sessions that must not wait on each
// other.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <string>
#include <thread>

#include "visa/visa_ext.h"
#include "visa_fake_peer.h"

namespace {

using visatest::FakeServer;

// Plays uncooperative peers with in-process servers on loopback and checks what viRead reports:
// the status, the byte count and the untouched bytes past the count. The fixture gives each test
// its own resource manager; a test starts a peer, opens a session to its port and then reads. The
// VXI-11 tests go through FakeVxi11, whose constructor redirects the portmapper port, so the
// device has to exist before viOpen runs.
class Manager : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(viOpenDefaultRM(&rm_), VI_SUCCESS); }
  void TearDown() override {
    // Several tests return with their session still open; closing the resource manager closes the
    // sessions opened through it.
    viClose(rm_);
    // The port belongs to no session, so without this a later test would look for a portmapper
    // where the server is already gone.
    qxvisa_SetPortmapperPort(0);
  }
  // Uses EXPECT because gtest's ASSERT macros need a function that returns void. With the
  // termination character enabled, a read can end at a newline as well as at its count.
  ViSession OpenSocket(int port, ViUInt32 tmo) {
    ViSession vi = 0;
    const std::string name = "TCPIP::127.0.0.1::" + std::to_string(port) + "::SOCKET";
    EXPECT_EQ(viOpen(rm_, name.c_str(), VI_NO_LOCK, 0, &vi), VI_SUCCESS);
    viSetAttribute(vi, VI_ATTR_TMO_VALUE, tmo);
    viSetAttribute(vi, VI_ATTR_TERMCHAR_EN, VI_TRUE);
    return vi;
  }
  ViSession rm_ = 0;
};

TEST_F(Manager, SocketPeerThatNeverAnswersTimesOut) {
  // The peer's wait is far longer than the session's 100 ms, so only the read's own time-out can
  // end it.
  FakeServer silent([&](visatest::Socket fd) { visatest::WaitForClose(fd, 10000); });
  ViSession vi = OpenSocket(silent.port(), 100);
  ViByte buf[16];
  // Starts at 99 so that the zero below proves viRead stores the count even when it fails.
  ViUInt32 got = 99;
  EXPECT_EQ(viRead(vi, buf, sizeof buf, &got), VI_ERROR_TMO);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(viClose(vi), VI_SUCCESS);
}

TEST_F(Manager, SocketPeerClosingMidReadIsConnectionLost) {
  // Three bytes and then the end of the connection: the read has neither a newline nor 16 bytes to
  // finish on.
  FakeServer dropper([](visatest::Socket fd) { visatest::SendBytes(fd, "par"); });
  ViSession vi = OpenSocket(dropper.port(), 2000);
  ViByte buf[16];
  ViUInt32 got = 0;
  EXPECT_EQ(viRead(vi, buf, sizeof buf, &got), VI_ERROR_CONN_LOST);
  // What arrived before the loss is still handed over: the count is 3 although the status is an
  // error.
  EXPECT_EQ(std::string(reinterpret_cast<char *>(buf), got), "par");
  // The loss is lasting: the next read reports it again rather than waiting for its time-out.
  EXPECT_EQ(viRead(vi, buf, sizeof buf, &got), VI_ERROR_CONN_LOST);
}

TEST_F(Manager, SocketFloodFillsBuffersWithoutOverrun) {
  FakeServer flood([&](visatest::Socket fd) {
    const std::string junk(65536, 'j');
    // 64 times 65536 is 4 MiB, while the reads below take 100 times 4096, or 409600 bytes, so data
    // never runs short. It holds no newline, so each read ends by its count.
    for (int i = 0; i < 64; ++i) visatest::SendBytes(fd, junk);
  });
  ViSession vi = OpenSocket(flood.port(), 2000);
  // The last 16 bytes are guards outside the count given to viRead; a changed 0xEE means an
  // overrun.
  std::vector<ViByte> buf(4096 + 16, 0xEE);
  for (int i = 0; i < 100; ++i) {
    ViUInt32 got = 0;
    ASSERT_EQ(viRead(vi, buf.data(), 4096, &got), VI_SUCCESS_MAX_CNT);
    ASSERT_EQ(got, 4096u);
  }
  for (size_t i = 4096; i < buf.size(); ++i) ASSERT_EQ(buf[i], 0xEE);
  // Clearing must succeed with megabytes of the flood still not read.
  EXPECT_EQ(viClear(vi), VI_SUCCESS);
}

// A VXI-11 device of our own making: portmapper, then a core channel whose
// device_read reply `onRead` writes (or not).
class FakeVxi11 {
 public:
  explicit FakeVxi11(std::function<void(visatest::Socket fd, const visatest::CallInfo &)> onRead)
      : core_([this, onRead](visatest::Socket fd) { Serve(fd, onRead); }),
        portmapper_([this](visatest::Socket fd) {
          // Answers whatever is asked with the core channel's port, without looking at the program
          // requested.
          const visatest::CallInfo call = visatest::ParseCall(visatest::ReadRecord(fd));
          visatest::SendBytes(fd, visatest::Record(visatest::ReplyBody(call.xid, visatest::U32(core_.port()))));
        }) {
    qxvisa_SetPortmapperPort(portmapper_.port());
  }

 private:
  // Answers one call after another on the core channel until no record comes or the server is
  // stopping.
  void Serve(visatest::Socket fd, const std::function<void(visatest::Socket, const visatest::CallInfo &)> &onRead) {
    for (;;) {
      const std::string record = visatest::ReadRecord(fd, 20000);
      if (record.empty() || core_.stopping()) return;
      const visatest::CallInfo call = visatest::ParseCall(record);
      using visatest::U32;
      if (call.proc == 10) {  // create_link: lid 1, no abort port, maxRecvSize 4096
        visatest::SendBytes(fd, visatest::Record(visatest::ReplyBody(call.xid, U32(0) + U32(1) + U32(0) + U32(4096))));
      } else if (call.proc == 12) {
        // The handler may send nothing; the loop then goes on, so later calls on the same link
        // still get replies.
        onRead(fd, call);
      } else if (call.proc == 11) {  // device_write: all accepted
        // The data length follows four words (link, two time-outs, flags), hence offset 16. A
        // write of 5 bytes is answered with size 5.
        const uint32_t size = visatest::GetU32(call.args, 16);
        visatest::SendBytes(fd, visatest::Record(visatest::ReplyBody(call.xid, U32(0) + U32(size))));
      } else {
        visatest::SendBytes(fd, visatest::Record(visatest::ReplyBody(call.xid, U32(0))));
      }
    }
  }
  // Must be declared before portmapper_: members are built in this order, and the portmapper's
  // handler reads core_.port().
  FakeServer core_;
  FakeServer portmapper_;
};

TEST_F(Manager, Vxi11DeviceThatNeverAnswersTimesOutAndClosesCleanly) {
  // Only device_read goes unanswered; the link can still be created and closed normally.
  FakeVxi11 device([](int, const visatest::CallInfo &) {});
  ViSession vi = 0;
  ASSERT_EQ(viOpen(rm_, "TCPIP::127.0.0.1::INSTR", VI_NO_LOCK, 0, &vi), VI_SUCCESS);
  viSetAttribute(vi, VI_ATTR_TMO_VALUE, 100);
  ViByte buf[16];
  ViUInt32 got = 0;
  EXPECT_EQ(viRead(vi, buf, sizeof buf, &got), VI_ERROR_TMO);
  EXPECT_EQ(viClose(vi), VI_SUCCESS);
}

TEST_F(Manager, Vxi11ConnectionCutInsideAReplyIsLost) {
  FakeVxi11 device([](visatest::Socket fd, const visatest::CallInfo &call) {
    const std::string body = visatest::ReplyBody(call.xid, visatest::U32(0) + visatest::U32(4) + visatest::U32(10));
    // The record mark promises 64 bytes and the result 10 bytes of data, but only 3 bytes of data
    // follow.
    visatest::SendBytes(fd, visatest::U32(0x80000000u | 64) + body + "abc");
    // Without the shutdown, Serve would wait for another call with the connection open, and the
    // client would see a time-out instead of a loss.
    qxplat::ShutdownSocket(fd);
  });
  ViSession vi = 0;
  ASSERT_EQ(viOpen(rm_, "TCPIP::127.0.0.1::INSTR", VI_NO_LOCK, 0, &vi), VI_SUCCESS);
  ViByte buf[16];
  ViUInt32 got = 0;
  EXPECT_EQ(viRead(vi, buf, sizeof buf, &got), VI_ERROR_CONN_LOST);
  EXPECT_EQ(viWrite(vi, reinterpret_cast<const ViByte *>("*CLS\n"), 5, &got), VI_ERROR_CONN_LOST);
}

TEST_F(Manager, Vxi11FloodWithALyingLengthIsRefused) {
  FakeVxi11 device([](visatest::Socket fd, const visatest::CallInfo &call) {
    const std::string body =
        visatest::ReplyBody(call.xid, visatest::U32(0) + visatest::U32(4) + visatest::U32(0x7FFFFF00));
    // The mark announces a last fragment of 0x7FFFFFFF bytes and the result nearly as much data; 2
    // MiB of filler follows to make the claim look real.
    visatest::SendBytes(fd, visatest::U32(0xFFFFFFFFu) + body);
    const std::string junk(65536, 'f');
    for (int i = 0; i < 32; ++i) visatest::SendBytes(fd, junk);
  });
  ViSession vi = 0;
  ASSERT_EQ(viOpen(rm_, "TCPIP::127.0.0.1::INSTR", VI_NO_LOCK, 0, &vi), VI_SUCCESS);
  std::vector<ViByte> buf(1024 + 8, 0xEE);
  ViUInt32 got = 0;
  EXPECT_EQ(viRead(vi, buf.data(), 1024, &got), VI_ERROR_IO);
  for (size_t i = 1024; i < buf.size(); ++i) ASSERT_EQ(buf[i], 0xEE);
}

// A read blocked on a silent peer holds up neither another session nor the
// closing of its own.
TEST_F(Manager, BlockedReadHoldsUpNoOtherSession) {
  FakeServer silent([&](visatest::Socket fd) { visatest::WaitForClose(fd, 20000); });
  FakeServer echo([](visatest::Socket fd) {
    char c;
    std::string line;
    while (visatest::RecvExact(fd, &c, 1)) {
      line += c;
      if (c == '\n') {
        visatest::SendBytes(fd, line);
        line.clear();
      }
    }
  });
  // With no time-out, only the close below can end this read.
  ViSession blocked = OpenSocket(silent.port(), VI_TMO_INFINITE);
  ViSession lively = OpenSocket(echo.port(), 2000);
  std::atomic<bool> readEnded{false};
  auto reader = std::async(std::launch::async, [&] {
    ViByte buf[16];
    ViUInt32 got = 0;
    const ViStatus status = viRead(blocked, buf, sizeof buf, &got);
    readEnded = true;
    return status;
  });
  ViUInt32 n = 0;
  ASSERT_EQ(viWrite(lively, reinterpret_cast<const ViByte *>("ping\n"), 5, &n), VI_SUCCESS);
  ViByte buf[16];
  ASSERT_EQ(viRead(lively, buf, sizeof buf, &n), VI_SUCCESS_TERM_CHAR);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(buf), n), "ping\n");
  EXPECT_FALSE(readEnded.load());
  ViUInt32 tmo = 0;
  EXPECT_EQ(viGetAttribute(blocked, VI_ATTR_TMO_VALUE, &tmo), VI_SUCCESS);  // attributes stay reachable
  // Closing from this thread has to wake the read in the other one, or reader.get() would hang.
  EXPECT_EQ(viClose(blocked), VI_SUCCESS);
  // VISA errors are negative, so any error passes; which one the interrupted read gets is left
  // open.
  EXPECT_LT(reader.get(), VI_SUCCESS);
  EXPECT_EQ(viClose(lively), VI_SUCCESS);
}

}  // namespace
