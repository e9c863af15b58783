// Arbitrary bytes as a raw SCPI socket stream (line feeds end messages, no
// END): fed to a device client the way the raw server feeds it, in pieces
// whose sizes byte 0 chooses, each followed by taking what is ready in
// slices as the server sends them. Messages longer than the limit, pieces
// that split a block header or a terminator, and output beyond the queue's
// bound all pass here. A fresh device per input.
#include "emulator/device.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr size_t kSliceBytes = 4096;  // small, so that long answers go out in several slices

// Takes every ready response in slices, as the raw server's flush does; false
// when the connection is to end.
bool Flush(qxemu::Device &device, qxemu::Client *client) {
    qxemu::OutputSlice slice;
    for (;;) {
        const size_t n = device.TakeOutput(client, kSliceBytes, &slice);
        if (n > kSliceBytes || n != slice.size || (n > 0 && slice.data == nullptr)) std::abort();
        if (slice.drop) return false;
        if (n == 0 || !slice.more) return true;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    qxemu::DeviceConfig config;
    config.operationMs = 0;
    config.resetMs = 0;
    config.maxMessageBytes = 1 << 12;
    config.maxOutputBytes = 1 << 16;
    qxemu::Device device(config);
    if (!device.Start().empty()) return 0;
    qxemu::Client *client = device.Connect("raw", false, false);
    const size_t step = 1 + data[0] % 64;
    const char *bytes = reinterpret_cast<const char *>(data + 1);
    const size_t length = size - 1;
    bool open = true;
    for (size_t at = 0; open && at < length; at += step) {
        const size_t n = std::min(step, length - at);
        device.Input(client, bytes + at, n, false);
        open = Flush(device, client);
    }
    if (open) {
        device.WaitIdle(client, qxemu::Clock::now() + std::chrono::milliseconds(50));
        Flush(device, client);
    }
    device.Disconnect(client);
    return 0;
}
