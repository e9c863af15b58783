// HiSLIP, instrument side: one TCP port, two connections per client session
// (synchronous: data, trigger, the end of a device clear; asynchronous:
// status, service requests, locks, remote/local, its start). The protocol
// engine (HislipConnection, hislip_engine.cpp) takes one message at a time
// and answers through its channel, so tests and fuzz targets drive it
// without sockets; HislipServer (server_hislip.cpp) is the thin socket
// server around it. The protocol's numbers are proto/hislip.h.
#pragma once

#include "emulator/device.h"
#include "emulator/tcp_server.h"
#include "platform/net.h"
#include "proto/hislip.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

namespace qxemu {

struct HislipLimits {
    uint64_t maxMessageSize = (1u << 20) + hislip::kHeaderSize;  // largest message we take, header included
    uint32_t maxWaitMs = 0xFFFFFFFFu;   // cap on every wait of a handler (fuzzing: 0)
    uint32_t catchUpMs = 500;           // a status query or lock release waits this long for the
                                        // synchronous messages it names
    size_t maxSessions = 64;
    size_t maxConnections = 256;        // TCP connections at once (two per session)
    int64_t idleTimeoutMs = 0;          // a session silent on both channels this long, with nothing
                                        // running for it, is ended; <= 0 never
    uint16_t vendorId = hislip::VendorId('Q', 'E');
    hislip::Version version = hislip::kVersion11;  // the newest we speak
};

// One channel's way out. Sends are serialised, each message whole; Shut()
// wakes a blocked send and the channel's reader from any thread; after
// Close() nothing more goes out.
class HislipChannel {
public:
    using Writer = std::function<bool(const qxplat::ConstSpan *parts, int count)>;
    HislipChannel(Writer send, std::function<void()> shut) : send_(std::move(send)), shut_(std::move(shut)) {}
    bool Send(const hislip::Header &header, std::string_view payload, bool damagedPrologue = false);
    void Shut();
    void Close();

private:
    Writer send_;
    std::function<void()> shut_;
    std::mutex sendMu_;
    std::mutex shutMu_;
    bool open_ = true;
};

// A client session: its device client and the protocol state both of its
// channels share (guarded by HislipShared::mu).
struct HislipSession {
    HislipSession(Device &device, uint16_t id);
    ~HislipSession();  // disconnects the device client
    HislipSession(const HislipSession &) = delete;
    HislipSession &operator=(const HislipSession &) = delete;

    Device &device;
    const uint16_t id;
    Client *client = nullptr;
    hislip::Version version;
    std::shared_ptr<HislipChannel> sync;
    std::shared_ptr<HislipChannel> async;  // set once the asynchronous channel is attached
    std::atomic<bool> ended{false};        // read without the lock by waits inside the device
    std::atomic<int64_t> lastActivityMs;   // a message on either channel or a response piece sent
    uint64_t clientMaxMessage = hislip::kAssumedMaximumMessageSize;
    uint32_t lastReceived = hislip::kNoMessageYet;  // MessageID of the latest Data, DataEnd or Trigger
    bool clearing = false;          // between AsyncDeviceClear and DeviceClearComplete
    bool srqOutstanding = false;    // AsyncServiceRequest sent, no status query since
    bool exclusiveLock = false;
    bool sharedLock = false;
};

// Everything the connections of one server share: sessions by ID and the
// device's locks.
struct HislipShared {
    HislipShared(Device &d, HislipLimits l, const std::atomic<bool> *s) : device(d), limits(l), stopping(s) {}

    Device &device;
    const HislipLimits limits;
    const std::atomic<bool> *stopping;
    std::mutex mu;
    std::condition_variable changed;  // session state or locks changed
    std::map<uint16_t, std::shared_ptr<HislipSession>> sessions;
    uint16_t nextSessionId = 1;
    uint16_t exclusiveOwner = 0;  // session ID, 0: none
    std::string sharedKey;
    std::set<uint16_t> sharedHolders;
};

// One connection's protocol engine.
class HislipConnection {
public:
    enum class Role { Unknown, Sync, Async };

    HislipConnection(HislipShared &shared, std::shared_ptr<HislipChannel> channel);
    ~HislipConnection();  // ends the session
    HislipConnection(const HislipConnection &) = delete;
    HislipConnection &operator=(const HislipConnection &) = delete;

