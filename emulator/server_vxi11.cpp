// The emulator's VXI-11 core channel (one Vxi11Connection per connection:
// links, locks, I/O with the device, the interrupt channel it calls out on)
// and its abort channel.
#include "emulator/server_vxi11.h"

#include "proto/vxi11.h"

#include <array>

namespace qxemu {

using namespace vxi11;  // the protocol's names, in this file

namespace {

// Lower-cases ASCII by hand, so the locale plays no part: "INST0" and "Inst0" match, "inst1" does
// not. The length test comes first, so "inst00" fails and the loop stays within the name.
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
                                 const std::atomic<bool> *stopping, uint32_t peerAddress)
    : device_(device), shared_(shared), abortPort_(abortPort), limits_(limits), stopping_(stopping),
      peerAddress_(peerAddress) {}

Vxi11Connection::~Vxi11Connection() {
    // The interrupt thread walks links_ and uses their device clients, so it has to be gone before
    // the links are. ReleaseLink erases the entry it is given, which is what ends the loop below.
    DestroyInterruptChannel();
    while (!links_.empty()) ReleaseLink(links_.begin()->first);  // a broken connection frees everything
}

// Turns a client's timeout into a point in time, capped by maxWaitMs: with a cap of 0 every such
// wait is over as soon as it begins.
Clock::time_point Vxi11Connection::Deadline(uint32_t ms) const {
    return Clock::now() + std::chrono::milliseconds(std::min(ms, limits_.maxWaitMs));
}

// The reply is written in place: header, a placeholder for the
// Device_ErrorCode, the procedure's results; an unknown procedure or
// undecodable arguments rewrite it from the header on.
bool Vxi11Connection::Handle(std::string_view record, oncrpc::XdrWriter &reply) {
    // Read is the one procedure that fills this. Left over from an earlier read, its bytes would
    // be sent as the tail of the next reply, whatever that call was.
    readData_ = OutputSlice{};
    oncrpc::Call call;
    switch (oncrpc::AdmitCall(record, {kDeviceCore, kVersion, kVersion}, &call, reply)) {
    case oncrpc::Admission::Drop: return false;
    case oncrpc::Admission::Answered: return true;
    case oncrpc::Admission::Serve: break;
    }
    const size_t header = reply.Size();
    oncrpc::EncodeAcceptedReply(reply, call.xid, oncrpc::kSuccess);
    // Kept as an offset, not a pointer, because the writer may grow while the handler adds its
    // results. The error code stands before those results on the wire but is known after them,
    // hence the later patch.
    const size_t errorAt = reply.Size();
    reply.I32(kNoError);  // the Device_ErrorCode, once known
    const Handler run = HandlerOf(call.procedure);
    const int32_t error = run != nullptr ? (this->*run)(call.args, reply) : kNoError;
    // Checked after the handler has run. The kSyntaxError a handler returns for undecodable
    // arguments therefore does not reach the client: the reply is cut back to where its header
    // began and becomes a garbage-arguments answer, with no read data behind it.
    if (run == nullptr || !call.args.Ok()) {
        readData_ = OutputSlice{};
        reply.Truncate(header);
        oncrpc::EncodeAcceptedReply(reply, call.xid, run == nullptr ? oncrpc::kProcUnavail : oncrpc::kGarbageArgs);
    } else {
        reply.Patch(errorAt, static_cast<uint32_t>(error));
    }
    return true;
}

// Remote and local share a handler, since both come down to the same link and lock checks. The
// order of the rows does not matter; HandlerOf sorts them by number.
const Vxi11Connection::Procedure Vxi11Connection::kProcedures[] = {
    {kCreateLink, &Vxi11Connection::CreateLink},
    {kDeviceWrite, &Vxi11Connection::Write},
    {kDeviceRead, &Vxi11Connection::Read},
    {kDeviceReadStb, &Vxi11Connection::ReadStb},
    {kDeviceTrigger, &Vxi11Connection::Trigger},
    {kDeviceClear, &Vxi11Connection::Clear},
    {kDeviceRemote, &Vxi11Connection::RemoteOrLocal},
    {kDeviceLocal, &Vxi11Connection::RemoteOrLocal},
    {kDeviceLock, &Vxi11Connection::Lock},
    {kDeviceUnlock, &Vxi11Connection::Unlock},
    {kDeviceEnableSrq, &Vxi11Connection::EnableSrq},
    {kDeviceDocmd, &Vxi11Connection::Docmd},
    {kDestroyLink, &Vxi11Connection::DestroyLink},
    {kCreateIntrChan, &Vxi11Connection::CreateIntrChan},
    {kDestroyIntrChan, &Vxi11Connection::DestroyIntrChan},
};

// Procedure numbers are small: the handlers by number, built once.
Vxi11Connection::Handler Vxi11Connection::HandlerOf(uint32_t procedure) {
    // Sized by kDestroyIntrChan, which has to stay the highest number in kProcedures: a row above
    // it would be written past the end of the array. Numbers without a row stay null, and Handle
    // answers those as unavailable.
    constexpr uint32_t kSlots = kDestroyIntrChan + 1;
    static const auto byNumber = [] {
        std::array<Handler, kSlots> table{};
        for (const Procedure &p : kProcedures) table[p.number] = p.run;
        return table;
    }();
    return procedure < kSlots ? byNumber[procedure] : nullptr;
}

// An instrument, not a gateway: no gateway commands.
int32_t Vxi11Connection::Docmd(oncrpc::XdrReader &args, oncrpc::XdrWriter &out) {
    int32_t lid = args.I32();
    // The empty result goes out even with an error, because the reply's layout is the same either
    // way.
    out.Opaque({});
    return FindLink(lid) ? kOperationNotSupported : kInvalidLinkIdentifier;
}

// Finds links of this connection alone: an ID that belongs to another connection gives nullptr,
// though shared_.links lists it. No lock is taken, because links_ is changed just by the
// connection's own thread, the one that calls here; the interrupt thread merely reads it.
Vxi11Link *Vxi11Connection::FindLink(int32_t lid) {
    auto it = links_.find(lid);
    return it == links_.end() ? nullptr : it->second.get();
}

// Lock rules: another link's lock blocks (WAITLOCK: up to lock_timeout).
int32_t Vxi11Connection::WaitForLock(int32_t lid, uint32_t flags, uint32_t lockTimeoutMs, bool acquire) {
    std::unique_lock<std::mutex> lock(shared_.mu);
    // Locks do not nest: a link that asks again for the lock it holds is refused, and a single
    // Unlock frees it.
    if (acquire && shared_.lockOwner == lid) return kDeviceLockedByAnotherLink;
    if (shared_.lockOwner != 0 && shared_.lockOwner != lid) {
        if (!(flags & kFlagWaitLock)) return kDeviceLockedByAnotherLink;
        Clock::time_point deadline = Deadline(lockTimeoutMs);
        // Waits in steps of at most 100 ms, since nothing signals lockReleased when the server
        // stops. With a timeout of 250 ms it looks again at about 100, 200 and 250 ms, then gives
        // up. The owner is tested before the deadline, so a lock freed at the last moment still
        // counts.
        while (shared_.lockOwner != 0 && shared_.lockOwner != lid) {
            if (Stopping() || Clock::now() >= deadline) return kDeviceLockedByAnotherLink;
            shared_.lockReleased.wait_until(lock, std::min(deadline, Clock::now() + std::chrono::milliseconds(100)));
        }
    }
    // The mutex has been held since the owner was last looked at, so of several waiters woken
    // together just one finds the lock free and takes it.
    if (acquire) shared_.lockOwner = lid;
    return kNoError;
}

int32_t Vxi11Connection::CreateLink(oncrpc::XdrReader &args, oncrpc::XdrWriter &out) {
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
        error = AddLink(lockDevice, lockTimeout, &lid);
    }
    // All three results are written on failure too, with a link ID of 0. The last one tells the
    // client the largest write this server takes.
    out.I32(lid);
    out.U32(static_cast<uint32_t>(abortPort_ > 0 ? abortPort_ : 0));
    out.U32(static_cast<uint32_t>(limits_.maxRecvSize));
    return error;
}

