#include "emulator/server_vxi11.h"

#include "emulator/net.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace qxemu {
namespace {

// Core channel procedures (VXI-11 B.6).
enum CoreProcedure : uint32_t {
    kNull = 0,
    kCreateLink = 10,
    kDeviceWrite = 11,
    kDeviceRead = 12,
    kDeviceReadStb = 13,
    kDeviceTrigger = 14,
    kDeviceClear = 15,
    kDeviceRemote = 16,
    kDeviceLocal = 17,
    kDeviceLock = 18,
    kDeviceUnlock = 19,
    kDeviceEnableSrq = 20,
    kDeviceDocmd = 22,
    kDestroyLink = 23,
    kCreateIntrChan = 25,
    kDestroyIntrChan = 26,
};

// Device_ErrorCode values (VXI-11 B.5.2).
constexpr int32_t kNoError = 0;
constexpr int32_t kSyntaxError = 1;
constexpr int32_t kDeviceNotAccessible = 3;
constexpr int32_t kInvalidLink = 4;
constexpr int32_t kParameterError = 5;
constexpr int32_t kChannelNotEstablished = 6;
constexpr int32_t kOperationNotSupported = 8;
constexpr int32_t kDeviceLocked = 11;
constexpr int32_t kNoLockHeld = 12;
constexpr int32_t kIoTimeout = 15;
constexpr int32_t kAbort = 23;
constexpr int32_t kChannelAlreadyEstablished = 29;

// Device_Flags and read reasons (VXI-11 B.5.3).
constexpr int32_t kFlagWaitLock = 0x01;
constexpr int32_t kFlagEnd = 0x08;
constexpr int32_t kFlagTermCharSet = 0x80;
constexpr int32_t kReasonRequestCount = 0x01;
constexpr int32_t kReasonChar = 0x02;
constexpr int32_t kReasonEnd = 0x04;

constexpr size_t kMaxDeviceName = 256;
constexpr size_t kMaxSrqHandle = 40;

bool IsInstrumentName(std::string_view name) {
    // VXI-11.3 names the instrument "inst0"; accept any case.
    if (name.size() != 5) return false;
    const char *want = "inst0";
    for (size_t i = 0; i < 5; ++i) {
        char c = name[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != want[i]) return false;
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Core channel
// ---------------------------------------------------------------------------
Vxi11Connection::Vxi11Connection(Device &device, Vxi11Shared &shared, int abortPort, Vxi11Limits limits,
                                 const std::atomic<bool> *stopping)
    : device_(device), shared_(shared), abortPort_(abortPort), limits_(limits), stopping_(stopping) {}

Vxi11Connection::~Vxi11Connection() {
    DestroyInterruptChannel();
    while (!links_.empty()) ReleaseLink(links_.begin()->first);  // a broken connection frees everything
}

Clock::time_point Vxi11Connection::Deadline(uint32_t ms) const {
    return Clock::now() + std::chrono::milliseconds(std::min(ms, limits_.maxWaitMs));
}

std::string Vxi11Connection::Handle(std::string_view record) {
    rpc::Call call;
    if (!rpc::DecodeCall(record, &call)) {
        return record.size() >= 8 ? rpc::Accepted(call.xid, rpc::kGarbageArgs) : std::string();
    }
    if (call.rpcVersion != 2) return rpc::RpcVersionMismatch(call.xid);
    if (call.program != kDeviceCore) return rpc::Accepted(call.xid, rpc::kProgUnavail);
    if (call.version != 1) return rpc::ProgramMismatch(call.xid, 1, 1);
    bool garbage = false;
    bool unavailable = false;
    std::string results = Core(call.procedure, call.args, &garbage, &unavailable);
    if (unavailable) return rpc::Accepted(call.xid, rpc::kProcUnavail);
    if (garbage) return rpc::Accepted(call.xid, rpc::kGarbageArgs);
    return rpc::Accepted(call.xid, rpc::kSuccess, results);
}

std::string Vxi11Connection::Core(uint32_t procedure, rpc::XdrReader &args, bool *garbage, bool *unavailable) {
    rpc::XdrWriter out;
    int32_t error = kNoError;
    switch (procedure) {
    case kNull: return {};
    case kCreateLink: error = CreateLink(args, out); break;
    case kDeviceWrite: error = Write(args, out); break;
    case kDeviceRead: error = Read(args, out); break;
    case kDeviceReadStb:
    case kDeviceTrigger:
    case kDeviceClear:
    case kDeviceRemote:
    case kDeviceLocal: error = Generic(procedure, args, out); break;
    case kDeviceLock: error = Lock(args); break;
    case kDeviceUnlock: error = Unlock(args); break;
    case kDeviceEnableSrq: error = EnableSrq(args); break;
    case kDeviceDocmd: {
        int32_t lid = args.I32();
        error = FindLink(lid) ? kOperationNotSupported : kInvalidLink;  // an instrument, not a gateway
        out.Opaque({});
        break;
    }
    case kDestroyLink: error = DestroyLink(args); break;
    case kCreateIntrChan: error = CreateInterruptChannel(args); break;
    case kDestroyIntrChan: error = DestroyInterruptChannel(); break;
    default:
        *unavailable = true;
        return {};
    }
    if (!args.Ok()) {
        *garbage = true;
        return {};
    }
    rpc::XdrWriter reply;
    reply.I32(error);
    reply.Bytes() += out.Bytes();
    return std::move(reply.Bytes());
}

Vxi11Link *Vxi11Connection::FindLink(int32_t lid) {
    auto it = links_.find(lid);
    return it == links_.end() ? nullptr : it->second.get();
}

// Lock rules: another link's lock blocks (WAITLOCK: up to lock_timeout).
int32_t Vxi11Connection::WaitForLock(int32_t lid, int32_t flags, uint32_t lockTimeoutMs, bool acquire) {
    std::unique_lock<std::mutex> lock(shared_.mu);
    if (acquire && shared_.lockOwner == lid) return kDeviceLocked;
    if (shared_.lockOwner != 0 && shared_.lockOwner != lid) {
        if (!(flags & kFlagWaitLock)) return kDeviceLocked;
        Clock::time_point deadline = Deadline(lockTimeoutMs);
        while (shared_.lockOwner != 0 && shared_.lockOwner != lid) {
            if (Stopping() || Clock::now() >= deadline) return kDeviceLocked;
            shared_.lockReleased.wait_until(lock, std::min(deadline, Clock::now() + std::chrono::milliseconds(100)));
        }
    }
    if (acquire) shared_.lockOwner = lid;
    return kNoError;
}

int32_t Vxi11Connection::CreateLink(rpc::XdrReader &args, rpc::XdrWriter &out) {
    args.I32();  // clientId: no meaning to the device
    bool lockDevice = args.Bool();
    uint32_t lockTimeout = args.U32();
    std::string_view name = args.Opaque(kMaxDeviceName);
    int32_t error = kNoError;
    int32_t lid = 0;
    if (!args.Ok()) {
        error = kSyntaxError;
    } else if (!IsInstrumentName(name)) {
        error = kDeviceNotAccessible;
    } else {
        {
            std::lock_guard<std::mutex> lock(shared_.mu);
            lid = shared_.nextLid++;
            if (shared_.nextLid <= 0) shared_.nextLid = 1;
        }
        if (lockDevice && WaitForLock(lid, kFlagWaitLock, lockTimeout, true) != kNoError) {
            error = kDeviceLocked;
            lid = 0;
        } else {
            auto link = std::make_unique<Vxi11Link>();
            link->id = lid;
            link->client = device_.Connect("vxi11", true, true);
            {
                std::lock_guard<std::mutex> lock(shared_.mu);
                shared_.links[lid] = link.get();
            }
            std::lock_guard<std::mutex> lock(interruptMu_);
            links_[lid] = std::move(link);
        }
    }
    out.I32(lid);
    out.U32(static_cast<uint32_t>(abortPort_ > 0 ? abortPort_ : 0));
    out.U32(static_cast<uint32_t>(limits_.maxRecvSize));
    return error;
}

int32_t Vxi11Connection::Write(rpc::XdrReader &args, rpc::XdrWriter &out) {
    int32_t lid = args.I32();
    uint32_t ioTimeout = args.U32();
    uint32_t lockTimeout = args.U32();
    int32_t flags = args.I32();
    std::string_view data = args.Opaque(SIZE_MAX);
    uint32_t accepted = 0;
    int32_t error = kNoError;
    Vxi11Link *link = args.Ok() ? FindLink(lid) : nullptr;
    if (!args.Ok()) {
        error = kSyntaxError;
    } else if (!link) {
        error = kInvalidLink;
    } else if (data.size() > limits_.maxRecvSize) {
        error = kParameterError;
    } else if ((error = WaitForLock(lid, flags, lockTimeout, false)) == kNoError) {
        link->abort = false;
        device_.Input(link->client, data.data(), data.size(), (flags & kFlagEnd) != 0);
        accepted = static_cast<uint32_t>(data.size());
        auto stop = [this, link] { return link->abort.load() || Stopping(); };
        if (!device_.WaitInputRoom(link->client, Deadline(ioTimeout), stop))
            error = link->abort.exchange(false) ? kAbort : kIoTimeout;
    }
    out.U32(accepted);
    return error;
}

int32_t Vxi11Connection::Read(rpc::XdrReader &args, rpc::XdrWriter &out) {
    int32_t lid = args.I32();
    uint32_t requestSize = args.U32();
    uint32_t ioTimeout = args.U32();
    uint32_t lockTimeout = args.U32();
    int32_t flags = args.I32();
    uint32_t termChar = args.U32();
    int32_t reason = 0;
    std::string data;
    int32_t error = kNoError;
    Vxi11Link *link = args.Ok() ? FindLink(lid) : nullptr;
    if (!args.Ok()) {
        error = kSyntaxError;
    } else if (!link) {
        error = kInvalidLink;
    } else if ((error = WaitForLock(lid, flags, lockTimeout, false)) == kNoError) {
        link->abort = false;
        if (!device_.HasOutput(link->client)) device_.NoteUnterminatedRead(link->client);
        auto stop = [this, link] { return link->abort.load() || Stopping(); };
        if (!device_.WaitOutput(link->client, Deadline(ioTimeout), stop)) {
            error = link->abort.exchange(false) ? kAbort : kIoTimeout;
            if (device_.DropRequested(link->client)) closeAfterReply_ = true;
        } else {
            bool end = false;
            bool drop = false;
            size_t max = std::min<size_t>(requestSize, limits_.maxRecvSize);
            int stopAfter = (flags & kFlagTermCharSet) ? static_cast<int>(termChar & 0xff) : -1;
            device_.TakeOutput(link->client, max, &data, &end, &drop, stopAfter);
            if (end) reason |= kReasonEnd;
            if (stopAfter >= 0 && !data.empty() && static_cast<unsigned char>(data.back()) == stopAfter)
                reason |= kReasonChar;
            if (data.size() == requestSize) reason |= kReasonRequestCount;
            if (drop) closeAfterReply_ = true;
        }
    }
    out.I32(reason);
    out.Opaque(data);
    return error;
}

int32_t Vxi11Connection::Generic(uint32_t procedure, rpc::XdrReader &args, rpc::XdrWriter &out) {
    int32_t lid = args.I32();
    int32_t flags = args.I32();
    uint32_t lockTimeout = args.U32();
    args.U32();  // io_timeout: these complete at once
    Vxi11Link *link = args.Ok() ? FindLink(lid) : nullptr;
    int32_t error = !args.Ok() ? kSyntaxError : !link ? kInvalidLink : WaitForLock(lid, flags, lockTimeout, false);
    uint8_t stb = 0;
    if (error == kNoError) {
        switch (procedure) {
        case kDeviceReadStb: stb = device_.SerialPoll(link->client); break;
        case kDeviceTrigger: device_.Trigger(link->client); break;
        case kDeviceClear: device_.Clear(link->client); break;
        default: break;  // remote / local: no front panel to lock out
        }
    }
    if (procedure == kDeviceReadStb) out.U32(stb);
    return error;
}

int32_t Vxi11Connection::Lock(rpc::XdrReader &args) {
    int32_t lid = args.I32();
    int32_t flags = args.I32();
    uint32_t lockTimeout = args.U32();
    if (!args.Ok()) return kSyntaxError;
    if (!FindLink(lid)) return kInvalidLink;
    return WaitForLock(lid, flags, lockTimeout, true);
}

int32_t Vxi11Connection::Unlock(rpc::XdrReader &args) {
    int32_t lid = args.I32();
    if (!args.Ok()) return kSyntaxError;
    if (!FindLink(lid)) return kInvalidLink;
    std::lock_guard<std::mutex> lock(shared_.mu);
    if (shared_.lockOwner != lid) return kNoLockHeld;
    shared_.lockOwner = 0;
    shared_.lockReleased.notify_all();
    return kNoError;
}

int32_t Vxi11Connection::EnableSrq(rpc::XdrReader &args) {
    int32_t lid = args.I32();
    bool enable = args.Bool();
    std::string_view handle = args.Opaque(kMaxSrqHandle);
    if (!args.Ok()) return kSyntaxError;
    Vxi11Link *link = FindLink(lid);
    if (!link) return kInvalidLink;
    {
        std::lock_guard<std::mutex> lock(interruptMu_);
        link->srqEnabled = enable;
        link->srqHandle.assign(handle.data(), handle.size());
    }
    device_.EnableSrq(link->client, enable);
    return kNoError;
}

void Vxi11Connection::ReleaseLink(int32_t lid) {
    std::unique_ptr<Vxi11Link> link;
    {
        std::lock_guard<std::mutex> lock(interruptMu_);
        auto it = links_.find(lid);
        if (it == links_.end()) return;
        link = std::move(it->second);
        links_.erase(it);
    }
    {
        std::lock_guard<std::mutex> lock(shared_.mu);
        shared_.links.erase(lid);
        if (shared_.lockOwner == lid) {
            shared_.lockOwner = 0;
            shared_.lockReleased.notify_all();
        }
    }
    device_.Disconnect(link->client);
}

int32_t Vxi11Connection::DestroyLink(rpc::XdrReader &args) {
    int32_t lid = args.I32();
    if (!args.Ok()) return kSyntaxError;
    if (!FindLink(lid)) return kInvalidLink;
    ReleaseLink(lid);
    return kNoError;
}

int32_t Vxi11Connection::CreateInterruptChannel(rpc::XdrReader &args) {
    uint32_t hostAddress = args.U32();
    uint32_t hostPort = args.U32();
    uint32_t program = args.U32();
    uint32_t version = args.U32();
    uint32_t family = args.U32();
    if (!args.Ok()) return kSyntaxError;
    {
        std::lock_guard<std::mutex> lock(interruptMu_);
        if (interruptFd_ >= 0) return kChannelAlreadyEstablished;
    }
    if (program != kDeviceIntr || version != 1 || family != 0 /* DEVICE_TCP */ || hostPort == 0 || hostPort > 65535)
        return kOperationNotSupported;
    if (!limits_.allowInterruptChannel) return kChannelNotEstablished;
    int fd = net::ConnectTcp(hostAddress, static_cast<int>(hostPort), 2000);
    if (fd < 0) return kChannelNotEstablished;
    {
        std::lock_guard<std::mutex> lock(interruptMu_);
        interruptFd_ = fd;
    }
    interruptStop_ = false;
    interruptThread_ = std::thread(&Vxi11Connection::InterruptLoop, this);
    return kNoError;
}

int32_t Vxi11Connection::DestroyInterruptChannel() {
    {
        std::lock_guard<std::mutex> lock(interruptMu_);
        if (interruptFd_ < 0 && !interruptThread_.joinable()) return kChannelNotEstablished;
    }
    interruptStop_ = true;
    net::Shutdown(interruptFd_);  // ends a send blocked on a client that does not read
    if (interruptThread_.joinable()) interruptThread_.join();
    std::lock_guard<std::mutex> lock(interruptMu_);
    net::Close(interruptFd_);
    interruptFd_ = -1;
    return kNoError;
}

// device_intr_srq is a one-way call: sent, never waited for (VXI-11 B.6.4).
void Vxi11Connection::InterruptLoop() {
    while (!interruptStop_) {
        std::vector<std::string> calls;
        {
            std::lock_guard<std::mutex> lock(interruptMu_);
            for (auto &entry : links_) {
                Vxi11Link &link = *entry.second;
                if (!link.srqEnabled || !device_.TakeSrq(link.client)) continue;
                rpc::XdrWriter args;
                args.Opaque(link.srqHandle);
                calls.push_back(rpc::Record(rpc::CallMessage(interruptXid_++, kDeviceIntr, 1, kDeviceIntrSrq, args.Bytes())));
            }
        }
        // Sent outside the lock: a client that does not read blocks only this thread.
        for (const std::string &c : calls)
            if (!net::SendAll(interruptFd_, c.data(), c.size())) interruptStop_ = true;
        device_.WaitForChange(Clock::now() + std::chrono::milliseconds(100));
    }
}

// ---------------------------------------------------------------------------
// Portmapper and abort channel
// ---------------------------------------------------------------------------
std::string PortmapperReply(std::string_view record, int corePort, uint32_t localAddress) {
    rpc::Call call;
    if (!rpc::DecodeCall(record, &call)) return record.size() >= 8 ? rpc::Accepted(call.xid, rpc::kGarbageArgs) : "";
    if (call.rpcVersion != 2) return rpc::RpcVersionMismatch(call.xid);
    if (call.program != kPortmapperProgram) return rpc::Accepted(call.xid, rpc::kProgUnavail);
    if (call.version < 2 || call.version > 4) return rpc::ProgramMismatch(call.xid, 2, 4);
    rpc::XdrReader &a = call.args;
    rpc::XdrWriter out;
    constexpr uint32_t kTcp = 6;
    if (call.procedure == 0) return rpc::Accepted(call.xid, rpc::kSuccess);
    if (call.version == 2) {
        switch (call.procedure) {
        case 1:  // SET
        case 2:  // UNSET: registrations are fixed
            a.U32(), a.U32(), a.U32(), a.U32();
            out.U32(0);
            break;
        case 3: {  // GETPORT
            uint32_t prog = a.U32(), vers = a.U32(), prot = a.U32();
            a.U32();
            out.U32(prog == kDeviceCore && vers == 1 && prot == kTcp ? static_cast<uint32_t>(corePort) : 0);
            break;
        }
        case 4:  // DUMP
            out.U32(1);
            out.U32(kDeviceCore), out.U32(1), out.U32(kTcp), out.U32(static_cast<uint32_t>(corePort));
            out.U32(0);
            break;
        default: return rpc::Accepted(call.xid, rpc::kProcUnavail);
        }
    } else {
        if (call.procedure != 3) return rpc::Accepted(call.xid, rpc::kProcUnavail);
        // rpcbind GETADDR: answer a universal address "h1.h2.h3.h4.p1.p2".
        uint32_t prog = a.U32(), vers = a.U32();
        std::string_view netid = a.Opaque(64);
        a.Opaque(256), a.Opaque(256);
        std::string address;
        if (prog == kDeviceCore && vers == 1 && netid == "tcp") {
            address = std::to_string(localAddress >> 24) + "." + std::to_string((localAddress >> 16) & 0xff) + "." +
                      std::to_string((localAddress >> 8) & 0xff) + "." + std::to_string(localAddress & 0xff) + "." +
                      std::to_string(corePort >> 8) + "." + std::to_string(corePort & 0xff);
        }
        out.Opaque(address);
    }
    if (!a.Ok()) return rpc::Accepted(call.xid, rpc::kGarbageArgs);
    return rpc::Accepted(call.xid, rpc::kSuccess, out.Bytes());
}

std::string AbortReply(std::string_view record, Vxi11Shared &shared, Device &device) {
    rpc::Call call;
    if (!rpc::DecodeCall(record, &call)) return record.size() >= 8 ? rpc::Accepted(call.xid, rpc::kGarbageArgs) : "";
    if (call.rpcVersion != 2) return rpc::RpcVersionMismatch(call.xid);
    if (call.program != kDeviceAsync) return rpc::Accepted(call.xid, rpc::kProgUnavail);
    if (call.version != 1) return rpc::ProgramMismatch(call.xid, 1, 1);
    if (call.procedure == 0) return rpc::Accepted(call.xid, rpc::kSuccess);
    if (call.procedure != 1) return rpc::Accepted(call.xid, rpc::kProcUnavail);
    int32_t lid = call.args.I32();
    if (!call.args.Ok()) return rpc::Accepted(call.xid, rpc::kGarbageArgs);
    int32_t error = kInvalidLink;
    {
        std::lock_guard<std::mutex> lock(shared.mu);
        auto it = shared.links.find(lid);
        if (it != shared.links.end()) {
            it->second->abort = true;
            error = kNoError;
        }
    }
    std::lock_guard<std::mutex> lock(device.Mutex());
    device.Changed().notify_all();  // wakes the aborted call
    rpc::XdrWriter out;
    out.I32(error);
    return rpc::Accepted(call.xid, rpc::kSuccess, out.Bytes());
}

// ---------------------------------------------------------------------------
// Server
// ---------------------------------------------------------------------------
namespace {

// Reads records from a TCP connection and answers each with `answer`.
template <typename Answer>
void ServeRecords(int fd, const std::atomic<bool> &stopping, size_t maxRecord, Answer &&answer) {
    rpc::RecordAssembler assembler(maxRecord);
    std::vector<char> buffer(65536);
    bool open = true;
    while (open && !stopping) {
        if (!net::WaitReadable(fd, 200)) continue;
        long n = net::Receive(fd, buffer.data(), buffer.size());
        if (n <= 0) break;
        bool fits = assembler.Feed(buffer.data(), static_cast<size_t>(n), [&](const std::string &record) {
            if (!open) return;
            bool close = false;
            std::string reply = answer(record, &close);
            if (!reply.empty()) {
                std::string framed = rpc::Record(reply);
                if (!net::SendAll(fd, framed.data(), framed.size())) open = false;
            }
            if (close) open = false;
        });
        if (!fits) break;  // a record beyond any sane size: drop the peer
    }
}

}  // namespace

std::string Vxi11Server::Start(const std::string &address, int portmapperPort, int corePort, int abortPort,
                               size_t maxRecvSize) {
    limits_.maxRecvSize = std::max<size_t>(1024, maxRecvSize);
    std::string error = abort_.Start(address, abortPort < 0 ? 0 : abortPort,
                                     [this](int fd, const std::atomic<bool> &s) { ServeAbort(fd, s); });
    if (error.empty())
        error = core_.Start(address, corePort, [this](int fd, const std::atomic<bool> &s) { ServeCore(fd, s); });
    if (error.empty() && portmapperPort >= 0) {
        error = portmapper_.Start(address, portmapperPort,
                                  [this](int fd, const std::atomic<bool> &s) { ServePortmapper(fd, s); });
        if (error.empty()) {
            portmapperPort_ = portmapper_.Port();
            std::string udpError;
            udpFd_ = net::Bind(address, portmapperPort_, false, &udpError);
            in_addr parsed{};
            if (::inet_pton(AF_INET, address.c_str(), &parsed) == 1 && parsed.s_addr != 0)
                udpAddress_ = ntohl(parsed.s_addr);
            if (udpFd_ >= 0) udpThread_ = std::thread(&Vxi11Server::ServePortmapperUdp, this);
        }
    }
    if (!error.empty()) Stop();
    return error;
}

void Vxi11Server::Stop() {
    stopping_ = true;
    net::Shutdown(udpFd_);
    if (udpThread_.joinable()) udpThread_.join();
    net::Close(udpFd_);
    udpFd_ = -1;
    portmapper_.Stop();
    core_.Stop();
    abort_.Stop();
}

void Vxi11Server::ServeCore(int fd, const std::atomic<bool> &stopping) {
    Vxi11Connection connection(device_, shared_, abort_.Port(), limits_, &stopping);
    ServeRecords(fd, stopping, limits_.maxRecvSize + 4096, [&](const std::string &record, bool *close) {
        std::string reply = connection.Handle(record);
        *close = connection.CloseRequested();
        return reply;
    });
}

void Vxi11Server::ServeAbort(int fd, const std::atomic<bool> &stopping) {
    ServeRecords(fd, stopping, 4096, [&](const std::string &record, bool *) { return AbortReply(record, shared_, device_); });
}

void Vxi11Server::ServePortmapper(int fd, const std::atomic<bool> &stopping) {
    uint32_t local = net::LocalAddress(fd);
    ServeRecords(fd, stopping, 4096, [&](const std::string &record, bool *) {
        return PortmapperReply(record, core_.Port(), local);
    });
}

void Vxi11Server::ServePortmapperUdp() {
    std::vector<char> buffer(9000);
    while (!stopping_) {
        if (!net::WaitReadable(udpFd_, 200)) continue;
        sockaddr_in peer{};
        socklen_t len = sizeof peer;
        ssize_t n = ::recvfrom(udpFd_, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr *>(&peer), &len);
        if (n <= 0) continue;
        std::string reply = PortmapperReply(std::string_view(buffer.data(), static_cast<size_t>(n)), core_.Port(), udpAddress_);
        if (!reply.empty())
            ::sendto(udpFd_, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr *>(&peer), len);
    }
}

}  // namespace qxemu
