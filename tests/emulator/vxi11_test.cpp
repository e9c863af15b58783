// The VXI-11 server records over loopback: portmapper, core, abort and
// interrupt channels, spoken by a minimal RPC client.
#include "emu_client.h"

#include "emulator/emulator.h"
#include "proto/oncrpc.h"
#include "proto/vxi11.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <string>
#include <thread>

namespace {

using emutest::RpcClient;
using oncrpc::XdrReader;
using oncrpc::XdrWriter;

constexpr uint32_t kCore = vxi11::kDeviceCore;
// Bits of one flags word, combined with |. Those a call does not name stay off, so a plain write
// has END set but does not wait for a lock.
constexpr int32_t kEnd = 0x08;
constexpr int32_t kTermCharSet = 0x80;
constexpr int32_t kWaitLock = 0x01;

// XDR carries no field names, so the order of these calls is the format: client id, lock request,
// lock time-out, device name.
std::string LinkParms(const char *device, bool lock = false, uint32_t lockTimeout = 0) {
    XdrWriter w;
    w.I32(1234);
    w.U32(lock);
    w.U32(lockTimeout);
    w.Opaque(device);
    return w.Bytes();
}

// The I/O time-out (2000 ms) comes before the lock time-out, which counts only when flags has
// kWaitLock. Opaque sends the length along, so data may hold line feeds or stop in the middle of a
// command.
std::string WriteParms(int32_t lid, std::string_view data, int32_t flags = kEnd, uint32_t lockTimeout = 0) {
    XdrWriter w;
    w.I32(lid);
    w.U32(2000);
    w.U32(lockTimeout);
    w.I32(flags);
    w.Opaque(data);
    return w.Bytes();
}

// termChar is sent every time but takes effect only with kTermCharSet in flags; without it a line
// feed does not end the read.
std::string ReadParms(int32_t lid, uint32_t size = 1024, int32_t flags = 0, uint32_t termChar = '\n',
                      uint32_t ioTimeout = 2000) {
    XdrWriter w;
    w.I32(lid);
    w.U32(size);
    w.U32(ioTimeout);
    w.U32(0);
    w.I32(flags);
    w.U32(termChar);
    return w.Bytes();
}

// The lock time-out (0) comes before the I/O time-out (1000) here, the reverse of WriteParms and
// ReadParms. Swapping the two would still decode, but with the wrong meaning.
std::string GenericParms(int32_t lid, int32_t flags = 0) {
    XdrWriter w;
    w.I32(lid);
    w.I32(flags);
    w.U32(0);
    w.U32(1000);
    return w.Bytes();
}

std::string LidOnly(int32_t lid) {
    XdrWriter w;
    w.I32(lid);
    return w.Bytes();
}

// error starts at -1, so a result that was never filled in cannot pass for success, which is 0.
struct ReadResult {
    int32_t error = -1;
    int32_t reason = 0;
    std::string data;
};

// Each test gets its own emulator, one core connection and one link on it. Tests that need a
// second party open another RpcClient, because a call that blocks keeps its connection busy.
class Vxi11Test : public ::testing::Test {
protected:
    // The raw port is switched off, and portmapper port 0 lets the system choose, so tests ask
    // PortmapperPort for the real number. A failed ASSERT here skips the test body, but TearDown
    // still runs.
    void SetUp() override {
        qxemu::Options o;
        o.rawPort = -1;
        o.portmapperPort = 0;
        o.operationMs = 200;
        std::string error;
        emu_ = qxemu::Start(o, &error);
        ASSERT_NE(emu_, nullptr) << error;
        core_ = std::make_unique<RpcClient>(qxemu::VxiCorePort(emu_));
        ASSERT_TRUE(core_->Ok());
        lid_ = CreateLink(*core_);
    }
    void TearDown() override {
        // The emulator stops while core_ is still connected, so every test also has Stop end a
        // server with an open client. emu_ may be null here, after a failed start or a test that
        // stopped it itself.
        qxemu::Stop(emu_);
        core_.reset();
    }