// Every link holds a device client: a connection, and all of them together,
// get only so many, so that no client can exhaust the instrument's memory.
int32_t Vxi11Connection::AddLink(bool lockDevice, uint32_t lockTimeout, int32_t *lid) {
    {
        // The count is checked and the slot taken under one lock, so two connections cannot both
        // get the last one. Slots of links still waiting for the device lock count as well.
        std::lock_guard<std::mutex> lock(shared_.mu);
        const bool own = links_.size() >= limits_.maxLinksPerConnection;
        if (own || shared_.links.size() >= limits_.maxLinks) {
            ServerNote("VXI-11 server: create_link refused: " +
                       (own ? std::to_string(links_.size()) + " links on this connection already"
                            : std::to_string(shared_.links.size()) + " links in all already"));
            return kOutOfResources;
        }
        *lid = shared_.nextLid++;
        // IDs start again at 1, because 0 in lockOwner means that nobody holds the lock.
        if (shared_.nextLid <= 0) shared_.nextLid = 1;
        shared_.links[*lid] = nullptr;  // holds the slot while the lock is waited for
    }
    // create_link carries no flags, so a wanted lock is waited for up to lockTimeout as if
    // WAITLOCK were set. On failure the reserved slot is all there is to give back: the device
    // client is not connected until the lock is held.
    if (lockDevice && WaitForLock(*lid, kFlagWaitLock, lockTimeout, true) != kNoError) {
        std::lock_guard<std::mutex> lock(shared_.mu);
        shared_.links.erase(*lid);
        *lid = 0;
        return kDeviceLockedByAnotherLink;
    }
    auto link = std::make_unique<Vxi11Link>();
    link->id = *lid;
    link->client = device_.Connect("vxi11", true, true);
    {
        std::lock_guard<std::mutex> lock(shared_.mu);
        // From here on the abort channel can find the link, which is why it gets its ID and client
        // first. The map holds a plain pointer; the link itself belongs to links_ and keeps its
        // address when the unique_ptr moves.
        shared_.links[*lid] = link.get();
    }
    // InterruptLoop walks links_ under this mutex, so an insertion needs it. The lock on
    // shared_.mu has ended by now: the two are taken one after the other, not nested, and so need
    // no order between them.
    std::lock_guard<std::mutex> lock(interruptMu_);
    links_[*lid] = std::move(link);
    return kNoError;
}

