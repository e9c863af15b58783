// VXI-11 (TCP/IP Instrument Protocol, VXI-11.3 instrument side): the
// portmapper, the core channel, the abort channel and the interrupt channel
// through which a service request reaches the client as device_intr_srq.
// Protocol numbers and the RPC codec are proto/; sockets are platform/.
#pragma once

#include "emulator/device.h"
#include "emulator/tcp_server.h"
#include "platform/net.h"
#include "proto/oncrpc.h"

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace qxemu {

struct Vxi11Limits {
    size_t maxRecvSize = 1u << 20;          // largest device_write data accepted
    uint32_t maxWaitMs = 0xFFFFFFFFu;       // cap on io and lock time-outs (fuzzing: 0)
    bool allowInterruptChannel = true;      // create_intr_chan may connect out (to the client only)
    size_t maxLinksPerConnection = 64;      // links one core connection may hold
    size_t maxLinks = 1024;                 // links of all connections together
    size_t maxConnections = 256;            // per channel (core, abort, portmapper)
    int64_t idleTimeoutMs = 0;              // a connection silent this long between calls is closed; <= 0 never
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
    // `peerAddress`: the client's IPv4 address (host order), the only host an
    // interrupt channel may be opened to; 0 when unknown (none may be).
    Vxi11Connection(Device &device, Vxi11Shared &shared, int abortPort, Vxi11Limits limits,
                    const std::atomic<bool> *stopping = nullptr, uint32_t peerAddress = 0);
    ~Vxi11Connection();
    Vxi11Connection(const Vxi11Connection &) = delete;
    Vxi11Connection &operator=(const Vxi11Connection &) = delete;

    // Appends the reply message to `reply`; false when none is due. The data
    // of a device_read are not copied into it: the reply ends with their
    // length word, and ReplyData() holds the bytes (and their padding) that
    // follow it on the wire, valid until the next call.
    bool Handle(std::string_view record, oncrpc::XdrWriter &reply);
    const OutputSlice &ReplyData() const { return readData_; }
    bool CloseRequested() const { return closeAfterReply_; }

private:
    // The core procedures, one handler each: it returns the Device_ErrorCode
    // and writes the procedure's other results to `out`.
    using Handler = int32_t (Vxi11Connection::*)(oncrpc::XdrReader &args, oncrpc::XdrWriter &out);
    struct Procedure {
        uint32_t number;
        Handler run;
    };
    static const Procedure kProcedures[];
    static Handler HandlerOf(uint32_t procedure);

    int32_t CreateLink(oncrpc::XdrReader &args, oncrpc::XdrWriter &out);
    int32_t AddLink(bool lockDevice, uint32_t lockTimeout, int32_t *lid);
    int32_t Write(oncrpc::XdrReader &args, oncrpc::XdrWriter &out);
    int32_t Read(oncrpc::XdrReader &args, oncrpc::XdrWriter &out);
    int32_t ReadStb(oncrpc::XdrReader &args, oncrpc::XdrWriter &out);
    int32_t Trigger(oncrpc::XdrReader &args, oncrpc::XdrWriter &out);
    int32_t Clear(oncrpc::XdrReader &args, oncrpc::XdrWriter &out);
    int32_t RemoteOrLocal(oncrpc::XdrReader &args, oncrpc::XdrWriter &out);
    int32_t Lock(oncrpc::XdrReader &args, oncrpc::XdrWriter &out);
    int32_t Unlock(oncrpc::XdrReader &args, oncrpc::XdrWriter &out);
    int32_t EnableSrq(oncrpc::XdrReader &args, oncrpc::XdrWriter &out);
    int32_t Docmd(oncrpc::XdrReader &args, oncrpc::XdrWriter &out);
    int32_t DestroyLink(oncrpc::XdrReader &args, oncrpc::XdrWriter &out);
    int32_t CreateIntrChan(oncrpc::XdrReader &args, oncrpc::XdrWriter &out);
    int32_t DestroyIntrChan(oncrpc::XdrReader &args, oncrpc::XdrWriter &out);
    // Device_GenericParms (lid, flags, lock_timeout, io_timeout): the link,
    // once no other link's lock stands in the way.
    int32_t GenericLink(oncrpc::XdrReader &args, Vxi11Link **link);
    int32_t DestroyInterruptChannel();
    Vxi11Link *FindLink(int32_t lid);
    int32_t WaitForLock(int32_t lid, uint32_t flags, uint32_t lockTimeoutMs, bool acquire);
    void ReleaseLink(int32_t lid);
    void InterruptLoop();
    Clock::time_point Deadline(uint32_t ms) const;
    bool Stopping() const { return stopping_ && stopping_->load(); }

    Device &device_;
    Vxi11Shared &shared_;
    int abortPort_;
    Vxi11Limits limits_;
    const std::atomic<bool> *stopping_;
    uint32_t peerAddress_;
    std::map<int32_t, std::unique_ptr<Vxi11Link>> links_;
    bool closeAfterReply_ = false;
    OutputSlice readData_;  // the data of the device_read being answered

    std::mutex interruptMu_;  // guards interruptSocket_ and the SRQ fields of links_
    qxplat::SocketHandle interruptSocket_ = qxplat::kNoSocket;
    std::thread interruptThread_;
    std::atomic<bool> interruptStop_{false};
    uint32_t interruptXid_ = 1;
};

// Answers a portmapper call (program 100000, versions 2 to 4) for a server
// whose core channel listens on corePort at `localAddress` (IPv4, host
// order). False when no reply is due.
bool PortmapperReply(std::string_view record, int corePort, uint32_t localAddress, oncrpc::XdrWriter &reply);
// Answers an abort channel call.
bool AbortReply(std::string_view record, Vxi11Shared &shared, Device &device, oncrpc::XdrWriter &reply);

class Vxi11Server {
public:
    explicit Vxi11Server(Device &device) : device_(device) {}
    ~Vxi11Server() { Stop(); }
    std::string Start(const std::string &address, int portmapperPort, int corePort, int abortPort, Vxi11Limits limits);
    int PortmapperPort() const { return portmapperPort_; }
    int CorePort() const { return core_.Port(); }
    int AbortPort() const { return abort_.Port(); }
    void Stop();
    // Links of every connection now (tests).
    size_t LinkCount();

private:
    void ServeCore(qxplat::SocketHandle socket, const std::atomic<bool> &stopping);
    void ServeAbort(qxplat::SocketHandle socket, const std::atomic<bool> &stopping);
    void ServePortmapper(qxplat::SocketHandle socket, const std::atomic<bool> &stopping);
    void ServePortmapperUdp();

    Device &device_;
    Vxi11Shared shared_;
    Vxi11Limits limits_;
    TcpServer core_;
    TcpServer abort_;
    TcpServer portmapper_;
    int portmapperPort_ = -1;
    qxplat::SocketHandle udpSocket_ = qxplat::kNoSocket;
    uint32_t udpAddress_ = 0x7f000001;
    std::thread udpThread_;
    std::atomic<bool> stopping_{false};
};

}  // namespace qxemu
