// Why an open fails, over real sockets: each cause has its own VISA status
// and a trace line that names it.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <string>
#include <vector>

#include "common/host.h"
#include "visa/visa_internal.h"
#include "visa_trace_support.h"

namespace {

using visatest::FakeServer;
using visatest::MsTaken;
using visatest::TraceCapture;

// Opens resources that must fail and checks both the returned status and the trace text that
// explains it. The causes run from names that do not parse, through refused ports, unknown hosts
// and portmapper answers, to connects that run out of time. Most tests prepare the failing peer
// first, then start a TraceCapture, call Open and search the captured text. Tests that need their
// own portmapper redirect its port, and TearDown sets that back.
class OpenFailure : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(viOpenDefaultRM(&rm_), VI_SUCCESS); }
  void TearDown() override {
    viClose(rm_);
    qxvisa_SetPortmapperPort(0);
  }
  // Returns only the status; a session that does open is closed at once, so an unexpected success
  // leaves nothing behind.
  ViStatus Open(const std::string &name, ViUInt32 openTimeout = 0) {
    // A non-zero start value, so that the VI_NULL check below shows that a failed viOpen clears
    // the handle.
    ViSession vi = 123;
    const ViStatus status = viOpen(rm_, name.c_str(), VI_NO_LOCK, openTimeout, &vi);
    // Completion codes above VI_SUCCESS also come with an open session, hence the comparison with
    // >=.
    if (status >= VI_SUCCESS) viClose(vi);
    else EXPECT_EQ(vi, VI_NULL);
    return status;
  }
  ViSession rm_ = 0;
};

// A port on loopback where nobody listens.
int ClosedPort() {
  // The server lends its port number and is destroyed on return, which leaves the port without a
  // listener.
  FakeServer closed([](int) {});
  return closed.port();
}

struct RefusedOpen {
  const char *name;
  ViStatus status;
  const char *traced;  // a part of the trace that names the cause
};

// Refused before any connection is tried.
const RefusedOpen kRefusedBeforeConnecting[] = {
    {"garbage", VI_ERROR_INV_RSRC_NAME, "does not begin with an interface keyword"},
    {"TCPIP::127.0.0.1::70000::SOCKET", VI_ERROR_INV_RSRC_NAME, "the port is not a number from 1 to 65535"},
    {"TCPIP::127.0.0.1::SOCKET", VI_ERROR_INV_RSRC_NAME, "a SOCKET resource is host::port::SOCKET"},
    {"TCPIP::[::1::5025::SOCKET", VI_ERROR_INV_RSRC_NAME, "is unmatched"},
    {"TCPIP0:127.0.0.1::INSTR", VI_ERROR_INV_RSRC_NAME, "not followed by"},
    {"GPIB0::5::INSTR", VI_ERROR_NSUP_OPER, "this build speaks TCPIP SOCKET, TCPIP INSTR (HiSLIP), TCPIP INSTR (VXI-11)"},
    {"USB0::0x0AAD::0x0001::100001::INSTR", VI_ERROR_NSUP_OPER, "this build does not support that interface"},
    {"ASRL1::INSTR", VI_ERROR_NSUP_OPER, "this build speaks"},
};

TEST_F(OpenFailure, NamesThatCannotBeOpenedSayWhyBeforeConnecting) {
  for (const RefusedOpen &c : kRefusedBeforeConnecting) {
    SCOPED_TRACE(c.name);
    // A new capture for each name keeps one row's trace from satisfying or spoiling the checks of
    // the next.
    TraceCapture trace;
    EXPECT_EQ(Open(c.name), c.status);
    EXPECT_TRUE(trace.Has(c.traced)) << trace.Text();
    // Connection attempts are traced as "connect ...", so the absence of that word shows that the
    // name alone was enough to refuse.
    EXPECT_FALSE(trace.Has("connect ")) << trace.Text();
  }
}

