// The project's own waveform file format ("QXWF"), documented in
// docs/waveform-format.md: a fixed 128-byte header (clock rate, sample count,
// level and peak offsets, date, version, options, CRC flag and checksum), an
// optional table of segments, then the I/Q samples as 16-bit integers.
//
// The reader takes the bytes of a whole file and never reads beyond them;
// whatever the bytes, it answers with a header or with what is wrong. The
// writer builds a file from a header and its samples, filling in the counts,
// the offsets and the checksum. The emulator's ARB and sequencer read files
// through this module only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qxwave {

inline constexpr char kMagic[4] = {'Q', 'X', 'W', 'F'};
inline constexpr uint16_t kFormatVersion = 1;
inline constexpr size_t kHeaderBytes = 128;
inline constexpr size_t kSegmentBytes = 64;
inline constexpr size_t kSampleBytes = 4;  // I then Q, each a little-endian int16
inline constexpr uint32_t kFlagCrc = 1u << 0;
inline constexpr uint32_t kMaxSegments = 1024;
inline constexpr int32_t kFullScale = 32767;
// Text fields, each zero-padded to its width.
inline constexpr size_t kDateBytes = 24;
inline constexpr size_t kVersionBytes = 24;
inline constexpr size_t kOptionsBytes = 32;
inline constexpr size_t kNameBytes = 32;

struct Segment {
    std::string name;          // 1..31 printable characters, no comma or double quote
    uint32_t firstSample = 0;  // segments follow each other and cover every sample
    uint32_t samples = 0;
    double levelOffsetDb = 0;  // as the header's, for this segment's samples
    double peakOffsetDb = 0;
};

struct Header {
    uint32_t clockRateHz = 0;  // 1 .. 2147483647
    uint32_t samples = 0;      // at least 1
    // RMS power of the samples below full scale, dB (>= 0): played at level L,
    // the waveform's RMS power is L minus this offset.
    double levelOffsetDb = 0;
    // Peak power of the samples relative to full scale, dB (<= 0): its peak
    // power is L plus this offset.
    double peakOffsetDb = 0;
    std::string date;     // free text, e.g. "2024-05-01", at most 23 characters
    std::string version;  // free text, at most 23 characters
    std::string options;  // free text, at most 31 characters
    bool crc = false;     // the samples carry a CRC-32
    uint32_t crc32 = 0;   // of the sample bytes, when `crc`
    std::vector<Segment> segments;  // empty: one waveform
};

struct IqSample {
    int16_t i = 0;
    int16_t q = 0;
};

enum class ReadError : uint8_t {
    None,
    TooShort,        // fewer bytes than a header
    BadMagic,        // not a waveform file of this format
    UnknownVersion,  // a later format version
    BadHeader,       // a field out of its range, text that is not printable
    BadSegment,      // the segment table does not describe the samples
    SizeMismatch,    // the file is longer or shorter than its header says
    CrcMismatch,     // the samples do not match their checksum
};
const char *ReadErrorText(ReadError error);

// Reads and checks the header and the segment table of the whole file
// `file`, and that its size is what they describe. The samples themselves
// are checked by SamplesIntact.
ReadError ReadHeader(std::string_view file, Header *header);
// The sample bytes of a file whose header was read.
std::string_view SampleBytes(std::string_view file, const Header &header);
// CrcMismatch when the header carries a checksum the samples do not match.
ReadError SamplesIntact(std::string_view file, const Header &header);

// CRC-32 (IEEE 802.3: polynomial 0x04C11DB7 reflected, initial and final
// value 0xFFFFFFFF) of `size` bytes, continuing from `crc` (0 to start).
uint32_t Crc32(const void *data, size_t size, uint32_t crc = 0);

// Level and peak offsets of samples (see Header), measured.
void MeasureOffsets(const IqSample *samples, size_t count, double *levelOffsetDb, double *peakOffsetDb);

// A whole file: `header` with its sample count, offsets (of the whole and of
// each segment), checksum and, for segments, first samples taken from the
// samples. Segments name their sample counts, which must add up to the
// samples. Returns "" and sets *problem when the header cannot be written.
std::string WriteFile(Header header, const std::vector<IqSample> &samples, std::string *problem);

}  // namespace qxwave