// Includes slots reserved by AddLink for links that are still waiting for the device lock.
size_t Vxi11Server::LinkCount() {
    std::lock_guard<std::mutex> lock(shared_.mu);
    return shared_.links.size();
}

int32_t Vxi11Connection::Write(oncrpc::XdrReader &args, oncrpc::XdrWriter &out) {
    int32_t lid = args.I32();
    uint32_t ioTimeout = args.U32();
    uint32_t lockTimeout = args.U32();
    uint32_t flags = args.U32();
    // No limit at this point, so that a block which is too large gets a kParameterError from the
    // check below rather than failing as undecodable. ServeRecords has already bounded the whole
    // record.
    std::string_view data = args.Opaque(SIZE_MAX);
    uint32_t accepted = 0;
    int32_t error = kNoError;
    Vxi11Link *link = args.Ok() ? FindLink(lid) : nullptr;
    if (!args.Ok()) {
        error = kSyntaxError;
    } else if (!link) {
        error = kInvalidLinkIdentifier;
    } else if (data.size() > limits_.maxRecvSize) {
        error = kParameterError;
    } else if ((error = WaitForLock(lid, flags, lockTimeout, false)) == kNoError) {
        // An abort that came while no call was running must not end this one.
        link->abort = false;
        device_.Input(link->client, data.data(), data.size(), (flags & kFlagEnd) != 0);
        // Set before the wait: the device has the whole block by now, so a timeout or abort while
        // waiting for room still reports every byte as accepted.
        accepted = static_cast<uint32_t>(data.size());
        auto stop = [this, link] { return link->abort.load() || Stopping(); };
        // The I/O timeout starts once the lock wait is over, so 1000 ms for the lock and 2000 ms
        // for I/O can add up to 3000. Taking the flag with exchange tells an abort from a timeout
        // and resets it; a server that is stopping reports a timeout.
        if (!device_.WaitInputRoom(link->client, Deadline(ioTimeout), stop))
            error = link->abort.exchange(false) ? kAbort : kIoTimeout;
    }
    out.U32(accepted);
    return error;
}