TEST_F(OpenFailure, RefusedPortIsNotFoundWithTheSystemsReason) {
  const int port = ClosedPort();
  TraceCapture trace;
  EXPECT_EQ(Open("TCPIP::127.0.0.1::" + std::to_string(port) + "::SOCKET"), VI_ERROR_RSRC_NFOUND);
  EXPECT_TRUE(trace.Has("127.0.0.1:" + std::to_string(port) + " Connection refused")) << trace.Text();
  EXPECT_TRUE(trace.Has("-> VI_ERROR_RSRC_NFOUND")) << trace.Text();
}

TEST_F(OpenFailure, RefusedPortmapperIsNotFound) {
  const int port = ClosedPort();
  // An INSTR name carries no portmapper port, so the closed port has to be set here for the lookup
  // to meet a refusal.
  qxvisa_SetPortmapperPort(port);
  TraceCapture trace;
  EXPECT_EQ(Open("TCPIP::127.0.0.1::INSTR"), VI_ERROR_RSRC_NFOUND);
  EXPECT_TRUE(trace.Has("connect to the VXI-11 portmapper: 127.0.0.1:" + std::to_string(port) + " Connection refused"))
      << trace.Text();
}

TEST_F(OpenFailure, UnknownHostIsNotFoundWithTheResolversReason) {
  // The .invalid domain is reserved and never resolves. The two names cover a direct connection
  // and one that would start at the portmapper.
  for (const char *name : {"TCPIP::no-such-host.invalid::5025::SOCKET", "TCPIP::no-such-host.invalid::INSTR"}) {
    SCOPED_TRACE(name);
    TraceCapture trace;
    EXPECT_EQ(Open(name), VI_ERROR_RSRC_NFOUND);
    EXPECT_TRUE(trace.Has("cannot resolve \"no-such-host.invalid\"")) << trace.Text();
  }
}

// A portmapper that takes the connection and never answers: the open's
// time-out, not "not found".
TEST_F(OpenFailure, FrozenPortmapperIsATimeOutWithinTheOpenTimeOut) {
  // Holds the connection for up to 10 s, so an open that ignored its 300 ms limit would clearly
  // miss the bound below.
  FakeServer frozen([&](int fd) { visatest::WaitForClose(fd, 10000); });
  qxvisa_SetPortmapperPort(frozen.port());
  TraceCapture trace;
  ViStatus status = VI_SUCCESS;
  const long long ms = MsTaken([&] { status = Open("TCPIP::127.0.0.1::INSTR", 300); });
  EXPECT_EQ(status, VI_ERROR_TMO);
  // The 500 ms on top of the time-out is slack for a busy machine: an open may take up to 800 ms
  // in all.
  EXPECT_LT(ms, 300 + 500);
  EXPECT_TRUE(trace.Has("GETPORT(VXI-11 core, TCP) -> VI_ERROR_TMO: no answer in time")) << trace.Text();
}

TEST_F(OpenFailure, PortmapperWithoutTheDeviceIsNotFound) {
  FakeServer portmapper([](int fd) {
    const visatest::CallInfo call = visatest::ParseCall(visatest::ReadRecord(fd));
    // A valid reply whose port is 0, which is how a portmapper says that the program is not
    // registered.
    visatest::SendBytes(fd, visatest::Record(visatest::ReplyBody(call.xid, visatest::U32(0))));
  });
  qxvisa_SetPortmapperPort(portmapper.port());
  TraceCapture trace;
  EXPECT_EQ(Open("TCPIP::127.0.0.1::INSTR"), VI_ERROR_RSRC_NFOUND);
  EXPECT_TRUE(trace.Has("-> port 0 (no VXI-11 device registered)")) << trace.Text();
}

