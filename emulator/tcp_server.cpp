#include "emulator/tcp_server.h"

#include "platform/platform.h"

namespace qxemu {

namespace {
constexpr size_t kMaxConnections = 256;
constexpr int64_t kPollMs = 100;
}

bool SendAllBytes(qxplat::SocketHandle socket, std::string_view bytes) {
    const qxplat::ConstSpan part{bytes.data(), bytes.size()};
    size_t sent = 0;
    return qxplat::SendAll(socket, &part, 1, qxplat::kNoDeadline, &sent) == qxplat::NetResult::Ok;
}

std::string TcpServer::Start(const std::string &address, int port, Handler handler) {
    int bound = port;
    const qxplat::NetResult r = qxplat::TcpListen(address.c_str(), &bound, &listener_);
    if (r == qxplat::NetResult::NotFound) return "not a numeric address: " + address;
    if (r != qxplat::NetResult::Ok)
        return "cannot listen on " + address + ":" + std::to_string(port) + ": " + qxplat::NetResultText(r);
    port_ = bound;
    handler_ = std::move(handler);
    acceptThread_ = std::thread(&TcpServer::AcceptLoop, this);
    return {};
}

void TcpServer::AcceptLoop() {
    while (!stopping_) {
        int which = 0;
        if (qxplat::WaitReadable(&listener_, 1, qxplat::DeadlineAfter(kPollMs), &which) != qxplat::NetResult::Ok) {
            Reap(false);
            continue;
        }
        qxplat::SocketHandle socket = qxplat::kNoSocket;
        const qxplat::NetResult accepted = qxplat::TcpAccept(listener_, &socket);
        if (accepted != qxplat::NetResult::Ok) {
            if (accepted != qxplat::NetResult::Timeout) qxplat::SleepMs(10);  // e.g. out of descriptors
            continue;
        }
        qxplat::SetNoDelay(socket, true);
        std::lock_guard<std::mutex> lock(mu_);
        if (stopping_ || connections_.size() >= kMaxConnections) {
            qxplat::CloseSocket(socket);  // a thread per connection: refuse beyond the limit
            continue;
        }
        auto conn = std::make_unique<Connection>();
        Connection *c = conn.get();
        c->socket = socket;
        c->thread = std::thread([this, c] {
            handler_(c->socket, stopping_);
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
            if (all) qxplat::ShutdownSocket((*it)->socket);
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
        qxplat::CloseSocket(c->socket);
    }
}

void TcpServer::Stop() {
    if (listener_ == qxplat::kNoSocket) return;
    stopping_ = true;
    qxplat::ShutdownSocket(listener_);  // wakes the accept loop at once
    if (acceptThread_.joinable()) acceptThread_.join();
    Reap(true);
    qxplat::CloseSocket(listener_);
    listener_ = qxplat::kNoSocket;
}

}  // namespace qxemu
