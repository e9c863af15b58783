// The LAN transports (SOCKET, VXI-11, HiSLIP) against the real emulator over
// loopback: completion codes, time-outs, END across writes, device clear,
// status byte, service requests, lost connections and silence.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>
#include <string>
#include <vector>

#include "emulator/emulator.h"
#include "visa/visa_ext.h"

namespace {

// The tests in this file share the one emulator held here, which a global environment starts
// before the first test and stops after the last. A test usually opens its own Session, may plant
// a Fault that bends the emulator's next answers, then writes, reads and compares completion codes
// and bytes. Because the emulator outlives each test, a fault, log entry or status setting left
// behind can reach a later one, so tests clear what they plant or depend on.
qxemu::Emulator *emu = nullptr;

class EmulatorEnv : public ::testing::Environment {
 public:
  void SetUp() override {
    qxemu::Options options;
    options.portmapperPort = 0;
    std::string error;
    emu = qxemu::Start(options, &error);
    // A fatal failure in a global environment keeps GoogleTest from running the tests, so none of
    // them meets a null emu.
    ASSERT_NE(emu, nullptr) << error;
    // VXI-11 finds its device through the portmapper, so the port actually in use is asked from
    // the emulator after the start and handed to the VISA layer before the first open.
    qxvisa_SetPortmapperPort(qxemu::PortmapperPort(emu));
  }
  void TearDown() override {
    qxemu::Stop(emu);
    qxvisa_SetPortmapperPort(0);
  }
};
// The initialiser registers the environment before main runs, and GoogleTest takes ownership of
// it, so it is not deleted here. The emulator itself starts only later, in SetUp.
const auto *const kEnv = ::testing::AddGlobalTestEnvironment(new EmulatorEnv);

// A function and not a constant, because the port exists only once SetUp has run; during static
// initialisation emu is still null.
std::string SocketName() { return "TCPIP::127.0.0.1::" + std::to_string(qxemu::RawPort(emu)) + "::SOCKET"; }
// Can be a constant since it carries no port: the VXI-11 port is looked up through the portmapper.
// HiSLIP has no such lookup, so its name below gives the port after a comma.
const char kInstrName[] = "TCPIP0::127.0.0.1::inst0::INSTR";
std::string HislipName() { return "TCPIP::127.0.0.1::hislip0," + std::to_string(qxemu::HislipPort(emu)) + "::INSTR"; }

enum class Kind { Socket, Vxi11, Hislip };

std::string NameOf(Kind kind) {
  if (kind == Kind::Socket) return SocketName();
  return kind == Kind::Vxi11 ? kInstrName : HislipName();
}

struct Transport {
  // Becomes the end of the test name, as in Transports/Lan.IdentityRoundTrip/SOCKET, so it must be
  // unique and hold only letters, digits and underscores.
  const char *name;
  bool socket;
  Kind kind;
};
const Transport kTransports[] = {
    {"SOCKET", true, Kind::Socket}, {"INSTR", false, Kind::Vxi11}, {"HISLIP", false, Kind::Hislip}};
// How GoogleTest shows the parameter ("GetParam() = SOCKET").
void PrintTo(const Transport &t, std::ostream *os) { *os << t.name; }

// Owns a resource manager and one session opened on it. The constructor cannot assert, so the
// result of viOpen is kept in status(). The destructor closes only the resource manager, which by
// the VISA rules closes the sessions opened from it.
class Session {
 public:
  explicit Session(bool socket) : Session(socket ? Kind::Socket : Kind::Vxi11) {}
  explicit Session(Kind kind) {
    const bool socket = kind == Kind::Socket;
    viOpenDefaultRM(&rm_);
    qxvisa_SetPortmapperPort(qxemu::PortmapperPort(emu));  // other suites move it
    const std::string name = NameOf(kind);
    status_ = viOpen(rm_, name.c_str(), VI_NO_LOCK, 0, &vi_);
    // A raw socket has no END to mark the end of a response. Without the termination character a
    // 4096 byte read would wait for a full buffer and time out after a short answer.
    if (socket) viSetAttribute(vi_, VI_ATTR_TERMCHAR_EN, VI_TRUE);  // as the core does on sockets
    viSetAttribute(vi_, VI_ATTR_TMO_VALUE, 3000);
  }
  ~Session() { viClose(rm_); }
  ViSession vi() const { return vi_; }
  ViStatus status() const { return status_; }
  // Sends the text exactly as given, so callers supply the line feed themselves. The count is
  // dropped; only the status tells of a short write.
  ViStatus Write(const std::string &text) {
    ViUInt32 n = 0;
    return viWrite(vi_, reinterpret_cast<const ViByte *>(text.data()), static_cast<ViUInt32>(text.size()), &n);
  }
  // One viRead with a buffer of count bytes. The text is replaced by the n bytes received whatever
  // the status, so a test can also check what came before a time-out.
  ViStatus Read(std::string *text, ViUInt32 count = 4096) {
    std::vector<ViByte> buf(count);
    ViUInt32 n = 0;
    const ViStatus status = viRead(vi_, buf.data(), count, &n);
    text->assign(reinterpret_cast<char *>(buf.data()), n);
    return status;
  }

