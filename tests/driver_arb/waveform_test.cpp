// The waveform file format: what the writer writes the reader reads back,
// the checksum is the standard CRC-32, and the reader answers any bytes at
// all (truncated, flipped, hostile counts) with a header or a reason.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "emulator/waveform_file.h"
#include "emulator/waveform_synth.h"

namespace {

using qxwave::ReadError;

// The round trip, the corruption rows and the random damage all start from this file: "one" has 64
// samples from sample 0, "two" has 32 from sample 64, 96 in all. The corruption rows count on
// these numbers, as with the sample count 97, the start 65 and the length 33, so a change here
// means a change there.
std::string Segmented() {
  qxwave::FileText text;
  text.date = "2023-12-31";
  text.version = "v7";
  text.options = "two segments";
  std::string problem;
  const std::string file =
      qxwave::MultisegmentFile(2000000, {{"one", 64, {{1e5, 0}}}, {"two", 32, {{-2e5, 0}, {3e5, -3}}}}, text, &problem);
  // EXPECT, because the ASSERT macros return without a value and do not compile in a function that
  // returns a string. After a failure the caller goes on with an empty file.
  EXPECT_FALSE(file.empty()) << problem;
  return file;
}

// Overwrites four bytes in place, lowest byte first whatever the byte order of the host: 97
// becomes 61 00 00 00 in hex. The bytes must already exist, since operator[] does not extend the
// string, and the stored checksum stays as it was.
void PutU32(std::string &file, size_t at, uint32_t v) {
  for (int b = 0; b < 4; ++b) file[at + static_cast<size_t>(b)] = static_cast<char>((v >> (8 * b)) & 0xff);
}

TEST(WaveformFormat, CrcIsTheStandardOne) {
  EXPECT_EQ(qxwave::Crc32("123456789", 9), 0xCBF43926u);
  // In pieces it comes out the same.
  EXPECT_EQ(qxwave::Crc32("6789", 4, qxwave::Crc32("12345", 5)), 0xCBF43926u);
  EXPECT_EQ(qxwave::Crc32("", 0), 0u);
}

TEST(WaveformFormat, WhatIsWrittenIsRead) {
  const std::string file = Segmented();
  qxwave::Header h;
  ASSERT_EQ(qxwave::ReadHeader(file, &h), ReadError::None);
  EXPECT_EQ(qxwave::SamplesIntact(file, h), ReadError::None);
  EXPECT_EQ(h.clockRateHz, 2000000u);
  EXPECT_EQ(h.samples, 96u);
  EXPECT_EQ(h.date, "2023-12-31");
  EXPECT_EQ(h.version, "v7");
  EXPECT_EQ(h.options, "two segments");
  EXPECT_TRUE(h.crc);
  // Stops here on a wrong count, because the lines below index both segments.
  ASSERT_EQ(h.segments.size(), 2u);
  EXPECT_EQ(h.segments[0].name, "one");
  EXPECT_EQ(h.segments[0].firstSample, 0u);
  EXPECT_EQ(h.segments[1].firstSample, 64u);
  EXPECT_EQ(h.segments[1].samples, 32u);
  EXPECT_EQ(file.size(), qxwave::kHeaderBytes + 2 * qxwave::kSegmentBytes + 96 * qxwave::kSampleBytes);
  // The peak of the written samples lies 1 dB below full scale.
  EXPECT_NEAR(h.peakOffsetDb, -1.0, 0.01);
  // One tone has no crest; two tones have.
  EXPECT_NEAR(h.segments[0].levelOffsetDb + h.segments[0].peakOffsetDb, 0.0, 0.05);
  // The level offset is full scale over RMS and the peak offset is peak over full scale, so their
  // sum is peak over RMS, the crest. Two equal tones that meet in phase have twice the amplitude
  // at twice the power, which is 3 dB.
  EXPECT_GT(h.segments[1].levelOffsetDb + h.segments[1].peakOffsetDb, 1.0);
}

TEST(WaveformFormat, OffsetsAreMeasuredFromTheSamples) {
  double level = 0, peak = 0;
  const std::vector<qxwave::IqSample> full(10, {qxwave::kFullScale, 0});
  qxwave::MeasureOffsets(full.data(), full.size(), &level, &peak);
  EXPECT_NEAR(level, 0.0, 1e-12);
  EXPECT_NEAR(peak, 0.0, 1e-12);
  // Half the amplitude half the time: peak 6 dB down, RMS 7 dB down.
  std::vector<qxwave::IqSample> half(10, {0, 0});
  // Samples 0 to 4 carry their amplitude in the second component, so a measurement that looked at
  // the first one alone would see silence.
  for (size_t k = 0; k < 5; ++k) half[k] = {0, static_cast<int16_t>(qxwave::kFullScale / 2)};
  qxwave::MeasureOffsets(half.data(), half.size(), &level, &peak);
  EXPECT_NEAR(peak, -6.02, 0.01);
  // Half the samples at a quarter of the power give a mean of 1/8 of full scale, and 10 log10(8)
  // is 9.03.
  EXPECT_NEAR(level, 9.03, 0.01);
  // Silence lies as far down as a file allows.
  const std::vector<qxwave::IqSample> silence(4);
  qxwave::MeasureOffsets(silence.data(), silence.size(), &level, &peak);
  // The logarithm of zero power is not finite, so fixed limits stand in for it. They are not
  // computed, which is why they compare exactly.
  EXPECT_EQ(level, 200.0);
  EXPECT_EQ(peak, -200.0);
  std::string problem;
  // A clock rate and no segment list is enough for the writer. The next test relies on this: its
  // refusals come from the one thing it changes.
  EXPECT_FALSE(qxwave::WriteFile(qxwave::Header{.clockRateHz = 1000}, silence, &problem).empty()) << problem;
}

TEST(WaveformFormat, TheWriterRefusesWhatCannotBeRead) {
  const std::vector<qxwave::IqSample> samples(10);
  std::string problem;
  qxwave::Header h;
  h.clockRateHz = 1000;
  EXPECT_TRUE(qxwave::WriteFile(qxwave::Header{}, samples, &problem).empty());
  EXPECT_TRUE(qxwave::WriteFile(h, {}, &problem).empty());
  qxwave::Header text = h;
  text.options = std::string(40, 'o');
  EXPECT_TRUE(qxwave::WriteFile(text, samples, &problem).empty());
  // Replaces the overlong text, so the tab is now the sole reason to refuse.
  text.options = "tab\there";
  EXPECT_TRUE(qxwave::WriteFile(text, samples, &problem).empty());
  // The last name has 34 characters. The name has 32 bytes in a segment entry, as the entry's
  // first sample number follows at byte 32.
  for (const char *name : {"", "a,b", "q\"uote", "0123456789012345678901234567890123"}) {
    qxwave::Header named = h;
    // The segment covers all 10 samples, which leaves the name as the one thing to refuse.
    named.segments.push_back({.name = name, .samples = 10});
    EXPECT_TRUE(qxwave::WriteFile(named, samples, &problem).empty()) << name;
  }
  qxwave::Header short_ = h;
  short_.segments.push_back({.name = "a", .samples = 4});
  EXPECT_TRUE(qxwave::WriteFile(short_, samples, &problem).empty());
  EXPECT_EQ(problem, "the segments do not cover the samples");
  qxwave::Header over = h;
  over.segments.push_back({.name = "a", .samples = 11});
  EXPECT_TRUE(qxwave::WriteFile(over, samples, &problem).empty());
}

// The function pointer takes lambdas without captures only. The name becomes part of the test
// name, so it has to be unique and made of letters, digits or underscores.
struct Corruption {
  const char *name;
  void (*apply)(std::string &file);
  ReadError error;
};

void PrintTo(const Corruption &c, std::ostream *os) { *os << c.name; }

class WaveformCorruption : public ::testing::TestWithParam<Corruption> {};

TEST_P(WaveformCorruption, IsNamed) {
  std::string file = Segmented();
  GetParam().apply(file);
  qxwave::Header h;
  // The samples are checked only once the header reads well. A row that damages the header
  // therefore expects the header's error, although its checksum was never recomputed.
  ReadError error = qxwave::ReadHeader(file, &h);
  if (error == ReadError::None) error = qxwave::SamplesIntact(file, h);
  EXPECT_EQ(error, GetParam().error);
}

// The offsets follow the file layout: 128 bytes of header, then 64 per segment, with the start at
// byte 32 of an entry and the length at 36. With the segment count set to 0 the two entries are
// left over as surplus bytes, hence SizeMismatch. A count of 1024 is allowed but runs past the
// file, while 100000 is refused as a count.
INSTANTIATE_TEST_SUITE_P(
    Fields, WaveformCorruption,
    ::testing::Values(
        Corruption{"Magic", [](std::string &f) { f[0] = 'X'; }, ReadError::BadMagic},
        Corruption{"Version", [](std::string &f) { f[4] = 9; }, ReadError::UnknownVersion},
        Corruption{"HeaderSize", [](std::string &f) { f[6] = 64; }, ReadError::BadHeader},
        Corruption{"UnknownFlag", [](std::string &f) { f[8] |= 2; }, ReadError::BadHeader},
        Corruption{"ClockRateZero", [](std::string &f) { PutU32(f, 12, 0); }, ReadError::BadHeader},
        Corruption{"ClockRateTooHigh", [](std::string &f) { PutU32(f, 12, 0x80000000u); }, ReadError::BadHeader},
        Corruption{"NoSamples", [](std::string &f) { PutU32(f, 16, 0); }, ReadError::BadHeader},
        Corruption{"MoreSamples", [](std::string &f) { PutU32(f, 16, 97); }, ReadError::BadSegment},
        Corruption{"AllTheSamples", [](std::string &f) { PutU32(f, 16, 0xffffffffu); }, ReadError::BadSegment},
        Corruption{"TooManySegments", [](std::string &f) { PutU32(f, 20, 100000); }, ReadError::BadHeader},
        Corruption{"SegmentsBeyondTheFile", [](std::string &f) { PutU32(f, 20, 1024); }, ReadError::BadSegment},
        Corruption{"NoSegmentTable", [](std::string &f) { PutU32(f, 20, 0); }, ReadError::SizeMismatch},
        Corruption{"LevelOffsetNotANumber", [](std::string &f) { std::memset(&f[32], 0xff, 8); },
                   ReadError::BadHeader},
        Corruption{"DateUnterminated", [](std::string &f) { std::memset(&f[48], 'd', 24); }, ReadError::BadHeader},
        Corruption{"VersionControlCharacter", [](std::string &f) { f[73] = '\x07'; }, ReadError::BadHeader},
        Corruption{"TextAfterTheTerminator", [](std::string &f) { f[127] = 'z'; }, ReadError::BadHeader},
        Corruption{"SegmentNameWithComma", [](std::string &f) { f[128 + 1] = ','; }, ReadError::BadSegment},
        Corruption{"SegmentNameEmpty", [](std::string &f) { f[128] = '\0'; }, ReadError::BadSegment},
        Corruption{"SegmentGap", [](std::string &f) { PutU32(f, 128 + 64 + 32, 65); }, ReadError::BadSegment},
        Corruption{"SegmentEmpty", [](std::string &f) { PutU32(f, 128 + 36, 0); }, ReadError::BadSegment},
        Corruption{"SegmentTooLong", [](std::string &f) { PutU32(f, 128 + 64 + 36, 33); }, ReadError::BadSegment},
        Corruption{"SegmentWraps", [](std::string &f) { PutU32(f, 128 + 36, 0xffffffc0u); }, ReadError::BadSegment},
        Corruption{"OneByteMore", [](std::string &f) { f.push_back('\0'); }, ReadError::SizeMismatch},
        Corruption{"OneByteLess", [](std::string &f) { f.pop_back(); }, ReadError::SizeMismatch},
        Corruption{"SampleChanged", [](std::string &f) { f[f.size() - 1] ^= 1; }, ReadError::CrcMismatch},
        Corruption{"ChecksumChanged", [](std::string &f) { f[24] ^= 1; }, ReadError::CrcMismatch},
        Corruption{"JustTheHeader", [](std::string &f) { f.resize(qxwave::kHeaderBytes); }, ReadError::BadSegment},
        Corruption{"HalfAHeader", [](std::string &f) { f.resize(64); }, ReadError::TooShort}),
    [](const auto &info) { return std::string(info.param.name); });

// Any prefix and any flipped byte: an answer, never a read beyond the bytes
// (the sanitizer builds of CI watch the reads).
TEST(WaveformFormat, AnyBytesGetAnAnswer) {
  const std::string file = Segmented();
  qxwave::Header h;
  // Runs from the empty string to one byte short of the whole file, and ReadHeader has to refuse
  // each length by itself.
  for (size_t n = 0; n < file.size(); ++n) {
    const std::string prefix = file.substr(0, n);
    EXPECT_NE(qxwave::ReadHeader(prefix, &h), ReadError::None) << n;
  }
  // The fixed seed makes a failing round repeatable with the same standard library.
  std::mt19937 random(11);
  std::uniform_int_distribution<size_t> at(0, file.size() - 1);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int round = 0; round < 3000; ++round) {
    std::string damaged = file;
    for (int k = 0; k < 1 + round % 4; ++k) damaged[at(random)] = static_cast<char>(byte(random));
    if (qxwave::ReadHeader(damaged, &h) == ReadError::None) {
      // A round may write back the byte that was there, so a good header is no failure. Its
      // segment count must still respect the limit, and either answer about the samples will do.
      EXPECT_LE(h.segments.size(), qxwave::kMaxSegments);
      (void)qxwave::SamplesIntact(damaged, h);
    }
  }
}

}  // namespace
