#include "emulator/server_raw.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace qxemu {

std::string RawServer::Start(const std::string &address, int port, size_t maxConnections) {
    return server_.Start(
        address, port, [this](qxplat::SocketHandle socket, const std::atomic<bool> &stopping) { Serve(socket, stopping); },
        {"raw SCPI server", maxConnections});
}

namespace {
// A response goes out in slices of at most this much, so that the device
// sees the rest of a long one as still unread while it is on its way.
constexpr size_t kSliceBytes = 1u << 20;
}  // namespace

// A reader (this thread) feeds the device and sends what is ready at once,
// straight from the response's own bytes; a writer sends responses that
// become ready later (*OPC?, READ, delays) and is not woken for the others.
// One mutex keeps their sends in order.
void RawServer::Serve(qxplat::SocketHandle socket, const std::atomic<bool> &stopping) {
    Client *client = device_.Connect("raw", false, false);
    std::atomic<bool> ended{false};
    std::mutex sendMu;
    IdleClock idle(idleTimeoutMs_);
    auto stop = [&] { return ended.load() || stopping.load(); };
    // Sends every ready response; false when the connection is to end. What
    // to do next is known with each slice, so that nothing holds the device
    // after the last one went out.
    auto flush = [&] {
        std::lock_guard<std::mutex> lock(sendMu);
        OutputSlice slice;
        for (;;) {
            const size_t n = device_.TakeOutput(client, kSliceBytes, &slice);
            if (n > 0 && !SendAllBytes(socket, {slice.data, slice.size}, idle.SendDeadline())) return false;
            if (n > 0) idle.Touch();
            if (slice.drop) return false;
            if (n == 0 || !slice.more) return true;
        }
    };
    std::thread writer([&] {
        while (!stop()) {
            if (device_.WaitOutput(client, Clock::now() + std::chrono::milliseconds(200), stop) || device_.DropRequested(client))
                if (!flush()) break;
        }
        ended = true;
        qxplat::ShutdownSocket(socket);  // wakes the reader
    });
    char buffer[65536];
    while (!stop()) {
        size_t n = 0;
        const qxplat::NetResult r =
            qxplat::RecvSome(socket, buffer, sizeof buffer, qxplat::DeadlineAfter(200), &n, true);
        if (r == qxplat::NetResult::Timeout) {
            // Silent, and nothing of its own running or on its way: a peer that
            // went away without closing, or one holding a slot for nothing.
            // Looked at under the send lock: a response the writer has taken
            // from the device is on its way until its send ends (and touches).
            std::lock_guard<std::mutex> lock(sendMu);
            if (idle.Expired() && device_.Idle(client) && !device_.HasOutput(client)) {
                ServerNote("raw SCPI server: closed a connection idle for " + std::to_string(idleTimeoutMs_) + " ms");
                break;
            }
            continue;
        }
        if (r != qxplat::NetResult::Ok) break;
        idle.Touch();
        const bool room = device_.Input(client, buffer, n, false);
        if (!flush()) break;
        // Back-pressure: a client that floods input waits until it drains.
        while (!room && !stop() && !device_.WaitInputRoom(client, Clock::now() + std::chrono::milliseconds(200), stop)) {
        }
    }
    ended = true;
    qxplat::ShutdownSocket(socket);
    device_.Wake();
    writer.join();
    device_.Disconnect(client);
}

}  // namespace qxemu