int32_t Vxi11Connection::Read(oncrpc::XdrReader &args, oncrpc::XdrWriter &out) {
    int32_t lid = args.I32();
    uint32_t requestSize = args.U32();
    uint32_t ioTimeout = args.U32();
    uint32_t lockTimeout = args.U32();
    uint32_t flags = args.U32();
    uint32_t termChar = args.U32();
    uint32_t reason = 0;
    int32_t error = kNoError;
    Vxi11Link *link = args.Ok() ? FindLink(lid) : nullptr;
    if (!args.Ok()) {
        error = kSyntaxError;
    } else if (!link) {
        error = kInvalidLinkIdentifier;
    } else if ((error = WaitForLock(lid, flags, lockTimeout, false)) == kNoError) {
        link->abort = false;
        // Has to come before the wait: afterwards it could no longer be told that the read began
        // with nothing ready.
        if (!device_.HasOutput(link->client)) device_.NoteUnterminatedRead(link->client);
        auto stop = [this, link] { return link->abort.load() || Stopping(); };
        if (!device_.WaitOutput(link->client, Deadline(ioTimeout), stop)) {
            error = link->abort.exchange(false) ? kAbort : kIoTimeout;
            // ServeRecords closes the connection after this reply has been sent, so the client
            // still learns of the error.
            if (device_.DropRequested(link->client)) closeAfterReply_ = true;
        } else {
            size_t max = std::min<size_t>(requestSize, limits_.maxRecvSize);
            // Just the low byte of termChar counts, and just with its flag set; -1 stands for no
            // termination character, as no byte has that value.
            int stopAfter = (flags & kFlagTermCharSet) ? static_cast<int>(termChar & 0xff) : -1;
            const OutputSlice &data = readData_;
            device_.TakeOutput(link->client, max, &readData_, stopAfter);
            if (data.end) reason |= kReasonEnd;
            // Without the cast a byte above 127 could be negative as a char and would not equal
            // the value from 0 to 255 in stopAfter.
            if (stopAfter >= 0 && data.size > 0 && static_cast<unsigned char>(data.data[data.size - 1]) == stopAfter)
                reason |= kReasonChr;
            // Compared with what the client asked for, not with the capped size. Say it requests
            // 5000 bytes at a time, maxRecvSize is 1024 and the response has 3000: the reads give
            // 1024, 1024 and 952 bytes, the first two with no reason set, which tells the client
            // to read on, and the last with kReasonEnd. The reasons are bits and may come
            // together, as when a request matches the rest of a response exactly.
            if (data.size == requestSize) reason |= kReasonRequestCount;
            if (data.drop) closeAfterReply_ = true;
        }
    }
    // After an error both the reason and the length are 0, because Handle emptied readData_ before
    // the call.
    out.U32(reason);
    out.U32(static_cast<uint32_t>(readData_.size));  // the opaque's length; its bytes are ReplyData()
    return error;
}

// The common start of the calls that carry just the generic parameters: decodes them, finds the
// link and waits out another link's lock. Callers use *link after kNoError alone. Mind the order:
// lock_timeout comes before io_timeout here, the other way round from Write and Read.
int32_t Vxi11Connection::GenericLink(oncrpc::XdrReader &args, Vxi11Link **link) {
    int32_t lid = args.I32();
    uint32_t flags = args.U32();
    uint32_t lockTimeout = args.U32();
    args.U32();  // io_timeout: these complete at once
    if (!args.Ok()) return kSyntaxError;
    *link = FindLink(lid);
    if (*link == nullptr) return kInvalidLinkIdentifier;
    return WaitForLock(lid, flags, lockTimeout, false);
}

int32_t Vxi11Connection::ReadStb(oncrpc::XdrReader &args, oncrpc::XdrWriter &out) {
    Vxi11Link *link = nullptr;
    const int32_t error = GenericLink(args, &link);
    // The status byte has its place in the reply even on an error, and is 0 then; the device is
    // not polled in that case.
    out.U32(error == kNoError ? device_.SerialPoll(link->client) : 0);
    return error;
}

int32_t Vxi11Connection::Trigger(oncrpc::XdrReader &args, oncrpc::XdrWriter &) {
    Vxi11Link *link = nullptr;
    const int32_t error = GenericLink(args, &link);
    if (error == kNoError) device_.Trigger(link->client);
    return error;
}

int32_t Vxi11Connection::Clear(oncrpc::XdrReader &args, oncrpc::XdrWriter &) {
    Vxi11Link *link = nullptr;
    const int32_t error = GenericLink(args, &link);
    if (error == kNoError) device_.Clear(link->client);
    return error;
}

// No front panel to lock out.
int32_t Vxi11Connection::RemoteOrLocal(oncrpc::XdrReader &args, oncrpc::XdrWriter &) {
    Vxi11Link *link = nullptr;
    // The link and lock checks are the whole job, so a bad link or another's lock is still
    // reported.
    return GenericLink(args, &link);
}

