// Our HiSLIP client and the emulator's server against each other over
// loopback: MessageIDs after an interrupted query, device clear, trigger,
// remote/local, service requests, locks between clients, several clients on
// one device, and the server's scripted faults. Each test names its rule.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <thread>

#include "emulator/emulator.h"
#include "platform/platform.h"
#include "visa/visa.h"
#include "visa/visa_hislip.h"

namespace {

qxemu::Emulator *emu = nullptr;

class EmulatorEnv : public ::testing::Environment {
 public:
  void SetUp() override {
    qxemu::Options options;
    options.rawPort = -1;
    options.vxiCorePort = -1;
    std::string error;
    emu = qxemu::Start(options, &error);
    ASSERT_NE(emu, nullptr) << error;
  }
  void TearDown() override { qxemu::Stop(emu); }
};
const auto *const kEnv = ::testing::AddGlobalTestEnvironment(new EmulatorEnv);

std::string Resource() { return "TCPIP::127.0.0.1::hislip0," + std::to_string(qxemu::HislipPort(emu)) + "::INSTR"; }

class Session {
 public:
  explicit Session(ViAccessMode mode = VI_NO_LOCK, ViUInt32 openTimeout = 0) {
    viOpenDefaultRM(&rm_);
    status_ = viOpen(rm_, Resource().c_str(), mode, openTimeout, &vi_);
    viSetAttribute(vi_, VI_ATTR_TMO_VALUE, 2000);
  }
  ~Session() { viClose(rm_); }
  ViSession vi() const { return vi_; }
  ViStatus status() const { return status_; }
  ViStatus Write(const std::string &text) {
    ViUInt32 n = 0;
    return viWrite(vi_, reinterpret_cast<const ViByte *>(text.data()), static_cast<ViUInt32>(text.size()), &n);
  }
  ViStatus Read(std::string *text, ViUInt32 count = 4096) {
    std::vector<ViByte> buf(count);
    ViUInt32 n = 0;
    const ViStatus status = viRead(vi_, buf.data(), count, &n);
    text->assign(reinterpret_cast<char *>(buf.data()), n);
    return status;
  }
  std::string Query(const std::string &text) {
    std::string answer;
    if (Write(text) != VI_SUCCESS || Read(&answer) != VI_SUCCESS) return "(failed)";
    return answer;
  }
  void Timeout(ViUInt32 ms) { viSetAttribute(vi_, VI_ATTR_TMO_VALUE, ms); }
  qxvisa::HislipState &State() const { return *qxvisa::FindInstrument(vi_)->hislip; }
  std::string Report() const { return qxvisa::HislipLastReport(*qxvisa::FindInstrument(vi_)); }

