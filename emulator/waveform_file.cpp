// Reading and writing waveform files (see waveform_file.h and
// docs/waveform-format.md). Every field is read by offset from the bytes of
// the file, little-endian, after its length has been checked.
#include "emulator/waveform_file.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace qxwave {
namespace {

// Header layout: byte offsets.
constexpr size_t kVersionAt = 4;
constexpr size_t kHeaderSizeAt = 6;
constexpr size_t kFlagsAt = 8;
constexpr size_t kClockRateAt = 12;
constexpr size_t kSamplesAt = 16;
constexpr size_t kSegmentsAt = 20;
constexpr size_t kCrcAt = 24;
// The CRC ends at byte 28, so bytes 28 to 31 belong to no field: the writer leaves them zero and
// the reader does not look at them.
constexpr size_t kLevelOffsetAt = 32;
constexpr size_t kPeakOffsetAt = 40;
constexpr size_t kDateAt = 48;
constexpr size_t kTextVersionAt = kDateAt + kDateBytes;
constexpr size_t kOptionsAt = kTextVersionAt + kVersionBytes;
// The text fields must end where the header does: 48 + 24 = 72, 72 + 24 = 96, 96 + 32 = 128.
// Changing one width alone stops the build.
static_assert(kOptionsAt + kOptionsBytes == kHeaderBytes);
// Segment record layout.
constexpr size_t kSegmentFirstAt = kNameBytes;
constexpr size_t kSegmentSamplesAt = kSegmentFirstAt + 4;
constexpr size_t kSegmentLevelAt = kSegmentSamplesAt + 4;
constexpr size_t kSegmentPeakAt = kSegmentLevelAt + 8;
// The peak offset sits at 48 and ends at 56; the second 8 stands for spare bytes that fill the
// record up to 64.
static_assert(kSegmentPeakAt + 8 + 8 == kSegmentBytes);

constexpr uint32_t kMaxClockRate = 2147483647u;
// Offsets beyond this are no waveform anyone plays (and keep answers finite).
constexpr double kMaxOffsetDb = 200.0;
// ReadHeader refuses a file with any flag bit outside this mask, so a new flag has to be added
// here before it can be read.
constexpr uint32_t kKnownFlags = kFlagCrc;

uint16_t U16(const unsigned char *p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would be
// shifted into the sign bit.
uint32_t U32(const unsigned char *p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}
double F64(const unsigned char *p) {
    uint64_t bits = 0;
    // Going from byte 7 down to byte 0 leaves byte 0 in the lowest bits, whatever the byte order
    // of the host.
    for (int b = 7; b >= 0; --b) bits = bits << 8 | p[b];
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The Put functions overwrite bytes in place and never grow the string, so it must already have
// its full size.
void PutU16(std::string &out, size_t at, uint16_t v) {
    out[at] = static_cast<char>(v & 0xff);
    out[at + 1] = static_cast<char>(v >> 8);
}
void PutU32(std::string &out, size_t at, uint32_t v) {
    for (int b = 0; b < 4; ++b) out[at + static_cast<size_t>(b)] = static_cast<char>((v >> (8 * b)) & 0xff);
}
void PutF64(std::string &out, size_t at, double value) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int b = 0; b < 8; ++b) out[at + static_cast<size_t>(b)] = static_cast<char>((bits >> (8 * b)) & 0xff);
}

// Bytes from 0x80 up fail whether char is signed or not: they are either negative or above 0x7e.
bool Printable(char c) { return c >= 0x20 && c <= 0x7e; }

// A zero-padded text field: printable up to its first zero, zeros after it.
bool ReadText(const unsigned char *p, size_t width, std::string *text) {
    size_t length = 0;
    while (length < width && p[length] != 0) ++length;
    if (length == width) return false;  // no room left for the terminator
    for (size_t i = 0; i < length; ++i)
        if (!Printable(static_cast<char>(p[i]))) return false;
    for (size_t i = length; i < width; ++i)
        if (p[i] != 0) return false;
    text->assign(reinterpret_cast<const char *>(p), length);
    return true;
}

// A text as long as the field is refused because the terminating zero needs a byte. A zero inside
// the text fails Printable, so what passes here is read back whole by ReadText.
bool TextFits(const std::string &text, size_t width) {
    if (text.size() >= width) return false;
    for (char c : text)
        if (!Printable(c)) return false;
    return true;
}

// Replaces as many bytes as it inserts, so later offsets do not move. The padding is whatever was
// there before, which WriteFile has set to zeros.
void PutText(std::string &out, size_t at, const std::string &text) { out.replace(at, text.size(), text); }

// A segment name stays one field of a comma-separated answer.
bool NameUsable(const std::string &name) {
    if (name.empty() || !TextFits(name, kNameBytes)) return false;
    return name.find_first_of(",\"'") == std::string::npos;
}

bool OffsetUsable(double db) { return std::isfinite(db) && std::fabs(db) <= kMaxOffsetDb; }

// The caller must have checked that the whole table lies inside the file. `next` is the sample at
// which the coming segment has to start, which rules out gaps and overlaps: with 100 samples,
// segments of 60 and 40 take it to 60 and then 100, while 60 and 30 stop at 90 and are refused.
ReadError ReadSegments(const unsigned char *table, uint32_t count, uint32_t samples, Header *header) {
    uint64_t next = 0;
    for (uint32_t k = 0; k < count; ++k) {
        const unsigned char *p = table + static_cast<size_t>(k) * kSegmentBytes;
        Segment s;
        if (!ReadText(p, kNameBytes, &s.name) || !NameUsable(s.name)) return ReadError::BadSegment;
        s.firstSample = U32(p + kSegmentFirstAt);
        s.samples = U32(p + kSegmentSamplesAt);
        s.levelOffsetDb = F64(p + kSegmentLevelAt);
        s.peakOffsetDb = F64(p + kSegmentPeakAt);
        if (s.samples == 0 || s.firstSample != next || !OffsetUsable(s.levelOffsetDb) ||
            !OffsetUsable(s.peakOffsetDb))
            return ReadError::BadSegment;
        // The sum is kept in 64 bits, so two large 32-bit counts cannot wrap round to a value that
        // seems to fit.
        next += s.samples;
        if (next > samples) return ReadError::BadSegment;
        header->segments.push_back(std::move(s));
    }
    // Without a table `next` stays 0 and cannot equal the sample count, hence the separate test
    // for a count of 0.
    return next == samples || count == 0 ? ReadError::None : ReadError::BadSegment;
}

std::array<uint32_t, 256> MakeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        // Each of the eight steps shifts out one bit and applies the reflected polynomial if that
        // bit was 1. Entry 128 needs seven plain shifts to become 1, and the eighth step makes it
        // 0xEDB88320.
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

// The factor is 10 because the argument is a power and not an amplitude: 0.5 gives about -3.01.
// Callers pass values above 0 only, as the logarithm of 0 is not finite.
double PowerDb(double power) { return 10.0 * std::log10(power); }

}  // namespace

