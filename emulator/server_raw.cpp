#include "emulator/server_raw.h"

#include "emulator/net.h"

#include <atomic>
#include <thread>

namespace qxemu {

std::string RawServer::Start(const std::string &address, int port) {
    return server_.Start(address, port, [this](int fd, const std::atomic<bool> &stopping) { Serve(fd, stopping); });
}

// A reader (this thread) feeds the device; a writer sends responses as they
// become ready, which may be long after the query (*OPC?, delays).
void RawServer::Serve(int fd, const std::atomic<bool> &stopping) {
    Client *client = device_.Connect("raw", false, false);
    std::atomic<bool> ended{false};
    auto stop = [&] { return ended.load() || stopping.load(); };
    std::thread writer([&] {
        std::string chunk;
        while (!stop()) {
            if (!device_.WaitOutput(client, Clock::now() + std::chrono::milliseconds(200), stop)) {
                if (device_.DropRequested(client)) break;
                continue;
            }
            bool end = false;
            bool drop = false;
            while (device_.TakeOutput(client, 1 << 20, &chunk, &end, &drop) > 0) {
                if (!net::SendAll(fd, chunk.data(), chunk.size())) {
                    ended = true;
                    break;
                }
                if (end) break;
            }
            if (drop) break;
        }
        ended = true;
        net::Shutdown(fd);  // wakes the reader
    });
    char buffer[65536];
    while (!stop()) {
        if (!net::WaitReadable(fd, 200)) continue;
        long n = net::Receive(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        device_.Input(client, buffer, static_cast<size_t>(n), false);
        // Back-pressure: a client that floods input waits until it drains.
        while (!stop() && !device_.WaitInputRoom(client, Clock::now() + std::chrono::milliseconds(200), stop)) {
        }
    }
    ended = true;
    device_.Wake();
    writer.join();
    device_.Disconnect(client);
}

}  // namespace qxemu