int32_t Vxi11Connection::Lock(oncrpc::XdrReader &args, oncrpc::XdrWriter &) {
    int32_t lid = args.I32();
    uint32_t flags = args.U32();
    uint32_t lockTimeout = args.U32();
    if (!args.Ok()) return kSyntaxError;
    if (!FindLink(lid)) return kInvalidLinkIdentifier;
    // Unlike a lock asked for in create_link, this one waits just when the client set WAITLOCK;
    // otherwise a held lock refuses it at once.
    return WaitForLock(lid, flags, lockTimeout, true);
}

int32_t Vxi11Connection::Unlock(oncrpc::XdrReader &args, oncrpc::XdrWriter &) {
    int32_t lid = args.I32();
    if (!args.Ok()) return kSyntaxError;
    if (!FindLink(lid)) return kInvalidLinkIdentifier;
    std::lock_guard<std::mutex> lock(shared_.mu);
    if (shared_.lockOwner != lid) return kNoLockHeldByThisLink;
    shared_.lockOwner = 0;
    // Wakes all waiters, not one: calls that merely need the lock out of the way can all go on,
    // while those that want it compete, and the losers wait again.
    shared_.lockReleased.notify_all();
    return kNoError;
}

int32_t Vxi11Connection::EnableSrq(oncrpc::XdrReader &args, oncrpc::XdrWriter &) {
    int32_t lid = args.I32();
    bool enable = args.Bool();
    std::string_view handle = args.Opaque(kMaxSrqHandle);
    if (!args.Ok()) return kSyntaxError;
    Vxi11Link *link = FindLink(lid);
    if (!link) return kInvalidLinkIdentifier;
    {
        // The interrupt thread reads both fields under this mutex. The handle is copied because
        // the argument is merely a view, while the link keeps it for calls sent much later.
        std::lock_guard<std::mutex> lock(interruptMu_);
        link->srqEnabled = enable;
        link->srqHandle.assign(handle.data(), handle.size());
    }
    // Told last, so that the handle is in place before the device can raise a request for this
    // link.
    device_.EnableSrq(link->client, enable);
    return kNoError;
}

// Takes the link away from its users in turn: out of links_, so the interrupt thread no longer
// sees it, then out of shared_.links, so no abort can reach it. After that its client is
// disconnected, and the link is freed on return. An unknown ID does nothing.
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
        // A link that ends without unlocking gives up its lock here; otherwise the other links
        // would stay barred.
        if (shared_.lockOwner == lid) {
            shared_.lockOwner = 0;
            shared_.lockReleased.notify_all();
        }
    }
    device_.Disconnect(link->client);
}

int32_t Vxi11Connection::DestroyLink(oncrpc::XdrReader &args, oncrpc::XdrWriter &) {
    int32_t lid = args.I32();
    if (!args.Ok()) return kSyntaxError;
    if (!FindLink(lid)) return kInvalidLinkIdentifier;
    ReleaseLink(lid);
    return kNoError;
}

int32_t Vxi11Connection::CreateIntrChan(oncrpc::XdrReader &args, oncrpc::XdrWriter &) {
    uint32_t hostAddress = args.U32();
    uint32_t hostPort = args.U32();
    uint32_t program = args.U32();
    uint32_t version = args.U32();
    uint32_t family = args.U32();
    if (!args.Ok()) return kSyntaxError;
    {
        std::lock_guard<std::mutex> lock(interruptMu_);
        // One interrupt channel per connection; the client has to destroy it before it can create
        // another.
        if (interruptSocket_ != qxplat::kNoSocket) return kChannelAlreadyEstablished;
    }
    // The port's range is settled here, before the number is narrowed to an int for the connect.
    if (program != kDeviceIntr || version != kVersion || family != kDeviceTcp || hostPort == 0 || hostPort > 65535)
        return kOperationNotSupported;
    if (!limits_.allowInterruptChannel) return kChannelNotEstablished;
    char host[qxplat::kIPv4TextSize];
    qxplat::FormatIPv4(hostAddress, host);
    // An instrument calls back only the client that asked: any other host
    // would make it a tool for reaching machines on the client's behalf.
    if (hostAddress != peerAddress_ || peerAddress_ == 0) {
        char peer[qxplat::kIPv4TextSize];
        qxplat::FormatIPv4(peerAddress_, peer);
        ServerNote(std::string("VXI-11 server: create_intr_chan to ") + host + " refused: the client is " + peer);
        return kChannelNotEstablished;
    }
    qxplat::SocketHandle socket = qxplat::kNoSocket;
    // The connect runs inside the call, so this connection answers nothing else for up to two
    // seconds.
    constexpr int64_t kConnectMs = 2000;
    if (qxplat::TcpConnect(host, static_cast<int>(hostPort), qxplat::DeadlineAfter(kConnectMs), &socket) !=
        qxplat::NetResult::Ok)
        return kChannelNotEstablished;
    qxplat::SetNoDelay(socket, true);
    {
        std::lock_guard<std::mutex> lock(interruptMu_);
        interruptSocket_ = socket;
    }
    // DestroyInterruptChannel leaves the flag set, and a loop started with it still set would end
    // at once. So it is cleared before the thread exists.
    interruptStop_ = false;
    interruptThread_ = std::thread(&Vxi11Connection::InterruptLoop, this);
    return kNoError;
}