const char *ReadErrorText(ReadError error) {
    switch (error) {
    case ReadError::None: return "no error";
    case ReadError::TooShort: return "shorter than a waveform header";
    case ReadError::BadMagic: return "not a waveform file";
    case ReadError::UnknownVersion: return "unknown waveform format version";
    case ReadError::BadHeader: return "waveform header invalid";
    case ReadError::BadSegment: return "waveform segment table invalid";
    case ReadError::SizeMismatch: return "waveform file size does not match its header";
    case ReadError::CrcMismatch: return "waveform samples do not match their CRC";
    }
    return "unknown";
}

// Checks run from the fixed fields to the segment table to the total size, each step relying on
// the one before. Fields are stored before they are checked, so after an error *header may hold
// unusable values.
ReadError ReadHeader(std::string_view file, Header *header) {
    *header = Header{};
    // Has to come first: the fixed offsets read below all lie within these 128 bytes.
    if (file.size() < kHeaderBytes) return ReadError::TooShort;
    const auto *p = reinterpret_cast<const unsigned char *>(file.data());
    if (std::memcmp(p, kMagic, sizeof kMagic) != 0) return ReadError::BadMagic;
    if (U16(p + kVersionAt) != kFormatVersion) return ReadError::UnknownVersion;
    const uint32_t flags = U32(p + kFlagsAt);
    const uint32_t segments = U32(p + kSegmentsAt);
    header->clockRateHz = U32(p + kClockRateAt);
    header->samples = U32(p + kSamplesAt);
    header->crc = (flags & kFlagCrc) != 0;
    header->crc32 = U32(p + kCrcAt);
    header->levelOffsetDb = F64(p + kLevelOffsetAt);
    header->peakOffsetDb = F64(p + kPeakOffsetAt);
    if (U16(p + kHeaderSizeAt) != kHeaderBytes || (flags & ~kKnownFlags) != 0 || header->clockRateHz == 0 ||
        header->clockRateHz > kMaxClockRate || header->samples == 0 || segments > kMaxSegments ||
        !OffsetUsable(header->levelOffsetDb) || !OffsetUsable(header->peakOffsetDb) ||
        !ReadText(p + kDateAt, kDateBytes, &header->date) ||
        !ReadText(p + kTextVersionAt, kVersionBytes, &header->version) ||
        !ReadText(p + kOptionsAt, kOptionsBytes, &header->options))
        return ReadError::BadHeader;
    // Sizes in 64 bits: no count in the header can wrap them.
    const uint64_t tableBytes = static_cast<uint64_t>(segments) * kSegmentBytes;
    // For 1000 samples and 2 segments this is 128 + 128 + 4000 = 4256 bytes.
    const uint64_t expected = kHeaderBytes + tableBytes + static_cast<uint64_t>(header->samples) * kSampleBytes;
    // Must precede ReadSegments, which walks the table without knowing where the file ends.
    if (file.size() < kHeaderBytes + tableBytes) return ReadError::BadSegment;
    const ReadError segmentsRead = ReadSegments(p + kHeaderBytes, segments, header->samples, header);
    if (segmentsRead != ReadError::None) return segmentsRead;
    if (file.size() != expected) return ReadError::SizeMismatch;
    return ReadError::None;
}

