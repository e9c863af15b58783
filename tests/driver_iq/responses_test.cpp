// The IQ results on the responses an instrument may give: samples split into
// I and Q with short and long arrays, the reliability alone, not-a-value
// words, text and binary blocks of every form and size (against the reader of
// whole responses as the reference), cut and lying blocks, instrument errors,
// the one-value results, the reliability flags, and simulation.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/vkcore.h"
#include "driver_iq/iq_support.h"

namespace iqtest {
namespace {

// Put into outputs before a call. An output that still holds 77 afterwards was not written, which
// a zero could not show because zero is also a normal result.
constexpr ViInt32 kUntouched = 77;
// The scripted answers hang on this exact query. MEAS1 matches the 1 that Fetch passes as its
// second argument, so the two have to change together.
constexpr const char *kFetch = "FETC:MOLV:MEAS1:IQR?";

// Builds a binary block of known length: a '#', one digit giving how many digits the length has,
// the length in bytes, then the reals in the host's byte order. Four reals take 16 bytes and give
// "#216" plus the bytes; no reals give "#10".
std::string FloatBlock(const std::vector<float> &values) {
  std::string bytes(values.size() * 4, '\0');
  // An empty vector may hand out a null pointer, and memcpy must not get one even for zero bytes.
  if (!values.empty()) std::memcpy(bytes.data(), values.data(), bytes.size());
  const std::string length = std::to_string(bytes.size());
  // The digit count has to stay a single digit, so this form reaches lengths of nine digits. The
  // largest block here, 300001 reals, has 1200004 bytes and starts with "#71200004".
  return "#" + std::to_string(length.size()) + length + bytes;
}

// Holds the outputs of one fetch. GoogleTest builds a new fixture for each test, so the marks in
// the arrays and in both integers are fresh at the start, but a second Fetch in the same test sees
// what the first one left.
class Samples : public IqSession {
 protected:
  // arraySize counts pairs, so Fetch(3) offers six places. It must not exceed the 200000 entries
  // of i_ and q_; the entries behind it keep their -1.0 and betray a write too far.
  ViStatus Fetch(ViInt32 arraySize) {
    // The tests rely on three kinds of status: 0 when the values fit, the number of received
    // values when there are more than places, and a negative code on failure.
    return quenrix_FetchIQRecorderMeasIQAmplitudes(vi_, 1, arraySize, &reliability_, i_.data(), q_.data(), &count_);
  }
  // The same response through the reader of whole responses (a power fetch).
  std::vector<ViReal64> Reference(const std::string &response, ViInt32 values) {
    // The answer is the same text, but it has to be scripted again under the query that the power
    // fetch sends.
    ScriptAnswer("FETC:MOLV:MEAS1:POW:RMS:CURR?", response);
    // One place more than the response has values, so that the fetch ends with 0 and a surplus
    // value would show in count. The spare entry is cut off before returning.
    std::vector<ViReal64> all(static_cast<size_t>(values) + 1, -1.0);
    ViInt32 reliability = 0, count = 0;
    EXPECT_EQ(quenrix_FetchPwrMeas(vi_, 1, 0, 0, values + 1, &reliability, all.data(), &count), 0);
    EXPECT_EQ(count, values);
    all.resize(static_cast<size_t>(values));
    return all;
  }
  void ExpectSplitOf(const std::vector<ViReal64> &all) {
    for (size_t k = 0; k < all.size(); ++k) {
      const ViReal64 got = (k % 2 ? q_ : i_)[k / 2];
      // Not-a-number is unequal to itself, so an equality check would fail even where both readers
      // agree.
      if (std::isnan(all[k])) {
        ASSERT_TRUE(std::isnan(got)) << k;
      } else {
        // ASSERT leaves this helper at the first difference, which keeps a shifted array from
        // printing thousands of failures. The calling test itself goes on.
        ASSERT_EQ(got, all[k]) << k;
      }
    }
  }

