// Arbitrary bytes into the emulator's SCPI parser and command tree: split at
// 0xFF into program-message pieces, each fed with END on odd lengths. Every
// input gets a fresh device, so that nothing is kept between inputs.
#include "emulator/emulator.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    qxemu::Options o;
    o.rawPort = -1;
    o.vxiCorePort = -1;
    o.operationMs = 0;  // waits for operation complete end at once
    o.resetMs = 0;
    o.maxMessageBytes = 1 << 16;
    o.maxOutputBytes = 1 << 20;
    qxemu::Emulator *emulator = qxemu::Start(o, nullptr);
    if (emulator == nullptr) return 0;
    std::string piece;
    for (size_t i = 0; i <= size; ++i) {
        if (i == size || data[i] == 0xFF) {
            qxemu::Feed(emulator, piece, piece.size() % 2 == 1);
            piece.clear();
        } else {
            piece.push_back(static_cast<char>(data[i]));
        }
    }
    qxemu::Stop(emulator);
    return 0;
}
