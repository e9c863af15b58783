// Where a number is expected: every response that is a number or one of the
// special words converts as before, and a response that holds no number at
// all (binary junk, zero bytes, words, an empty line) is refused with
// "Invalid response from instrument." instead of a 0 reported as success.
// Over real sockets, the emulator answering each case as scripted.
#include <cmath>
#include <limits>

#include "api_support.h"
#include "core/vkcore.h"

namespace {

using namespace qxtest;

const std::string kJunk("\x01\x02\xfe\xff\x80\x7f junk", 11);
const std::string kZeros(6, '\0');

enum class Reader { Real, Int32, Boolean, RealAttribute, RealArray, IntArray };

struct Case {
  Reader reader;
  std::string answer;
  ViStatus status;
  double value;  // the value, or the first element of an array
};

const double kInf = std::numeric_limits<double>::infinity();

const Case kCases[] = {
    // Reals: numbers, special words, partial numbers.
    {Reader::Real, "1.5", VI_SUCCESS, 1.5},
    {Reader::Real, "9.91E37", VI_SUCCESS, 9.91e37},
    {Reader::Real, "  -7", VI_SUCCESS, -7},
    {Reader::Real, "12.5abc", VI_SUCCESS, 12.5},
    {Reader::Real, "-INF", VI_SUCCESS, -kInf},  // "-INF\n" is no whole word, but the atof rules read it
    {Reader::Real, "NAV", VI_SUCCESS, 0},   // "NAV\n" is no whole word: the atof rules give 0
    // Reals: no number at all.
    {Reader::Real, "", VK_ERROR_INV_RESPONSE, 0},
    {Reader::Real, "   ", VK_ERROR_INV_RESPONSE, 0},
    {Reader::Real, kZeros, VK_ERROR_INV_RESPONSE, 0},
    {Reader::Real, kJunk, VK_ERROR_INV_RESPONSE, 0},
    {Reader::Real, "abc", VK_ERROR_INV_RESPONSE, 0},
    {Reader::Real, "-.e5", VK_ERROR_INV_RESPONSE, 0},
    // Integers.
    {Reader::Int32, "17", VI_SUCCESS, 17},
    {Reader::Int32, "#HFF", VI_SUCCESS, 255},
    {Reader::Int32, "#B1010", VI_SUCCESS, 10},
    {Reader::Int32, "3.7", VI_SUCCESS, 3},
    {Reader::Int32, "1e10", VI_SUCCESS, -2147483648.0},
    {Reader::Int32, "12abc", VI_SUCCESS, 12},
    {Reader::Int32, "INV", VI_SUCCESS, 0},  // "INV\n" is no whole word
    {Reader::Int32, "", VK_ERROR_INV_RESPONSE, 0},
    {Reader::Int32, kZeros, VK_ERROR_INV_RESPONSE, 0},
    {Reader::Int32, kJunk, VK_ERROR_INV_RESPONSE, 0},
    {Reader::Int32, "#HZZ", VK_ERROR_INV_RESPONSE, 0},
    {Reader::Int32, "#B", VK_ERROR_INV_RESPONSE, 0},
    {Reader::Int32, "yes", VK_ERROR_INV_RESPONSE, 0},
    // Booleans keep their rule: what cannot be read is false.
    {Reader::Boolean, "ON", VI_SUCCESS, 1},
    {Reader::Boolean, "2", VI_SUCCESS, 1},
    {Reader::Boolean, "yes", VI_SUCCESS, 0},
    {Reader::Boolean, kZeros, VI_SUCCESS, 0},
    // An attribute read.
    {Reader::RealAttribute, "1.25E9", VI_SUCCESS, 1.25e9},
    {Reader::RealAttribute, kJunk, VK_ERROR_INV_RESPONSE, 0},
    {Reader::RealAttribute, kZeros, VK_ERROR_INV_RESPONSE, 0},
    // Arrays behind a reliability field: items without a number are 0 as
    // long as one item holds a number; an empty list is no values.
    {Reader::RealArray, "0,1.5,NAV,-INF", VI_SUCCESS, 1.5},
    {Reader::RealArray, "0,x,2", VI_SUCCESS, 0},
    {Reader::RealArray, "0,NAV", VI_SUCCESS, 9.91e37},
    {Reader::RealArray, "0," + kJunk, VK_ERROR_INV_RESPONSE, 0},
    {Reader::RealArray, "0," + kZeros, VK_ERROR_INV_RESPONSE, 0},
    {Reader::RealArray, "0,abc,def", VK_ERROR_INV_RESPONSE, 0},
    {Reader::IntArray, "0,1,2,INV", VI_SUCCESS, 1},
    {Reader::IntArray, "0,#HFF", VI_SUCCESS, 255},
    {Reader::IntArray, "0," + kJunk, VK_ERROR_INV_RESPONSE, 0},
    {Reader::IntArray, "0,abc", VK_ERROR_INV_RESPONSE, 0},
};

class NumberResponses : public EmulatorTest, public ::testing::WithParamInterface<Lan> {
 protected:
  void Answer(const std::string &text) {
    qxemu::ClearFaults(emu_);
    qxemu::Fault fault;
    fault.kind = qxemu::FaultKind::AnswerText;
    fault.header = "";  // the next query, whatever it is
    fault.count = 1;
    fault.text = text;
    qxemu::AddFault(emu_, fault);
  }
};

ViStatus Read(ViSession vi, Reader reader, double *value) {
  ViStatus status = VI_SUCCESS;
  switch (reader) {
    case Reader::Real:
      status = quenrix_QueryViReal64(vi, Str("MEAS:X?"), value);
      break;
    case Reader::Int32: {
      ViInt32 v = 0;
      status = quenrix_QueryViInt32(vi, Str("MEAS:X?"), &v);
      *value = v;
      break;
    }
    case Reader::Boolean: {
      ViBoolean v = 9;
      status = quenrix_QueryViBoolean(vi, Str("MEAS:X?"), &v);
      *value = v;
      break;
    }
    case Reader::RealAttribute:
      status = quenrix_GetAttributeViReal64(vi, Str(""), QUENRIX_ATTR_GENERATOR_FREQUENCY, value);
      break;
    case Reader::RealArray: {
      ViReal64 values[8] = {};
      ViInt32 reliability = -1, count = 0;
      status = quenrix_FetchPwrMeas(vi, 1, 0, 0, 8, &reliability, values, &count);
      *value = values[0];
      break;
    }
    case Reader::IntArray: {
      ViInt32 values[8] = {};
      ViInt32 reliability = -1, count = 0;
      status = quenrix_FetchPwrMeasIQDataBin(vi, 1, 0, 8, &reliability, values, &count);
      *value = values[0];
      break;
    }
  }
  return status;
}

TEST_P(NumberResponses, NumbersConvertAndResponsesWithoutOneAreRefused) {
  ViSession vi = 0;
  ASSERT_EQ(quenrix_InitWithOptions(Str(ResourceOf(GetParam())), VI_FALSE, VI_FALSE, Str("QueryInstrStatus=0"), &vi),
            0)
      << GetError(VI_NULL).text;
  for (const Case &c : kCases) {
    Answer(c.answer);
    double value = -12345;
    const ViStatus status = Read(vi, c.reader, &value);
    const std::string shown = std::to_string(static_cast<int>(c.reader)) + " '" + c.answer + "'";
    EXPECT_EQ(status, c.status) << shown << " " << GetError(vi).text;
    if (status == VI_SUCCESS && c.status == VI_SUCCESS) {
      EXPECT_EQ(value, c.value) << shown;
    }
    if (status == VK_ERROR_INV_RESPONSE) {
      const ErrorReport error = GetError(vi);
      EXPECT_EQ(error.code, VK_ERROR_INV_RESPONSE) << shown;
      EXPECT_NE(error.text.find("The response holds no number"), std::string::npos) << shown << " " << error.text;
    }
    // The session stays in step: the next exchange reads its own answer.
    Answer("42");
    ViInt32 next = 0;
    EXPECT_EQ(quenrix_QueryViInt32(vi, Str("MEAS:Y?"), &next), VI_SUCCESS) << shown;
    EXPECT_EQ(next, 42) << shown;
  }
  qxemu::ClearFaults(emu_);
  EXPECT_EQ(quenrix_close(vi), 0);
}

INSTANTIATE_TEST_SUITE_P(Lans, NumberResponses, ::testing::Values(Lan::Socket, Lan::Vxi11, Lan::Hislip),
                         [](const auto &info) { return LanName(info.param); });

}  // namespace