std::string_view SampleBytes(std::string_view file, const Header &header) {
    const size_t start = kHeaderBytes + header.segments.size() * kSegmentBytes;
    // substr throws when the start lies beyond the end, so a header that does not belong to these
    // bytes gets an empty view instead.
    if (start > file.size()) return {};
    return file.substr(start);
}

// None also means that the file carries no checksum. The checksum covers the bytes after the
// segment table, so a change to the header or the table does not show here.
ReadError SamplesIntact(std::string_view file, const Header &header) {
    if (!header.crc) return ReadError::None;
    const std::string_view samples = SampleBytes(file, header);
    return Crc32(samples.data(), samples.size()) == header.crc32 ? ReadError::None : ReadError::CrcMismatch;
}

uint32_t Crc32(const void *data, size_t size, uint32_t crc) {
    static const std::array<uint32_t, 256> kTable = MakeCrcTable();
    const auto *p = static_cast<const unsigned char *>(data);
    // Undoes the final inversion of an earlier call, so a result can be passed back in as `crc`:
    // the CRC of one block, continued over a second, equals that of both joined.
    uint32_t c = crc ^ 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) c = kTable[(c ^ p[i]) & 0xff] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Level comes from the mean power and peak from the largest single power. For the two samples
// (32767, 0) and (0, 0) the mean is half of full scale, so the level offset is about 3.01 dB and
// the peak offset 0 dB.
void MeasureOffsets(const IqSample *samples, size_t count, double *levelOffsetDb, double *peakOffsetDb) {
    constexpr double kFullScalePower = static_cast<double>(kFullScale) * kFullScale;
    double sum = 0, peak = 0;
    for (size_t k = 0; k < count; ++k) {
        // Computed in double because -32768 in both parts gives 2^31, one more than a 32-bit int
        // can hold.
        const double power = static_cast<double>(samples[k].i) * samples[k].i +
                             static_cast<double>(samples[k].q) * samples[k].q;
        sum += power;
        if (power > peak) peak = power;
    }
    // Silence has no level: it lies as far below full scale as a file allows.
    const double mean = count > 0 ? sum / static_cast<double>(count) : 0.0;
    *levelOffsetDb = mean > 0 ? std::fmin(kMaxOffsetDb, -PowerDb(mean / kFullScalePower)) : kMaxOffsetDb;
    *peakOffsetDb = peak > 0 ? std::fmax(-kMaxOffsetDb, PowerDb(peak / kFullScalePower)) : -kMaxOffsetDb;
}