  ViInt32 reliability_ = kUntouched;
  ViInt32 count_ = kUntouched;
  // -1.0 tells an entry that was left alone from one filled with 0.0. The size covers the longest
  // response here, whose 300001 values need 150001 entries in i_.
  std::vector<ViReal64> i_ = std::vector<ViReal64>(200000, -1.0);
  std::vector<ViReal64> q_ = std::vector<ViReal64>(200000, -1.0);
};

// Four values fill two of the three pairs, (1,2) and (3,4). The third pair is set to zero, while
// the count stays at the four values received.
TEST_F(Samples, ThreePairsFromFourValues) {
  // The first item is the reliability and takes no place among the samples, which start with the
  // second item.
  ScriptAnswer(kFetch, "0,1,2,3,4");
  EXPECT_EQ(Fetch(3), 0);
  EXPECT_EQ(count_, 4);
  EXPECT_EQ(reliability_, 0);
  EXPECT_EQ(i_[0], 1.0);
  EXPECT_EQ(i_[1], 3.0);
  EXPECT_EQ(i_[2], 0.0);
  EXPECT_EQ(q_[0], 2.0);
  EXPECT_EQ(q_[1], 4.0);
  EXPECT_EQ(q_[2], 0.0);
  EXPECT_EQ(i_[3], -1.0);  // beyond arraySize
}

// Three pairs have six places, so 7 to 10 are dropped. The status and the count both give ten,
// which tells a caller how much room was needed.
TEST_F(Samples, TenValuesIntoThreePairs) {
  ScriptAnswer(kFetch, "0,1,2,3,4,5,6,7,8,9,10");
  EXPECT_EQ(Fetch(3), 10);
  EXPECT_EQ(count_, 10);
  EXPECT_EQ(i_[2], 5.0);
  EXPECT_EQ(q_[2], 6.0);
  EXPECT_EQ(i_[3], -1.0);
  EXPECT_EQ(q_[3], -1.0);
}

TEST_F(Samples, OddCountLeavesTheLastQZero) {
  ScriptAnswer(kFetch, "0,1,2,3");
  EXPECT_EQ(Fetch(2), 0);
  EXPECT_EQ(count_, 3);
  EXPECT_EQ(i_[1], 3.0);
  EXPECT_EQ(q_[1], 0.0);
}

// A response without samples returns 0, so a caller learns of it from the count or from the error
// report and not from the status.
TEST_F(Samples, ReliabilityAloneIsSuccessWithTheIncorrectResponseRecorded) {
  ScriptAnswer(kFetch, "3");
  EXPECT_EQ(Fetch(2), 0);
  EXPECT_EQ(count_, 0);
  EXPECT_EQ(reliability_, 3);
  EXPECT_EQ(i_[0], 0.0);
  EXPECT_EQ(q_[1], 0.0);
  const ErrorReport report = GetError(vi_);
  EXPECT_EQ(report.code, QUENRIX_ERROR_RESPONSE_INCORRECT);
  EXPECT_NE(report.text.find("Incorrect response to a measurement query"), std::string::npos) << report.text;
}

// The same word reads differently by position: NAV as the reliability gives kNotANumber, while NAV
// and INV among the samples give kNotAvailable. Both words keep their places, so -2E-3 is the
// fourth sample and lands in q_[1].
TEST_F(Samples, NotAvailableWords) {
  ScriptAnswer(kFetch, "NAV,1.5,NAV,INV,-2E-3");
  EXPECT_EQ(Fetch(4), 0);
  EXPECT_EQ(reliability_, kNotANumber);
  EXPECT_EQ(i_[0], 1.5);
  EXPECT_EQ(q_[0], kNotAvailable);
  EXPECT_EQ(i_[1], kNotAvailable);
  EXPECT_EQ(q_[1], -2e-3);
}

// A negative size acts as no places at all: the values are still read and counted, three do not
// fit, hence the status 3, and not even zeros are written.
TEST_F(Samples, NegativeArraySizeWritesNothing) {
  ScriptAnswer(kFetch, "0,1,2,3");
  EXPECT_EQ(Fetch(-5), 3);
  EXPECT_EQ(count_, 3);
  EXPECT_EQ(i_[0], -1.0);
  EXPECT_EQ(q_[0], -1.0);
}

// The quotes enclose the samples but not the reliability in front, and blanks stand inside and
// behind them. Neither may reach the numbers or add an item.
TEST_F(Samples, SpacesAndEnclosingQuotes) {
  ScriptAnswer(kFetch, "0,\" 1.5 , 2.5,3\" ");
  EXPECT_EQ(Fetch(4), 0);
  EXPECT_EQ(count_, 3);
  EXPECT_EQ(i_[0], 1.5);
  EXPECT_EQ(q_[0], 2.5);
  EXPECT_EQ(i_[1], 3.0);
}

TEST_F(Samples, ZeroByteEndsTheText) {
  // The length 15 is given because the constructor for plain literals would stop at the zero byte.
  // The comma before that byte opens a third, empty item, which is counted and reads as 0.0; the
  // nines behind it are ignored.
  ScriptAnswer(kFetch, std::string("0,1.5,2.5,\0,9,9", 15));
  EXPECT_EQ(Fetch(4), 0);
  EXPECT_EQ(count_, 3);
  EXPECT_EQ(i_[1], 0.0);
}

// The first sample has 401 digits. What it reads as is left open here; what matters is that it
// takes one place, so that 7.5 stays a Q and 8.5 an I.
TEST_F(Samples, OverlongItemKeepsItsPlace) {
  ScriptAnswer(kFetch, "0,1" + std::string(400, '0') + ",7.5,8.5");
  EXPECT_EQ(Fetch(4), 0);
  EXPECT_EQ(count_, 3);
  EXPECT_EQ(q_[0], 7.5);
  EXPECT_EQ(i_[1], 8.5);
}

// Items of every length and kind, across many pieces of the text: the split
// reader gives exactly what the reader of whole responses gives.
TEST_F(Samples, LongTextAsTheWholeResponseReaderReadsIt) {
  const char *items[] = {"1.25", "-0.000123456789012", "NAV", "3E+5", "  -7", "INV", "0x10", "nan", "", "12345678901234567890",
                         "-1.5E-300", "inf", "4.", ".5"};
  std::string response = "0";
  const ViInt32 values = 150001;
  // With 14 items, k * 7 alone would alternate between items 0 and 7. Adding k / 13 moves the
  // choice on by one every 13 values, so the whole list comes into use and the piece borders fall
  // on different items.
  for (ViInt32 k = 0; k < values; ++k) response += std::string(",") + items[(k * 7 + k / 13) % std::size(items)];
  const std::vector<ViReal64> all = Reference(response, values);
  ScriptAnswer(kFetch, response);
  EXPECT_EQ(Fetch(100000), 0);
  EXPECT_EQ(count_, values);
  ExpectSplitOf(all);
  EXPECT_EQ(q_[75000], 0.0);  // after the last value
}

// Random texts of number-like pieces: the same values as the whole reader,
// or the same refusal of a list that holds no number at all.
TEST_F(Samples, RandomTextsAsTheWholeResponseReaderReadsThem) {
  const char alphabet[] = "0123456789.-+eE, NAVIF";
  // A fixed start value makes each run produce the same texts, so a failure can be repeated.
  uint32_t state = 12345;
  auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    // The low bits of such a generator repeat after very few steps, the lowest one simply
    // alternating, so they are shifted out.
    return state >> 8;
  };
  for (int round = 0; round < 40; ++round) {
    std::string response = "0,";
    // Thirty short texts of up to 80 characters try odd beginnings and endings; the last ten may
    // reach 200000 characters and so run over many pieces.
    const size_t length = 1 + next() % (round < 30 ? 80 : 200000);
    // The size is reduced by one to leave out the literal's closing zero byte, which would end the
    // text early.
    for (size_t k = 0; k < length; ++k) response.push_back(alphabet[next() % (sizeof alphabet - 1)]);
    while (!response.empty() && response.back() == ' ') response.pop_back();
    // Just "0," is left when the random part was nothing but blanks, so there is no text to
    // compare.
    if (response.size() <= 2) continue;
    ScriptAnswer("FETC:MOLV:MEAS1:POW:RMS:CURR?", response);
    // 200000 places match the 100000 pairs of the split fetch below. With different room, one
    // reader could report surplus values where the other does not.
    std::vector<ViReal64> all(200000, -1.0);
    ViInt32 reliability = 0, count = 0;
    const ViStatus whole =
        quenrix_FetchPwrMeas(vi_, 1, 0, 0, static_cast<ViInt32>(all.size()), &reliability, all.data(), &count);
    ASSERT_TRUE(whole == 0 || whole == VK_ERROR_INV_RESPONSE) << whole << " " << response;
    ScriptAnswer(kFetch, response);
    ASSERT_EQ(Fetch(100000), whole) << response;
    // A refused text has no values to compare; equal status codes are the whole check.
    if (whole != 0) continue;
    all.resize(static_cast<size_t>(count));
    ASSERT_EQ(count_, count) << response;
    ExpectSplitOf(all);
  }
}

TEST_F(Samples, BinaryBlockWithLineFeedBytes) {
  float withLineFeed;
  const uint32_t bits = 0x3F800A0A;  // a real whose bytes hold two line feeds
  // Copying the bits keeps both 0A bytes, which a conversion from a decimal number would not
  // promise. The value is a little above 1.0, and a reader that stops at a line feed would lose
  // everything from here on.
  std::memcpy(&withLineFeed, &bits, 4);
  ScriptAnswer(kFetch, "0," + FloatBlock({1.5f, withLineFeed, -2.0f, 0.25f}));
  EXPECT_EQ(Fetch(4), 0);
  EXPECT_EQ(count_, 4);
  EXPECT_EQ(i_[0], 1.5);
  EXPECT_EQ(q_[0], static_cast<double>(withLineFeed));
  EXPECT_EQ(i_[1], -2.0);
  EXPECT_EQ(q_[1], 0.25);
  EXPECT_EQ(i_[2], 0.0);
}

// A block of many I/O segments: the same reals as the reader of whole blocks.
TEST_F(Samples, LargeBlockAsTheWholeResponseReaderReadsIt) {
  std::vector<float> floats(300001);
  for (size_t k = 0; k < floats.size(); ++k) floats[k] = static_cast<float>(std::sin(0.001 * k) * 1e-3);
  const std::string response = "0," + FloatBlock(floats);
  const std::vector<ViReal64> all = Reference(response, static_cast<ViInt32>(floats.size()));
  ScriptAnswer(kFetch, response);
  // The full arrays offer 400000 places for 300001 values, so the status is 0.
  EXPECT_EQ(Fetch(200000), 0);
  EXPECT_EQ(count_, 300001);
  ExpectSplitOf(all);
}

TEST_F(Samples, BlockLengthNotAMultipleOfTheReal) {
  // "#15" announces five bytes. The first four are 1.5 with the low byte first, and the fifth is
  // too short for a real and is dropped without an error. The length 5 is given because the
  // literal starts with zero bytes.
  ScriptAnswer(kFetch, "0,#15" + std::string("\x00\x00\xc0\x3f\x11", 5));
  EXPECT_EQ(Fetch(4), 0);
  EXPECT_EQ(count_, 1);
  EXPECT_EQ(i_[0], 1.5);
}

// A block of length zero is treated like the reliability alone: status 0, no values, and the
// incorrect response on record.
TEST_F(Samples, EmptyBlock) {
  ScriptAnswer(kFetch, "0,#10");
  EXPECT_EQ(Fetch(4), 0);
  EXPECT_EQ(count_, 0);
  EXPECT_EQ(GetError(vi_).code, QUENRIX_ERROR_RESPONSE_INCORRECT);
}

TEST_F(Samples, BracketedBlock) {
  std::string block = FloatBlock({4.0f, 5.0f});
  // Two reals make "#18" plus eight bytes. Cutting these three characters and putting "#(8)" in
  // front gives the form with the length in brackets.
  block = "#(8)" + block.substr(3);
  ScriptAnswer(kFetch, "0," + block);
  EXPECT_EQ(Fetch(4), 0);
  EXPECT_EQ(count_, 2);
  EXPECT_EQ(q_[0], 5.0);
}

// The session's other real formats: singles swapped, doubles, doubles swapped.
TEST_F(Samples, EveryRealFormatOfTheSession) {
  VkCoreSession *session = nullptr;
  ASSERT_EQ(VkCore_GetSession(vi_, &session), VI_SUCCESS);
  const double values[] = {1.5, -0.001, 123456.789};
  for (ViInt32 format : {1, 2, 3}) {
    SCOPED_TRACE(format);
    session->binaryRealFormat = format;
    // Formats 2 and 3 carry doubles of 8 bytes, format 1 singles of 4.
    const size_t width = format >= 2 ? 8 : 4;
    std::string bytes;
    for (double v : values) {
      char raw[8];
      if (width == 8) std::memcpy(raw, &v, 8);
      else {
        const float f = static_cast<float>(v);
        std::memcpy(raw, &f, 4);
      }
      // The bytes start in host order; formats 1 and 3 are the swapped ones and need them
      // reversed.
      if (format != 2) std::reverse(raw, raw + width);
      bytes.append(raw, width);
    }
    ScriptAnswer(kFetch, "0,#2" + std::to_string(bytes.size()) + bytes);
    EXPECT_EQ(Fetch(4), 0);
    EXPECT_EQ(count_, 3);
    // -0.001 has no exact single, so for the 4-byte format the expected value must take the same
    // way through float.
    EXPECT_EQ(q_[0], width == 8 ? values[1] : static_cast<double>(static_cast<float>(values[1])));
    EXPECT_EQ(i_[1], width == 8 ? values[2] : static_cast<double>(static_cast<float>(values[2])));
  }
  // A format the driver does not know makes the fetch fail, yet its block must be consumed, or the
  // next answer would begin with the left-over bytes.
  session->binaryRealFormat = 7;
  ScriptAnswer(kFetch, "0," + FloatBlock({1.0f}));
  EXPECT_LT(Fetch(4), 0);
  session->binaryRealFormat = 0;
  ScriptAnswer(kFetch, "0,1,2");  // the block was read to its end
  EXPECT_EQ(Fetch(4), 0);
  EXPECT_EQ(i_[0], 1.0);
}

// The core's reader into arrays split by position, for one, two or more ways.
TEST_F(Samples, CoreReaderSplitsIntoAnyNumberOfArrays) {
  ViChar field[65] = {};
  ViReal64 a[4] = {-1, -1, -1, -1}, b[4] = {-1, -1, -1, -1}, c[4] = {-1, -1, -1, -1};
  for (const std::string &response : {std::string("0,1,2,3,4,5,6,7"), "0," + FloatBlock({1, 2, 3, 4, 5, 6, 7})}) {
    SCOPED_TRACE(response.substr(0, 4));
    ScriptAnswer(kFetch, response);
    // Capacity counts places per array, so three arrays of two take six values: a gets 1 and 4, b
    // gets 2 and 5, c gets 3 and 6. The seventh would belong in a[2] and is just counted in
    // received.
    VkRealSplit three = {.arrays = {a, b, c}, .ways = 3, .capacity = 2, .received = 0};
    ASSERT_EQ(VkCore_QueryFloatArrayInto(vi_, kFetch, 64, ',', field, &three), VI_SUCCESS);
    EXPECT_EQ(three.received, 7);
    EXPECT_EQ(a[1], 4.0);
    EXPECT_EQ(b[1], 5.0);
    EXPECT_EQ(c[1], 6.0);
    EXPECT_EQ(a[2], -1.0);  // the seventh value has no place
    ScriptAnswer(kFetch, response);
    // With one way the values stay in sequence, so c is overwritten with 1, 2, 3, 4 and the other
    // three are counted.
    VkRealSplit one = {.arrays = {c}, .ways = 1, .capacity = 4, .received = 0};
    ASSERT_EQ(VkCore_QueryFloatArrayInto(vi_, kFetch, 64, ',', field, &one), VI_SUCCESS);
    EXPECT_EQ(one.received, 7);
    EXPECT_EQ(c[3], 4.0);
  }
  // Two ways need two arrays. The missing second one must be noticed before the query goes out, as
  // an answer nobody reads would upset the next exchange.
  VkRealSplit none = {.arrays = {a, nullptr}, .ways = 2, .capacity = 1, .received = 0};
  EXPECT_EQ(VkCore_QueryFloatArrayInto(vi_, kFetch, 64, ',', field, &none), QUENRIX_ERROR_NULL_POINTER);
  VkRealSplit zeroWays = {.arrays = {a}, .ways = 0, .capacity = 1, .received = 0};
  EXPECT_EQ(VkCore_QueryFloatArrayInto(vi_, kFetch, 64, ',', field, &zeroWays), QUENRIX_ERROR_NULL_POINTER);
  EXPECT_EQ(Commands().size(), 2u * 2u);  // the refused ones sent nothing
}

// Failures leave zeros, and the session goes on with the next exchange.
class Broken : public Samples {
 protected:
  void SetUp() override {
    Samples::SetUp();
    // Several of these tests wait for bytes that do not come; 300 ms keeps that wait short.
    ASSERT_EQ(quenrix_SetVISATimeout(vi_, 300), 0);
  }
  // Fits Fetch(4) alone: four pairs are zero even though the fetch failed, and the fifth still
  // holds its mark.
  void ExpectCleared() {
    EXPECT_EQ(i_[0], 0.0);
    EXPECT_EQ(q_[3], 0.0);
    EXPECT_EQ(i_[4], -1.0);
  }
  // Bytes left over from the failed response would be read as the beginning of this answer, so
  // correct values here show that the connection is in step again.
  void ExpectRecovers() {
    ScriptAnswer(kFetch, "0,1,2");
    EXPECT_EQ(Fetch(4), 0) << GetError(vi_).text;
    EXPECT_EQ(q_[0], 2.0);
  }
  void AddFault(qxemu::FaultKind kind, long amount) {
    qxemu::Fault fault;
    fault.kind = kind;
    fault.header = kFetch;
    // One use, so that the fault hits the next fetch and ExpectRecovers finds a working
    // instrument.
    fault.count = 1;
    fault.amount = amount;
    // The qualifier is needed: inside the class, the plain name finds this method and not the
    // emulator's function.
    qxemu::AddFault(emu_, fault);
  }
};

TEST_F(Broken, CutBlock) {
  ScriptAnswer(kFetch, "0," + FloatBlock(std::vector<float>(1000, 1.0f)));
  AddFault(qxemu::FaultKind::TruncateBlock, 500);
  EXPECT_LT(Fetch(4), 0);
  ExpectCleared();
  ExpectRecovers();
}

TEST_F(Broken, BlockShorterThanItsHeaderSays) {
  // Eight reals are 32 bytes, and substr(4) removes their "#232". The new header promises 40, so
  // the reader waits for the rest until the time-out.
  ScriptAnswer(kFetch, "0,#240" + FloatBlock(std::vector<float>(8, 1.0f)).substr(4));
  EXPECT_EQ(Fetch(4), VI_ERROR_TMO);
  ExpectCleared();
  ExpectRecovers();
}

TEST_F(Broken, BlockTooLongForTheReader) {
  // 3000000000 is more than a signed 32-bit number can hold (2147483647). The refusal comes from
  // the header itself, since waiting for the data would end in a time-out instead.
  ScriptAnswer(kFetch, "0,#(3000000000)xyz");
  EXPECT_EQ(Fetch(4), QUENRIX_ERROR_LENGTH_EXCEEDED);
  ExpectCleared();
  ExpectRecovers();
}

TEST_F(Broken, IndefiniteBlockOverASocket) {
  // "#0" gives no length; such a block ends with the message's end signal, which a plain socket
  // does not carry.
  ScriptAnswer(kFetch, "0,#0abcd");
  EXPECT_LT(Fetch(4), 0);
  ExpectCleared();
  ExpectRecovers();
}

TEST_F(Broken, InstrumentErrorAfterTheResponse) {
  // The fetch fails through the status check that follows the answer, so samples already stored
  // must be cleared again.
  ScriptError(kFetch, -230, "Data corrupt or stale");
  EXPECT_EQ(Fetch(4), QUENRIX_ERROR_INSTRUMENT_STATUS);
  ExpectCleared();
}

TEST_F(Broken, NoAnswer) {
  qxemu::Fault fault;
  fault.kind = qxemu::FaultKind::NeverAnswer;
  fault.header = kFetch;
  fault.count = 1;
  qxemu::AddFault(emu_, fault);
  EXPECT_EQ(Fetch(4), VI_ERROR_TMO);
  ExpectCleared();
}

// ---------------------------------------------------------------------------
// One-value results and the reliability flags
// ---------------------------------------------------------------------------
TEST_F(IqSession, OverallFrequencyErrorOfTwoValuesTakesTheFirst) {
  ScriptAnswer("FETC:MOLV:MEAS1:IQVS:OFER?", "0,5.5,6.5");
  ViInt32 reliability = kUntouched;
  ViReal64 result = 0;
  // The status 2 is the number of values received where one was expected, the same rule as for
  // samples that do not fit.
  EXPECT_EQ(quenrix_FetchIQvsSlotMeasOverallFrequencyError(vi_, 1, &reliability, &result), 2);
  EXPECT_EQ(result, 5.5);
}

TEST_F(IqSession, OverallErrorCodeWords) {
  ViInt32 code = kUntouched;
  ScriptAnswer("CALC:MOLV:MEAS1:IQVS:OFER?", "ULEL");
  EXPECT_EQ(quenrix_IQvsSlotMeasOverallFrequencyErrorErroCodes(vi_, 1, &code), 0);
  EXPECT_EQ(code, QUENRIX_VAL_ERROR_CODE_ULEL);
  // The first word decides. It is unknown and gives -1, and the OK behind it is not looked at; the
  // status is 0 all the same.
  ScriptAnswer("CALC:MOLV:MEAS1:IQVS:OFER?", "XYZ,OK");
  EXPECT_EQ(quenrix_IQvsSlotMeasOverallFrequencyErrorErroCodes(vi_, 1, &code), 0);
  EXPECT_EQ(code, -1);
}

TEST_F(IqSession, ReliabilityFlagsBeyondTheMaximumAreNotCopied) {
  std::string response = "3";
  // With the leading 3 this makes one flag more than the maximum. Here the first item is itself
  // flag 0 and not a separate reliability.
  for (int k = 1; k <= QUENRIX_IQ_RECORDER_MAX_RELIABILITY_FLAGS; ++k) response += ",0";
  ScriptAnswer("FETC:MOLV:MEAS1:IQR:REL?", response);
  // The extra element stands guard behind the maximum: it must keep its mark although the response
  // has a value for it.
  std::vector<ViInt32> flags(QUENRIX_IQ_RECORDER_MAX_RELIABILITY_FLAGS + 1, kUntouched);
  EXPECT_EQ(quenrix_FetchIQRecorderMeasReliability(vi_, 1, flags.data()), QUENRIX_IQ_RECORDER_MAX_RELIABILITY_FLAGS + 1);
  EXPECT_EQ(flags[0], 3);
  EXPECT_EQ(flags[QUENRIX_IQ_RECORDER_MAX_RELIABILITY_FLAGS - 1], 0);
  EXPECT_EQ(flags[QUENRIX_IQ_RECORDER_MAX_RELIABILITY_FLAGS], kUntouched);
}

TEST_F(IqSession, ReliabilityFlagsAsSent) {
  ScriptAnswer("FETC:MOLV:MEAS1:IQR:REL?", "0,4,NAV");
  ViInt32 flags[QUENRIX_IQ_RECORDER_MAX_RELIABILITY_FLAGS] = {kUntouched, kUntouched, kUntouched, kUntouched};
  EXPECT_EQ(quenrix_FetchIQRecorderMeasReliability(vi_, 1, flags), 0);
  EXPECT_EQ(flags[1], 4);
  EXPECT_EQ(flags[2], kNotANumber);
  // Three flags were sent, and the rest of the array is left as it was. The sample arrays differ
  // in this: they are filled up with zeros.
  EXPECT_EQ(flags[3], kUntouched);
}

// ---------------------------------------------------------------------------
// Simulation
// ---------------------------------------------------------------------------
class Simulated : public IqSession {
 protected:
  // Opens the session itself, with the simulation option, in place of the base class's SetUp.
  void SetUp() override { Open("Simulate=1"); }
};

TEST_F(Simulated, ResultsAreOneZero) {
  ViReal64 i[3] = {-1, -1, -1}, q[3] = {-1, -1, -1};
  ViInt32 reliability = kUntouched, count = kUntouched;
  EXPECT_EQ(quenrix_ReadIQRecorderMeasIQAmplitudes(vi_, 1, 3, &reliability, i, q, &count), 0);
  EXPECT_EQ(reliability, 0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(i[0], 0.0);
  // One simulated value fills i[0]; the other places are padded with zeros as after a real fetch.
  EXPECT_EQ(i[2], 0.0);
  EXPECT_EQ(q[0], 0.0);
  ViInt32 flags[QUENRIX_IQ_RECORDER_MAX_RELIABILITY_FLAGS] = {kUntouched, kUntouched};
  EXPECT_EQ(quenrix_FetchIQRecorderMeasReliability(vi_, 1, flags), 0);
  EXPECT_EQ(flags[0], 0);
  EXPECT_EQ(flags[1], kUntouched);
  ViReal64 rate = -1;
  EXPECT_EQ(quenrix_FetchIQRecorderMeasSamplingRate(vi_, 1, &rate), 0);
  EXPECT_EQ(rate, 0.0);  // the attribute's default
  ViReal64 levels[2] = {-1, -1};
  EXPECT_EQ(quenrix_FetchIQvsSlotMeasLevel(vi_, 1, 2, &reliability, levels, &count), 0);
  EXPECT_EQ(levels[0], 0.0);
  EXPECT_EQ(count, 1);
  ViInt32 code = kUntouched;
  EXPECT_EQ(quenrix_IQvsSlotMeasOverallFrequencyErrorErroCodes(vi_, 1, &code), 0);
  EXPECT_EQ(code, -1);  // the simulated "0,0,0" holds no error-code word
  EXPECT_EQ(quenrix_ConfigureIQRecorderMeasParameters(vi_, 1, 10, 10, Str("x")), 0);
  // Covers the whole test, the configuration call included: in simulation nothing may reach the
  // emulator.
  EXPECT_TRUE(qxemu::ReceivedMessages(emu_).empty());
}

}  // namespace
}  // namespace iqtest
