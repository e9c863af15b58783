#include "emulator/server_raw.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace qxemu {

std::string RawServer::Start(const std::string &address, int port) {
    return server_.Start(address, port, [this](qxplat::SocketHandle socket, const std::atomic<bool> &stopping) {
        Serve(socket, stopping);
    });
}

// A reader (this thread) feeds the device and sends what is ready at once; a
// writer sends responses that become ready later (*OPC?, READ, delays). One
// mutex keeps their sends in order.
void RawServer::Serve(qxplat::SocketHandle socket, const std::atomic<bool> &stopping) {
    Client *client = device_.Connect("raw", false, false);
    std::atomic<bool> ended{false};
    std::mutex sendMu;
    auto stop = [&] { return ended.load() || stopping.load(); };
    // Sends every ready response; false when the connection is to end.
    auto flush = [&] {
        std::lock_guard<std::mutex> lock(sendMu);
        std::string chunk;
        bool end = false;
        bool drop = false;
        while (device_.TakeOutput(client, 1 << 20, &chunk, &end, &drop) > 0) {
            if (!SendAllBytes(socket, chunk)) return false;
            if (drop) return false;
        }
        return !device_.DropRequested(client);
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
        if (r == qxplat::NetResult::Timeout) continue;
        if (r != qxplat::NetResult::Ok) break;
        device_.Input(client, buffer, n, false);
        if (!flush()) break;
        // Back-pressure: a client that floods input waits until it drains.
        while (!stop() && !device_.WaitInputRoom(client, Clock::now() + std::chrono::milliseconds(200), stop)) {
        }
    }
    ended = true;
    qxplat::ShutdownSocket(socket);
    device_.Wake();
    writer.join();
    device_.Disconnect(client);
}

}  // namespace qxemu