// Takes the header by value, so the counts and offsets filled in here do not reach the caller's
// copy. All checks come before the output is allocated; a failure returns an empty string, and
// `problem` may be null.
std::string WriteFile(Header header, const std::vector<IqSample> &samples, std::string *problem) {
    auto fail = [problem](const char *why) {
        if (problem) *problem = why;
        return std::string();
    };
    if (samples.empty() || samples.size() > std::numeric_limits<uint32_t>::max()) return fail("no samples, or too many");
    if (header.clockRateHz == 0 || header.clockRateHz > kMaxClockRate) return fail("clock rate out of range");
    if (header.segments.size() > kMaxSegments) return fail("too many segments");
    if (!TextFits(header.date, kDateBytes) || !TextFits(header.version, kVersionBytes) ||
        !TextFits(header.options, kOptionsBytes))
        return fail("a text field is too long or not printable");
    header.samples = static_cast<uint32_t>(samples.size());
    MeasureOffsets(samples.data(), samples.size(), &header.levelOffsetDb, &header.peakOffsetDb);
    uint64_t next = 0;
    for (Segment &s : header.segments) {
        if (!NameUsable(s.name)) return fail("a segment name is empty, too long or holds a comma or quote");
        // Guards the measurement below, which reads s.samples samples from `next` on without a
        // bound of its own.
        if (s.samples == 0 || next + s.samples > samples.size()) return fail("the segments do not fit the samples");
        // Lossless, since `next` is below the sample count and that was limited to 32 bits above.
        s.firstSample = static_cast<uint32_t>(next);
        MeasureOffsets(samples.data() + next, s.samples, &s.levelOffsetDb, &s.peakOffsetDb);
        next += s.samples;
    }
    // Mirrors the reader, which refuses a table that stops short of the last sample.
    if (!header.segments.empty() && next != samples.size()) return fail("the segments do not cover the samples");

    const size_t tableBytes = header.segments.size() * kSegmentBytes;
    // The zero fill is part of the format: it pads the text fields and leaves spare bytes, and the
    // CRC field of a file without a checksum, at 0.
    std::string out(kHeaderBytes + tableBytes + samples.size() * kSampleBytes, '\0');
    std::memcpy(out.data(), kMagic, sizeof kMagic);
    PutU16(out, kVersionAt, kFormatVersion);
    PutU16(out, kHeaderSizeAt, static_cast<uint16_t>(kHeaderBytes));
    PutU32(out, kFlagsAt, header.crc ? kFlagCrc : 0);
    PutU32(out, kClockRateAt, header.clockRateHz);
    PutU32(out, kSamplesAt, header.samples);
    PutU32(out, kSegmentsAt, static_cast<uint32_t>(header.segments.size()));
    PutF64(out, kLevelOffsetAt, header.levelOffsetDb);
    PutF64(out, kPeakOffsetAt, header.peakOffsetDb);
    PutText(out, kDateAt, header.date);
    PutText(out, kTextVersionAt, header.version);
    PutText(out, kOptionsAt, header.options);
    for (size_t k = 0; k < header.segments.size(); ++k) {
        const Segment &s = header.segments[k];
        const size_t at = kHeaderBytes + k * kSegmentBytes;
        PutText(out, at, s.name);
        PutU32(out, at + kSegmentFirstAt, s.firstSample);
        PutU32(out, at + kSegmentSamplesAt, s.samples);
        PutF64(out, at + kSegmentLevelAt, s.levelOffsetDb);
        PutF64(out, at + kSegmentPeakAt, s.peakOffsetDb);
    }
    const size_t samplesAt = kHeaderBytes + tableBytes;
    for (size_t k = 0; k < samples.size(); ++k) {
        // The cast keeps the two's complement bits, so -1 is stored as the bytes FF FF.
        PutU16(out, samplesAt + k * kSampleBytes, static_cast<uint16_t>(samples[k].i));
        PutU16(out, samplesAt + k * kSampleBytes + 2, static_cast<uint16_t>(samples[k].q));
    }
    // Comes last because it runs over the sample bytes already encoded in `out`, the same range
    // that SamplesIntact checks.
    if (header.crc) PutU32(out, kCrcAt, Crc32(out.data() + samplesAt, out.size() - samplesAt));
    return out;
}

}  // namespace qxwave
