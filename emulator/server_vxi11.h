// VXI-11 (TCP/IP Instrument Protocol, VXI-11.3 instrument side): the
// portmapper, the core channel, the abort channel and the interrupt channel
// through which a service request reaches the client as device_intr_srq.
#pragma once

#include "emulator/device.h"
#include "emulator/rpc.h"
#include "emulator/tcp_server.h"

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace qxemu {

// VXI-11 program numbers (VXI-11 B.6) and the portmapper (RFC 1833).
inline constexpr uint32_t kPortmapperProgram = 100000;
inline constexpr uint32_t kDeviceCore = 0x0607AF;
inline constexpr uint32_t kDeviceAsync = 0x0607B0;
inline constexpr uint32_t kDeviceIntr = 0x0607B1;
inline constexpr uint32_t kDeviceIntrSrq = 30;

struct Vxi11Limits {
    size_t maxRecvSize = 1u << 20;          // largest device_write data accepted
    uint32_t maxWaitMs = 0xFFFFFFFFu;       // cap on io and lock time-outs (fuzzing: 0)
    bool allowInterruptChannel = true;      // create_intr_chan may connect out
};

struct Vxi11Link {
    int32_t id = 0;
    Client *client = nullptr;
    std::atomic<bool> abort{false};
    bool srqEnabled = false;
    std::string srqHandle;
};

// Links and the device lock, shared by every core connection and the abort channel.
struct Vxi11Shared {
    std::mutex mu;
    std::condition_variable lockReleased;
    int32_t nextLid = 1;
    int32_t lockOwner = 0;
    std::map<int32_t, Vxi11Link *> links;
};

// One core channel connection: decodes each RPC record and answers it.
class Vxi11Connection {
public:
    // `stopping`, when given, ends every wait of this connection (server stop).
    Vxi11Connection(Device &device, Vxi11Shared &shared, int abortPort, Vxi11Limits limits,
                    const std::atomic<bool> *stopping = nullptr);
    ~Vxi11Connection();
    Vxi11Connection(const Vxi11Connection &) = delete;
    Vxi11Connection &operator=(const Vxi11Connection &) = delete;

    // The reply message (without record mark), or "" when none is due.
    std::string Handle(std::string_view record);
    bool CloseRequested() const { return closeAfterReply_; }

private:
    std::string Core(uint32_t procedure, rpc::XdrReader &args, bool *garbage, bool *unavailable);
    int32_t CreateLink(rpc::XdrReader &args, rpc::XdrWriter &out);
    int32_t Write(rpc::XdrReader &args, rpc::XdrWriter &out);
    int32_t Read(rpc::XdrReader &args, rpc::XdrWriter &out);
    int32_t Generic(uint32_t procedure, rpc::XdrReader &args, rpc::XdrWriter &out);
    int32_t Lock(rpc::XdrReader &args);
    int32_t Unlock(rpc::XdrReader &args);
    int32_t EnableSrq(rpc::XdrReader &args);
    int32_t DestroyLink(rpc::XdrReader &args);
    int32_t CreateInterruptChannel(rpc::XdrReader &args);
    int32_t DestroyInterruptChannel();
    Vxi11Link *FindLink(int32_t lid);
    int32_t WaitForLock(int32_t lid, int32_t flags, uint32_t lockTimeoutMs, bool acquire);
    void ReleaseLink(int32_t lid);
    void InterruptLoop();
    Clock::time_point Deadline(uint32_t ms) const;
    bool Stopping() const { return stopping_ && stopping_->load(); }

    Device &device_;
    Vxi11Shared &shared_;
    int abortPort_;
    Vxi11Limits limits_;
    const std::atomic<bool> *stopping_;
    std::map<int32_t, std::unique_ptr<Vxi11Link>> links_;
    bool closeAfterReply_ = false;

    std::mutex interruptMu_;  // guards interruptFd_ and the SRQ fields of links_
    int interruptFd_ = -1;
    std::thread interruptThread_;
    std::atomic<bool> interruptStop_{false};
    uint32_t interruptXid_ = 1;
};

// Answers a portmapper call (program 100000, versions 2 to 4) for a server
// whose core channel listens on corePort; the address is that of `localAddress`.
std::string PortmapperReply(std::string_view record, int corePort, uint32_t localAddress);
// Answers an abort channel call.
std::string AbortReply(std::string_view record, Vxi11Shared &shared, Device &device);

class Vxi11Server {
public:
    explicit Vxi11Server(Device &device) : device_(device) {}
    ~Vxi11Server() { Stop(); }
    std::string Start(const std::string &address, int portmapperPort, int corePort, int abortPort, size_t maxRecvSize);
    int PortmapperPort() const { return portmapperPort_; }
    int CorePort() const { return core_.Port(); }
    int AbortPort() const { return abort_.Port(); }
    void Stop();

private:
    void ServeCore(int fd, const std::atomic<bool> &stopping);
    void ServeAbort(int fd, const std::atomic<bool> &stopping);
    void ServePortmapper(int fd, const std::atomic<bool> &stopping);
    void ServePortmapperUdp();

    Device &device_;
    Vxi11Shared shared_;
    Vxi11Limits limits_;
    TcpServer core_;
    TcpServer abort_;
    TcpServer portmapper_;
    int portmapperPort_ = -1;
    int udpFd_ = -1;
    uint32_t udpAddress_ = 0x7f000001;
    std::thread udpThread_;
    std::atomic<bool> stopping_{false};
};

}  // namespace qxemu
