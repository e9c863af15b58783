// Raw SCPI over TCP (the "SOCKET" convention, port 5025): line-feed
// terminated messages, no END, no status-byte read, no device clear.
#pragma once

#include "emulator/device.h"
#include "emulator/tcp_server.h"

namespace qxemu {

class RawServer {
public:
    // idleTimeoutMs: a silent connection with nothing running is closed after it (<= 0: never).
    RawServer(Device &device, int64_t idleTimeoutMs) : device_(device), idleTimeoutMs_(idleTimeoutMs) {}
    std::string Start(const std::string &address, int port, size_t maxConnections);
    int Port() const { return server_.Port(); }
    void Stop() { server_.Stop(); }

private:
    void Serve(qxplat::SocketHandle socket, const std::atomic<bool> &stopping);
    Device &device_;
    int64_t idleTimeoutMs_;
    TcpServer server_;
};

}  // namespace qxemu