TEST_F(OpenFailure, CreateLinkErrorIsNamed) {
  // The final 3 is the create_link error the device answers with; the trace must show both the
  // number and its meaning.
  visatest::ScriptedVxi11 device([](int, const visatest::CallInfo &) {}, 0, 3);
  TraceCapture trace;
  EXPECT_EQ(Open("TCPIP::127.0.0.1::inst7::INSTR"), VI_ERROR_RSRC_NFOUND);
  EXPECT_TRUE(trace.Has("create_link(\"inst7\") -> error 3 (device not accessible)")) << trace.Text();
}

// A listener whose accept queue is full takes no more connections: the
// connect runs out of time, over SOCKET and HiSLIP alike. Made with the BSD calls themselves, as no
// portable listener has a backlog of zero.
TEST_F(OpenFailure, ConnectThatRunsOutOfTimeIsATimeOut) {
  // Everything below uses POSIX calls and is compiled only outside Windows.
  QUENRIX_SKIP_ON_WINDOWS("Windows refuses a connection to a full accept queue at once, so none runs out of time");
#ifndef _WIN32
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  // The zeroed address leaves the port at 0, so bind picks a free one; getsockname reads it back
  // for the resource names.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
  // Even with a backlog of 0 a system may admit some connections, so the queue is filled by trial
  // below.
  ASSERT_EQ(listen(listener, 0), 0);
  socklen_t len = sizeof a;
  getsockname(listener, reinterpret_cast<sockaddr *>(&a), &len);
  std::vector<int> fillers;
  bool full = false;
  for (int i = 0; i < 16 && !full; ++i) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    // Non-blocking, because a connect to the full queue would otherwise stall the test itself.
    fcntl(fd, F_SETFL, O_NONBLOCK);
    connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
    fillers.push_back(fd);
    pollfd p{fd, POLLOUT, 0};
    // A finished connect makes the socket writable and poll returns 1. If the first socket
    // connects and the second is still pending after 100 ms, the loop ends with two fillers.
    full = poll(&p, 1, 100) == 0;  // still connecting: the queue is full
  }
  const std::string port = std::to_string(ntohs(a.sin_port));
  // The HiSLIP name gives its port after a comma, so both resources aim at the same full listener.
  for (const std::string &resource :
       {"TCPIP::127.0.0.1::" + port + "::SOCKET", "TCPIP::127.0.0.1::hislip0," + port + "::INSTR"}) {
    // Leaves the loop instead of the test, so that the sockets below are closed before the skip is
    // reported.
    if (!full) break;
    SCOPED_TRACE(resource);
    TraceCapture trace;
    ViStatus status = VI_SUCCESS;
    const long long ms = MsTaken([&] { status = Open(resource, 300); });
    EXPECT_EQ(status, VI_ERROR_TMO);
    EXPECT_LT(ms, 300 + 500);
    EXPECT_TRUE(trace.Has("timed out")) << trace.Text();
  }
  // The fillers must stay open until both opens are done, since they are what keeps the queue
  // full.
  for (int fd : fillers) close(fd);
  close(listener);
  // Reached with full unset when all 16 connects completed; the time-out could not be provoked,
  // which is no failure of the client.
  if (!full) GTEST_SKIP() << "the system accepted every connection; no connect ran out of time";
#endif
}

// The statuses keep their standard texts.
TEST(OpenStatusTexts, AreTheStandardOnes) {
  // VISA asks for room for at least 256 characters in this buffer.
  ViChar text[256];
  ASSERT_EQ(viStatusDesc(VI_NULL, VI_ERROR_NSUP_OPER, text), VI_SUCCESS);
  EXPECT_STREQ(text, "VI_ERROR_NSUP_OPER: The given session or object reference does not support this operation.");
  ASSERT_EQ(viStatusDesc(VI_NULL, VI_ERROR_INV_RSRC_NAME, text), VI_SUCCESS);
  EXPECT_STREQ(text, "VI_ERROR_INV_RSRC_NAME: Invalid resource reference specified. Parsing error.");
}

}  // namespace
