#include "emulator/tcp_server.h"

#include "emulator/net.h"

namespace qxemu {

namespace {
constexpr size_t kMaxConnections = 256;
}

std::string TcpServer::Start(const std::string &address, int port, Handler handler) {
    std::string error;
    listenFd_ = net::Bind(address, port, true, &error);
    if (listenFd_ < 0) return error;
    port_ = net::LocalPort(listenFd_);
    handler_ = std::move(handler);
    acceptThread_ = std::thread(&TcpServer::AcceptLoop, this);
    return {};
}

void TcpServer::AcceptLoop() {
    while (!stopping_) {
        if (!net::WaitReadable(listenFd_, 100)) {
            Reap(false);
            continue;
        }
        int fd = net::Accept(listenFd_);
        if (fd < 0) continue;
        std::lock_guard<std::mutex> lock(mu_);
        if (stopping_ || connections_.size() >= kMaxConnections) {
            net::Close(fd);  // a thread per connection: refuse beyond the limit
            continue;
        }
        auto conn = std::make_unique<Connection>();
        Connection *c = conn.get();
        c->fd = fd;
        c->thread = std::thread([this, c] {
            handler_(c->fd, stopping_);
            c->done = true;
        });
        connections_.push_back(std::move(conn));
    }
}

void TcpServer::Reap(bool all) {
    std::list<std::unique_ptr<Connection>> finished;
    {
        std::lock_guard<std::mutex> lock(mu_);
        for (auto it = connections_.begin(); it != connections_.end();) {
            if (all) net::Shutdown((*it)->fd);
            if (all || (*it)->done) {
                finished.push_back(std::move(*it));
                it = connections_.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto &c : finished) {
        if (c->thread.joinable()) c->thread.join();
        net::Close(c->fd);
    }
}

void TcpServer::Stop() {
    if (listenFd_ < 0) return;
    stopping_ = true;
    net::Shutdown(listenFd_);  // wakes the accept loop at once
    if (acceptThread_.joinable()) acceptThread_.join();
    Reap(true);
    net::Close(listenFd_);
    listenFd_ = -1;
}

}  // namespace qxemu
