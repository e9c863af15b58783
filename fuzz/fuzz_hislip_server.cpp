// Arbitrary bytes as the two channels a HiSLIP client opens to the
// emulator's server: the first byte says where the first connection's
// stream ends and the second's begins; their messages are handled in turn,
// and the device's output is pumped after each. Waits are capped at zero,
// so every input runs quickly.
#include "emulator/device.h"
#include "emulator/server_hislip.h"
#include "proto/hislip.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

// One connection fed from its part of the input.
struct Feeder {
    const uint8_t *data;
    size_t size;
    size_t at = 0;
    hislip::MessageReader reader;
    std::unique_ptr<qxemu::HislipConnection> connection;
    bool ended = false;

    Feeder(const uint8_t *d, size_t n, uint64_t maxPayload) : data(d), size(n), reader(maxPayload) {}

    // Handles the next message; false when there is no more.
    bool Step() {
        while (!ended && at < size) {
            hislip::MessageReader::Event event;
            at += reader.Feed(data + at, size - at, &event);
            if (event == hislip::MessageReader::Event::BadHeader) {
                connection->BadHeader();
                ended = true;
            } else if (event == hislip::MessageReader::Event::Message) {
                if (!connection->Handle(reader.header(), reader.payload(), reader.oversized())) ended = true;
                if (!ended && !connection->PumpOutput(true)) ended = true;
                if (!ended) connection->NotifyServiceRequest();
                return true;
            }
        }
        return false;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    qxemu::DeviceConfig config;
    config.operationMs = 0;
    config.resetMs = 0;
    config.maxMessageBytes = 1 << 16;
    config.maxOutputBytes = 1 << 20;
    qxemu::Device device(config);
    if (!device.Start().empty()) return 0;
    qxemu::HislipLimits limits;
    limits.maxMessageSize = 4096;
    limits.maxWaitMs = 0;
    limits.catchUpMs = 0;
    limits.maxSessions = 2;
    {
        qxemu::HislipShared shared(device, limits, nullptr);
        const size_t split = 1 + (size - 1) * data[0] / 255;
        Feeder feeders[] = {{data + 1, split - 1, limits.maxMessageSize}, {data + split, size - split, limits.maxMessageSize}};
        for (Feeder &f : feeders) {
            auto channel = std::make_shared<qxemu::HislipChannel>(
                [](const qxplat::ConstSpan *, int) { return true; }, [] {});
            f.connection = std::make_unique<qxemu::HislipConnection>(shared, channel);
        }
        bool more = true;
        while (more) {
            more = false;
            for (Feeder &f : feeders) more = f.Step() || more;
        }
        for (Feeder &f : feeders) f.connection.reset();
    }
    return 0;
}
