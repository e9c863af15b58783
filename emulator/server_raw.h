// Raw SCPI over TCP (the "SOCKET" convention, port 5025): line-feed
// terminated messages, no END, no status-byte read, no device clear.
#pragma once

#include "emulator/device.h"
#include "emulator/tcp_server.h"

namespace qxemu {

class RawServer {
public:
    explicit RawServer(Device &device) : device_(device) {}
    std::string Start(const std::string &address, int port);
    int Port() const { return server_.Port(); }
    void Stop() { server_.Stop(); }

private:
    void Serve(qxplat::SocketHandle socket, const std::atomic<bool> &stopping);
    Device &device_;
    TcpServer server_;
};

}  // namespace qxemu