 private:
  ViSession rm_ = 0;
  ViSession vi_ = 0;
  ViStatus status_ = VI_ERROR_SYSTEM_ERROR;
};

class Lan : public ::testing::TestWithParam<Transport> {
 protected:
  // A fault without a count can serve more than one query, as the AnswerText fault below does for
  // two, and would otherwise spill into the next test.
  void TearDown() override { qxemu::ClearFaults(emu); }
  Kind kind() const { return GetParam().kind; }
  // The completion code a whole response ends with on this transport.
  ViStatus Ended() const { return GetParam().socket ? VI_SUCCESS_TERM_CHAR : VI_SUCCESS; }
};

INSTANTIATE_TEST_SUITE_P(Transports, Lan, ::testing::ValuesIn(kTransports),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_P(Lan, IdentityRoundTrip) {
  Session s(kind());
  ASSERT_EQ(s.status(), VI_SUCCESS);
  ASSERT_EQ(s.Write("*IDN?\n"), VI_SUCCESS);
  std::string answer;
  EXPECT_EQ(s.Read(&answer), Ended());
  EXPECT_EQ(answer.rfind("Velmora,ZRM80,", 0), 0u) << answer;
  // The line feed stays in the data, also on the socket, where it is what ended the read.
  EXPECT_EQ(answer.back(), '\n');
  char text[256];
  ASSERT_EQ(viGetAttribute(s.vi(), VI_ATTR_RSRC_CLASS, text), VI_SUCCESS);
  EXPECT_STREQ(text, GetParam().socket ? "SOCKET" : "INSTR");
}

TEST_P(Lan, SmallBufferFillsAndTheRestFollows) {
  Session s(kind());
  ASSERT_EQ(s.Write("*IDN?\n"), VI_SUCCESS);
  std::string head, rest;
  // Five bytes fill the buffer before the response ends. The remainder must stay queued for the
  // next read, not be lost.
  EXPECT_EQ(s.Read(&head, 5), VI_SUCCESS_MAX_CNT);
  EXPECT_EQ(head, "Velmo");
  EXPECT_EQ(s.Read(&rest), Ended());
  EXPECT_EQ((head + rest).rfind("Velmora,ZRM80,", 0), 0u);
}

TEST_P(Lan, TerminationCharacterEndsAReadOnlyWhenEnabled) {
  Session s(kind());
  qxemu::Fault fault;
  fault.kind = qxemu::FaultKind::AnswerText;
  fault.header = "*IDN?";
  // The emulator adds the final line feed itself, so six bytes arrive: "ab\ncd\n".
  fault.text = "ab\ncd";
  qxemu::AddFault(emu, fault);
  ASSERT_EQ(viSetAttribute(s.vi(), VI_ATTR_TERMCHAR_EN, VI_TRUE), VI_SUCCESS);
  ASSERT_EQ(s.Write("*IDN?\n"), VI_SUCCESS);
  std::string first, second;
  EXPECT_EQ(s.Read(&first), VI_SUCCESS_TERM_CHAR);
  EXPECT_EQ(first, "ab\n");
  EXPECT_EQ(s.Read(&second), Ended());
  EXPECT_EQ(second, "cd\n");
  // Off: the line feed inside goes through.
  ASSERT_EQ(viSetAttribute(s.vi(), VI_ATTR_TERMCHAR_EN, VI_FALSE), VI_SUCCESS);
  ASSERT_EQ(s.Write("*IDN?\n"), VI_SUCCESS);
  std::string whole;
  if (GetParam().socket) {
    // Asks for exactly the six bytes of the answer; a larger count would wait for more until the
    // time-out.
    EXPECT_EQ(s.Read(&whole, 6), VI_SUCCESS_MAX_CNT);  // a stream has no END
  } else {
    EXPECT_EQ(s.Read(&whole), VI_SUCCESS);
  }
  EXPECT_EQ(whole, "ab\ncd\n");
}

TEST_P(Lan, MessageContinuesAcrossWritesWithoutEnd) {
  Session s(kind());
  qxemu::ClearLog(emu);
  ASSERT_EQ(viSetAttribute(s.vi(), VI_ATTR_SEND_END_EN, VI_FALSE), VI_SUCCESS);
  ASSERT_EQ(s.Write("*ID"), VI_SUCCESS);
  // END must be on again before the last part goes out, since it is that write which completes the
  // message on the INSTR transports.
  ASSERT_EQ(viSetAttribute(s.vi(), VI_ATTR_SEND_END_EN, VI_TRUE), VI_SUCCESS);
  ASSERT_EQ(s.Write("N?\n"), VI_SUCCESS);
  std::string answer;
  EXPECT_EQ(s.Read(&answer), Ended());
  EXPECT_EQ(answer.rfind("Velmora,", 0), 0u);
  const std::vector<std::string> received = qxemu::ReceivedMessages(emu);
  ASSERT_FALSE(received.empty());
  EXPECT_EQ(received.back(), "*IDN?\n");
}

TEST_P(Lan, ClearDiscardsAPendingResponse) {
  Session s(kind());
  ASSERT_EQ(s.Write("*IDN?\n"), VI_SUCCESS);
  std::string first;
  ASSERT_EQ(s.Read(&first, 1), VI_SUCCESS_MAX_CNT);  // the response has begun to arrive
  EXPECT_EQ(viClear(s.vi()), VI_SUCCESS);
  // A leftover of the identity would show up in front of the "1" here.
  ASSERT_EQ(s.Write("*OPC?\n"), VI_SUCCESS);
  std::string answer;
  EXPECT_EQ(s.Read(&answer), Ended());
  EXPECT_EQ(answer, "1\n");
}

TEST_P(Lan, PeerThatNeverAnswersTimesOut) {
  Session s(kind());
  qxemu::Fault fault;
  fault.kind = qxemu::FaultKind::NeverAnswer;
  fault.header = "*IDN?";
  // Spent by the first query, so the *OPC? further down is answered normally.
  fault.count = 1;
  qxemu::AddFault(emu, fault);
  ASSERT_EQ(viSetAttribute(s.vi(), VI_ATTR_TMO_VALUE, 150), VI_SUCCESS);
  ASSERT_EQ(s.Write("*IDN?\n"), VI_SUCCESS);
  std::string answer;
  EXPECT_EQ(s.Read(&answer), VI_ERROR_TMO);
  EXPECT_EQ(answer, "");
  // The session goes on working afterwards.
  ASSERT_EQ(viSetAttribute(s.vi(), VI_ATTR_TMO_VALUE, 3000), VI_SUCCESS);
  ASSERT_EQ(s.Write("*OPC?\n"), VI_SUCCESS);
  EXPECT_EQ(s.Read(&answer), Ended());
  EXPECT_EQ(answer, "1\n");
}

TEST_P(Lan, ImmediateTimeOutWithNothingPending) {
  Session s(kind());
  ASSERT_EQ(viSetAttribute(s.vi(), VI_ATTR_TMO_VALUE, VI_TMO_IMMEDIATE), VI_SUCCESS);
  std::string answer;
  EXPECT_EQ(s.Read(&answer), VI_ERROR_TMO);
}

TEST_P(Lan, PeerDroppingTheConnectionIsConnectionLost) {
  Session s(kind());
  qxemu::Fault fault;
  fault.kind = qxemu::FaultKind::AnswerThenDrop;
  fault.header = "*IDN?";
  fault.count = 1;
  qxemu::AddFault(emu, fault);
  ASSERT_EQ(viSetAttribute(s.vi(), VI_ATTR_TERMCHAR_EN, VI_FALSE), VI_SUCCESS);
  ASSERT_EQ(s.Write("*IDN?\n"), VI_SUCCESS);
  std::string answer;
  // On a socket without termination character the read goes on past the answer, as 65536 bytes
  // never come, and so meets the closed connection itself.
  ViStatus status = s.Read(&answer, 1 << 16);
  if (!GetParam().socket) {
    EXPECT_EQ(status, VI_SUCCESS);  // the answer came whole with END
    status = s.Write("*IDN?\n");
    // A write into a connection the peer has just closed may still succeed locally; then the loss
    // shows only on the read.
    if (status == VI_SUCCESS) status = s.Read(&answer);
  }
  EXPECT_EQ(status, VI_ERROR_CONN_LOST);
}

TEST_P(Lan, BlockOfAMegabyteGoesOutAndComesBack) {
  Session s(kind());
  std::string data(1 << 20, '\0');
  // The term i / 251 shifts the pattern so that it does not simply repeat every 256 bytes: byte 0
  // is 0, byte 256 is 1793 & 0xFF = 1. A misplaced chunk is therefore noticed. Line feeds occur
  // too, for example byte 38 (266 & 0xFF = 10).
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  const std::string length = std::to_string(data.size());
  ASSERT_EQ(s.Write("MMEM:DATA 'visa.bin',#" + std::to_string(length.size()) + length + data + "\n"), VI_SUCCESS);
  ASSERT_EQ(s.Write("MMEM:DATA? 'visa.bin'\n"), VI_SUCCESS);
  // The block contains line feeds, each of which would end a read early.
  ASSERT_EQ(viSetAttribute(s.vi(), VI_ATTR_TERMCHAR_EN, VI_FALSE), VI_SUCCESS);
  std::string header;
  ASSERT_EQ(s.Read(&header, 2), VI_SUCCESS_MAX_CNT);
  // 1 << 20 is 1048576, seven digits, so the whole header is "#71048576".
  ASSERT_EQ(header, "#7");
  std::string digits, block, end;
  ASSERT_EQ(s.Read(&digits, 7), VI_SUCCESS_MAX_CNT);
  EXPECT_EQ(digits, length);
  ASSERT_EQ(s.Read(&block, static_cast<ViUInt32>(data.size())), VI_SUCCESS_MAX_CNT);
  // Compared as a bool so that a failure does not print two megabytes.
  EXPECT_TRUE(block == data);
  // Only the closing line feed is left, and on the socket it has to end the read.
  ASSERT_EQ(viSetAttribute(s.vi(), VI_ATTR_TERMCHAR_EN, VI_TRUE), VI_SUCCESS);
  EXPECT_EQ(s.Read(&end), Ended());
  EXPECT_EQ(end, "\n");
}

// A block header that claims more than comes: the read of the claimed
// length ends with a time-out and the count of what did come, never success.
TEST_P(Lan, BlockShorterThanClaimedTimesOutWithItsCount) {
  Session s(kind());
  ASSERT_EQ(s.Write("MMEM:DATA 'short.bin',#15hello\n"), VI_SUCCESS);
  qxemu::Fault fault;
  fault.kind = qxemu::FaultKind::LyingBlockLength;
  fault.header = "MMEMory:DATA?";
  fault.amount = 10;
  fault.count = 1;
  qxemu::AddFault(emu, fault);
  ASSERT_EQ(s.Write("MMEM:DATA? 'short.bin'\n"), VI_SUCCESS);
  ASSERT_EQ(viSetAttribute(s.vi(), VI_ATTR_TERMCHAR_EN, VI_FALSE), VI_SUCCESS);
  ASSERT_EQ(viSetAttribute(s.vi(), VI_ATTR_TMO_VALUE, 300), VI_SUCCESS);
  std::string header;
  ASSERT_EQ(s.Read(&header, 2), VI_SUCCESS_MAX_CNT);
  ASSERT_EQ(header[0], '#');
  std::string digits;
  ASSERT_EQ(s.Read(&digits, static_cast<ViUInt32>(header[1] - '0')), VI_SUCCESS_MAX_CNT);
  EXPECT_EQ(digits, "15");
  std::string block;
  // Five stored bytes plus the fault's amount of 10 make the claimed 15, yet only six come,
  // "hello" and the line feed. The socket waits 300 ms for the other nine. On INSTR the status is
  // success, so only the count reveals the short block.
  const ViStatus status = s.Read(&block, 15);
  if (GetParam().socket) {
    EXPECT_EQ(status, VI_ERROR_TMO);
  } else {
    EXPECT_EQ(status, VI_SUCCESS);  // END arrives early: the message is over
  }
  EXPECT_EQ(block, "hello\n");
}

// Host names resolve; an IPv6 literal is tried as such (the emulator listens
// on IPv4 loopback only, so nobody answers there).
TEST(Hosts, NamesAndLiterals) {
  ViSession rm = 0, vi = 0;
  ASSERT_EQ(viOpenDefaultRM(&rm), VI_SUCCESS);
  const std::string port = std::to_string(qxemu::RawPort(emu));
  EXPECT_EQ(viOpen(rm, ("TCPIP::localhost::" + port + "::SOCKET").c_str(), VI_NO_LOCK, 0, &vi), VI_SUCCESS);
  char text[256];
  EXPECT_EQ(viGetAttribute(vi, VI_ATTR_TCPIP_ADDR, text), VI_SUCCESS);
  // The attribute gives the host as written in the resource name, not the address it resolved to.
  EXPECT_STREQ(text, "localhost");
  EXPECT_EQ(viOpen(rm, ("TCPIP::[::1]::" + port + "::SOCKET").c_str(), VI_NO_LOCK, 0, &vi), VI_ERROR_RSRC_NFOUND);
  // The .invalid domain is reserved and never resolves.
  EXPECT_EQ(viOpen(rm, "TCPIP::no-such-host.invalid::5025::SOCKET", VI_NO_LOCK, 0, &vi), VI_ERROR_RSRC_NFOUND);
  viClose(rm);
}

// The INSTR transports: status byte, service requests, closing.
class Instr : public ::testing::TestWithParam<Kind> {};

INSTANTIATE_TEST_SUITE_P(Transports, Instr, ::testing::Values(Kind::Vxi11, Kind::Hislip),
                         [](const auto &info) { return std::string(info.param == Kind::Vxi11 ? "Vxi11" : "Hislip"); });

TEST_P(Instr, StatusByteShowsMessageAvailable) {
  Session s(GetParam());
  ASSERT_EQ(s.Write("*CLS\n"), VI_SUCCESS);
  // Starts with all bits set, so a call that reports success without storing a value fails the
  // first check.
  ViUInt16 stb = 0xFFFF;
  ASSERT_EQ(viReadSTB(s.vi(), &stb), VI_SUCCESS);
  EXPECT_EQ(stb & 0x10, 0);
  ASSERT_EQ(s.Write("*IDN?\n"), VI_SUCCESS);
  ASSERT_EQ(viReadSTB(s.vi(), &stb), VI_SUCCESS);
  EXPECT_EQ(stb & 0x10, 0x10);
  std::string answer;
  ASSERT_EQ(s.Read(&answer), VI_SUCCESS);
  ASSERT_EQ(viReadSTB(s.vi(), &stb), VI_SUCCESS);
  EXPECT_EQ(stb & 0x10, 0);
}

TEST_P(Instr, ServiceRequestArrivesAsAnEvent) {
  Session s(GetParam());
  // Builds the chain for a service request: *ESE 1 lets operation complete raise the event status
  // summary (0x20), and *SRE 32 lets that summary request service. The *OPC below then sets it
  // off.
  ASSERT_EQ(s.Write("*CLS;*ESE 1;*SRE 32\n"), VI_SUCCESS);
  EXPECT_EQ(viDiscardEvents(s.vi(), VI_EVENT_SERVICE_REQ, VI_QUEUE | VI_SUSPEND_HNDLR), VI_SUCCESS_QUEUE_EMPTY);
  ViEventType type = 0;
  // Waiting before the event is enabled is an error at once; after enabling, the same empty queue
  // gives a time-out instead.
  EXPECT_EQ(viWaitOnEvent(s.vi(), VI_EVENT_SERVICE_REQ, 0, &type, nullptr), VI_ERROR_NENABLED);
  ASSERT_EQ(viEnableEvent(s.vi(), VI_EVENT_SERVICE_REQ, VI_QUEUE, VI_NULL), VI_SUCCESS);
  EXPECT_EQ(viEnableEvent(s.vi(), VI_EVENT_SERVICE_REQ, VI_QUEUE, VI_NULL), VI_SUCCESS_EVENT_EN);
  EXPECT_EQ(viWaitOnEvent(s.vi(), VI_EVENT_SERVICE_REQ, 50, &type, nullptr), VI_ERROR_TMO);
  ASSERT_EQ(s.Write("*OPC\n"), VI_SUCCESS);
  ViEvent context = 0;
  ASSERT_EQ(viWaitOnEvent(s.vi(), VI_EVENT_SERVICE_REQ, 5000, &type, &context), VI_SUCCESS);
  EXPECT_EQ(type, VI_EVENT_SERVICE_REQ);
  ViEventType contextType = 0;
  EXPECT_EQ(viGetAttribute(context, VI_ATTR_EVENT_TYPE, &contextType), VI_SUCCESS);
  EXPECT_EQ(contextType, VI_EVENT_SERVICE_REQ);
  // The context returned by the wait belongs to the caller, who must close it.
  EXPECT_EQ(viClose(context), VI_SUCCESS);
  ViUInt16 stb = 0;
  ASSERT_EQ(viReadSTB(s.vi(), &stb), VI_SUCCESS);
  EXPECT_EQ(stb & 0x60, 0x60);  // RQS and the event status summary
  EXPECT_EQ(viDisableEvent(s.vi(), VI_EVENT_SERVICE_REQ, VI_QUEUE), VI_SUCCESS);
  EXPECT_EQ(viDisableEvent(s.vi(), VI_EVENT_SERVICE_REQ, VI_QUEUE), VI_SUCCESS_EVENT_DIS);
  // Puts the enable mask back to 0, as the emulator goes on serving later tests.
  ASSERT_EQ(s.Write("*CLS;*SRE 0\n"), VI_SUCCESS);
}

TEST_P(Instr, UnknownDeviceNameIsNotFound) {
  ViSession rm = 0, vi = 0;
  ASSERT_EQ(viOpenDefaultRM(&rm), VI_SUCCESS);
  // No Session is made here to set the port, so the test does it.
  qxvisa_SetPortmapperPort(qxemu::PortmapperPort(emu));
  const std::string name = GetParam() == Kind::Vxi11
                               ? std::string("TCPIP::127.0.0.1::nosuchdevice::INSTR")
                               : "TCPIP::127.0.0.1::hislip7," + std::to_string(qxemu::HislipPort(emu)) + "::INSTR";
  EXPECT_EQ(viOpen(rm, name.c_str(), VI_NO_LOCK, 0, &vi), VI_ERROR_RSRC_NFOUND);
  viClose(rm);
}

TEST_P(Instr, MechanismsAndEventTypesAreChecked) {
  Session s(GetParam());
  EXPECT_EQ(viEnableEvent(s.vi(), VI_EVENT_IO_COMPLETION, VI_QUEUE, VI_NULL), VI_ERROR_INV_EVENT);
  // Handler delivery is refused as long as no handler is installed.
  EXPECT_EQ(viEnableEvent(s.vi(), VI_EVENT_SERVICE_REQ, VI_HNDLR, VI_NULL), VI_ERROR_HNDLR_NINSTALLED);
  EXPECT_EQ(viEnableEvent(s.vi(), VI_EVENT_SERVICE_REQ, 0x40, VI_NULL), VI_ERROR_INV_MECH);
  EXPECT_EQ(viDiscardEvents(s.vi(), VI_EVENT_SERVICE_REQ, 0x40), VI_ERROR_INV_MECH);
  ViEventType type = 0;
  EXPECT_EQ(viWaitOnEvent(s.vi(), VI_EVENT_IO_COMPLETION, 0, &type, nullptr), VI_ERROR_INV_EVENT);
}

// Closing a session whose read waits forever on a silent device ends that
// read (VXI-11: through the abort channel).
TEST_P(Instr, CloseAbortsABlockedRead) {
  auto s = std::make_unique<Session>(GetParam());
  qxemu::Fault fault;
  fault.kind = qxemu::FaultKind::NeverAnswer;
  fault.header = "*IDN?";
  fault.count = 1;
  qxemu::AddFault(emu, fault);
  // With no time-out, only the close can end the read; if it failed to, reader.get() would hang.
  ASSERT_EQ(viSetAttribute(s->vi(), VI_ATTR_TMO_VALUE, VI_TMO_INFINITE), VI_SUCCESS);
  ASSERT_EQ(s->Write("*IDN?\n"), VI_SUCCESS);
  const ViSession vi = s->vi();
  auto reader = std::async(std::launch::async, [vi] {
    ViByte buf[64];
    ViUInt32 n = 0;
    return viRead(vi, buf, sizeof buf, &n);
  });
  // Give the read time to get under way (if it has not, it finds the
  // session closed, which is also a clean end).
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(viClose(vi), VI_SUCCESS);
  const ViStatus status = reader.get();
  // Abort when the read was already waiting, invalid object when the close came first.
  EXPECT_TRUE(status == VI_ERROR_ABORT || status == VI_ERROR_INV_OBJECT) << status;
  // Unlike Lan, the Instr suite has no TearDown that clears faults.
  qxemu::ClearFaults(emu);
}

TEST_P(Instr, CloseEndsAWaitForAServiceRequest) {
  auto s = std::make_unique<Session>(GetParam());
  ASSERT_EQ(viEnableEvent(s->vi(), VI_EVENT_SERVICE_REQ, VI_QUEUE, VI_NULL), VI_SUCCESS);
  const ViSession vi = s->vi();
  auto waiter = std::async(std::launch::async, [vi] {
    ViEventType type = 0;
    return viWaitOnEvent(vi, VI_EVENT_SERVICE_REQ, VI_TMO_INFINITE, &type, nullptr);
  });
  // No pause is needed first: whether the close comes before or during the wait, the result must
  // be the same.
  EXPECT_EQ(viClose(vi), VI_SUCCESS);
  EXPECT_EQ(waiter.get(), VI_ERROR_INV_OBJECT);
}

}  // namespace
