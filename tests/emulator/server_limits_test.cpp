// What a client can hold of the emulator: connections come and go without
// locking others out, silent ones are closed, VXI-11 links and the in-memory
// mass memory are bounded, and the interrupt channel calls back only the
// client. Over real loopback sockets (platform/ sockets and the VISA layer).
#include "emulator/emulator.h"
#include "platform/net.h"
#include "platform/platform.h"
#include "proto/oncrpc.h"
#include "proto/vxi11.h"
#include "tests/visa/visa_trace_support.h"
#include "visa/visa_ext.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using qxplat::NetResult;
using qxplat::SocketHandle;
using visatest::TraceCapture;

// A loopback TCP client through platform/, closed when it goes.
class Peer {
public:
    explicit Peer(int port) { qxplat::TcpConnect("127.0.0.1", port, qxplat::DeadlineAfter(2000), &socket_); }
    ~Peer() { qxplat::CloseSocket(socket_); }
    Peer(const Peer &) = delete;
    Peer &operator=(const Peer &) = delete;
    bool Connected() const { return socket_ != qxplat::kNoSocket; }
    bool Send(const std::string &bytes) {
        const qxplat::ConstSpan part{bytes.data(), bytes.size()};
        size_t sent = 0;
        return qxplat::SendAll(socket_, &part, 1, qxplat::DeadlineAfter(2000), &sent) == NetResult::Ok;
    }
    // Up to `want` bytes within the time; "" when the server closed or said nothing.
    std::string Receive(size_t want, int64_t ms) {
        std::string out;
        const int64_t deadline = qxplat::DeadlineAfter(ms);
        char buffer[4096];
        while (out.size() < want) {
            size_t got = 0;
            if (qxplat::RecvSome(socket_, buffer, std::min(sizeof buffer, want - out.size()), deadline, &got, true) !=
                NetResult::Ok)
                break;
            out.append(buffer, got);
        }
        return out;
    }
    std::string Line(int64_t ms = 3000) {
        std::string out;
        while (out.empty() || out.back() != '\n') {
            std::string c = Receive(1, ms);
            if (c.empty()) break;
            out += c;
        }
        return out;
    }
    // True once the server has closed the connection (within the time).
    bool ClosedByServer(int64_t ms) {
        char c;
        size_t got = 0;
        return qxplat::RecvSome(socket_, &c, 1, qxplat::DeadlineAfter(ms), &got, true) == NetResult::Closed;
    }
    // One RPC call, its reply message (without the record mark), "" when none.
    std::string Call(uint32_t procedure, const std::string &args, uint32_t program = vxi11::kDeviceCore) {
        Send(oncrpc::Record(oncrpc::CallMessage(++xid_, program, vxi11::kVersion, procedure, args)));
        std::string message;
        for (;;) {
            const std::string mark = Receive(4, 3000);
            if (mark.size() < 4) return {};
            oncrpc::XdrReader r(mark.data(), 4);
            const uint32_t header = r.U32();
            message += Receive(header & 0x7fffffffu, 3000);
            if (header & 0x80000000u) return message;
        }
    }
    // The Device_ErrorCode of a core channel reply (first result), -1 when none.
    int32_t CallError(uint32_t procedure, const std::string &args, int32_t *lid = nullptr) {
        const std::string reply = Call(procedure, args);
        oncrpc::XdrReader r(reply.data(), reply.size());
        r.U32(), r.U32(), r.U32(), r.U32();  // xid, REPLY, accepted, verifier flavour
        r.Opaque(400);
        if (r.U32() != 0) return -1;  // not SUCCESS
        const int32_t error = r.I32();
        if (lid) *lid = r.I32();
        return r.Ok() ? error : -1;
    }

private:
    SocketHandle socket_ = qxplat::kNoSocket;
    uint32_t xid_ = 0;
};

