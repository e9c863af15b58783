// Accept loop shared by the emulator's TCP servers: one thread per
// connection, at most a set number at once (more are refused and noted), a
// finished connection released as soon as its handler returns, every
// connection shut down and joined on Stop().
#pragma once

#include "platform/net.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace qxemu {

// Sends every byte, waiting until the deadline (a shut-down socket ends the wait).
bool SendAllBytes(qxplat::SocketHandle socket, std::string_view bytes, int64_t deadline = qxplat::kNoDeadline);

// A line about the servers' own decisions (a connection refused or closed
// for being idle, an interrupt channel refused): always on stderr, and in
// the I/O trace when it is on, since an operator must learn of them.
void ServerNote(const std::string &text);

// How long a connection may stay silent with nothing running for it before
// its server closes it; <= 0: never. Each server polls its own sockets.
struct IdleClock {
    int64_t timeoutMs = 0;
    std::atomic<int64_t> lastMs{0};

    explicit IdleClock(int64_t timeout);
    void Touch();
    bool Expired() const;
    // The deadline of one send: a peer that takes nothing for the idle time
    // is gone as far as the server is concerned.
    int64_t SendDeadline() const;
};

struct TcpServerLimits {
    std::string name = "server";  // for the notes, e.g. "raw SCPI"
    size_t maxConnections = 256;  // a thread each
};

class TcpServer {
public:
    // The handler serves one connection until it ends; the server closes the socket.
    using Handler = std::function<void(qxplat::SocketHandle socket, const std::atomic<bool> &stopping)>;

    TcpServer() = default;
    ~TcpServer() { Stop(); }
    TcpServer(const TcpServer &) = delete;
    TcpServer &operator=(const TcpServer &) = delete;

    // "" when listening, else why not.
    std::string Start(const std::string &address, int port, Handler handler, TcpServerLimits limits = {});
    int Port() const { return port_; }
    void Stop();

private:
    struct Connection;
    using List = std::list<std::unique_ptr<Connection>>;
    struct Connection {
        qxplat::SocketHandle socket = qxplat::kNoSocket;
        std::thread thread;
        List::iterator self;  // its place in live_, for moving it out in constant time
    };
    void AcceptLoop();
    void Admit(qxplat::SocketHandle socket);
    void Refuse(qxplat::SocketHandle socket, size_t live);
    void Finish(Connection *c);
    void JoinFinished();

    Handler handler_;
    TcpServerLimits limits_;
    qxplat::SocketHandle listener_ = qxplat::kNoSocket;
    int port_ = -1;
    std::thread acceptThread_;
    std::atomic<bool> stopping_{false};
    std::mutex mu_;
    List live_;      // handlers running
    List finished_;  // handlers returned, sockets closed; threads still to join
};

}  // namespace qxemu