int32_t Vxi11Connection::DestroyIntrChan(oncrpc::XdrReader &, oncrpc::XdrWriter &) { return DestroyInterruptChannel(); }

// Serves both the client's request and the destructor. After a failed send the loop ends by
// itself, but the socket and the finished thread remain until this runs, so either one counts as a
// channel.
int32_t Vxi11Connection::DestroyInterruptChannel() {
    {
        std::lock_guard<std::mutex> lock(interruptMu_);
        if (interruptSocket_ == qxplat::kNoSocket && !interruptThread_.joinable()) return kChannelNotEstablished;
    }
    interruptStop_ = true;
    qxplat::ShutdownSocket(interruptSocket_);  // ends a send blocked on a client that does not read
    // Joined without interruptMu_, which the loop takes on every round: holding it here would
    // deadlock. The socket is closed after the join, so the thread cannot send on a handle that
    // has been closed or given to another connection.
    if (interruptThread_.joinable()) interruptThread_.join();
    std::lock_guard<std::mutex> lock(interruptMu_);
    qxplat::CloseSocket(interruptSocket_);
    interruptSocket_ = qxplat::kNoSocket;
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
                // The device is asked just for links whose service requests are enabled. The calls
                // are built under the lock, as ReleaseLink could otherwise take a link away
                // halfway through.
                if (!link.srqEnabled || !device_.TakeSrq(link.client)) continue;
                oncrpc::XdrWriter call;
                oncrpc::BeginRecord(call);
                oncrpc::EncodeCall(call, interruptXid_++, kDeviceIntr, kVersion, kDeviceIntrSrq);
                // The client's own bytes from device_enable_srq, handed back so that it can tell
                // which link wants service.
                call.Opaque(link.srqHandle);
                if (oncrpc::EndRecord(call)) calls.push_back(call.Take());
            }
        }
        // Sent outside the lock: a client that does not read blocks only this thread.
        for (const std::string &c : calls)
            if (!SendAllBytes(interruptSocket_, c)) interruptStop_ = true;
        // Returns after 100 ms even when the device stays quiet, so that interruptStop_ is noticed
        // and the join in DestroyInterruptChannel does not hang.
        device_.WaitForChange(Clock::now() + std::chrono::milliseconds(100));
    }
}

// ---------------------------------------------------------------------------
// Abort channel
// ---------------------------------------------------------------------------
bool AbortReply(std::string_view record, Vxi11Shared &shared, Device &device, oncrpc::XdrWriter &reply) {
    oncrpc::Call call;
    switch (oncrpc::AdmitCall(record, {kDeviceAsync, kVersion, kVersion}, &call, reply)) {
    case oncrpc::Admission::Drop: return false;
    case oncrpc::Admission::Answered: return true;
    case oncrpc::Admission::Serve: break;
    }
    if (call.procedure != kDeviceAbort) {
        oncrpc::EncodeAcceptedReply(reply, call.xid, oncrpc::kProcUnavail);
        return true;
    }
    int32_t lid = call.args.I32();
    if (!call.args.Ok()) {
        oncrpc::EncodeAcceptedReply(reply, call.xid, oncrpc::kGarbageArgs);
        return true;
    }
    int32_t error = kInvalidLinkIdentifier;
    {
        // Held while the link is touched, because ReleaseLink removes the entry under the same
        // mutex before it frees the link. A pointer found here therefore stays valid until the
        // block ends.
        std::lock_guard<std::mutex> lock(shared.mu);
        auto it = shared.links.find(lid);
        if (it != shared.links.end() && it->second != nullptr) {  // nullptr: still being created
            it->second->abort = true;
            error = kNoError;
        }
    }
    device.Wake();  // wakes the aborted call
    oncrpc::EncodeAcceptedReply(reply, call.xid, oncrpc::kSuccess);
    reply.I32(error);
    return true;
}

}  // namespace qxemu