std::string CreateLinkArgs() {
    oncrpc::XdrWriter w;
    w.I32(1), w.Bool(false), w.U32(0), w.Opaque("inst0");
    return w.Bytes();
}

std::string LidArgs(int32_t lid) {
    oncrpc::XdrWriter w;
    w.I32(lid);
    return w.Bytes();
}

struct EmulatorDeleter {
    void operator()(qxemu::Emulator *e) const { qxemu::Stop(e); }
};
using EmulatorPtr = std::unique_ptr<qxemu::Emulator, EmulatorDeleter>;

EmulatorPtr StartEmulator(qxemu::Options options) {
    options.portmapperPort = 0;
    std::string error;
    EmulatorPtr emu(qxemu::Start(options, &error));
    EXPECT_NE(emu, nullptr) << error;
    return emu;
}

enum class Kind { Socket, Vxi11, Hislip };
struct Transport {
    const char *name;
    Kind kind;
};
void PrintTo(const Transport &t, std::ostream *os) { *os << t.name; }
const Transport kTransports[] = {{"SOCKET", Kind::Socket}, {"INSTR", Kind::Vxi11}, {"HISLIP", Kind::Hislip}};

std::string ResourceName(qxemu::Emulator *emu, Kind kind) {
    switch (kind) {
    case Kind::Socket: return "TCPIP::127.0.0.1::" + std::to_string(qxemu::RawPort(emu)) + "::SOCKET";
    case Kind::Vxi11: return "TCPIP::127.0.0.1::inst0::INSTR";
    case Kind::Hislip: return "TCPIP::127.0.0.1::hislip0," + std::to_string(qxemu::HislipPort(emu)) + "::INSTR";
    }
    return {};
}

// A VISA session to the emulator; status() says whether it opened.
class VisaSession {
public:
    VisaSession(qxemu::Emulator *emu, Kind kind) {
        viOpenDefaultRM(&rm_);
        qxvisa_SetPortmapperPort(qxemu::PortmapperPort(emu));
        status_ = viOpen(rm_, ResourceName(emu, kind).c_str(), VI_NO_LOCK, 0, &vi_);
        if (kind == Kind::Socket) viSetAttribute(vi_, VI_ATTR_TERMCHAR_EN, VI_TRUE);
        viSetAttribute(vi_, VI_ATTR_TMO_VALUE, 2000);
    }
    ~VisaSession() { viClose(rm_); }
    ViStatus status() const { return status_; }
    // The answer to a query, "" on any failure.
    std::string Query(const std::string &text) {
        ViUInt32 n = 0;
        if (viWrite(vi_, reinterpret_cast<const ViByte *>(text.data()), static_cast<ViUInt32>(text.size()), &n) < 0)
            return {};
        ViByte buffer[512];
        if (viRead(vi_, buffer, sizeof buffer, &n) < 0) return {};
        return std::string(reinterpret_cast<char *>(buffer), n);
    }

private:
    ViSession rm_ = VI_NULL;
    ViSession vi_ = VI_NULL;
    ViStatus status_ = VI_ERROR_SYSTEM_ERROR;
};

class ServerLimits : public ::testing::TestWithParam<Transport> {
protected:
    void TearDown() override { qxvisa_SetPortmapperPort(0); }
};

// A finished connection frees its place at once: far more back-to-back
// sessions than the cap (256 by default) all get through.
TEST_P(ServerLimits, BackToBackSessionsAreAllServed) {
    EmulatorPtr emu = StartEmulator({});
    ASSERT_NE(emu, nullptr);
    int failed = 0;
    std::string firstFailure;
    for (int i = 0; i < 600; ++i) {
        VisaSession s(emu.get(), GetParam().kind);
        if (s.status() < 0 || s.Query("*IDN?\n").rfind("Velmora,", 0) != 0) {
            if (failed++ == 0) firstFailure = "cycle " + std::to_string(i);
        }
    }
    EXPECT_EQ(failed, 0) << "first failure at " << firstFailure;
}