 private:
  ViSession rm_ = 0;
  ViSession vi_ = 0;
  ViStatus status_ = VI_ERROR_SYSTEM_ERROR;
};

class HislipEnd : public ::testing::Test {
 protected:
  void TearDown() override { qxemu::ClearFaults(emu); }
  static qxemu::Fault FaultOn(qxemu::FaultKind kind, const char *header, int count = 1) {
    qxemu::Fault f;
    f.kind = kind;
    f.header = header;
    f.count = count;
    return f;
  }
};

// Rules of the resource name: host names resolve, the default port is 4880,
// an IPv6 literal is tried as such (the emulator listens on IPv4 loopback,
// so nobody answers there), and the attributes say what was opened.
TEST_F(HislipEnd, HostsPortsAndAttributes) {
  ViSession rm = 0, vi = 0;
  ASSERT_EQ(viOpenDefaultRM(&rm), VI_SUCCESS);
  const std::string port = std::to_string(qxemu::HislipPort(emu));
  ASSERT_EQ(viOpen(rm, ("TCPIP::localhost::hislip0," + port + "::INSTR").c_str(), VI_NO_LOCK, 0, &vi), VI_SUCCESS);
  ViUInt16 tcpPort = 0;
  EXPECT_EQ(viGetAttribute(vi, VI_ATTR_TCPIP_PORT, &tcpPort), VI_SUCCESS);
  EXPECT_EQ(std::to_string(tcpPort), port);
  char text[256];
  EXPECT_EQ(viGetAttribute(vi, VI_ATTR_TCPIP_DEVICE_NAME, text), VI_SUCCESS);
  EXPECT_STREQ(text, "hislip0");
  EXPECT_EQ(viGetAttribute(vi, VI_ATTR_RSRC_NAME, text), VI_SUCCESS);
  EXPECT_EQ(std::string(text), "TCPIP0::localhost::hislip0," + port + "::INSTR");
  ViVersion version = 0;
  EXPECT_EQ(viGetAttribute(vi, VI_ATTR_TCPIP_HISLIP_VERSION, &version), VI_SUCCESS);
  EXPECT_EQ(version, 0x00100100u);  // 1.1
  EXPECT_EQ(viOpen(rm, ("TCPIP::[::1]::hislip0," + port + "::INSTR").c_str(), VI_NO_LOCK, 0, &vi),
            VI_ERROR_RSRC_NFOUND);
  viClose(rm);
}

// ---------------------------------------------------------------------------
// MessageIDs
// ---------------------------------------------------------------------------

// Rule: a query after an interrupted one never reads the stale answer: the
// device drops it (-410 Query INTERRUPTED) and tells us (Interrupted), or
// the answer carries the old MessageID and we drop it.
TEST_F(HislipEnd, QueryAfterAnInterruptedOneGetsItsOwnAnswer) {
  Session s;
  ASSERT_EQ(s.status(), VI_SUCCESS);
  ASSERT_EQ(s.Write("*CLS\n"), VI_SUCCESS);
  // The answer is still being made when the next query arrives.
  qxemu::Fault late = FaultOn(qxemu::FaultKind::Delay, "*IDN?");
  late.delayMs = 300;
  qxemu::AddFault(emu, late);
  ASSERT_EQ(s.Write("*IDN?\n"), VI_SUCCESS);
  s.Timeout(100);
  std::string answer;
  EXPECT_EQ(s.Read(&answer), VI_ERROR_TMO);
  s.Timeout(2000);
  EXPECT_EQ(s.Query("*OPC?\n"), "1\n");
  // The answer went out but was not read before the next query.
  ASSERT_EQ(s.Write("*IDN?\n"), VI_SUCCESS);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(s.Query("*OPC?\n"), "1\n");
  EXPECT_NE(s.Report().find("DataEnd"), std::string::npos) << s.Report();
  EXPECT_EQ(s.Query("SYST:ERR?\n"), "-410,\"Query INTERRUPTED\"\n");
  EXPECT_EQ(s.Query("SYST:ERR?\n"), "-410,\"Query INTERRUPTED\"\n");
  EXPECT_EQ(s.Query("SYST:ERR?\n"), "0,\"No error\"\n");
}

// Rule: a read that stops inside a response and a new query: the rest of
// the old response is dropped.
TEST_F(HislipEnd, RestOfAPartlyReadResponseIsDropped) {
  Session s;
  ASSERT_EQ(s.Write("*IDN?\n"), VI_SUCCESS);
  std::string head;
  ASSERT_EQ(s.Read(&head, 4), VI_SUCCESS_MAX_CNT);
  EXPECT_EQ(s.Query("*OPC?\n"), "1\n");
  EXPECT_EQ(s.Query("SYST:ERR?\n"), "-410,\"Query INTERRUPTED\"\n");
}

// Rules: a device clear starts MessageIDs again at 0xffffff00 and drops what
// the device had queued; Trigger takes a MessageID of its own.
TEST_F(HislipEnd, DeviceClearAndTriggerAndMessageIds) {
  Session s;
  ASSERT_EQ(s.Write("*IDN?\n"), VI_SUCCESS);
  EXPECT_EQ(s.State().nextId, hislip::kFirstMessageId + 2);
  EXPECT_EQ(viAssertTrigger(s.vi(), VI_TRIG_PROT_DEFAULT), VI_SUCCESS);
  EXPECT_EQ(s.State().nextId, hislip::kFirstMessageId + 4);
  EXPECT_EQ(viAssertTrigger(s.vi(), 3), VI_ERROR_INV_PROT);
  qxemu::AddFault(emu, FaultOn(qxemu::FaultKind::NeverAnswer, "*OPC?"));
  ASSERT_EQ(s.Write("*OPC?\n"), VI_SUCCESS);
  ViUInt16 stb = 0xFF;
  ASSERT_EQ(viReadSTB(s.vi(), &stb), VI_SUCCESS);  // the server has taken the query
  ASSERT_EQ(viClear(s.vi()), VI_SUCCESS);
  EXPECT_EQ(s.State().nextId, hislip::kFirstMessageId);
  EXPECT_EQ(s.Query("*OPC?\n"), "1\n");
  ASSERT_EQ(viReadSTB(s.vi(), &stb), VI_SUCCESS);
  EXPECT_EQ(stb & 0x10, 0);
}

// Rule: every remote/local request 0 to 6 is answered; others are refused
// before anything is sent.
TEST_F(HislipEnd, RemoteLocalRequests) {
  Session s;
  for (ViUInt16 mode = VI_GPIB_REN_DEASSERT; mode <= VI_GPIB_REN_ADDRESS_GTL; ++mode)
    EXPECT_EQ(viGpibControlREN(s.vi(), mode), VI_SUCCESS) << mode;
  EXPECT_EQ(viGpibControlREN(s.vi(), 7), VI_ERROR_INV_MODE);
}

// ---------------------------------------------------------------------------
// Service requests
// ---------------------------------------------------------------------------

// Rule: the server sends AsyncServiceRequest when the status byte's summary
// rises, and no other until the client has queried the status.
TEST_F(HislipEnd, OneServiceRequestUntilTheStatusIsRead) {
  Session s;
  ASSERT_EQ(s.Write("*CLS;*ESE 1;*SRE 32\n"), VI_SUCCESS);
  ASSERT_EQ(viEnableEvent(s.vi(), VI_EVENT_SERVICE_REQ, VI_QUEUE, VI_NULL), VI_SUCCESS);
  ViEventType type = 0;
  ASSERT_EQ(s.Write("*OPC\n"), VI_SUCCESS);
  ASSERT_EQ(viWaitOnEvent(s.vi(), VI_EVENT_SERVICE_REQ, 3000, &type, nullptr), VI_SUCCESS);
  // The summary falls and rises again (one message each), no status query between.
  ASSERT_EQ(s.Write("*CLS\n"), VI_SUCCESS);
  ASSERT_EQ(s.Write("*OPC\n"), VI_SUCCESS);
  EXPECT_EQ(viWaitOnEvent(s.vi(), VI_EVENT_SERVICE_REQ, 300, &type, nullptr), VI_ERROR_TMO);
  ViUInt16 stb = 0;
  ASSERT_EQ(viReadSTB(s.vi(), &stb), VI_SUCCESS);
  EXPECT_EQ(stb & 0x60, 0x60);  // RQS and the event summary
  ASSERT_EQ(s.Write("*CLS\n"), VI_SUCCESS);
  ASSERT_EQ(s.Write("*OPC\n"), VI_SUCCESS);
  EXPECT_EQ(viWaitOnEvent(s.vi(), VI_EVENT_SERVICE_REQ, 3000, &type, nullptr), VI_SUCCESS);
  ASSERT_EQ(viReadSTB(s.vi(), &stb), VI_SUCCESS);
  EXPECT_EQ(viDisableEvent(s.vi(), VI_EVENT_SERVICE_REQ, VI_QUEUE), VI_SUCCESS);
  ASSERT_EQ(s.Write("*CLS;*SRE 0\n"), VI_SUCCESS);
}

// ---------------------------------------------------------------------------
// Several clients, one device; locks
// ---------------------------------------------------------------------------

// Rule: the clients share one device. (A write is done when it went out:
// a query of the same client makes sure the device has taken it.)
TEST_F(HislipEnd, ClientsShareTheDevice) {
  Session a, b;
  EXPECT_EQ(a.Query("SYST:DISP:UPD OFF;*OPC?\n"), "1\n");
  EXPECT_EQ(b.Query("SYST:DISP:UPD?\n"), "0\n");
  EXPECT_EQ(b.Query("SYST:DISP:UPD ON;*OPC?\n"), "1\n");
  EXPECT_EQ(a.Query("SYST:DISP:UPD?\n"), "1\n");
}

// Rules: an exclusive lock keeps other clients' messages waiting (their
// reads end with VI_ERROR_RSRC_LOCKED) until it is released; then they run.
TEST_F(HislipEnd, ExclusiveLockHoldsOtherClientsMessages) {
  Session a, b;
  ASSERT_EQ(viLock(a.vi(), VI_EXCLUSIVE_LOCK, 0, nullptr, nullptr), VI_SUCCESS);
  ViAccessMode state = VI_NO_LOCK;
  ASSERT_EQ(viGetAttribute(a.vi(), VI_ATTR_RSRC_LOCK_STATE, &state), VI_SUCCESS);
  EXPECT_EQ(state, static_cast<ViAccessMode>(VI_EXCLUSIVE_LOCK));
  EXPECT_EQ(a.Query("*OPC?\n"), "1\n");
  ASSERT_EQ(b.Write("*IDN?\n"), VI_SUCCESS);
  b.Timeout(200);
  std::string answer;
  EXPECT_EQ(b.Read(&answer), VI_ERROR_RSRC_LOCKED);
  EXPECT_EQ(viLock(b.vi(), VI_EXCLUSIVE_LOCK, 0, nullptr, nullptr), VI_ERROR_RSRC_LOCKED);
  EXPECT_EQ(viLock(b.vi(), VI_EXCLUSIVE_LOCK, 100, nullptr, nullptr), VI_ERROR_TMO);
  ASSERT_EQ(viUnlock(a.vi()), VI_SUCCESS);
  b.Timeout(2000);
  EXPECT_EQ(b.Read(&answer), VI_SUCCESS);
  EXPECT_EQ(answer.rfind("Velmora,", 0), 0u) << answer;
}

// Rules: shared locks with one key admit their holders and keep others out;
// a request with another key fails after its time-out; a shared holder may
// take the exclusive lock; the exclusive holder may not take a shared one.
TEST_F(HislipEnd, SharedLocksAndTheirKeys) {
  Session a, b, c;
  ViChar key[VI_FIND_BUFLEN] = {};
  ASSERT_EQ(viLock(a.vi(), VI_SHARED_LOCK, 0, "bench-key", key), VI_SUCCESS);
  EXPECT_STREQ(key, "bench-key");
  ViChar keyB[VI_FIND_BUFLEN] = {};
  ASSERT_EQ(viLock(b.vi(), VI_SHARED_LOCK, 0, "bench-key", keyB), VI_SUCCESS);
  EXPECT_EQ(a.Query("*OPC?\n"), "1\n");
  EXPECT_EQ(b.Query("*OPC?\n"), "1\n");
  ViChar keyC[VI_FIND_BUFLEN] = {};
  EXPECT_EQ(viLock(c.vi(), VI_SHARED_LOCK, 100, "other-key", keyC), VI_ERROR_TMO);
  ASSERT_EQ(c.Write("*OPC?\n"), VI_SUCCESS);
  c.Timeout(200);
  std::string answer;
  EXPECT_EQ(c.Read(&answer), VI_ERROR_RSRC_LOCKED);
  // b moves up to the exclusive lock over a's shared one.
  ASSERT_EQ(viLock(b.vi(), VI_EXCLUSIVE_LOCK, 0, nullptr, nullptr), VI_SUCCESS);
  ASSERT_EQ(a.Write("*OPC?\n"), VI_SUCCESS);
  a.Timeout(200);
  EXPECT_EQ(a.Read(&answer), VI_ERROR_TMO);               // a holds a lock, so it is only told the time
  EXPECT_EQ(viUnlock(b.vi()), VI_SUCCESS_NESTED_SHARED);  // the exclusive one goes first
  a.Timeout(2000);
  EXPECT_EQ(a.Read(&answer), VI_SUCCESS);
  EXPECT_EQ(answer, "1\n");
  EXPECT_EQ(viUnlock(a.vi()), VI_SUCCESS);
  EXPECT_EQ(viUnlock(b.vi()), VI_SUCCESS);
  // c's held query ran once the shared lock was gone.
  c.Timeout(2000);
  EXPECT_EQ(c.Read(&answer), VI_SUCCESS);
  EXPECT_EQ(answer, "1\n");
  ASSERT_EQ(viLock(a.vi(), VI_EXCLUSIVE_LOCK, 0, nullptr, nullptr), VI_SUCCESS);
  EXPECT_EQ(viLock(a.vi(), VI_SHARED_LOCK, 0, nullptr, key), VI_ERROR_RSRC_LOCKED);
  EXPECT_EQ(viUnlock(a.vi()), VI_SUCCESS);
}

// Rules: locks nest within a session (only the first and the last go to
// the server); unlocking without a lock is VI_ERROR_SESN_NLOCKED; a key the
// session did not ask for is made for it.
TEST_F(HislipEnd, LocksNestWithinASession) {
  Session a, b;
  EXPECT_EQ(viUnlock(a.vi()), VI_ERROR_SESN_NLOCKED);
  EXPECT_EQ(viLock(a.vi(), VI_EXCLUSIVE_LOCK, 0, nullptr, nullptr), VI_SUCCESS);
  EXPECT_EQ(viLock(a.vi(), VI_EXCLUSIVE_LOCK, 0, nullptr, nullptr), VI_SUCCESS_NESTED_EXCLUSIVE);
  EXPECT_EQ(viUnlock(a.vi()), VI_SUCCESS_NESTED_EXCLUSIVE);
  EXPECT_EQ(viLock(b.vi(), VI_EXCLUSIVE_LOCK, 0, nullptr, nullptr), VI_ERROR_RSRC_LOCKED);
  EXPECT_EQ(viUnlock(a.vi()), VI_SUCCESS);
  EXPECT_EQ(viUnlock(a.vi()), VI_ERROR_SESN_NLOCKED);
  ViChar made[VI_FIND_BUFLEN] = {};
  ASSERT_EQ(viLock(b.vi(), VI_SHARED_LOCK, 0, nullptr, made), VI_SUCCESS);
  EXPECT_GT(std::strlen(made), 0u);
  ViChar again[VI_FIND_BUFLEN] = {};
  EXPECT_EQ(viLock(b.vi(), VI_SHARED_LOCK, 0, nullptr, again), VI_SUCCESS_NESTED_SHARED);
  EXPECT_STREQ(again, made);
  EXPECT_EQ(viLock(b.vi(), VI_SHARED_LOCK, 0, "another", again), VI_ERROR_INV_ACCESS_KEY);
  EXPECT_EQ(viLock(b.vi(), 7, 0, nullptr, again), VI_ERROR_INV_LOCK_TYPE);
  EXPECT_EQ(viLock(a.vi(), VI_SHARED_LOCK, 0, made, again), VI_SUCCESS);  // a joins with the key
  EXPECT_EQ(viUnlock(a.vi()), VI_SUCCESS);
  EXPECT_EQ(viUnlock(b.vi()), VI_SUCCESS_NESTED_SHARED);
  EXPECT_EQ(viUnlock(b.vi()), VI_SUCCESS);
}

// Rules: viOpen with a lock mode takes the lock within its time-out; a
// client's locks end with its session.
TEST_F(HislipEnd, OpenWithALockAndLocksEndWithTheSession) {
  auto holder = std::make_unique<Session>(VI_EXCLUSIVE_LOCK, 1000);
  ASSERT_EQ(holder->status(), VI_SUCCESS);
  Session refused(VI_EXCLUSIVE_LOCK, 500);  // room for the handshake on a loaded host; the lock never comes
  EXPECT_EQ(refused.status(), VI_ERROR_TMO);
  holder.reset();
  Session next(VI_EXCLUSIVE_LOCK, 1000);
  EXPECT_EQ(next.status(), VI_SUCCESS);
}

// ---------------------------------------------------------------------------
// Faults of the server
// ---------------------------------------------------------------------------

// Rules: a response with a damaged header breaks the session (VI_ERROR_IO,
// then VI_ERROR_CONN_LOST); one with a wrong MessageID is dropped and the
// read times out; a delayed one comes late but whole.
TEST_F(HislipEnd, ScriptedFaults) {
  {
    Session s;
    qxemu::AddFault(emu, FaultOn(qxemu::FaultKind::MalformedHeader, "*IDN?"));
    ASSERT_EQ(s.Write("*IDN?\n"), VI_SUCCESS);
    std::string answer;
    EXPECT_EQ(s.Read(&answer), VI_ERROR_IO);
    EXPECT_NE(s.Report().find("poorly formed header"), std::string::npos) << s.Report();
    EXPECT_EQ(s.Write("*IDN?\n"), VI_ERROR_CONN_LOST);
  }
  {
    Session s;
    qxemu::AddFault(emu, FaultOn(qxemu::FaultKind::WrongMessageId, "*IDN?"));
    ASSERT_EQ(s.Write("*IDN?\n"), VI_SUCCESS);
    s.Timeout(200);
    std::string answer;
    const int64_t start = qxplat::MonotonicMs();
    EXPECT_EQ(s.Read(&answer), VI_ERROR_TMO);
    EXPECT_LT(qxplat::MonotonicMs() - start, 1000);
    EXPECT_NE(s.Report().find("ours is 0xFFFFFF00"), std::string::npos) << s.Report();
    s.Timeout(2000);
    EXPECT_EQ(s.Query("*OPC?\n"), "1\n");
  }
  {
    Session s;
    qxemu::Fault late = FaultOn(qxemu::FaultKind::Delay, "*IDN?");
    late.delayMs = 200;
    qxemu::AddFault(emu, late);
    const int64_t start = qxplat::MonotonicMs();
    EXPECT_EQ(s.Query("*IDN?\n").rfind("Velmora,", 0), 0u);
    EXPECT_GE(qxplat::MonotonicMs() - start, 190);
  }
}

}  // namespace
