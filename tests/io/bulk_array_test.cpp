// Blocks straight into the caller's array (the ...ArrayInPlace queries) over
// a scripted peer and over the emulator on both transports: every binary
// format, a header split over reads, a termination character inside the
// data, a block larger than the array, a short block, text that comes back
// to be copied; and the read-ahead of long responses over real sockets,
// viClear with input buffered.
#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/platform.h"
#include "tests/io/io_support.h"

namespace iotest {
namespace {

constexpr ViInt32 kGuard = 0x5A5A5A5A;

std::string Bytes(const void *data, size_t n) { return std::string(static_cast<const char *>(data), n); }

std::string Reversed(std::string bytes, size_t group) {
  for (size_t i = 0; i + group <= bytes.size(); i += group) std::reverse(bytes.begin() + i, bytes.begin() + i + group);
  return bytes;
}

std::string Block(const std::string &data) {
  const std::string length = std::to_string(data.size());
  return "#" + std::to_string(length.size()) + length + data;
}

std::vector<Chunk> Pieces(const std::string &text, size_t piece) {
  std::vector<Chunk> chunks;
  for (size_t i = 0; i < text.size(); i += piece) chunks.push_back({text.substr(i, piece), false});
  if (!chunks.empty()) chunks.back().end = true;
  return chunks;
}

class BulkScript : public ::testing::TestWithParam<Kind> {};

INSTANTIATE_TEST_SUITE_P(Both, BulkScript, ::testing::Values(Kind::Socket, Kind::Instr),
                         [](const auto &info) { return std::string(KindName(info.param)); });

struct FormatRow {
  const char *name;
  ViInt32 format;
  std::string data;  // the block's data bytes
};

// Every format of the element type lands in the array in its own order;
// Single reals widen in place. Pieces of one byte split the header and the
// values over as many reads.
TEST_P(BulkScript, BlockOfEveryFormatInPlace) {
  const double doubles[] = {1.25, -2.5, 1e300, 7.0};
  const float singles[] = {1.25f, -2.5f, 3.0f, 7.0f};
  const FormatRow reals[] = {
      {"Single", 0, Bytes(singles, sizeof singles)},
      {"Single Swapped", 1, Reversed(Bytes(singles, sizeof singles), 4)},
      {"Double", 2, Bytes(doubles, sizeof doubles)},
      {"Double Swapped", 3, Reversed(Bytes(doubles, sizeof doubles), 8)},
  };
  for (const FormatRow &row : reals) {
    for (const size_t piece : {size_t{1}, size_t{7}, size_t{4096}}) {
      SCOPED_TRACE(std::string(row.name) + " in pieces of " + std::to_string(piece));
      ScriptedSession session(GetParam(), Pieces(Block(row.data) + "\n", piece));
      session.s()->binaryRealFormat = row.format;
      ViReal64 array[6] = {-1, -1, -1, -1, -1, -1};
      ViReal64 *copy = nullptr;
      ViInt32 count = 0;
      ASSERT_EQ(VkCore_QueryViReal64ArrayInPlace(session.vi(), "X?", 0, ',', nullptr, 5, array, &copy, &count),
                VI_SUCCESS);
      EXPECT_EQ(copy, nullptr);
      ASSERT_EQ(count, 4);
      const double *expected = row.format < 2 ? nullptr : doubles;
      for (int i = 0; i < 4; ++i) EXPECT_EQ(array[i], expected ? expected[i] : static_cast<double>(singles[i]));
      EXPECT_EQ(array[4], -1.0);
      EXPECT_EQ(array[5], -1.0);
    }
  }
  const int32_t ints[] = {1, -2, 70000, -2147483647 - 1};
  const FormatRow integers[] = {{"Int32", 0, Bytes(ints, sizeof ints)},
                                {"Int32 Swapped", 1, Reversed(Bytes(ints, sizeof ints), 4)}};
  for (const FormatRow &row : integers) {
    SCOPED_TRACE(row.name);
    ScriptedSession session(GetParam(), Pieces(Block(row.data) + "\n", 3));
    session.s()->binaryIntegerFormat = row.format;
    ViInt32 array[5] = {kGuard, kGuard, kGuard, kGuard, kGuard};
    ViInt32 *copy = nullptr;
    ViInt32 count = 0;
    ASSERT_EQ(VkCore_QueryViInt32ArrayInPlace(session.vi(), "X?", 0, ',', nullptr, 4, array, &copy, &count),
              VI_SUCCESS);
    EXPECT_EQ(copy, nullptr);
    ASSERT_EQ(count, 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(array[i], ints[i]);
    EXPECT_EQ(array[4], kGuard);
  }
}

// Line feeds inside the data do not end it, also where the session reads
// up to a termination character otherwise; it does so again afterwards.
TEST_P(BulkScript, TerminationCharacterInsideTheBlock) {
  const std::string data(64, '\n');
  ScriptedSession session(GetParam(), {{Block(data) + "\n", true}, {"after\n", true}});
  ViInt32 array[16] = {};
  ViInt32 *copy = nullptr;
  ViInt32 count = 0;
  ASSERT_EQ(VkCore_QueryViInt32ArrayInPlace(session.vi(), "X?", 0, ',', nullptr, 16, array, &copy, &count),
            VI_SUCCESS);
  ASSERT_EQ(count, 16);
  for (ViInt32 v : array) EXPECT_EQ(v, 0x0A0A0A0A);
  ViBoolean termChar = VI_FALSE;
  viGetAttribute(session.vi(), VI_ATTR_TERMCHAR_EN, &termChar);
  EXPECT_EQ(termChar, GetParam() == Kind::Socket ? VI_TRUE : VI_FALSE);
  char *next = nullptr;
  ASSERT_EQ(VkCore_ReadViString(session.vi(), &next), VI_SUCCESS);
  EXPECT_STREQ(next, "after");
  std::free(next);
}

// A block larger than the array: the array takes what fits, the count says
// how many the block holds, the rest is read and dropped (in pieces through
// one segment, or whole when the session reads unsegmented), and the next
// response is read as its own.
TEST_P(BulkScript, BlockLargerThanTheArray) {
  std::vector<int32_t> ints(3000);
  for (size_t i = 0; i < ints.size(); ++i) ints[i] = static_cast<int32_t>(i * 7 - 5);
  const std::string data = Bytes(ints.data(), ints.size() * 4);
  for (const ViInt32 segment : {ViInt32{1000}, ViInt32{100000}, ViInt32{-1}}) {
    for (const ViInt32 size : {ViInt32{0}, ViInt32{1}, ViInt32{250}, ViInt32{2999}}) {
      SCOPED_TRACE("segment " + std::to_string(segment) + ", array of " + std::to_string(size));
      ScriptedSession session(GetParam(), {{Block(data + "xy") + "\n", true}, {"after\n", true}});
      session.s()->ioSegmentSize = segment;
      std::vector<ViInt32> array(static_cast<size_t>(size) + 1, kGuard);
      ViInt32 *copy = nullptr;
      ViInt32 count = 0;
      ASSERT_EQ(VkCore_QueryViInt32ArrayInPlace(session.vi(), "X?", 0, ',', nullptr, size, array.data(), &copy, &count),
                VI_SUCCESS);
      ASSERT_EQ(count, 3000);
      const ViInt32 *values = copy ? copy : array.data();  // unsegmented: the block comes back whole
      for (ViInt32 i = 0; i < (copy ? 3000 : size); ++i) ASSERT_EQ(values[i], ints[static_cast<size_t>(i)]) << i;
      EXPECT_EQ(array[static_cast<size_t>(size)], kGuard);
      std::free(copy);
      char *next = nullptr;
      ASSERT_EQ(VkCore_ReadViString(session.vi(), &next), VI_SUCCESS);
      EXPECT_STREQ(next, "after");
      std::free(next);
    }
  }
}

// A block shorter than its header says: never success, no count.
TEST_P(BulkScript, ShortBlock) {
  ScriptedSession session(GetParam(), {{"#216abcdefgh", true}});
  ViInt32 array[4] = {kGuard, kGuard, kGuard, kGuard};
  ViInt32 *copy = nullptr;
  ViInt32 count = -1;
  const ViStatus status =
      VkCore_QueryViInt32ArrayInPlace(session.vi(), "X?", 0, ',', nullptr, 4, array, &copy, &count);
  EXPECT_EQ(status, GetParam() == Kind::Socket ? VI_ERROR_TMO : VK_ERROR_UNEXPECTED_RESPONSE);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(copy, nullptr);
  if (GetParam() == Kind::Instr) {
    EXPECT_EQ(TakeError(session.vi()).text, "Unexpected number of bytes read. Expected 16 bytes, read 8 bytes");
  }
}

// Text, an indefinite block and a format of another element type come back
// to be copied; the caller's array is not written.
TEST_P(BulkScript, OtherResponsesComeBackToBeCopied) {
  const int32_t ints[] = {5, 6};
  struct Row {
    const char *name;
    std::string response;
    ViInt32 realFormat;
    std::vector<double> values;
  } rows[] = {
      {"text", "1.5,2.5,3.5\n", 0, {1.5, 2.5, 3.5}},
      {"empty block", "#10\n", 0, {}},
      {"Int32 block read as reals", Block(Bytes(ints, sizeof ints)) + "\n", 7, {}},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    ScriptedSession session(GetParam(), {{row.response, true}});
    session.s()->binaryRealFormat = row.realFormat;
    ViReal64 array[4] = {-1, -1, -1, -1};
    ViReal64 *copy = nullptr;
    ViInt32 count = -1;
    const ViStatus status =
        VkCore_QueryViReal64ArrayInPlace(session.vi(), "X?", 0, ',', nullptr, 4, array, &copy, &count);
    if (row.realFormat == 7) {
      EXPECT_EQ(status, VI_ERROR_NSUP_MODE);
      EXPECT_EQ(copy, nullptr);
    } else {
      ASSERT_EQ(status, VI_SUCCESS);
      ASSERT_NE(copy, nullptr);
      ASSERT_EQ(count, static_cast<ViInt32>(row.values.size()));
      for (size_t i = 0; i < row.values.size(); ++i) EXPECT_EQ(copy[i], row.values[i]);
    }
    EXPECT_EQ(array[0], -1.0);
    std::free(copy);
  }
}

// The leading field (a reliability indicator) comes first, then the block in place.
TEST_P(BulkScript, LeadingFieldThenBlockInPlace) {
  const int32_t ints[] = {9, -9};
  ScriptedSession session(GetParam(), Pieces("3," + Block(Bytes(ints, sizeof ints)) + "\n", 1));
  ViChar field[65] = {};
  ViInt32 array[2] = {};
  ViInt32 *copy = nullptr;
  ViInt32 count = 0;
  ASSERT_EQ(VkCore_QueryViInt32ArrayInPlace(session.vi(), "X?", 64, ',', field, 2, array, &copy, &count), VI_SUCCESS);
  EXPECT_STREQ(field, "3");
  EXPECT_EQ(count, 2);
  EXPECT_EQ(array[1], -9);
}

// ---------------------------------------------------------------------------
// Over real sockets: long blocks through the read-ahead of either transport.
// ---------------------------------------------------------------------------
class BulkEmulator : public ::testing::TestWithParam<Kind> {
 protected:
  void SetUp() override {
    session_ = std::make_unique<EmulatorSession>(GetParam());
    ASSERT_TRUE(session_->ok()) << session_->error();
  }
  // The next answer to `header`, once.
  void Answer(const std::string &header, const std::string &text) {
    qxemu::Fault fault;
    fault.kind = qxemu::FaultKind::AnswerText;
    fault.header = header;
    fault.count = 1;
    fault.text = text;
    qxemu::AddFault(session_->emu(), fault);
  }
  std::string Identity() {
    char idn[256] = {};
    EXPECT_EQ(VkCore_Query(vi(), "*IDN?", VI_TRUE, sizeof idn, idn, nullptr), VI_SUCCESS);
    return idn;
  }
  ViSession vi() const { return session_->vi(); }
  VkCoreSession *s() const { return session_->s(); }

  std::unique_ptr<EmulatorSession> session_;
};

INSTANTIATE_TEST_SUITE_P(Both, BulkEmulator, ::testing::Values(Kind::Socket, Kind::Instr),
                         [](const auto &info) { return std::string(KindName(info.param)); });

std::vector<int32_t> Samples(size_t n) {
  std::vector<int32_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<int32_t>(i * 2654435761u);
  return v;
}

// More than a VXI-11 reply holds and not a multiple of it: the parts read
// ahead fit together, and nothing is left behind for the next query.
TEST_P(BulkEmulator, LongBlockThroughTheReadAhead) {
  const std::vector<int32_t> samples = Samples(750001);
  Answer("FETC:MOLV:MEAS1:POW:IQD:BIN?", "0," + Block(Bytes(samples.data(), samples.size() * 4)));
  std::vector<ViInt32> array(samples.size() + 1, kGuard);
  ViChar field[65] = {};
  ViInt32 *copy = nullptr;
  ViInt32 count = 0;
  ASSERT_EQ(VkCore_QueryViInt32ArrayInPlace(vi(), "FETC:MOLV:MEAS1:POW:IQD:BIN? 0", 64, ',', field,
                                            static_cast<ViInt32>(samples.size()), array.data(), &copy, &count),
            VI_SUCCESS);
  EXPECT_STREQ(field, "0");
  ASSERT_EQ(count, static_cast<ViInt32>(samples.size()));
  EXPECT_TRUE(std::equal(samples.begin(), samples.end(), array.begin()));
  EXPECT_EQ(array.back(), kGuard);
  EXPECT_EQ(Identity().rfind("Velmora,", 0), 0u);
}

// A block much larger than the array: the rest is dropped on its way, and
// the next query reads its own answer.
TEST_P(BulkEmulator, LongBlockLargerThanTheArrayLeavesNothingBehind) {
  const std::vector<int32_t> samples = Samples(600000);
  Answer("FETC:MOLV:MEAS1:POW:IQD:BIN?", "0," + Block(Bytes(samples.data(), samples.size() * 4)));
  ViInt32 array[11];
  std::fill(std::begin(array), std::end(array), kGuard);
  ViChar field[65] = {};
  ViInt32 *copy = nullptr;
  ViInt32 count = 0;
  ASSERT_EQ(VkCore_QueryViInt32ArrayInPlace(vi(), "FETC:MOLV:MEAS1:POW:IQD:BIN? 0", 64, ',', field, 10, array, &copy,
                                            &count),
            VI_SUCCESS);
  EXPECT_EQ(count, 600000);
  EXPECT_TRUE(std::equal(array, array + 10, samples.begin()));
  EXPECT_EQ(array[10], kGuard);
  EXPECT_EQ(Identity().rfind("Velmora,", 0), 0u);
}

// viClear drops what was received of a long answer and not read yet: the
// next query gets its own answer, not the stale rest. Over VXI-11 the
// answer is longer than a reply, so that its next part is on its way too.
TEST_P(BulkEmulator, ClearWithInputBuffered) {
  const bool socket = GetParam() == Kind::Socket;
  Answer("SYST:VERS?", std::string(socket ? (256 << 10) : (3 << 20), 'v'));
  ASSERT_EQ(VkCore_Write(vi(), "SYST:VERS?"), VI_SUCCESS);
  char part[16] = {};
  ViInt32 n = 0;
  ASSERT_EQ(VkCoreInt_Read(vi(), VI_FALSE, 10, part, &n), VI_SUCCESS_MAX_CNT);
  EXPECT_EQ(std::string(part, static_cast<size_t>(n)), std::string(10, 'v'));
  // A raw socket has no device clear: what the instrument sent is dropped
  // once it has arrived.
  if (socket) qxplat::SleepMs(300);
  ASSERT_EQ(viClear(vi()), VI_SUCCESS);
  // Nothing is left to read: no stale rest, no reply still on its way.
  ASSERT_EQ(viSetAttribute(vi(), VI_ATTR_TMO_VALUE, 200), VI_SUCCESS);
  n = -1;
  EXPECT_EQ(VkCoreInt_Read(vi(), VI_FALSE, 10, part, &n), VI_ERROR_TMO);
  EXPECT_EQ(n, 0);
  ASSERT_EQ(viSetAttribute(vi(), VI_ATTR_TMO_VALUE, 2000), VI_SUCCESS);
  EXPECT_EQ(Identity().rfind("Velmora,", 0), 0u);
}

}  // namespace
}  // namespace iotest
