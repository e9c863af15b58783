// Accept loop shared by the emulator's TCP servers: one thread per
// connection, every connection shut down and joined on Stop().
#pragma once

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace qxemu {

class TcpServer {
public:
    // The handler serves one connection until it ends; the server closes fd.
    using Handler = std::function<void(int fd, const std::atomic<bool> &stopping)>;

    TcpServer() = default;
    ~TcpServer() { Stop(); }
    TcpServer(const TcpServer &) = delete;
    TcpServer &operator=(const TcpServer &) = delete;

    std::string Start(const std::string &address, int port, Handler handler);
    int Port() const { return port_; }
    void Stop();

private:
    struct Connection {
        int fd = -1;
        std::thread thread;
        std::atomic<bool> done{false};
    };
    void AcceptLoop();
    void Reap(bool all);

    Handler handler_;
    int listenFd_ = -1;
    int port_ = -1;
    std::thread acceptThread_;
    std::atomic<bool> stopping_{false};
    std::mutex mu_;
    std::list<std::unique_ptr<Connection>> connections_;
};

}  // namespace qxemu
