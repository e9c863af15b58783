// The emulator's HiSLIP engine: a client session's two channels, the
// handlers of the messages each takes, the MessageID and RMT rules of
// synchronized mode (the only mode we offer), the status query's MAV, device
// clear, service requests and the device's locks.
//
// Lock order: HislipShared::mu is never held while calling into the Device
// (whose waits may look at a session's `ended`).
#include "emulator/server_hislip.h"

#include "platform/platform.h"

#include <algorithm>
#include <cstdio>

namespace qxemu {

using hislip::Header;
using hislip::MakeHeader;
using hislip::Type;

namespace {

// As a timeout this means no deadline, but Wait honours it only when the configured maximum is
// this value too.
constexpr uint32_t kForever = 0xFFFFFFFFu;
// The longest sleep between two looks at the stop and end conditions, so a stop is noticed even
// when nobody notifies shared_.changed.
constexpr auto kWaitStep = std::chrono::milliseconds(100);

// The device's sub-address, any case; empty selects it too.
bool KnownSubAddress(std::string_view name) {
    if (name.empty()) return true;
    const std::string_view want = "hislip0";
    // Equal lengths are settled first, so the loop can index both strings by the same i.
    if (name.size() != want.size()) return false;
    for (size_t i = 0; i < want.size(); ++i) {
        char c = name[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != want[i]) return false;
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Channels and sessions
// ---------------------------------------------------------------------------
bool HislipChannel::Send(const Header &header, std::string_view payload, bool damagedPrologue) {
    uint8_t bytes[hislip::kHeaderSize];
    hislip::EncodeHeader(header, bytes);
    // Spoils the prologue after encoding, for the MalformedHeader wire fault that Pump passes on.
    // The rest of the header stays as encoded.
    if (damagedPrologue) bytes[1] = 'X';
    const qxplat::ConstSpan parts[] = {{bytes, sizeof bytes}, {payload.data(), payload.size()}};
    // Several threads may send on one channel, for example Pump sending AsyncInterrupted while the
    // asynchronous handler replies. The mutex keeps a header and its payload together.
    std::lock_guard<std::mutex> lock(sendMu_);
    return open_ && send_(parts, payload.empty() ? 1 : 2);
}

// Takes shutMu_ and not sendMu_, because a blocked Send holds sendMu_ and this call is what must
// get it to return. It leaves open_ set, so it may run more than once before Close.
void HislipChannel::Shut() {
    std::lock_guard<std::mutex> lock(shutMu_);
    if (open_) shut_();
}

// Taking sendMu_ after Shut waits for a send under way to finish. Both mutexes are held to change
// open_, since Send reads it under one and Shut under the other. Once this returns, neither
// callback is called again.
void HislipChannel::Close() {
    Shut();  // a send blocked on a peer that does not read returns
    std::lock_guard<std::mutex> send(sendMu_);
    std::lock_guard<std::mutex> shut(shutMu_);
    open_ = false;
}

// Calls into the device, so a session must be built without holding HislipShared::mu.
HislipSession::HislipSession(Device &d, uint16_t i) : device(d), id(i), lastActivityMs(qxplat::MonotonicMs()) {
    client = device.Connect("hislip", true, true);
    device.EnableSrq(client, true);  // the protocol reports every service request
}

// Runs when the last shared_ptr goes: the session table and both connections hold one. The device
// client therefore outlives EndSession for as long as a connection can still use it.
HislipSession::~HislipSession() { device.Disconnect(client); }

// ---------------------------------------------------------------------------
// Connections
// ---------------------------------------------------------------------------
HislipConnection::HislipConnection(HislipShared &shared, std::shared_ptr<HislipChannel> channel)
    : shared_(shared), device_(shared.device), channel_(std::move(channel)), lastActivityMs_(qxplat::MonotonicMs()) {}

// Takes the later of this connection's and the session's times, so traffic on one channel also
// keeps the other from looking idle.
int64_t HislipConnection::LastActivityMs() const {
    const int64_t own = lastActivityMs_.load(std::memory_order_relaxed);
    return session_ ? std::max(own, session_->lastActivityMs.load(std::memory_order_relaxed)) : own;
}

HislipConnection::~HislipConnection() { EndSession(); }

bool HislipConnection::Ended() { return session_ != nullptr && session_->ended; }

// Either connection may end the session, and both do so in their destructors. The first call
// releases the locks and removes the table entry; a later one finds `ended` set and only shuts the
// channels and wakes the device again.
void HislipConnection::EndSession() {
    if (session_ == nullptr) return;
    std::shared_ptr<HislipChannel> channels[2];
    {
        std::lock_guard<std::mutex> lock(shared_.mu);
        if (!session_->ended) {
            session_->ended = true;
            ReleaseLocksLocked(*session_);
            auto it = shared_.sessions.find(session_->id);
            // The erase cannot destroy the session here, because session_ still refers to it.
            // Otherwise the destructor would call Device::Disconnect with shared_.mu held, against
            // the lock order.
            if (it != shared_.sessions.end() && it->second == session_) shared_.sessions.erase(it);
            shared_.changed.notify_all();
        }
        // Copied under the lock and shut after it, so the shut callbacks run without shared_.mu
        // and the channels stay alive meanwhile.
        channels[0] = session_->sync;
        channels[1] = session_->async;
    }
    // Closing either channel ends the session: the other one closes too.
    for (const auto &c : channels)
        if (c) c->Shut();
    device_.Wake();
}

// Handle runs the first row that matches both type and role. A known type on the wrong channel,
// such as AsyncLock on the synchronous one, matches no row and is answered as an unrecognized
// type.
const HislipConnection::Row HislipConnection::kRows[] = {
    {Type::Initialize, Role::Unknown, &HislipConnection::Initialize},
    {Type::AsyncInitialize, Role::Unknown, &HislipConnection::AsyncInitialize},
    {Type::Initialize, Role::Sync, &HislipConnection::Reinitialize},
    {Type::AsyncInitialize, Role::Sync, &HislipConnection::Reinitialize},
    {Type::Initialize, Role::Async, &HislipConnection::Reinitialize},
    {Type::AsyncInitialize, Role::Async, &HislipConnection::Reinitialize},
    {Type::Data, Role::Sync, &HislipConnection::Data},
    {Type::DataEnd, Role::Sync, &HislipConnection::Data},
    {Type::Trigger, Role::Sync, &HislipConnection::Trigger},
    {Type::DeviceClearComplete, Role::Sync, &HislipConnection::DeviceClearComplete},
    {Type::Error, Role::Sync, &HislipConnection::PeerError},
    {Type::Error, Role::Async, &HislipConnection::PeerError},
    {Type::FatalError, Role::Sync, &HislipConnection::PeerFatalError},
    {Type::FatalError, Role::Async, &HislipConnection::PeerFatalError},
    {Type::AsyncLock, Role::Async, &HislipConnection::Lock},
    {Type::AsyncLockInfo, Role::Async, &HislipConnection::LockInfo},
    {Type::AsyncRemoteLocalControl, Role::Async, &HislipConnection::RemoteLocal},
    {Type::AsyncMaximumMessageSize, Role::Async, &HislipConnection::MaximumMessageSize},
    {Type::AsyncDeviceClear, Role::Async, &HislipConnection::AsyncDeviceClear},
    {Type::AsyncStatusQuery, Role::Async, &HislipConnection::StatusQuery},
};

// A false result means the connection is to be closed. The checks go from fatal to harmless: the
// role, then the presence of both channels, then the size, and then the table. A refused message
// leaves the connection open, provided the Error could be sent.
bool HislipConnection::Handle(const Header &h, std::string_view payload, bool oversized) {
    const int64_t now = qxplat::MonotonicMs();
    lastActivityMs_.store(now, std::memory_order_relaxed);
    if (session_) session_->lastActivityMs.store(now, std::memory_order_relaxed);
    const bool initializing = hislip::Is(h, Type::Initialize) || hislip::Is(h, Type::AsyncInitialize);
    if (role_ == Role::Unknown && !initializing)
        return Fatal(hislip::kFatalInvalidInitialization, "the first message must be Initialize or AsyncInitialize");
    if (role_ == Role::Sync) {
        bool bothChannels = false;
        {
            // The asynchronous channel is attached by another connection, so the pointer is read
            // under the lock.
            std::lock_guard<std::mutex> lock(shared_.mu);
            bothChannels = session_->async != nullptr;
        }
        if (!bothChannels)
            return Fatal(hislip::kFatalChannelsNotEstablished,
                         hislip::FatalErrorText(hislip::kFatalChannelsNotEstablished));
    }
    // Comes after the fatal checks, so an oversized message cannot hide a broken initialization,
    // and before the table, so no handler runs for it.
    if (oversized) return Refuse(hislip::kErrorMessageTooLarge, hislip::ErrorText(hislip::kErrorMessageTooLarge));
    for (const Row &row : kRows)
        if (hislip::Is(h, row.type) && row.role == role_) return (this->*row.run)(h, payload);
    if (h.type >= hislip::kFirstVendorType)
        return Refuse(hislip::kErrorUnrecognizedVendorType, hislip::ErrorText(hislip::kErrorUnrecognizedVendorType));
    return Refuse(hislip::kErrorUnrecognizedType,
                  std::string(hislip::ErrorText(hislip::kErrorUnrecognizedType)) + " " + std::to_string(h.type));
}

void HislipConnection::BadHeader() { Fatal(hislip::kFatalBadHeader, hislip::FatalErrorText(hislip::kFatalBadHeader)); }

bool HislipConnection::Reply(Type type, uint8_t control, uint32_t parameter, std::string_view payload) {
    return channel_->Send(MakeHeader(type, control, parameter, payload.size()), payload);
}

// The sender of a FatalError closes the connection.
bool HislipConnection::Fatal(uint8_t code, const std::string &text) {
    Reply(Type::FatalError, code, 0, text);
    return false;
}

// Unlike Fatal, passes on the result of the send: the connection goes on unless the Error itself
// could not be sent.
bool HislipConnection::Refuse(uint8_t code, const std::string &text) { return Reply(Type::Error, code, 0, text); }

// The caller holds shared_.mu through `lock`, and `done` is evaluated with it held. It is checked
// before the clock, so a timeout of 0 still succeeds when the condition already holds. False means
// stopping, an ended session or a passed deadline.
bool HislipConnection::Wait(std::unique_lock<std::mutex> &lock, uint32_t ms, const std::function<bool()> &done) {
    // The server's limit also caps a request for kForever: with a maxWaitMs of 5000, such a wait
    // gives up after five seconds.
    const uint32_t capped = std::min(ms, shared_.limits.maxWaitMs);
    const bool forever = capped == kForever;
    const auto deadline = Clock::now() + std::chrono::milliseconds(capped);
    while (!done()) {
        if (Stopping() || (session_ != nullptr && session_->ended)) return false;
        if (!forever && Clock::now() >= deadline) return false;
        // Sleeps in steps of at most 100 ms. A wait of 250 ms that nobody notifies takes steps of
        // about 100, 100 and 50 ms.
        const auto step = Clock::now() + kWaitStep;
        shared_.changed.wait_until(lock, forever ? step : std::min(step, deadline));
    }
    return true;
}

// ---------------------------------------------------------------------------
// Initialization
// ---------------------------------------------------------------------------
bool HislipConnection::Initialize(const Header &h, std::string_view payload) {
    if (payload.size() > hislip::kMaxSubAddress || !KnownSubAddress(payload))
        return Fatal(hislip::kFatalUnidentified, "no device with the sub-address '" + std::string(payload) + "'");
    uint16_t id = 0;
    {
        std::lock_guard<std::mutex> lock(shared_.mu);
        // Zero stands for a full table here and for "no owner" in exclusiveOwner, so the loop
        // skips it as well as ids in use. It ends because fewer than maxSessions ids are taken,
        // which relies on that limit being no more than the 65535 usable ids.
        if (shared_.sessions.size() >= shared_.limits.maxSessions) id = 0;
        else
            do id = shared_.nextSessionId++;
            while (id == 0 || shared_.sessions.count(id) != 0);
    }
    if (id == 0) return Fatal(hislip::kFatalTooManyClients, hislip::FatalErrorText(hislip::kFatalTooManyClients));
    auto session = std::make_shared<HislipSession>(device_, id);  // outside the lock: it calls the device
    session->version = hislip::Lower(hislip::VersionOf(h.parameter), shared_.limits.version);
    session->sync = channel_;
    {
        std::lock_guard<std::mutex> lock(shared_.mu);
        // The session enters the table before the response goes out. The client learns the id from
        // that response, so its AsyncInitialize can find the entry.
        shared_.sessions[id] = session;
    }
    session_ = std::move(session);
    role_ = Role::Sync;
    // We prefer (and offer only) synchronized mode.
    return Reply(Type::InitializeResponse, 0, hislip::VersionParameter(session_->version, id));
}

bool HislipConnection::AsyncInitialize(const Header &h, std::string_view) {
    const uint16_t id = hislip::LowHalf(h.parameter);
    {
        std::lock_guard<std::mutex> lock(shared_.mu);
        auto it = shared_.sessions.find(id);
        // A session takes one asynchronous channel. A second attempt, or an unknown id, leaves
        // session_ null and ends in the fatal error below. Ended sessions are already out of the
        // table.
        if (it != shared_.sessions.end() && it->second->async == nullptr) {
            session_ = it->second;
            session_->async = channel_;
            shared_.changed.notify_all();
        }
    }
    if (session_ == nullptr)
        return Fatal(hislip::kFatalInvalidInitialization,
                     "no session " + std::to_string(id) + " waits for its asynchronous channel");
    role_ = Role::Async;
    return Reply(Type::AsyncInitializeResponse, 0, shared_.limits.vendorId);
}

bool HislipConnection::Reinitialize(const Header &, std::string_view) {
    return Fatal(hislip::kFatalInvalidInitialization, "a second initialization on an established channel");
}

bool HislipConnection::PeerError(const Header &h, std::string_view payload) {
    // The payload need not end in a null character, so it is printed by length, at most 200 bytes
    // of it.
    if (device_.Config().verbosity >= 1)
        std::fprintf(stderr, "quenrix-emulator: HiSLIP client reports error %u: %.*s\n", h.control,
                     static_cast<int>(std::min<size_t>(payload.size(), 200)), payload.data());
    return true;
}

// Logs like an ordinary error, then returns false, since the peer has given up the connection.
bool HislipConnection::PeerFatalError(const Header &h, std::string_view payload) {
    PeerError(h, payload);
    return false;
}

// ---------------------------------------------------------------------------
// The synchronous channel
// ---------------------------------------------------------------------------
bool HislipConnection::Allowed() const {
    // Reads the shared lock state, so the caller must hold shared_.mu.
    const HislipSession &s = *session_;
    if (shared_.exclusiveOwner == s.id) return true;
    // Tested before the shared locks: while one shared holder also has the exclusive lock, the
    // other shared holders wait too.
    if (shared_.exclusiveOwner != 0) return false;
    return shared_.sharedHolders.empty() || s.sharedLock;
}

// Another client's lock keeps this one's messages waiting until it is
// released; a device clear drops them.
bool HislipConnection::WaitForAccess() {
    std::unique_lock<std::mutex> lock(shared_.mu);
    HislipSession &s = *session_;
    // The wait is still capped by maxWaitMs. It also ends on a device clear, as the lock's holder
    // may not let go for a long time.
    if (!Allowed() && !s.clearing) Wait(lock, kForever, [&] { return s.clearing || Allowed(); });
    // The state is judged afresh because Wait may have ended for several reasons. After a timeout
    // access is still denied, and the caller drops the message.
    return Allowed() && !s.clearing && !s.ended;
}

// A new message while a response that went out was not read: that response
// is lost (IEEE 488.2 calls the query interrupted).
void HislipConnection::NoteSyncMessage(const Header &h) {
    device_.AcknowledgeResponse(session_->client, (h.control & hislip::kRmtDelivered) != 0);
}

void HislipConnection::Received(uint32_t id) {
    std::lock_guard<std::mutex> lock(shared_.mu);
    // Called after the device has taken the message, so whoever waits in CatchUp for this id finds
    // its effects in place. Dropped messages do not get here, and a CatchUp for one runs into its
    // time limit.
    session_->lastReceived = id;
    shared_.changed.notify_all();
}

// What the message produces at once goes out from this thread (the writer
// stays out meanwhile); when the writer is busy sending, it sends that too.
bool HislipConnection::Data(const Header &h, std::string_view payload) {
    // A dropped message gets no error reply. The connection goes on unless the session has ended.
    if (!WaitForAccess()) return !Ended();
    // Must precede Input: the verdict on the previous response has to reach the device before the
    // new message can produce another.
    NoteSyncMessage(h);
    // Taken before Input, so no other thread can pump out the new output in between.
    std::unique_lock<std::mutex> pump(pumpMu_, std::try_to_lock);
    device_.Input(session_->client, payload.data(), payload.size(), hislip::Is(h, Type::DataEnd), h.parameter,
                  pump.owns_lock());
    Received(h.parameter);
    // Without the pump lock there is nothing to do here, because its holder sends the output. With
    // it, a false from Pump closes the connection.
    return !pump.owns_lock() || Pump(nullptr);
}

bool HislipConnection::Trigger(const Header &h, std::string_view) {
    if (!WaitForAccess()) return !Ended();
    NoteSyncMessage(h);
    device_.Trigger(session_->client);
    Received(h.parameter);
    return true;
}

// The device clear proper; MessageIDs count from the start again.
bool HislipConnection::DeviceClearComplete(const Header &, std::string_view) {
    // Waits for a Pump under way, which stops before its next piece because AsyncDeviceClear has
    // set `clearing`.
    std::lock_guard<std::mutex> pump(pumpMu_);  // nothing of before the clear follows the acknowledgement
    device_.Clear(session_->client);
    {
        std::lock_guard<std::mutex> lock(shared_.mu);
        HislipSession &s = *session_;
        s.clearing = false;
        // Without the reset, CatchUp would compare the restarted ids with one from before the
        // clear.
        s.lastReceived = hislip::kNoMessageYet;
        shared_.changed.notify_all();
    }
    // Synchronized mode is all we offer, whatever was asked for.
    return Reply(Type::DeviceClearAcknowledge, 0, 0);
}

// With `wait` false it returns at once when another thread is pumping. `heldBack` is set to true
// when a device clear keeps output from being sent and is otherwise left alone, so the caller must
// initialize it.
bool HislipConnection::PumpOutput(bool wait, bool *heldBack) {
    if (session_ == nullptr) return true;
    std::unique_lock<std::mutex> pump(pumpMu_, std::defer_lock);
    if (wait) pump.lock();
    else if (!pump.try_lock()) return true;  // the pump at work sends it
    return Pump(heldBack);
}

// The caller holds pumpMu_, which guards the reused chunk_ and keeps the pieces of a response in
// order. The loop runs until the device is idle, a clear begins or the connection has to close.
bool HislipConnection::Pump(bool *heldBack) {
    HislipSession &s = *session_;
    OutputChunk &chunk = chunk_;
    for (;;) {
        std::shared_ptr<HislipChannel> async;
        uint64_t most = 0;
        {
            // Read again for every piece, so an ended session, a clear or a new size limit takes
            // effect in the middle of a response. The lock is dropped before TakeOutput, as the
            // lock order demands, and the copied pointer keeps the asynchronous channel alive.
            std::lock_guard<std::mutex> lock(shared_.mu);
            if (s.ended) return false;
            if (s.clearing) {
                // Nothing has been taken from the device yet, so no output is lost here;
                // DeviceClearComplete decides what becomes of it.
                if (heldBack != nullptr) *heldBack = true;
                return true;
            }
            async = s.async;
            most = hislip::PayloadWithin(s.clientMaxMessage);
        }
        // The client's limit is 64 bits wide, so it is capped where size_t is narrower.
        device_.TakeOutput(s.client, static_cast<size_t>(std::min<uint64_t>(most, SIZE_MAX)), &chunk);
        if (chunk.step == TransportStep::Idle) return true;
        if (chunk.step == TransportStep::Drop) return false;
        if (chunk.step == TransportStep::Interrupted) {
            // The interruption is reported on both channels under the same MessageID, the
            // asynchronous one first. A failed send there is ignored, while one on the synchronous
            // channel ends the connection.
            if (async) async->Send(MakeHeader(Type::AsyncInterrupted, 0, chunk.tag, 0), {});
            if (!channel_->Send(MakeHeader(Type::Interrupted, 0, chunk.tag, 0), {})) return false;
            continue;
        }
        const OutputSlice &piece = chunk.piece;
        // Only an empty piece that does not end the response is skipped. An empty last piece still
        // goes out as a DataEnd, so the client sees the end.
        if (piece.size == 0 && !piece.end) {  // a response cut to nothing
            if (piece.drop) return false;
            continue;
        }
        // Simulates a device that answers under a MessageID other than the query's; the payload is
        // unchanged.
        const bool wrongId = chunk.wireFault == WireFault::WrongMessageId;
        const uint32_t id = wrongId ? hislip::NextMessageId(chunk.tag) : chunk.tag;
        const Header header = MakeHeader(piece.end ? Type::DataEnd : Type::Data, 0, id, piece.size);
        if (!channel_->Send(header, std::string_view(piece.data, piece.size),
                            chunk.wireFault == WireFault::MalformedHeader))
            return false;
        // Outgoing data counts as activity, so a client that reads a long response without sending
        // does not look idle.
        s.lastActivityMs.store(qxplat::MonotonicMs(), std::memory_order_relaxed);
        // Checked after the send, so the client gets this piece before the connection closes.
        if (piece.drop) return false;
    }
}

// ---------------------------------------------------------------------------
// The asynchronous channel
// ---------------------------------------------------------------------------
void HislipConnection::CatchUp(std::unique_lock<std::mutex> &lock, uint32_t id) {
    // The two channels are separate connections, so an asynchronous message can overtake
    // synchronous ones sent before it. This waits until the message with `id` has been taken in,
    // at most catchUpMs, and the caller goes on either way. `lock` must hold shared_.mu.
    HislipSession &s = *session_;
    Wait(lock, shared_.limits.catchUpMs, [&] { return !hislip::IsLater(id, s.lastReceived); });
}

// MAV: a response waits in the device, is going out, or went out and the
// client has not said it read it (RMT-delivered); the device keeps all three.
bool HislipConnection::StatusQuery(const Header &h, std::string_view) {
    {
        std::unique_lock<std::mutex> lock(shared_.mu);
        CatchUp(lock, h.parameter);
        session_->srqOutstanding = false;  // service requests may be sent again
    }
    // Done before the poll, so a response the client has just confirmed no longer counts towards
    // MAV in the status byte.
    if ((h.control & hislip::kRmtDelivered) != 0) device_.AcknowledgeResponse(session_->client, true);
    return Reply(Type::AsyncStatusResponse, device_.SerialPoll(session_->client), 0);
}

bool HislipConnection::NotifyServiceRequest() {
    // With no session or no pending request there is nothing to send, and the result just says
    // whether the connection may go on.
    if (session_ == nullptr || !device_.TakeSrq(session_->client)) return !Ended();
    {
        std::lock_guard<std::mutex> lock(shared_.mu);
        if (session_->ended) return false;
        // TakeSrq has already consumed this request. The client still learns of it, because its
        // coming status query reads the current status byte.
        if (session_->srqOutstanding) return true;  // one until the client asks for the status
        session_->srqOutstanding = true;
    }
    uint8_t stb = 0;
    {
        // StatusByte is read under the device's own mutex, taken after shared_.mu has been
        // released so that the two are not nested.
        std::lock_guard<std::mutex> lock(device_.Mutex());
        stb = device_.StatusByte(session_->client);
    }
    return Reply(Type::AsyncServiceRequest, stb, 0);
}

bool HislipConnection::AsyncDeviceClear(const Header &, std::string_view) {
    {
        std::lock_guard<std::mutex> lock(shared_.mu);
        session_->clearing = true;  // sync messages are dropped until DeviceClearComplete
        // The synchronous thread may be blocked in WaitForAccess, which this ends, or inside the
        // device, which Wake below is for.
        shared_.changed.notify_all();
    }
    device_.Wake();
    return Reply(Type::AsyncDeviceClearAcknowledge, 0, 0);  // we prefer synchronized mode
}

bool HislipConnection::MaximumMessageSize(const Header &, std::string_view payload) {
    // The decoding below reads eight bytes, so any other size has to be refused first.
    if (payload.size() != hislip::kMaximumMessageSizePayload)
        return Refuse(hislip::kErrorUnidentified, "AsyncMaximumMessageSize carries 8 bytes");
    {
        std::lock_guard<std::mutex> lock(shared_.mu);
        // Pump reads this under the same lock, so the new limit holds from the next piece it
        // takes.
        session_->clientMaxMessage = hislip::DecodeU64(reinterpret_cast<const uint8_t *>(payload.data()));
    }
    uint8_t ours[hislip::kMaximumMessageSizePayload];
    hislip::EncodeU64(shared_.limits.maxMessageSize, ours);
    // Each direction keeps its own limit: the reply states ours and does not depend on the
    // client's.
    return Reply(Type::AsyncMaximumMessageSizeResponse, 0, 0,
                 std::string_view(reinterpret_cast<const char *>(ours), sizeof ours));
}

// No front panel: every request is granted and changes nothing.
bool HislipConnection::RemoteLocal(const Header &h, std::string_view) {
    if (h.control > hislip::kLastRemoteLocalRequest)
        return Refuse(hislip::kErrorUnrecognizedControl, hislip::ErrorText(hislip::kErrorUnrecognizedControl));
    return Reply(Type::AsyncRemoteLocalResponse, 0, 0);
}

// ---------------------------------------------------------------------------
// Locks: one exclusive holder, or shared holders of one key; an exclusive
// request from a shared holder is granted over the others.
// ---------------------------------------------------------------------------
uint8_t HislipConnection::AcquireLock(const std::string &key, uint32_t timeoutMs) {
    std::unique_lock<std::mutex> lock(shared_.mu);
    HislipSession &s = *session_;
    // An empty key asks for the exclusive lock, any other for the shared lock of that key.
    const bool exclusive = key.empty();
    // Asking for what it holds, or the exclusive holder asking for a shared lock.
    if (s.exclusiveLock || (!exclusive && s.sharedLock)) return hislip::kLockError;
    // Say A and B share key "k". A's exclusive request is granted at once, as A is a holder, while
    // C's exclusive request waits until both have left. With A exclusive, even a request for "k"
    // waits; a request for "j" waits until there are no holders.
    auto free = [&] {
        if (shared_.exclusiveOwner != 0) return false;
        if (exclusive) return shared_.sharedHolders.empty() || s.sharedLock;
        return shared_.sharedHolders.empty() || shared_.sharedKey == key;
    };
    // Covers a timeout, a stop and an ended session alike. A timeout of 0 makes a single attempt.
    if (!Wait(lock, timeoutMs, free)) return hislip::kLockFailure;
    if (exclusive) {
        // A shared lock held before stays in place, so a session can hold both kinds.
        shared_.exclusiveOwner = s.id;
        s.exclusiveLock = true;
    } else {
        shared_.sharedKey = key;
        shared_.sharedHolders.insert(s.id);
        s.sharedLock = true;
    }
    shared_.changed.notify_all();
    return hislip::kLockSuccess;
}

// The exclusive lock first.
uint8_t HislipConnection::ReleaseLocks() {
    std::lock_guard<std::mutex> lock(shared_.mu);
    HislipSession &s = *session_;
    uint8_t code = hislip::kLockError;
    // Gives up one lock per call. A session with both needs two releases: the first returns
    // kLockSuccess, the second kSharedLockReleased. With neither, the code stays kLockError.
    if (s.exclusiveLock) {
        shared_.exclusiveOwner = 0;
        s.exclusiveLock = false;
        code = hislip::kLockSuccess;
    } else if (s.sharedLock) {
        shared_.sharedHolders.erase(s.id);
        if (shared_.sharedHolders.empty()) shared_.sharedKey.clear();
        s.sharedLock = false;
        code = hislip::kSharedLockReleased;
    }
    shared_.changed.notify_all();
    return code;
}

// Drops both kinds at once for an ending session. The caller holds shared_.mu and must notify
// `changed` itself, as EndSession does.
void HislipConnection::ReleaseLocksLocked(HislipSession &s) {
    if (s.exclusiveLock && shared_.exclusiveOwner == s.id) shared_.exclusiveOwner = 0;
    if (s.sharedLock) {
        shared_.sharedHolders.erase(s.id);
        if (shared_.sharedHolders.empty()) shared_.sharedKey.clear();
    }
    s.exclusiveLock = s.sharedLock = false;
}

bool HislipConnection::Lock(const Header &h, std::string_view payload) {
    if (h.control == hislip::kLockRequest) {
        // An overlong key is answered within the lock exchange, not with an Error message, so the
        // client's lock request still gets its response.
        if (payload.size() > hislip::kMaxLockString) return Reply(Type::AsyncLockResponse, hislip::kLockError, 0);
        // The header parameter is the timeout in milliseconds for a request, but a MessageID for a
        // release.
        return Reply(Type::AsyncLockResponse, AcquireLock(std::string(payload), h.parameter), 0);
    }
    if (h.control == hislip::kLockRelease) {
        {
            // Released once the messages sent before the release are in.
            std::unique_lock<std::mutex> lock(shared_.mu);
            CatchUp(lock, h.parameter);
        }
        // Called after the block has released shared_.mu, because ReleaseLocks locks it again and
        // std::mutex is not recursive.
        return Reply(Type::AsyncLockResponse, ReleaseLocks(), 0);
    }
    return Refuse(hislip::kErrorUnrecognizedControl, hislip::ErrorText(hislip::kErrorUnrecognizedControl));
}

bool HislipConnection::LockInfo(const Header &, std::string_view) {
    uint8_t exclusive = 0;
    uint32_t holders = 0;
    {
        std::lock_guard<std::mutex> lock(shared_.mu);
        exclusive = shared_.exclusiveOwner != 0 ? hislip::kExclusiveLockGranted : 0;
        holders = static_cast<uint32_t>(shared_.sharedHolders.size());
        // An exclusive owner that is also a shared holder counts once: A and B sharing with A
        // exclusive makes 2, and C alone with the exclusive lock makes 1.
        if (shared_.exclusiveOwner != 0 && shared_.sharedHolders.count(shared_.exclusiveOwner) == 0) ++holders;
    }
    return Reply(Type::AsyncLockInfoResponse, exclusive, holders);
}

}  // namespace qxemu