    // The reply is read strictly in order: error, link id, abort port, receive size. Each call
    // overwrites abortPort_ and maxRecv_, even for another client or a refused device; lid_
    // changes only where the caller assigns it.
    int32_t CreateLink(RpcClient &c, const char *device = "inst0", int32_t *error = nullptr) {
        auto r = c.Call(kCore, 1, 10, LinkParms(device));
        int32_t e = r.results.I32();
        int32_t lid = r.results.I32();
        abortPort_ = static_cast<int>(r.results.U32());
        maxRecv_ = r.results.U32();
        if (error) *error = e;
        return lid;
    }
    // Returns only the error code; the count of accepted bytes that follows it in the reply is not
    // looked at. The lock time-out stays 0.
    int32_t Write(RpcClient &c, int32_t lid, std::string_view data, int32_t flags = kEnd) {
        auto r = c.Call(kCore, 1, 11, WriteParms(lid, data, flags));
        return r.results.I32();
    }
    ReadResult Read(RpcClient &c, int32_t lid, uint32_t size = 1024, int32_t flags = 0, uint32_t ioTimeout = 2000) {
        auto r = c.Call(kCore, 1, 12, ReadParms(lid, size, flags, '\n', ioTimeout));
        ReadResult out;
        out.error = r.results.I32();
        out.reason = r.results.I32();
        // The limit is far above any requested size, so an answer longer than asked for would
        // reach the test's comparison instead of failing to decode.
        out.data = std::string(r.results.Opaque(1u << 30));
        return out;
    }
    // Serves the procedures that share GenericParms. Only the status byte query (13) returns a
    // second value, so pass stb for that one alone.
    int32_t Generic(RpcClient &c, uint32_t proc, int32_t lid, int32_t *stb = nullptr) {
        auto r = c.Call(kCore, 1, proc, GenericParms(lid));
        int32_t e = r.results.I32();
        if (stb) *stb = r.results.I32();
        return e;
    }

