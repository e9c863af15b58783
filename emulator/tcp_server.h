// Accept loop shared by the emulator's TCP servers: one thread per
// connection, every connection shut down and joined on Stop().
#pragma once

#include "platform/net.h"

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace qxemu {

// Sends every byte, waiting as long as the peer takes (a shut-down socket ends the wait).
bool SendAllBytes(qxplat::SocketHandle socket, std::string_view bytes);

class TcpServer {
public:
    // The handler serves one connection until it ends; the server closes the socket.
    using Handler = std::function<void(qxplat::SocketHandle socket, const std::atomic<bool> &stopping)>;

    TcpServer() = default;
    ~TcpServer() { Stop(); }
    TcpServer(const TcpServer &) = delete;
    TcpServer &operator=(const TcpServer &) = delete;

    // "" when listening, else why not.
    std::string Start(const std::string &address, int port, Handler handler);
    int Port() const { return port_; }
    void Stop();

private:
    struct Connection {
        qxplat::SocketHandle socket = qxplat::kNoSocket;
        std::thread thread;
        std::atomic<bool> done{false};
    };
    void AcceptLoop();
    void Reap(bool all);

    Handler handler_;
    qxplat::SocketHandle listener_ = qxplat::kNoSocket;
    int port_ = -1;
    std::thread acceptThread_;
    std::atomic<bool> stopping_{false};
    std::mutex mu_;
    std::list<std::unique_ptr<Connection>> connections_;
};

}  // namespace qxemu
