// Arbitrary bytes as a waveform file: the reader answers with a header or a
// reason and never reads beyond the bytes; a header it accepts describes
// exactly the bytes it was given.
#include "emulator/waveform_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view file(reinterpret_cast<const char *>(data), size);
    qxwave::Header header;
    if (qxwave::ReadHeader(file, &header) != qxwave::ReadError::None) return 0;
    const size_t expected = qxwave::kHeaderBytes + header.segments.size() * qxwave::kSegmentBytes +
                            static_cast<size_t>(header.samples) * qxwave::kSampleBytes;
    if (expected != size || header.segments.size() > qxwave::kMaxSegments) std::abort();
    (void)qxwave::SamplesIntact(file, header);
    return 0;
}
