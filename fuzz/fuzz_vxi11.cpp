// Arbitrary bytes as a VXI-11 TCP stream: record marking, RPC call headers,
// core, abort and portmapper procedures. Time-outs are capped at zero and
// the interrupt channel never connects out, so every input runs quickly.
#include "emulator/device.h"
#include "emulator/rpc.h"
#include "emulator/server_vxi11.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // A fresh device per input: nothing is kept between inputs.
    qxemu::DeviceConfig config;
    config.operationMs = 0;
    config.resetMs = 0;
    config.maxMessageBytes = 1 << 16;
    config.maxOutputBytes = 1 << 20;
    qxemu::Device device(config);
    if (!device.Start().empty()) return 0;
    qxemu::Vxi11Shared shared;
    qxemu::Vxi11Limits limits;
    limits.maxRecvSize = 4096;
    limits.maxWaitMs = 0;
    limits.allowInterruptChannel = false;
    const char *bytes = reinterpret_cast<const char *>(data);
    {
        qxemu::Vxi11Connection connection(device, shared, 1025, limits);
        qxemu::rpc::RecordAssembler assembler(limits.maxRecvSize + 4096);
        assembler.Feed(bytes, size, [&](const std::string &record) {
            connection.Handle(record);
            qxemu::AbortReply(record, shared, device);
            qxemu::PortmapperReply(record, 1024, 0x7f000001);
        });
        // The whole input as one record, too: call headers without framing.
        std::string_view whole(bytes, size);
        connection.Handle(whole);
        qxemu::PortmapperReply(whole, 1024, 0x7f000001);
    }
    return 0;
}