// Silent sessions are ended after the idle time; a session that keeps
// talking, or waits for its own slow answer, stays.
TEST_P(ServerLimits, IdleSessionsEndBusyOnesStay) {
    qxemu::Options options;
    options.idleTimeoutMs = 300;
    EmulatorPtr emu = StartEmulator(options);
    ASSERT_NE(emu, nullptr);
    VisaSession silent(emu.get(), GetParam().kind);
    VisaSession talking(emu.get(), GetParam().kind);
    ASSERT_GE(silent.status(), VI_SUCCESS);
    ASSERT_GE(talking.status(), VI_SUCCESS);
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(talking.Query("*IDN?\n").rfind("Velmora,", 0), 0u) << "query " << i;
        qxplat::SleepMs(100);
    }
    qxemu::Fault slow;
    slow.kind = qxemu::FaultKind::Delay;
    slow.header = "*OPT?";
    slow.delayMs = 800;
    qxemu::AddFault(emu.get(), slow);
    EXPECT_FALSE(talking.Query("*OPT?\n").empty()) << "a session waiting for its answer is not idle";
    EXPECT_EQ(silent.Query("*IDN?\n"), "") << "the silent session was ended";
}

INSTANTIATE_TEST_SUITE_P(Transports, ServerLimits, ::testing::ValuesIn(kTransports),
                         [](const auto &info) { return std::string(info.param.name); });

// At the cap a new connection is refused and noted; one that ends makes room.
TEST(ServerCap, RefusedAboveTheCapWithANoteRoomWhenOneEnds) {
    TraceCapture trace;
    qxemu::Options options;
    options.maxConnections = 3;
    EmulatorPtr emu = StartEmulator(options);
    ASSERT_NE(emu, nullptr);
    const int port = qxemu::RawPort(emu.get());
    std::vector<std::unique_ptr<Peer>> peers;
    for (int i = 0; i < 3; ++i) {
        peers.push_back(std::make_unique<Peer>(port));
        ASSERT_TRUE(peers.back()->Send("*IDN?\n"));
        ASSERT_EQ(peers.back()->Line().rfind("Velmora,", 0), 0u) << "connection " << i;
    }
    Peer refused(port);
    EXPECT_TRUE(refused.ClosedByServer(2000));
    EXPECT_TRUE(trace.Has("raw SCPI server: refused a connection from 127.0.0.1")) << trace.Text();
    peers.pop_back();
    bool served = false;
    for (int attempt = 0; attempt < 40 && !served; ++attempt) {  // the server learns of the close from its socket
        if (attempt > 0) qxplat::SleepMs(50);
        Peer again(port);
        served = again.Send("*IDN?\n") && again.Line(500).rfind("Velmora,", 0) == 0;
    }
    EXPECT_TRUE(served);
}

// Silent connections that fill every place are closed after the idle time,
// and others are served again (raw, VXI-11 core channel, HiSLIP alike).
TEST(ServerCap, SilentConnectionsDoNotLockOthersOut) {
    TraceCapture trace;
    qxemu::Options options;
    options.maxConnections = 4;
    options.idleTimeoutMs = 300;
    EmulatorPtr emu = StartEmulator(options);
    ASSERT_NE(emu, nullptr);
    for (int port : {qxemu::RawPort(emu.get()), qxemu::VxiCorePort(emu.get()), qxemu::HislipPort(emu.get())}) {
        std::vector<std::unique_ptr<Peer>> silent;
        for (int i = 0; i < 4; ++i) silent.push_back(std::make_unique<Peer>(port));
        qxplat::SleepMs(100);  // all four accepted
        {
            Peer blocked(port);
            EXPECT_TRUE(blocked.ClosedByServer(1000)) << "port " << port << ": refused while full";
        }
        for (auto &p : silent) EXPECT_TRUE(p->ClosedByServer(3000)) << "port " << port;
    }
    EXPECT_TRUE(trace.Has("closed a connection idle for 300 ms")) << trace.Text();
    EXPECT_TRUE(trace.Has("HiSLIP server: ended a session idle for 300 ms")) << trace.Text();
    VisaSession s(emu.get(), Kind::Hislip);
    EXPECT_EQ(s.Query("*IDN?\n").rfind("Velmora,", 0), 0u);
}

