// A response that never ends (or is longer than any this instrument sends)
// is cut off at the session's maximum response size: the reader fails with a
// clear report, its memory stays within the bound, and the next exchange
// gets its own answer, not the rest of the endless one.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "io/io_support.h"
#include "peak_memory.h"
#include "stream_peer.h"
#include "tests/common/trace_capture.h"
#include "vxi11_peer.h"

namespace {

using streamtest::Line;
using streamtest::Peer;
using qxtest::TraceCapture;

const std::string kIdn = "Quenrix,ZRM-Peer,100001,1.0";
constexpr ViInt32 kBound = 64 << 20;

// Sends `piece` again and again until the client goes or the peer stops.
void Endless(Line &line, const std::string &first, const std::string &piece) {
  if (!line.Send(first)) return;
  while (!line.stopping() && line.Send(piece)) {
  }
}

// "*IDN?" at once; every query of the table's reader an endless answer.
void Instrument(Line &line, const std::string &first, const std::string &piece) {
  std::string command;
  while (line.ReadCommand(&command)) {
    if (command == "*IDN?")
      line.Send(kIdn + "\n");
    else if (command.back() == '?')
      Endless(line, first, piece);
  }
}

void SetBound(ViSession vi, ViInt32 bytes) {
  iotest::SetValue<ViInt32>(vi, VK_ATTR_MAX_RESPONSE_SIZE, bytes, &VkCoreSession::maxResponseSizeAttr);
}

// `read` fails at the bound, and, where the process's peak memory tells of
// it, held no more than the bound (and a tenth) on the way. Skips the test
// where the peak cannot be reset and already stands far above what is held.
void ExpectCutOffWithinBound(ViSession vi, const std::function<ViStatus(ViSession)> &read) {
  int64_t before = 0, peak = 0;
  const bool reset = streamtest::ResetPeakMemory();
  ASSERT_TRUE(streamtest::MemoryCounters(&before, &peak));
  if (!reset && peak > before + kBound / 10)
    GTEST_SKIP() << "the peak of this process's memory cannot be reset and is already far above what it holds";
  EXPECT_EQ(read(vi), VK_ERROR_LENGTH_EXCEEDED);
  int64_t after = 0;
  ASSERT_TRUE(streamtest::MemoryCounters(&after, &peak));
  if (streamtest::kPeakTellsOfTheBound) {
    EXPECT_LE(peak - before, kBound + kBound / 10) << "peak " << peak << ", before " << before;
  } else {
    std::printf("peak memory not checked: %s\n", streamtest::kPeakUntold);
  }
}

struct Reader {
  const char *name;
  const char *first;   // what the endless answer begins with
  const char *repeat;  // and then repeats
  std::function<ViStatus(ViSession)> read;
};

const Reader kReaders[] = {
    {"query into a buffer", "", "1",
     [](ViSession vi) {
       ViChar buffer[64];
       ViInt32 length = 0;
       return VkCore_QueryViString(vi, "DATA?", sizeof buffer, buffer, &length);
     }},
    {"query of unknown length", "", "1",
     [](ViSession vi) {
       char *text = nullptr;
       const ViStatus status = VkCore_QueryViStringUnknownLength(vi, "DATA?", &text);
       std::free(text);
       return status;
     }},
    {"split reader", "", "1.5,",
     [](ViSession vi) {
       std::vector<ViReal64> values(16);
       VkRealSplit split{};
       split.arrays[0] = values.data();
       split.ways = 1;
       split.capacity = static_cast<ViInt64>(values.size());
       return VkCore_QueryFloatArrayInto(vi, "TRACE?", 0, 0, nullptr, &split);
     }},
    {"definite block claiming more than the bound", "#9900000000", "1",
     [](ViSession vi) {
       ViStatus status = VkCore_Write(vi, "BLOCK?");
       char *data = nullptr;
       ViInt32 kind = 0;
       ViInt64 length = 0;
       if (status >= VI_SUCCESS) status = ReadBinaryDataBlock(vi, VI_TRUE, &kind, &data, &length);
       std::free(data);
       return status;
     }},
};

TEST(ResponseBound, EndlessSocketResponsesStopAtTheBoundWithinItsMemory) {
  for (const Reader &reader : kReaders) {
    SCOPED_TRACE(reader.name);
    std::string piece;
    while (piece.size() < (64u << 10)) piece += reader.repeat;
    Peer peer([&](Line &line) { Instrument(line, reader.first, piece); });
    ASSERT_TRUE(peer.ok());
    iotest::CoreSession session;
    ASSERT_EQ(session.Open(peer.Resource(), false), VI_SUCCESS);
    const ViSession vi = session.vi();
    SetBound(vi, kBound);
    ASSERT_EQ(VkCore_SetVisaTimeout(vi, 500), VI_SUCCESS);
    TraceCapture trace;
    ExpectCutOffWithinBound(vi, reader.read);
    if (::testing::Test::IsSkipped() || ::testing::Test::HasFatalFailure()) return;
    const iotest::ErrorInfo error = iotest::TakeError(vi);
    EXPECT_EQ(error.primary, VK_ERROR_LENGTH_EXCEEDED);
    EXPECT_NE(error.text.find("maximum response size of 67108864 bytes"), std::string::npos) << error.text;
    EXPECT_TRUE(trace.Has("response bound:")) << trace.Text();
    EXPECT_TRUE(trace.Has("SOCKET out of step at a device clear: reconnect -> VI_SUCCESS")) << trace.Text();
    // The rest of the endless answer is not the next query's.
    ViChar buffer[64] = {};
    EXPECT_EQ(VkCore_Query(vi, "*IDN?", VI_TRUE, sizeof buffer, buffer, nullptr), VI_SUCCESS) << trace.Text();
    EXPECT_EQ(std::string(buffer), kIdn);
  }
}

// Over VXI-11 the device's own endless answer (device_read replies without
// END, a block of indefinite length among them): the clear at the bound ends
// it, and the next read is the device's next answer.
TEST(ResponseBound, EndlessVxi11ResponsesStopAtTheBound) {
  const std::string piece(64 << 10, '2');
  struct Case {
    const char *name;
    std::string first;
    std::function<ViStatus(ViSession)> read;
  } cases[] = {
      {"text", "", kReaders[1].read},
      {"indefinite block", "#0",
       [](ViSession vi) {
         ViStatus status = VkCore_Write(vi, "BLOCK?");
         char *data = nullptr;
         ViInt32 kind = 0;
         ViInt64 length = 0;
         if (status >= VI_SUCCESS) status = ReadBinaryDataBlock(vi, VI_FALSE, &kind, &data, &length);
         std::free(data);
         return status;
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Until the first clear every read brings more of the endless answer;
    // after it the device answers as it should.
    std::atomic<int> reads{0};
    streamtest::Vxi11Device device([&](Line &line, uint32_t xid, uint32_t requestSize, int clears) {
      const std::string data = (reads++ == 0 ? c.first : "") + piece;
      line.Send(streamtest::Reply(xid, clears > 0 ? streamtest::ReadResults(streamtest::kReasonEnd, kIdn + "\n")
                                                  : streamtest::ReadResults(0, data.substr(0, requestSize))));
    });
    ASSERT_TRUE(device.ok());
    iotest::CoreSession session;
    ASSERT_EQ(session.Open("TCPIP::127.0.0.1::INSTR", true), VI_SUCCESS);
    const ViSession vi = session.vi();
    SetBound(vi, kBound);
    TraceCapture trace;
    ExpectCutOffWithinBound(vi, c.read);
    if (::testing::Test::IsSkipped() || ::testing::Test::HasFatalFailure()) return;
    EXPECT_TRUE(trace.Has("response bound:")) << trace.Text();
    ViChar buffer[64] = {};
    EXPECT_EQ(VkCore_Query(vi, "*IDN?", VI_TRUE, sizeof buffer, buffer, nullptr), VI_SUCCESS);
    EXPECT_EQ(std::string(buffer), kIdn);
  }
}

// The emulator answering a query with more than the bound, over each
// interface: refused, and the next query gets its own answer.
class BoundOverEveryInterface : public ::testing::TestWithParam<iotest::Kind> {};

TEST_P(BoundOverEveryInterface, TheNextQueryGetsItsOwnAnswer) {
  iotest::EmulatorSession emulator(GetParam());
  ASSERT_TRUE(emulator.ok()) << emulator.error();
  const ViSession vi = emulator.vi();
  SetBound(vi, 1 << 20);
  qxemu::Fault huge;
  huge.kind = qxemu::FaultKind::AnswerText;
  huge.header = "*ESR?";
  huge.count = 1;
  huge.text = std::string(3 << 20, '7');
  qxemu::AddFault(emulator.emu(), huge);
  ViChar buffer[64] = {};
  ViInt32 length = 0;
  EXPECT_EQ(VkCore_QueryViString(vi, "*ESR?", sizeof buffer, buffer, &length), VK_ERROR_LENGTH_EXCEEDED);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(VkCore_Query(vi, "*IDN?", VI_TRUE, sizeof buffer, buffer, nullptr), VI_SUCCESS) << i;
    EXPECT_NE(std::string(buffer).find(','), std::string::npos) << "query " << i << " got '" << buffer << "'";
  }
}

INSTANTIATE_TEST_SUITE_P(Each, BoundOverEveryInterface,
                         ::testing::Values(iotest::Kind::Socket, iotest::Kind::Instr, iotest::Kind::Hislip),
                         [](const auto &info) { return std::string(iotest::KindName(info.param)); });

}  // namespace
