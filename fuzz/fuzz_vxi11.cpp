// Arbitrary bytes as a VXI-11 TCP stream: record marking, RPC call headers,
// core, abort and portmapper procedures. Time-outs are capped at zero and
// the interrupt channel never connects out, so every input runs quickly.
#include "emulator/device.h"
#include "emulator/server_vxi11.h"
#include "proto/oncrpc.h"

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
        oncrpc::RecordAssembler assembler(limits.maxRecvSize + 4096);
        oncrpc::XdrWriter reply;
        assembler.Feed(bytes, size, [&](const std::string &record) {
            reply.Clear();
            connection.Handle(record, reply);
            reply.Clear();
            qxemu::AbortReply(record, shared, device, reply);
            reply.Clear();
            qxemu::PortmapperReply(record, 1024, 0x7f000001, reply);
        });
        // The whole input as one record, too: call headers without framing.
        std::string_view whole(bytes, size);
        reply.Clear();
        connection.Handle(whole, reply);
        reply.Clear();
        qxemu::PortmapperReply(whole, 1024, 0x7f000001, reply);
    }
    return 0;
}