// A client that asks for a long answer and never reads it holds its place
// only for the idle time: the blocked send gives up, and others get in.
TEST(ServerCap, ClientThatStopsReadingIsDropped) {
    qxemu::Options options;
    options.maxConnections = 1;
    options.idleTimeoutMs = 300;
    EmulatorPtr emu = StartEmulator(options);
    ASSERT_NE(emu, nullptr);
    const size_t size = 32u << 20;  // beyond what the sockets' buffers hold
    const std::string digits = std::to_string(size);
    qxemu::Feed(emu.get(), "MMEM:DATA 'big',#" + std::to_string(digits.size()) + digits + std::string(size, 'x') + "\n");
    const int port = qxemu::RawPort(emu.get());
    Peer stuck(port);
    ASSERT_TRUE(stuck.Send("MMEM:DATA? 'big'\n"));
    qxplat::SleepMs(100);
    bool served = false;
    for (int attempt = 0; attempt < 60 && !served; ++attempt) {
        if (attempt > 0) qxplat::SleepMs(50);
        Peer other(port);
        served = other.Send("*IDN?\n") && other.Line(500).rfind("Velmora,", 0) == 0;
    }
    EXPECT_TRUE(served) << "the connection that does not read still holds the only place";
}

// Links are bounded per connection and in all, and freed by destroy_link
// and by the end of their connection.
TEST(Vxi11Links, BoundedPerConnectionAndInAllFreedOnDestroyAndClose) {
    TraceCapture trace;
    qxemu::Options options;
    options.maxLinksPerConnection = 4;
    options.maxLinks = 6;
    EmulatorPtr emu = StartEmulator(options);
    ASSERT_NE(emu, nullptr);
    const int port = qxemu::VxiCorePort(emu.get());
    auto first = std::make_unique<Peer>(port);
    std::vector<int32_t> lids;
    for (int i = 0; i < 4; ++i) {
        int32_t lid = 0;
        ASSERT_EQ(first->CallError(vxi11::kCreateLink, CreateLinkArgs(), &lid), vxi11::kNoError) << i;
        lids.push_back(lid);
    }
    EXPECT_EQ(first->CallError(vxi11::kCreateLink, CreateLinkArgs()), vxi11::kOutOfResources);
    EXPECT_TRUE(trace.Has("create_link refused: 4 links on this connection already")) << trace.Text();
    Peer second(port);
    EXPECT_EQ(second.CallError(vxi11::kCreateLink, CreateLinkArgs()), vxi11::kNoError);
    EXPECT_EQ(second.CallError(vxi11::kCreateLink, CreateLinkArgs()), vxi11::kNoError);
    EXPECT_EQ(second.CallError(vxi11::kCreateLink, CreateLinkArgs()), vxi11::kOutOfResources);
    EXPECT_TRUE(trace.Has("create_link refused: 6 links in all already")) << trace.Text();
    EXPECT_EQ(qxemu::VxiLinkCount(emu.get()), 6u);

    EXPECT_EQ(first->CallError(vxi11::kDestroyLink, LidArgs(lids[0])), vxi11::kNoError);
    EXPECT_EQ(qxemu::VxiLinkCount(emu.get()), 5u);
    EXPECT_EQ(second.CallError(vxi11::kCreateLink, CreateLinkArgs()), vxi11::kNoError);

    first.reset();  // its three links go with it
    for (int i = 0; i < 100 && qxemu::VxiLinkCount(emu.get()) != 3u; ++i) qxplat::SleepMs(20);
    EXPECT_EQ(qxemu::VxiLinkCount(emu.get()), 3u);
}