    qxemu::Emulator *emu_ = nullptr;
    std::unique_ptr<RpcClient> core_;
    int32_t lid_ = 0;
    int abortPort_ = 0;
    uint32_t maxRecv_ = 0;
};

TEST_F(Vxi11Test, PortmapperAnswersGetport) {
    RpcClient pm(qxemu::PortmapperPort(emu_));
    XdrWriter w;
    // Program, version, protocol 6 (TCP) and a port field that a lookup leaves at 0.
    w.U32(kCore), w.U32(1), w.U32(6), w.U32(0);
    auto r = pm.Call(portmap::kProgram, 2, 3, w.Bytes());
    EXPECT_EQ(r.acceptStatus, 0u);
    EXPECT_EQ(static_cast<int>(r.results.U32()), qxemu::VxiCorePort(emu_));
    XdrWriter other;
    other.U32(0x123456), other.U32(1), other.U32(6), other.U32(0);
    // An unregistered program is not an RPC error: the call succeeds and the port is 0.
    EXPECT_EQ(pm.Call(portmap::kProgram, 2, 3, other.Bytes()).results.U32(), 0u);
}

TEST_F(Vxi11Test, PortmapperAnswersOverUdpToo) {
    int localPort = 0;
    emutest::Socket udp = qxplat::kNoSocket;
    ASSERT_EQ(qxplat::UdpBind("127.0.0.1", &localPort, &udp), qxplat::NetResult::Ok);
    emutest::SocketGuard guard(udp);
    qxplat::DatagramPeer to;
    ASSERT_EQ(qxplat::DatagramPeerOf("127.0.0.1", qxemu::PortmapperPort(emu_), &to), qxplat::NetResult::Ok);
    XdrWriter w;
    w.U32(kCore), w.U32(1), w.U32(6), w.U32(0);
    std::string call = oncrpc::CallMessage(77, portmap::kProgram, 2, 3, w.Bytes());
    ASSERT_EQ(qxplat::UdpSendTo(udp, call.data(), call.size(), to), qxplat::NetResult::Ok);
    // A datagram has no record mark, so the reply is exactly seven 4-byte words: the transaction
    // id, five header words (the verifier takes two) and the port. 7 * 4 = 28.
    std::string reply = emutest::ReadBytes(udp, 28, 3000);
    ASSERT_EQ(reply.size(), 28u);
    XdrReader r(reply.data(), reply.size());
    EXPECT_EQ(r.U32(), 77u);
    for (int i = 0; i < 5; ++i) r.U32();  // REPLY, accepted, verifier, SUCCESS
    EXPECT_EQ(static_cast<int>(r.U32()), qxemu::VxiCorePort(emu_));
}

TEST_F(Vxi11Test, RpcbindGetaddrGivesUniversalAddress) {
    RpcClient pm(qxemu::PortmapperPort(emu_));
    XdrWriter w;
    w.U32(kCore), w.U32(1), w.Opaque("tcp"), w.Opaque(""), w.Opaque("");
    auto r = pm.Call(portmap::kProgram, 4, 3, w.Bytes());
    int port = qxemu::VxiCorePort(emu_);
    // A universal address appends the port as two decimal bytes, high one first: port 50000 is 195
    // * 256 + 80 and gives "127.0.0.1.195.80".
    EXPECT_EQ(r.results.Opaque(64), "127.0.0.1." + std::to_string(port >> 8) + "." + std::to_string(port & 255));
}

TEST_F(Vxi11Test, LinkReportsAbortPortAndReceiveSize) {
    EXPECT_GT(lid_, 0);
    EXPECT_EQ(abortPort_, qxemu::VxiAbortPort(emu_));
    // 1024 bytes is the least that VXI-11 lets a device accept in one write.
    EXPECT_GE(maxRecv_, 1024u);
}

TEST_F(Vxi11Test, WriteReadWithEnd) {
    EXPECT_EQ(Write(*core_, lid_, "*IDN?\n"), 0);
    ReadResult r = Read(*core_, lid_, 1024, kTermCharSet);
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(r.reason, 0x04 | 0x02);  // END and the termination character
    EXPECT_EQ(r.data, "Velmora,ZRM80,101234/042,4.0.200.12\n");
}

TEST_F(Vxi11Test, MessageEndsWithEndFlagAlone) {
    // Neither END nor a line feed comes with this piece, so the server has to keep "*TST" and join
    // it with the "?" of the next write.
    EXPECT_EQ(Write(*core_, lid_, "*TST", 0), 0);
    EXPECT_EQ(Write(*core_, lid_, "?", kEnd), 0);
    EXPECT_EQ(Read(*core_, lid_).data, "0\n");
}

TEST_F(Vxi11Test, ReadInPiecesByRequestSize) {
    Write(*core_, lid_, "*IDN?\n");
    std::string all;
    ReadResult r;
    // The answer has 36 bytes, so it takes five reads: four full ones of 8 with reason 0x01 (count
    // reached), then 4 bytes with END. The ASSERT also stops the loop on an error, when END might
    // never come.
    do {
        r = Read(*core_, lid_, 8);
        ASSERT_EQ(r.error, 0);
        all += r.data;
        if (!(r.reason & 0x04)) {
            EXPECT_EQ(r.reason, 0x01);
        }
    } while (!(r.reason & 0x04));
    EXPECT_EQ(all, "Velmora,ZRM80,101234/042,4.0.200.12\n");
}

TEST_F(Vxi11Test, BlockWithLineFeedsKeepsEndForTheLastByte) {
    // "#13" announces a block of three bytes: a, line feed, b. The line feed inside belongs to the
    // data; only the one after b ends the message.
    Write(*core_, lid_, "MMEM:DATA 'b',#13a\nb\n");
    Write(*core_, lid_, "MMEM:DATA? 'b'\n");
    ReadResult r = Read(*core_, lid_);  // no termination character: one piece
    EXPECT_EQ(r.reason, 0x04);
    EXPECT_EQ(r.data, "#13a\nb\n");
}

TEST_F(Vxi11Test, ReadWithNothingPendingTimesOut) {
    ReadResult r = Read(*core_, lid_, 1024, 0, 100);
    // 15 is the I/O time-out. The failed read also leaves an entry in the error queue, which the
    // next query fetches.
    EXPECT_EQ(r.error, 15);
    Write(*core_, lid_, "SYST:ERR?\n");
    EXPECT_EQ(Read(*core_, lid_).data, "-420,\"Query UNTERMINATED\"\n");
}

TEST_F(Vxi11Test, UnreadAnswerInterruptedByNextQuery) {
    Write(*core_, lid_, "*IDN?\n");
    // This query arrives while the *IDN? answer is still unread. That answer is dropped, and the
    // read below gets the reply to this query, which reports the loss.
    Write(*core_, lid_, "SYST:ERR?\n");
    EXPECT_EQ(Read(*core_, lid_).data, "-410,\"Query INTERRUPTED\"\n");
}

TEST_F(Vxi11Test, ReadStbShowsMessageAvailable) {
    int32_t stb = -1;
    Write(*core_, lid_, "*TST?\n");
    EXPECT_EQ(Generic(*core_, 13, lid_, &stb), 0);
    // 0x10 is the message available bit; it goes out once the answer has been read.
    EXPECT_EQ(stb, 0x10);
    Read(*core_, lid_);
    Generic(*core_, 13, lid_, &stb);
    EXPECT_EQ(stb, 0);
}

TEST_F(Vxi11Test, DeviceClearDropsOutput) {
    Write(*core_, lid_, "*TST?\n");
    EXPECT_EQ(Generic(*core_, 15, lid_), 0);
    int32_t stb = -1;
    Generic(*core_, 13, lid_, &stb);
    EXPECT_EQ(stb, 0);
}

TEST_F(Vxi11Test, TriggerRemoteLocalAccepted) {
    // Trigger, remote and local; 15, the device clear between them, has its own test because it
    // changes the output.
    for (uint32_t proc : {14u, 16u, 17u}) EXPECT_EQ(Generic(*core_, proc, lid_), 0) << proc;
}

TEST_F(Vxi11Test, ErrorsOfTheCoreChannel) {
    // 4 is the error for an invalid link id.
    EXPECT_EQ(Write(*core_, 999, "*TST?\n"), 4);
    EXPECT_EQ(Generic(*core_, 13, 999), 4);
    int32_t error = 0;
    CreateLink(*core_, "gpib0,5", &error);
    EXPECT_EQ(error, 3);
    // These four are refused by the RPC layer, so the answer is in acceptStatus and there is no
    // VXI-11 error code to read. The last sends arguments too short for even the first field.
    EXPECT_EQ(core_->Call(kCore, 1, 99, "").acceptStatus, oncrpc::kProcUnavail);
    EXPECT_EQ(core_->Call(kCore, 2, 10, "").acceptStatus, oncrpc::kProgMismatch);
    EXPECT_EQ(core_->Call(0x1234, 1, 10, "").acceptStatus, oncrpc::kProgUnavail);
    EXPECT_EQ(core_->Call(kCore, 1, 11, "\x00\x00").acceptStatus, oncrpc::kGarbageArgs);
    XdrWriter docmd;
    // Complete arguments with a valid link, so the 8 (operation not supported) can only be about
    // the command itself.
    docmd.I32(lid_), docmd.I32(0), docmd.U32(0), docmd.U32(0), docmd.I32(0x020000), docmd.U32(0), docmd.I32(1),
        docmd.Opaque("x");
    EXPECT_EQ(core_->Call(kCore, 1, 22, docmd.Bytes()).results.I32(), 8);
    EXPECT_EQ(core_->Call(kCore, 1, 26, "").results.I32(), 6);  // no interrupt channel
}

TEST_F(Vxi11Test, LocksBetweenLinks) {
    // A connection of its own, because the waiting write below blocks it while the unlock travels
    // over core_.
    RpcClient other(qxemu::VxiCorePort(emu_));
    int32_t lid2 = CreateLink(other);
    XdrWriter lock;
    // Flags 0 means do not wait: a lock that cannot be had fails at once with 11. The same bytes
    // serve all three lock calls.
    lock.I32(lid_), lock.I32(0), lock.U32(0);
    EXPECT_EQ(core_->Call(kCore, 1, 18, lock.Bytes()).results.I32(), 0);
    EXPECT_EQ(core_->Call(kCore, 1, 18, lock.Bytes()).results.I32(), 11);  // already held
    EXPECT_EQ(Write(other, lid2, "*TST?\n"), 11);
    // 12 means that this link holds no lock; it cannot release the one held by lid_.
    EXPECT_EQ(other.Call(kCore, 1, 19, LidOnly(lid2)).results.I32(), 12);
    // A waiting write goes through once the lock is released.
    std::thread release([&] {
        // Gives the write below time to reach the server and start waiting. Should it arrive
        // later, it would pass without having waited.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        core_->Call(kCore, 1, 19, LidOnly(lid_));
    });
    auto waited = other.Call(kCore, 1, 11, WriteParms(lid2, "*TST?\n", kEnd | kWaitLock, 5000));
    // The thread uses core_, so it must be finished before the calls on core_ below.
    release.join();
    EXPECT_EQ(waited.results.I32(), 0);
    EXPECT_EQ(Read(other, lid2).data, "0\n");
    // Destroying a link frees its lock.
    EXPECT_EQ(core_->Call(kCore, 1, 18, lock.Bytes()).results.I32(), 0);
    // Destroys the link without unlocking first. From here on lid_ is invalid, which the second
    // destroy confirms with 4.
    EXPECT_EQ(core_->Call(kCore, 1, 23, LidOnly(lid_)).results.I32(), 0);
    EXPECT_EQ(Write(other, lid2, "*TST?\n"), 0);
    EXPECT_EQ(core_->Call(kCore, 1, 23, LidOnly(lid_)).results.I32(), 4);
}

TEST_F(Vxi11Test, AbortEndsABlockedRead) {
    // Until pending.get() returns, core_ belongs to the reading thread; the abort goes over a
    // separate connection to the port that CreateLink reported.
    auto pending = std::async(std::launch::async, [&] { return Read(*core_, lid_, 1024, 0, 10000); });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    RpcClient abortChannel(abortPort_);
    auto r = abortChannel.Call(vxi11::kDeviceAsync, 1, 1, LidOnly(lid_));
    EXPECT_EQ(r.results.I32(), 0);
    // 23 is the abort error. A read that ran its full 10 s would give 15 instead.
    EXPECT_EQ(pending.get().error, 23);
    EXPECT_EQ(abortChannel.Call(vxi11::kDeviceAsync, 1, 1, LidOnly(777)).results.I32(), 4);
}

TEST_F(Vxi11Test, ServiceRequestArrivesOnTheInterruptChannel) {
    std::string error;
    int listenPort = 0;
    emutest::Socket listener = qxplat::kNoSocket;
    ASSERT_EQ(qxplat::TcpListen("127.0.0.1", &listenPort, &listener), qxplat::NetResult::Ok);
    emutest::SocketGuard listenerGuard(listener);
    XdrWriter chan;
    chan.U32(0x7f000001), chan.U32(static_cast<uint32_t>(listenPort)), chan.U32(vxi11::kDeviceIntr), chan.U32(1),
        chan.U32(0);
    // The server can connect before TcpAccept runs, since the listening socket queues the
    // connection. The repeated call gets 29, channel already established.
    EXPECT_EQ(core_->Call(kCore, 1, 25, chan.Bytes()).results.I32(), 0);
    EXPECT_EQ(core_->Call(kCore, 1, 25, chan.Bytes()).results.I32(), 29);
    int which = 0;
    ASSERT_EQ(qxplat::WaitReadable(&listener, 1, qxplat::DeadlineAfter(3000), &which), qxplat::NetResult::Ok);
    emutest::Socket intrFd = qxplat::kNoSocket;
    ASSERT_EQ(qxplat::TcpAccept(listener, &intrFd), qxplat::NetResult::Ok);
    emutest::SocketGuard intrGuard(intrFd);
    XdrWriter srq;
    // The handle is the client's own text; the server sends it back with each service request, as
    // checked below.
    srq.I32(lid_), srq.U32(1), srq.Opaque("handle-1");
    EXPECT_EQ(core_->Call(kCore, 1, 20, srq.Bytes()).results.I32(), 0);

    // *OPC sets bit 0 of the event status register, *ESE 1 passes it on to the summary bit 0x20,
    // and *SRE 32 lets that bit request service. The enables must come before *OPC.
    Write(*core_, lid_, "*ESE 1;*SRE 32;*RST;*OPC\n");
    std::string mark = emutest::ReadBytes(intrFd, 4, 3000);
    ASSERT_EQ(mark.size(), 4u);
    XdrReader m(mark.data(), 4);
    // The low 31 bits of the record mark are the length and the top bit marks the last fragment:
    // 0x80000040 means 64 bytes follow.
    std::string call = emutest::ReadBytes(intrFd, m.U32() & 0x7fffffff, 3000);
    oncrpc::Call decoded;
    ASSERT_TRUE(oncrpc::DecodeCall(call, &decoded));
    EXPECT_EQ(decoded.program, vxi11::kDeviceIntr);
    EXPECT_EQ(decoded.procedure, vxi11::kDeviceIntrSrq);
    EXPECT_EQ(decoded.args.Opaque(40), "handle-1");

    // The serial poll shows RQS once and clears it.
    int32_t stb = 0;
    Generic(*core_, 13, lid_, &stb);
    // 0x60 is the service request bit 0x40 plus the event summary 0x20. The summary remains in the
    // second poll because nothing has read the event register.
    EXPECT_EQ(stb, 0x60);
    Generic(*core_, 13, lid_, &stb);
    EXPECT_EQ(stb, 0x20);
    EXPECT_EQ(core_->Call(kCore, 1, 26, "").results.I32(), 0);
}

TEST_F(Vxi11Test, HostileRecordsCloseOnlyThatConnection) {
    {
        RpcClient hostile(qxemu::VxiCorePort(emu_));
        emutest::SendAll(hostile.Fd(), std::string("\x7f\xff\xff\xff", 4));  // a 2 GiB fragment
        EXPECT_TRUE(emutest::PeerClosed(hostile.Fd(), 2000));
    }
    EXPECT_EQ(Write(*core_, lid_, "*TST?\n"), 0);
    EXPECT_EQ(Read(*core_, lid_).data, "0\n");
}

TEST_F(Vxi11Test, DroppedConnectionReleasesItsLock) {
    {
        // The end of this block closes the connection with the lock still held and neither an
        // unlock nor a destroy sent.
        RpcClient holder(qxemu::VxiCorePort(emu_));
        int32_t lid = CreateLink(holder);
        XdrWriter lock;
        lock.I32(lid), lock.I32(0), lock.U32(0);
        ASSERT_EQ(holder.Call(kCore, 1, 18, lock.Bytes()).results.I32(), 0);
    }
    // Waits for the lock because the server may notice the closed connection only after this write
    // arrives; without kWaitLock the result would depend on timing.
    auto waited = core_->Call(kCore, 1, 11, WriteParms(lid_, "*TST?\n", kEnd | kWaitLock, 5000));
    EXPECT_EQ(waited.results.I32(), 0);
}

TEST_F(Vxi11Test, StopEndsCallsThatWouldWaitLong) {
    auto pending = std::async(std::launch::async, [&] { return Read(*core_, lid_, 1024, 0, 600000); });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    qxemu::Stop(emu_);  // must not wait for the ten-minute read
    // Keeps TearDown from stopping the same emulator twice.
    emu_ = nullptr;
    // Only the return matters, so the result is not checked. It also ends the thread's use of
    // core_ before TearDown destroys it.
    pending.get();
}

}  // namespace
