// The bound on a response through the driver's own calls: set by the option
// string or the attribute, it ends an oversized answer over every interface,
// and the session carries on in step.
#include <gtest/gtest.h>

#include <string>

#include "api/api_support.h"

namespace {

using qxtest::Lan;

// Each test runs once per interface in the parameter. It opens a session, queues an oversized
// answer on the emulator, expects the query to fail at the bound, then sends *IDN? to show the
// session is still in step.
class DriverBound : public qxtest::EmulatorTest, public ::testing::WithParamInterface<Lan> {
 protected:
  // A failed open is reported but does not stop the test, since a gtest ASSERT cannot be used in a
  // function that returns a value; callers therefore check for a zero session themselves.
  ViSession Open(const char *options) {
    ViSession vi = 0;
    const std::string resource = ResourceOf(GetParam());
    EXPECT_EQ(quenrix_InitWithOptions(qxtest::Str(resource), VI_FALSE, VI_FALSE, qxtest::Str(options), &vi), 0)
        << qxtest::GetError(VI_NULL).text;
    return vi;
  }
  // The answer is all sevens with no comma, so a comma in a later *IDN? reply shows that it is not
  // the rest of this one.
  void AnswerHugely(const char *header, size_t bytes) {
    qxemu::Fault huge;
    huge.kind = qxemu::FaultKind::AnswerText;
    huge.header = header;
    huge.count = 1;
    huge.text = std::string(bytes, '7');
    qxemu::AddFault(emu_, huge);
  }
};

TEST_P(DriverBound, TheOptionStringsBoundEndsAnOversizedAnswer) {
  const ViSession vi = Open("MaxResponseSize=1048576");
  ASSERT_NE(vi, 0u);
  EXPECT_EQ(qxtest::GetInt(vi, QUENRIX_ATTR_MAXIMUM_RESPONSE_SIZE), 1048576);
  // The bound is taken out of the option string and does not turn up in the driver setup text.
  EXPECT_EQ(qxtest::GetText(vi, QUENRIX_ATTR_DRIVER_SETUP), "");
  AnswerHugely("*ESR?", 3u << 20);
  ViChar value[64] = {};
  EXPECT_EQ(quenrix_QueryViString(vi, qxtest::Str("*ESR?"), sizeof value, value), QUENRIX_ERROR_LENGTH_EXCEEDED);
  const qxtest::ErrorReport error = qxtest::GetError(vi);
  EXPECT_NE(error.text.find("maximum response size of 1048576 bytes"), std::string::npos) << error.text;
  EXPECT_EQ(quenrix_QueryViString(vi, qxtest::Str("*IDN?"), sizeof value, value), 0);
  EXPECT_NE(std::string(value).find(','), std::string::npos) << value;
  EXPECT_EQ(quenrix_close(vi), 0);
}

TEST_P(DriverBound, TheAttributeMovesTheBound) {
  const ViSession vi = Open("");
  ASSERT_NE(vi, 0u);
  ViChar value[64] = {};
  // 2097152 bytes pass under the default bound, so the query only warns that the 64-byte buffer
  // cut the text: a positive status, not an error.
  AnswerHugely("*ESR?", 2u << 20);
  EXPECT_GT(quenrix_QueryViString(vi, qxtest::Str("*ESR?"), sizeof value, value), 0) << "within the default: cut";
  ASSERT_EQ(quenrix_SetAttributeViInt32(vi, qxtest::Str(""), QUENRIX_ATTR_MAXIMUM_RESPONSE_SIZE, 1 << 20), 0);
  // The first fault was good for one answer, so the same size is queued again, now twice the bound
  // of 1048576.
  AnswerHugely("*ESR?", 2u << 20);
  EXPECT_EQ(quenrix_QueryViString(vi, qxtest::Str("*ESR?"), sizeof value, value), QUENRIX_ERROR_LENGTH_EXCEEDED);
  EXPECT_EQ(quenrix_QueryViString(vi, qxtest::Str("*IDN?"), sizeof value, value), 0);
  EXPECT_NE(std::string(value).find(','), std::string::npos) << value;
  EXPECT_EQ(quenrix_close(vi), 0);
}

// A measurement whose results never end is no different: the array query
// stops at the bound.
TEST_P(DriverBound, EndlessMeasurementResultsStopAtTheBound) {
  const ViSession vi = Open("MaxResponseSize=1048576");
  ASSERT_NE(vi, 0u);
  qxemu::Fault huge;
  huge.kind = qxemu::FaultKind::AnswerText;
  huge.header = "FETC:MOLV:MEAS1:POW*";
  huge.count = 1;
  // Six bytes are added per turn, so the loop ends at 3145729 bytes, about three times the bound.
  huge.text = "0";
  while (huge.text.size() < (3u << 20)) huge.text += ",-12.5";
  qxemu::AddFault(emu_, huge);
  ViInt32 reliability = -1, returned = -1;
  ViReal64 power[16] = {};
  EXPECT_EQ(quenrix_FetchPwrMeas(vi, 1, 0, 0, 16, &reliability, power, &returned), QUENRIX_ERROR_LENGTH_EXCEEDED);
  ViChar value[64] = {};
  EXPECT_EQ(quenrix_QueryViString(vi, qxtest::Str("*IDN?"), sizeof value, value), 0);
  EXPECT_NE(std::string(value).find(','), std::string::npos) << value;
  EXPECT_EQ(quenrix_close(vi), 0);
}

// gtest needs these name suffixes to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Each, DriverBound, ::testing::ValuesIn(qxtest::kLans),
                         [](const auto &info) { return qxtest::LanName(info.param); });

}  // namespace