// The interrupt channel goes only to the address the client calls from.
TEST(Vxi11Links, InterruptChannelOnlyToTheClientsOwnAddress) {
    int otherPort = 0;
    SocketHandle other = qxplat::kNoSocket;
    if (qxplat::TcpListen("127.0.0.2", &otherPort, &other) != NetResult::Ok)
        GTEST_SKIP() << "127.0.0.2 cannot be listened on here (only 127.0.0.1 is loopback on this system)";
    TraceCapture trace;
    EmulatorPtr emu = StartEmulator({});
    ASSERT_NE(emu, nullptr);
    Peer client(qxemu::VxiCorePort(emu.get()));
    auto interruptArgs = [](uint32_t host, int port) {
        oncrpc::XdrWriter w;
        w.U32(host), w.U32(static_cast<uint32_t>(port)), w.U32(vxi11::kDeviceIntr), w.U32(vxi11::kVersion);
        w.U32(vxi11::kDeviceTcp);
        return w.Bytes();
    };
    EXPECT_EQ(client.CallError(vxi11::kCreateIntrChan, interruptArgs(0x7f000002, otherPort)),
              vxi11::kChannelNotEstablished);
    int which = 0;
    EXPECT_EQ(qxplat::WaitReadable(&other, 1, qxplat::DeadlineAfter(300), &which), NetResult::Timeout)
        << "the emulator connected to another host";
    EXPECT_TRUE(trace.Has("create_intr_chan to 127.0.0.2 refused: the client is 127.0.0.1")) << trace.Text();
    qxplat::CloseSocket(other);

    int ownPort = 0;
    SocketHandle own = qxplat::kNoSocket;
    ASSERT_EQ(qxplat::TcpListen("127.0.0.1", &ownPort, &own), NetResult::Ok);
    EXPECT_EQ(client.CallError(vxi11::kCreateIntrChan, interruptArgs(0x7f000001, ownPort)), vxi11::kNoError);
    EXPECT_EQ(client.CallError(vxi11::kDestroyIntrChan, {}), vxi11::kNoError);
    qxplat::CloseSocket(own);
}

// The in-memory mass memory holds only so much: a write beyond answers
// -254 "Media full" and leaves what was there; replacing a file counts only
// its new size.
TEST(MassMemoryCap, FullGivesMediaFullAndKeepsTheFiles) {
    qxemu::Options options;
    options.rawPort = -1;
    options.vxiCorePort = -1;
    options.hislipPort = -1;
    options.maxMassMemoryBytes = 1000;
    EmulatorPtr emu = StartEmulator(options);
    ASSERT_NE(emu, nullptr);
    auto ask = [&](const std::string &m) {
        std::string all;
        for (const std::string &s : qxemu::Feed(emu.get(), m)) all += s;
        return all;
    };
    auto store = [&](const std::string &name, size_t size) {
        const std::string digits = std::to_string(size);
        return ask("MMEM:DATA '" + name + "',#" + std::to_string(digits.size()) + digits + std::string(size, 'x') +
                   "\nSYST:ERR?\n");
    };
    EXPECT_EQ(store("a", 600), "0,\"No error\"\n");
    EXPECT_EQ(store("b", 500), "-254,\"Media full\"\n");
    EXPECT_EQ(qxemu::MassMemoryNames(emu.get()), std::vector<std::string>{"a"});
    EXPECT_EQ(store("a", 1000), "0,\"No error\"\n") << "the old contents make room for the new";
    EXPECT_EQ(store("b", 1), "-254,\"Media full\"\n");
    EXPECT_EQ(store("a", 10), "0,\"No error\"\n");
    EXPECT_EQ(store("b", 990), "0,\"No error\"\n");
    EXPECT_EQ(ask("MMEM:DATA? 'a'\n"), "#210xxxxxxxxxx\n");
}

}  // namespace
