// The HiSLIP socket server: every connection is read by its own thread and
// handed to a HislipConnection message by message. A synchronous channel
// gets a second thread that sends responses which become ready later
// (*OPC?, delays); an asynchronous one a thread that sends service requests.
#include "emulator/server_hislip.h"

#include "platform/platform.h"

#include <thread>

namespace qxemu {
namespace {

constexpr int64_t kPollMs = 200;
constexpr auto kHelperStep = std::chrono::milliseconds(100);

}  // namespace

std::string HislipServer::Start(const std::string &address, int port) {
    return server_.Start(
        address, port,
        [this](qxplat::SocketHandle socket, const std::atomic<bool> &stopping) { Serve(socket, stopping); },
        {"HiSLIP server", shared_.limits.maxConnections});
}

void HislipServer::Stop() {
    stopping_ = true;
    {
        std::lock_guard<std::mutex> lock(shared_.mu);
        shared_.changed.notify_all();  // ends handlers waiting for locks
    }
    server_.Stop();
}

// Silent on both channels for the idle time, with nothing running or
// queued for the session.
bool HislipServer::Idle(HislipConnection &connection) {
    const int64_t idleMs = shared_.limits.idleTimeoutMs;
    if (idleMs <= 0 || qxplat::MonotonicMs() - connection.LastActivityMs() < idleMs) return false;
    Client *client = connection.DeviceClient();
    return client == nullptr || (shared_.device.Idle(client) && !shared_.device.HasOutput(client));
}

void HislipServer::Serve(qxplat::SocketHandle socket, const std::atomic<bool> &stopping) {
    const int64_t idleMs = shared_.limits.idleTimeoutMs;
    auto channel = std::make_shared<HislipChannel>(
        [socket, idleMs](const qxplat::ConstSpan *parts, int count) {
            // A peer that takes nothing of a message for the idle time is gone.
            const int64_t deadline = idleMs > 0 ? qxplat::DeadlineAfter(idleMs) : qxplat::kNoDeadline;
            size_t sent = 0;
            return qxplat::SendAll(socket, parts, count, deadline, &sent) == qxplat::NetResult::Ok;
        },
        [socket] { qxplat::ShutdownSocket(socket); });
    Device &device = shared_.device;
    HislipConnection connection(shared_, channel);
    auto stop = [&] { return stopping.load() || stopping_.load() || connection.Ended(); };
    std::thread helper;
    auto startHelper = [&] {
        if (connection.role() == HislipConnection::Role::Sync) {
            helper = std::thread([&] {
                while (!stop()) {
                    device.WaitTransportStep(connection.DeviceClient(), Clock::now() + kHelperStep, stop);
                    bool heldBack = false;
                    if (!connection.PumpOutput(true, &heldBack)) break;
                    if (heldBack) device.WaitForChange(Clock::now() + kHelperStep);  // until the clear ends
                }
                connection.EndSession();
            });
        } else if (connection.role() == HislipConnection::Role::Async) {
            helper = std::thread([&] {
                while (!stop()) {
                    if (!connection.NotifyServiceRequest()) break;
                    device.WaitSrq(connection.DeviceClient(), Clock::now() + kHelperStep, stop);
                }
                connection.EndSession();
            });
        }
    };
    hislip::MessageReader reader(shared_.limits.maxMessageSize);  // lenient: the header need not fit in
    static constexpr size_t kBufferSize = 64 * 1024;
    auto buffer = std::make_unique<uint8_t[]>(kBufferSize);
    bool go = true;
    while (go && !stop()) {
        size_t n = 0;
        const qxplat::NetResult r =
            qxplat::RecvSome(socket, buffer.get(), kBufferSize, qxplat::DeadlineAfter(kPollMs), &n, true);
        if (r == qxplat::NetResult::Timeout) {
            if (!Idle(connection)) continue;
            ServerNote("HiSLIP server: ended a session idle for " + std::to_string(idleMs) + " ms");
            break;
        }
        if (r != qxplat::NetResult::Ok) break;
        for (size_t at = 0; go && at < n;) {
            hislip::MessageReader::Event event;
            at += reader.Feed(buffer.get() + at, n - at, &event);
            if (event == hislip::MessageReader::Event::BadHeader) {
                connection.BadHeader();
                go = false;
            } else if (event == hislip::MessageReader::Event::Message) {
                go = connection.Handle(reader.header(), reader.payload(), reader.oversized());
                if (go && !helper.joinable()) startHelper();
            }
        }
    }
    connection.EndSession();
    if (helper.joinable()) helper.join();
    channel->Close();
}

}  // namespace qxemu
