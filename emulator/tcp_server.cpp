/*
 * Accepts TCP connections on one thread and runs the handler for each admitted one on a thread of
 * its own. A connection's record sits in live_ while its handler runs, moves to finished_ when
 * that returns, and is freed only after its thread is joined, by the accept loop or by Stop. The
 * mutex guards both lists, while the atomic stopping_ tells the loop and the handlers to end. The
 * idle clock and the send helper stand apart from this and keep no server state.
 */
#include "emulator/tcp_server.h"

#include "platform/platform.h"
#include "platform/trace.h"

#include <cstdio>
#include <vector>

namespace qxemu {

namespace {
// The longest the accept loop waits before it looks at stopping_ and joins finished threads again.
constexpr int64_t kPollMs = 100;
}

// All or nothing for the caller: the count of bytes sent before a failure is dropped.
bool SendAllBytes(qxplat::SocketHandle socket, std::string_view bytes, int64_t deadline) {
    const qxplat::ConstSpan part{bytes.data(), bytes.size()};
    size_t sent = 0;
    return qxplat::SendAll(socket, &part, 1, deadline, &sent) == qxplat::NetResult::Ok;
}

void ServerNote(const std::string &text) {
    std::fprintf(stderr, "quenrix-emulator: %s\n", text.c_str());
    if (qxtrace::On()) qxtrace::Line(0, "emulator: %s", text.c_str());
}

IdleClock::IdleClock(int64_t timeout) : timeoutMs(timeout), lastMs(qxplat::MonotonicMs()) {}

// Relaxed order is enough, since the time stands alone and publishes no other data.
void IdleClock::Touch() { lastMs.store(qxplat::MonotonicMs(), std::memory_order_relaxed); }

bool IdleClock::Expired() const {
    return timeoutMs > 0 && qxplat::MonotonicMs() - lastMs.load(std::memory_order_relaxed) >= timeoutMs;
}

int64_t IdleClock::SendDeadline() const { return timeoutMs > 0 ? qxplat::DeadlineAfter(timeoutMs) : qxplat::kNoDeadline; }

std::string TcpServer::Start(const std::string &address, int port, Handler handler, TcpServerLimits limits) {
    int bound = port;
    const qxplat::NetResult r = qxplat::TcpListen(address.c_str(), &bound, &listener_);
    if (r == qxplat::NetResult::NotFound) return "not a numeric address: " + address;
    if (r != qxplat::NetResult::Ok)
        return "cannot listen on " + address + ":" + std::to_string(port) + ": " + qxplat::NetResultText(r);
    // All members the accept loop reads are set before its thread starts, because it reads them
    // without the lock.
    port_ = bound;
    handler_ = std::move(handler);
    limits_ = std::move(limits);
    acceptThread_ = std::thread(&TcpServer::AcceptLoop, this);
    return {};
}

void TcpServer::AcceptLoop() {
    while (!stopping_) {
        JoinFinished();
        int which = 0;
        if (qxplat::WaitReadable(&listener_, 1, qxplat::DeadlineAfter(kPollMs), &which) != qxplat::NetResult::Ok)
            continue;
        qxplat::SocketHandle socket = qxplat::kNoSocket;
        const qxplat::NetResult accepted = qxplat::TcpAccept(listener_, &socket);
        if (accepted != qxplat::NetResult::Ok) {
            // The pause keeps a lasting accept error from turning the loop into a busy spin.
            if (accepted != qxplat::NetResult::Timeout) qxplat::SleepMs(10);  // e.g. out of descriptors
            continue;
        }
        qxplat::SetNoDelay(socket, true);
        Admit(socket);
    }
}

// The thread is started under the lock, so that it cannot finish (and move
// itself out of live_) before its place there is known.
void TcpServer::Admit(qxplat::SocketHandle socket) {
    std::unique_lock<std::mutex> lock(mu_);
    const size_t live = live_.size();
    if (stopping_ || live >= limits_.maxConnections) {
        // Refuse writes a note and closes a socket, so it runs without the lock and gets the count
        // taken under it.
        lock.unlock();
        Refuse(socket, live);
        return;
    }
    live_.push_back(std::make_unique<Connection>());
    Connection *c = live_.back().get();
    // List iterators survive insertions and splices, so this one stays valid until Finish uses it.
    c->self = std::prev(live_.end());
    c->socket = socket;
    c->thread = std::thread([this, c] {
        handler_(c->socket, stopping_);
        Finish(c);
    });
}

void TcpServer::Refuse(qxplat::SocketHandle socket, size_t live) {
    // During a stop the connection is closed without a note, as the limit is not the reason.
    if (!stopping_) {
        char peer[64] = "?";
        qxplat::PeerAddressText(socket, peer, sizeof peer);
        ServerNote(limits_.name + ": refused a connection from " + peer + ": " + std::to_string(live) +
                   " connections already (the most it serves at once)");
    }
    qxplat::CloseSocket(socket);
}

// The connection's last act: its socket closed and its slot free at once;
// the accept loop (or Stop) joins the thread.
void TcpServer::Finish(Connection *c) {
    // Closing and leaving live_ happen under one lock, so Stop cannot shut down a handle that is
    // already closed and perhaps reused.
    std::lock_guard<std::mutex> lock(mu_);
    qxplat::CloseSocket(c->socket);
    c->socket = qxplat::kNoSocket;
    finished_.splice(finished_.end(), live_, c->self);
}

void TcpServer::JoinFinished() {
    // The finished records are taken out under the lock but joined outside it, so other
    // connections can finish meanwhile; they are freed when `done` goes out of scope.
    List done;
    {
        std::lock_guard<std::mutex> lock(mu_);
        if (finished_.empty()) return;
        done.swap(finished_);
    }
    for (auto &c : done) c->thread.join();
}

// The accept thread is joined first, so that no connection can be added after live_ is walked.
// Must not be called from a handler, which would wait for its own thread. Without a listener, as
// on a second call, it does nothing.
void TcpServer::Stop() {
    if (listener_ == qxplat::kNoSocket) return;
    stopping_ = true;
    qxplat::ShutdownSocket(listener_);  // wakes the accept loop at once
    if (acceptThread_.joinable()) acceptThread_.join();
    // Joining must happen without the lock, which handlers need in Finish. Pointers stay good
    // while records move between the lists, since each record has its own heap allocation.
    std::vector<std::thread *> threads;
    {
        std::lock_guard<std::mutex> lock(mu_);
        for (auto &c : live_) {
            qxplat::ShutdownSocket(c->socket);
            threads.push_back(&c->thread);
        }
        for (auto &c : finished_) threads.push_back(&c->thread);
    }
    for (std::thread *t : threads) t->join();  // a connection's memory lives until the lists are cleared
    // No lock is needed here: the threads that used the lists have been joined.
    live_.clear();
    finished_.clear();
    qxplat::CloseSocket(listener_);
    listener_ = qxplat::kNoSocket;
}

}  // namespace qxemu