    // Deals with one message; false when the connection is to end.
    bool Handle(const hislip::Header &header, std::string_view payload, bool oversized);
    // The stream broke: FatalError and the end.
    void BadHeader();
    Role role() const { return role_; }
    bool Ended();
    // Ends the session: both channels shut, its locks released.
    void EndSession();

    // Synchronous channel: sends what the device has ready (AsyncInterrupted
    // and Interrupted, Data, DataEnd). `wait`: waits for a concurrent pump
    // instead of leaving the work to it. *heldBack: output waits for a device
    // clear to end. False when the connection is to end.
    bool PumpOutput(bool wait, bool *heldBack = nullptr);
    // Asynchronous channel: an AsyncServiceRequest when one is due.
    bool NotifyServiceRequest();
    // The device client of the session (nullptr before Initialize).
    Client *DeviceClient() const { return session_ ? session_->client : nullptr; }
    // When this connection, or its session on either channel, last did
    // anything (monotonic ms): an asynchronous channel is quiet while its
    // session works.
    int64_t LastActivityMs() const;

private:
    using Handler = bool (HislipConnection::*)(const hislip::Header &h, std::string_view payload);
    struct Row {
        hislip::Type type;
        Role role;
        Handler run;
    };
    static const Row kRows[];

    bool Initialize(const hislip::Header &h, std::string_view payload);
    bool AsyncInitialize(const hislip::Header &h, std::string_view payload);
    bool Reinitialize(const hislip::Header &h, std::string_view payload);
    bool Data(const hislip::Header &h, std::string_view payload);
    bool Trigger(const hislip::Header &h, std::string_view payload);
    bool DeviceClearComplete(const hislip::Header &h, std::string_view payload);
    bool PeerError(const hislip::Header &h, std::string_view payload);
    bool PeerFatalError(const hislip::Header &h, std::string_view payload);
    bool Lock(const hislip::Header &h, std::string_view payload);
    bool LockInfo(const hislip::Header &h, std::string_view payload);
    bool RemoteLocal(const hislip::Header &h, std::string_view payload);
    bool MaximumMessageSize(const hislip::Header &h, std::string_view payload);
    bool AsyncDeviceClear(const hislip::Header &h, std::string_view payload);
    bool StatusQuery(const hislip::Header &h, std::string_view payload);

    bool Fatal(uint8_t code, const std::string &text);
    bool Refuse(uint8_t code, const std::string &text);
    bool Reply(hislip::Type type, uint8_t control, uint32_t parameter, std::string_view payload = {});
    // Waits until the synchronous channel has taken message `id` (bounded).
    void CatchUp(std::unique_lock<std::mutex> &lock, uint32_t id);
    // Holds a synchronous message while another client's lock bars this one;
    // false when it is to be dropped (device clear, end).
    bool WaitForAccess();
    bool Allowed() const;  // shared.mu held
    // RMT-delivered against the response that went out (the device keeps it).
    void NoteSyncMessage(const hislip::Header &h);
    bool Pump(bool *heldBack);  // pumpMu_ held
    void Received(uint32_t id);
    uint8_t AcquireLock(const std::string &key, uint32_t timeoutMs);
    uint8_t ReleaseLocks();
    void ReleaseLocksLocked(HislipSession &s);
    bool Wait(std::unique_lock<std::mutex> &lock, uint32_t ms, const std::function<bool()> &done);
    bool Stopping() const { return shared_.stopping != nullptr && shared_.stopping->load(); }

    HislipShared &shared_;
    Device &device_;
    std::shared_ptr<HislipChannel> channel_;
    std::shared_ptr<HislipSession> session_;
    Role role_ = Role::Unknown;
    std::atomic<int64_t> lastActivityMs_;
    std::mutex pumpMu_;  // one pump at a time: take and send stay in order
    OutputChunk chunk_;  // the pump's; its buffer serves every piece of every response
};

class HislipServer {
public:
    HislipServer(Device &device, HislipLimits limits) : shared_(device, limits, &stopping_) {}
    ~HislipServer() { Stop(); }
    std::string Start(const std::string &address, int port);
    int Port() const { return server_.Port(); }
    void Stop();

private:
    void Serve(qxplat::SocketHandle socket, const std::atomic<bool> &stopping);
    bool Idle(HislipConnection &connection);

    std::atomic<bool> stopping_{false};
    HislipShared shared_;
    TcpServer server_;
};

}  // namespace qxemu
