// The utility exports: their parameter reports at the stated positions, their
// answers in simulation, raw SCPI against the emulator.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <thread>
#include <functional>

#include <ostream>

#include "api_support.h"
#include "common/status_hex.h"

namespace {

using namespace qxtest;

// One refused call and the report it must leave. ParameterReport runs the call on a fresh
// simulated session, compares the return with the status and looks for the remaining fields in the
// text that GetError gives back.
struct ReportCase {
  const char *name;
  // Takes the session as its argument because the table is built before a session exists; the
  // lambda supplies the other arguments.
  std::function<ViStatus(ViSession)> call;
  ViStatus status;
  ViStatus secondary;       // the refused parameter's position code
  const char *elaboration;  // the first line of the elaboration
  // A nullptr only skips the search for a cause line; it does not demand that none was recorded.
  const char *cause;        // what the refusing check recorded, or nullptr
};

// Test names and failure messages show the case by its name.
void PrintTo(const ReportCase &c, std::ostream *out) { *out << c.name; }


// Valid targets for the calls that are not meant to be refused for them. They have static storage,
// so the table's lambdas can name them without a capture. The tests do not read what is left in
// them.
ViChar gText[1024];
ViInt32 gInt;
ViInt16 gShort;
ViStatus gCode;
ViReal64 gReal;

// Each row spoils one argument and keeps the others usable, so the report can only be about that
// one. The size 65 is the first value above the allowed 1..64.
const ReportCase kReportCases[] = {
    {"RepCapIdsBufferTooBig",
     [](ViSession vi) { return quenrix_GetAttributeRepeatedCapabilityIds(vi, 1150001, 65, gText); },
     QUENRIX_ERROR_INVALID_PARAMETER, VI_ERROR_PARAMETER3, "Error related to function parameter no. 3 - 'Buffer Size'.",
     "InvalidViInt32Range: value 65 is out of allowed range 1..64"},
    {"RepCapIdNamesBufferZero",
     [](ViSession vi) {
       // Zero is the first value below 1..64, the other edge from the row before. The size is the
       // fourth argument here because the capability's name stands ahead of it, so the expected
       // position moves from 3 to 4.
       return quenrix_GetAttributeRepeatedCapabilityIdNames(vi, 1150001, Str("instance"), 0, gText);
     },
     QUENRIX_ERROR_INVALID_PARAMETER, VI_ERROR_PARAMETER4, "Error related to function parameter no. 4 - 'Buffer Size'.",
     "InvalidViInt32Range: value 0 is out of allowed range 1..64"},
    {"ErrorListBufferZero", [](ViSession vi) { return quenrix_ErrorList(vi, 0, gText); },
     QUENRIX_ERROR_INVALID_PARAMETER, VI_ERROR_PARAMETER2, "Error related to function parameter no. 2 - 'Buffer Size'.",
     "InvalidViInt32RangeMin: value 0 is smaller than allowed minimum 1"},
    {"ErrorListNullErrors", [](ViSession vi) { return quenrix_ErrorList(vi, 10, nullptr); },
     QUENRIX_ERROR_INVALID_PARAMETER, VI_ERROR_PARAMETER3,
     "Error related to function parameter no. 3 - 'Null address for Errors'.",
     "InvalidNullPointer: parameter pointer is NULL"},
    {"ErrorQueryNullCode", [](ViSession vi) { return quenrix_error_query(vi, nullptr, gText); },
     QUENRIX_ERROR_INVALID_PARAMETER, VI_ERROR_PARAMETER2,
     "Error related to function parameter no. 2 - 'Null address for Error Code'.", nullptr},
    {"ErrorQueryNullMessage", [](ViSession vi) { return quenrix_error_query(vi, &gInt, nullptr); },
     QUENRIX_ERROR_INVALID_PARAMETER, VI_ERROR_PARAMETER3,
     "Error related to function parameter no. 3 - 'Null address for Error Message'.", nullptr},
    {"ErrorMessageNull", [](ViSession vi) { return quenrix_error_message(vi, 0, nullptr); },
     QUENRIX_ERROR_INVALID_PARAMETER, VI_ERROR_PARAMETER3,
     "Error related to function parameter no. 3 - 'Null address for Error Message'.", nullptr},
    {"RevisionNullDriver", [](ViSession vi) { return quenrix_revision_query(vi, nullptr, gText); },
     QUENRIX_ERROR_INVALID_PARAMETER, VI_ERROR_PARAMETER2,
     "Error related to function parameter no. 2 - 'Null address for Instrument Driver Revision'.", nullptr},
    {"RevisionNullFirmware", [](ViSession vi) { return quenrix_revision_query(vi, gText, nullptr); },
     QUENRIX_ERROR_INVALID_PARAMETER, VI_ERROR_PARAMETER3,
     "Error related to function parameter no. 3 - 'Null address for Instrument Revision'.", nullptr},
    {"SelfTestNullResult", [](ViSession vi) { return quenrix_self_test(vi, nullptr, gText); },
     QUENRIX_ERROR_INVALID_PARAMETER, VI_ERROR_PARAMETER2,
     "Error related to function parameter no. 2 - 'Null address for Test Result'.", nullptr},
    {"SelfTestNullMessage", [](ViSession vi) { return quenrix_self_test(vi, &gShort, nullptr); },
     QUENRIX_ERROR_INVALID_PARAMETER, VI_ERROR_PARAMETER3,
     "Error related to function parameter no. 3 - 'Null address for Test Message'.", nullptr},
    {"QueryIntEmptyCommand", [](ViSession vi) { return quenrix_QueryViInt32(vi, Str(""), &gInt); },
     QUENRIX_ERROR_INVALID_PARAMETER, VI_ERROR_PARAMETER2,
     "Error related to function parameter no. 2 - 'Command (null string length)'.",
     "InvalidViInt32Range: value 0 is out of allowed range 1..2147483647"},
    {"QueryRealNullCommand", [](ViSession vi) { return quenrix_QueryViReal64(vi, nullptr, &gReal); },
     QUENRIX_ERROR_INVALID_PARAMETER, VI_ERROR_PARAMETER2,
     "Error related to function parameter no. 2 - 'Command (null string length)'.", nullptr},
    {"QueryBoolNullValue", [](ViSession vi) { return quenrix_QueryViBoolean(vi, Str("X?"), nullptr); },
     QUENRIX_ERROR_INVALID_PARAMETER, VI_ERROR_PARAMETER3, "Error related to function parameter no. 3 - 'Value'.",
     nullptr},
    {"QueryStringNullValue", [](ViSession vi) { return quenrix_QueryViString(vi, Str("X?"), 10, nullptr); },
     QUENRIX_ERROR_INVALID_PARAMETER, VI_ERROR_PARAMETER3, "Error related to function parameter no. 3 - 'Value'.",
     nullptr},
    {"QueryOpcNull", [](ViSession vi) { return quenrix_QueryOPC(vi, nullptr); }, QUENRIX_ERROR_INVALID_PARAMETER,
     VI_ERROR_PARAMETER3, "Error related to function parameter no. 3 - 'Value'.", nullptr},
    {"IdQueryNullBuffer", [](ViSession vi) { return quenrix_IDQueryResponse(vi, 10, nullptr, &gInt); },
     QUENRIX_ERROR_INVALID_PARAMETER, VI_ERROR_PARAMETER3, "Error related to function parameter no. 3 - 'Value'.",
     nullptr},
    {"GetErrorNullCode", [](ViSession vi) { return quenrix_GetError(vi, nullptr, 10, gText); },
     QUENRIX_ERROR_INVALID_PARAMETER, VI_ERROR_PARAMETER2,
     "Error related to function parameter no. 2 - 'Null address for Error'.", nullptr},
    {"GetErrorNullDescription", [](ViSession vi) { return quenrix_GetError(vi, &gCode, 10, nullptr); },
     QUENRIX_ERROR_INVALID_PARAMETER, VI_ERROR_PARAMETER4,
     "Error related to function parameter no. 4 - 'Null address for Description'.", nullptr},
    {"GetVisaTimeoutNull", [](ViSession vi) { return quenrix_GetVISATimeout(vi, nullptr); },
     QUENRIX_ERROR_INVALID_PARAMETER, VI_ERROR_PARAMETER2, "Error related to function parameter no. 2 - 'VISA Timeout'.",
     nullptr},
    {"WriteFileNullSource", [](ViSession vi) { return quenrix_WriteFromFileToInstrument(vi, nullptr, Str("x")); },
     QUENRIX_ERROR_INVALID_PARAMETER, VI_ERROR_PARAMETER2, "Error related to function parameter no. 2 - 'Source'.",
     nullptr},
    {"ReadFileNullDestination",
     [](ViSession vi) { return quenrix_ReadToFileFromInstrument(vi, Str("x"), nullptr); },
     QUENRIX_ERROR_INVALID_PARAMETER, VI_ERROR_PARAMETER3, "Error related to function parameter no. 3 - 'Destination'.",
     nullptr},
    {"WriteFileNameTooLong",
     [](ViSession vi) {
       // Static, so the 3000 characters are built once, on the first run of the lambda, and stay
       // alive while the call reads them.
       static const std::string name(3000, '\'');
       // The source is a path that exists, which leaves the length of the destination name as the
       // reason for the refusal at position 3.
       return quenrix_WriteFromFileToInstrument(vi, Str("/dev/null"), Str(name));
     },
     QUENRIX_ERROR_INVALID_PARAMETER, VI_ERROR_PARAMETER3, "Error related to function parameter no. 3 - 'Destination'.",
     "The instrument file name is too long"},
};

// Needs no emulator fixture: the refusals are checked on simulated sessions.
class ParameterReport : public ::testing::TestWithParam<ReportCase> {};

// The report belongs to the session, so it is fetched after the refused call and before the close,
// which makes the handle invalid.
TEST_P(ParameterReport, AtItsPosition) {
  const ReportCase &c = GetParam();
  ViSession vi = OpenSimulated();
  EXPECT_EQ(c.call(vi), c.status);
  ErrorReport report = GetError(vi);
  // The recorded code has to be the one the call returned, so a caller sees the same status either
  // way.
  EXPECT_EQ(report.code, c.status);
  // The position code is looked for in its printed hexadecimal form, because the report carries it
  // as text and not as a separate value.
  EXPECT_NE(report.text.find("Secondary Error: (Hex " + Hex(c.secondary) + ")"), std::string::npos)
      << report.text;
  // The search includes the label, so the parameter's line must open the elaboration and not
  // merely occur somewhere in it.
  EXPECT_NE(report.text.find(std::string("Elaboration: ") + c.elaboration), std::string::npos) << report.text;
  if (c.cause) {
    // The cause must stand on the line right after the elaboration. For RepCapIdsBufferTooBig that
    // is "... 'Buffer Size'.", a newline, then "InvalidViInt32Range: value 65 ...".
    EXPECT_NE(report.text.find(std::string(c.elaboration) + "\n" + c.cause), std::string::npos) << report.text;
  }
  EXPECT_EQ(quenrix_close(vi), 0);
}

// The row's name becomes the last part of the test name, so it must be unique in the table and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ParameterReport, ::testing::ValuesIn(kReportCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Sends the size 0 that the ErrorListBufferZero row sees refused; with the option off the same
// call must not fail.
TEST(Utility, RangeCheckingOffLetsSizesThrough) {
  ViSession vi = OpenSimulated("RangeCheck=0");
  // Errors are negative statuses, while 0 and positive values, such as the size a text would need,
  // are not, so the test asks only for a value that is not negative.
  EXPECT_GE(quenrix_ErrorList(vi, 0, gText), 0);
  EXPECT_EQ(quenrix_close(vi), 0);
}

TEST(Utility, UnknownHandleRecordsNothing) {
  // Reads the report kept without a session before the test begins, so that the 0 expected at the
  // end speaks for quenrix_SetTimeout alone and not for an earlier test.
  GetError(VI_NULL);
  EXPECT_EQ(quenrix_SetTimeout(0x1234, 10), QUENRIX_ERROR_INVALID_SESSION);
  // With no session to hold a report, the returned status is the only sign of the failure; it must
  // not turn up in the sessionless report.
  EXPECT_EQ(GetError(VI_NULL).code, 0);
}

// Most outputs are first set to a value that differs from the expected answer, so a call that
// returns 0 without writing its output would be noticed.
TEST(Utility, SimulatedAnswers) {
  ViSession vi = OpenSimulated();
  ViChar buffer[64] = {};
  // The answer "0,0,0" takes five characters and a terminator, which fits in 10, so the status is
  // plain 0.
  EXPECT_EQ(quenrix_QueryViString(vi, Str("ANY?"), 10, buffer), 0);
  EXPECT_STREQ(buffer, "0,0,0");
  // Fills the buffer again so that bytes the next call leaves alone can be recognised.
  std::fill(std::begin(buffer), std::end(buffer), 'z');
  // Size 4 leaves room for three characters and the terminator, so "0,0" arrives. The positive
  // return 6 is the size the whole answer needs: five characters and the terminator.
  EXPECT_EQ(quenrix_QueryViString(vi, Str("ANY?"), 4, buffer), 6);
  EXPECT_STREQ(buffer, "0,0");
  EXPECT_EQ(buffer[5], 'z');  // nothing written past the buffer size
  ViInt32 i = 0;
  EXPECT_EQ(quenrix_QueryViInt32(vi, Str("ANY?"), &i), 0);
  EXPECT_EQ(i, 1);
  ViReal64 r = 0;
  EXPECT_EQ(quenrix_QueryViReal64(vi, Str("ANY?"), &r), 0);
  EXPECT_EQ(r, 1.0);
  ViBoolean b = VI_TRUE;
  EXPECT_EQ(quenrix_QueryViBoolean(vi, Str("ANY?"), &b), 0);
  EXPECT_EQ(b, VI_FALSE);
  EXPECT_EQ(quenrix_QueryOPC(vi, &i), 0);
  EXPECT_EQ(i, 1);
  ViInt32 returned = -1;
  EXPECT_EQ(quenrix_IDQueryResponse(vi, sizeof buffer, buffer, &returned), 0);
  // The reported length counts the characters without the terminator.
  EXPECT_EQ(returned, static_cast<ViInt32>(std::strlen(buffer)));

  ViInt16 result = 5;
  ViChar message[48] = {};
  EXPECT_EQ(quenrix_self_test(vi, &result, message), 0);
  EXPECT_EQ(result, 0);
  EXPECT_STREQ(message, "Self-Test Passed.");

  // The 7 and the "junk" show that an empty error queue still writes both outputs: code 0 and an
  // empty text.
  ViInt32 code = 7;
  ViChar queue[1024] = "junk";
  EXPECT_EQ(quenrix_error_query(vi, &code, queue), 0);
  EXPECT_EQ(code, 0);
  EXPECT_STREQ(queue, "");

  // The version and error-list calls have fixed texts of their own, unlike the "0,0,0" that a free
  // text query gets.
  EXPECT_EQ(quenrix_SystemVersion(vi, sizeof buffer, buffer), 0);
  EXPECT_STREQ(buffer, "version");
  EXPECT_EQ(quenrix_ErrorList(vi, sizeof buffer, buffer), 0);
  EXPECT_STREQ(buffer, "error");
  EXPECT_EQ(quenrix_Preset(vi), 0);
  EXPECT_EQ(quenrix_ProcessAllPreviousCommands(vi), 0);
  EXPECT_EQ(quenrix_WriteInstrData(vi, Str("*CLS")), 0);
  EXPECT_EQ(quenrix_WriteCommandWithOPCSync(vi, Str("*CLS"), 0), 0);
  ViUInt32 read = 0;
  EXPECT_EQ(quenrix_QueryWithOPCSync(vi, Str("ANY?"), 0, sizeof buffer, buffer, &read), 0);
  EXPECT_STREQ(buffer, "0,0,0");
  // The count covers the five characters of "0,0,0" and leaves out the terminator.
  EXPECT_EQ(read, 5u);

  // 4242 is not the 1000 that is set below, so finding it afterwards shows that the getter
  // returned 0 without writing its output.
  ViUInt32 visaTimeout = 4242;
  EXPECT_EQ(quenrix_SetVISATimeout(vi, 1000), 0);
  EXPECT_EQ(quenrix_GetVISATimeout(vi, &visaTimeout), 0);
  EXPECT_EQ(visaTimeout, 4242u);  // simulation leaves it alone

  EXPECT_EQ(quenrix_close(vi), 0);
}

// Each switch is changed and, where a getter or attribute is at hand, read back; for the others
// only the returned status is checked.
TEST(Utility, CheckingSwitches) {
  ViSession vi = OpenSimulated();
  ViInt32 timeout = 0;
  EXPECT_EQ(quenrix_GetTimeout(vi, &timeout), 0);
  // The time-out a session has when the start options do not mention one.
  EXPECT_EQ(timeout, 5000);
  EXPECT_EQ(quenrix_SetTimeout(vi, 1234), 0);
  EXPECT_EQ(quenrix_GetTimeout(vi, &timeout), 0);
  EXPECT_EQ(timeout, 1234);
  EXPECT_EQ(quenrix_SetCheckStatus(vi, VI_FALSE), 0);
  EXPECT_EQ(GetBool(vi, QUENRIX_ATTR_QUERY_INSTRUMENT_STATUS), VI_FALSE);
  // The single VI_FALSE ends up in the range check, which is on by default, and the status check
  // switched off just above comes on again, so this one call is seen to change both.
  EXPECT_EQ(quenrix_ConfigureErrorChecking(vi, VI_TRUE, VI_FALSE, VI_TRUE), 0);
  EXPECT_EQ(GetBool(vi, QUENRIX_ATTR_RANGE_CHECK), VI_FALSE);
  EXPECT_EQ(GetBool(vi, QUENRIX_ATTR_QUERY_INSTRUMENT_STATUS), VI_TRUE);
  EXPECT_EQ(quenrix_setCheckOption(vi, VI_FALSE), 0);
  EXPECT_EQ(quenrix_ConfigureAutoSystemErrQuery(vi, VI_TRUE), 0);
  EXPECT_EQ(quenrix_ConfigureMultiThreadLocking(vi, VI_TRUE), 0);
  EXPECT_EQ(quenrix_GetTimeout(vi, &timeout), 0);  // locks and unlocks with locking on
  EXPECT_EQ(quenrix_ConfigureMultiThreadLocking(vi, VI_FALSE), 0);
  EXPECT_EQ(quenrix_close(vi), 0);
}

// With multi-thread locking on, calls that lock once and twice from several
// threads all come back and leave the lock free.
TEST(Utility, MultiThreadLockingSerialisesCalls) {
  // Locking is switched on by the option string, so it is in force before the first thread starts.
  ViSession vi = OpenSimulated("MultiThreadLocking=1");
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // Both values are captured by copy, because the loop goes on changing its counter while the
    // threads already run. Thread 0 sets 1000 ms and thread 3 sets 1003 ms.
    threads.emplace_back([vi, t] {
      for (int i = 0; i < 200; ++i) {
        // The output variables are local to the thread; the session is the only thing the threads
        // share.
        ViChar text[64];
        ViInt32 value = 0;
        EXPECT_EQ(quenrix_SetTimeout(vi, 1000 + t), 0);
        // The value is not compared with the one just set: another thread may set its own between
        // the two calls, since the lock covers single calls and not the pair.
        EXPECT_EQ(quenrix_GetTimeout(vi, &value), 0);
        EXPECT_EQ(quenrix_ErrorList(vi, sizeof text, text), 0);
        EXPECT_EQ(quenrix_QueryOPC(vi, &value), 0);
      }
    });
  }
  // The threads must be finished before the session is closed under them. A lock left held by one
  // thread would keep the others waiting, and the test would hang here.
  for (std::thread &thread : threads) thread.join();
  EXPECT_EQ(quenrix_close(vi), 0);
}

// A status code can be turned into text with VI_NULL for the session, which a caller needs after a
// failed start.
TEST(Utility, ErrorMessagesWithoutSession) {
  ViChar message[256] = {};
  EXPECT_EQ(quenrix_error_message(VI_NULL, QUENRIX_ERROR_MAX_TIME_EXCEEDED, message), 0);
  EXPECT_STREQ(message, "Max Time Exceeded");
  EXPECT_EQ(quenrix_error_message(VI_NULL, QUENRIX_ERROR_INVALID_SESSION, message), 0);
  EXPECT_STREQ(message, "The session handle is not valid.");
  // A code that is not known gives a warning instead of an error, and the message is still filled
  // in.
  EXPECT_EQ(quenrix_error_message(VI_NULL, (ViStatus)0x12345678, message), VI_WARN_UNKNOWN_STATUS);
  EXPECT_STREQ(message, "The status code passed to the operation could not be interpreted.");
}

TEST(Utility, ClearErrorForgetsTheReport) {
  ViSession vi = OpenSimulated();
  // The empty command is refused and leaves a report, so there is something for quenrix_ClearError
  // to remove.
  EXPECT_EQ(quenrix_QueryViInt32(vi, Str(""), &gInt), QUENRIX_ERROR_INVALID_PARAMETER);
  EXPECT_EQ(quenrix_ClearError(vi), 0);
  ErrorReport report = GetError(vi);
  EXPECT_EQ(report.code, 0);
  EXPECT_EQ(report.text, "");
  EXPECT_EQ(quenrix_close(vi), 0);
}

// The indicator is translated without a session. Zero means "OK" with status 0; the unknown value
// 5 gets the warning status and still a text.
TEST(Utility, ReliabilityIndicator) {
  ViChar message[256] = {};
  EXPECT_EQ(quenrix_ReliabilityIndicator(VI_NULL, 0, message), 0);
  EXPECT_STREQ(message, "OK");
  EXPECT_EQ(quenrix_ReliabilityIndicator(VI_NULL, 5, message), QUENRIX_WARN_STATUS_NOT_CHECKED);
  EXPECT_STREQ(message, "Unrecognized reliability indicator! Report problem to Velmora support!");
}

TEST(Utility, RepeatedCapabilities) {
  ViSession vi = OpenSimulated();
  ViChar text[128] = {};
  // 64 is the largest size accepted here; the RepCapIdsBufferTooBig row shows 65 being refused.
  EXPECT_EQ(quenrix_GetAttributeRepeatedCapabilityIds(vi, 1150001, 64, text), 0) << GetError(vi).text;
  EXPECT_STREQ(text, "instance");
  // The index starts at 0, while the name it yields carries the number 1.
  EXPECT_EQ(quenrix_GetAttributeRepCapName(vi, 1150001, Str("instance"), 0, sizeof text, text), 0)
      << GetError(vi).text;
  EXPECT_STREQ(text, "i1");
  EXPECT_EQ(quenrix_close(vi), 0);
}

// Gives each test an open session on the emulator's raw socket. The start asks for neither the
// identity query nor the reset.
class RawScpi : public EmulatorTest {
 protected:
  // The base class goes first, since the emulator has to be there before its socket can be opened.
  void SetUp() override {
    EmulatorTest::SetUp();
    ASSERT_EQ(quenrix_init(Str(SocketResource()), VI_FALSE, VI_FALSE, &vi_), 0) << GetError(VI_NULL).text;
  }
  // Runs in the reverse order, so that the session is closed while the emulator can still take
  // part.
  void TearDown() override {
    EXPECT_EQ(quenrix_close(vi_), 0);
    EmulatorTest::TearDown();
  }
  ViSession vi_ = 0;
};

TEST_F(RawScpi, QueriesIntoShortBuffers) {
  ViChar full[256] = {};
  // The whole identification is read first and serves as the measure for the shortened answers.
  ASSERT_EQ(quenrix_QueryViString(vi_, Str("*IDN?"), sizeof full, full), 0) << GetError(vi_).text;
  const std::string identification = full;
  // Makes sure that the fixed sizes 1, 2 and 8 are all too small for the answer.
  ASSERT_GT(identification.size(), 8u);
  // Size 1 has room for the terminator only, size 8 for seven characters, and the last size misses
  // by just the terminator.
  for (ViInt32 size : {1, 2, 8, static_cast<ViInt32>(identification.size())}) {
    // The 16 extra bytes keep an overrun inside the vector, where the check of the first byte past
    // the stated size can find it.
    std::vector<ViChar> buffer(size + 16, 'z');
    // The return is the size the full answer needs, its length plus the terminator, and does not
    // depend on the size offered. A caller can allocate that much and ask again.
    EXPECT_EQ(quenrix_QueryViString(vi_, Str("*IDN?"), size, buffer.data()),
              static_cast<ViStatus>(identification.size() + 1))
        << size;
    EXPECT_EQ(std::string(buffer.data()), identification.substr(0, size - 1));
    EXPECT_EQ(buffer[size], 'z') << size;
  }
  ViInt32 returned = 0;
  std::vector<ViChar> small(8, 'z');
  EXPECT_EQ(quenrix_IDQueryResponse(vi_, 8, small.data(), &returned),
            static_cast<ViStatus>(identification.size() + 1));
  // The output counts what was copied, 8 - 1 = 7 characters, while the status tells the size
  // needed.
  EXPECT_EQ(returned, 7);
  EXPECT_EQ(quenrix_IDQueryResponse(vi_, sizeof full, full, &returned), 0);
  EXPECT_EQ(returned, static_cast<ViInt32>(identification.size()));
}

// The status check runs between the read and the copy: after an instrument
// error the buffer is as it was. A long answer read after a longer one
// (whose buffer is kept for the next) is exact, and its length is its own.
TEST_F(RawScpi, TextIntoABufferOnlyOnceChecked) {
  // Makes the emulator queue error -350 when the identification is asked for, so the answer
  // arrives but the status check after it fails.
  qxemu::Fault error;
  error.kind = qxemu::FaultKind::QueueError;
  error.header = "*IDN?";
  // Once only, so the queries further down are not disturbed.
  error.count = 1;
  error.errorCode = -350;
  qxemu::AddFault(emu_, error);
  ViChar buffer[64];
  std::fill(std::begin(buffer), std::end(buffer), 'z');
  // Has to be a real error, which is negative; a positive value would mean a buffer that is too
  // short.
  EXPECT_LT(quenrix_QueryViString(vi_, Str("*IDN?"), sizeof buffer, buffer), 0);
  EXPECT_EQ(buffer[0], 'z');
  // Clears the error in the instrument; otherwise the status check of the next query would report
  // it again.
  ASSERT_EQ(quenrix_WriteInstrData(vi_, Str("*CLS")), 0);
  // From 3 MiB down to 200000 and to 5, so each later answer is shorter than the one before and
  // anything left over from it would show.
  for (const size_t size : {size_t{3} << 20, size_t{200000}, size_t{5}}) {
    SCOPED_TRACE(size);
    qxemu::Fault answer;
    answer.kind = qxemu::FaultKind::AnswerText;
    answer.header = "SYST:VERS?";
    answer.count = 1;
    // The closing "b" marks the true end: a cut answer would lack it, and leftovers of a longer
    // one would follow it.
    answer.text = std::string(size, 'a') + "b";
    qxemu::AddFault(emu_, answer);
    // The answer has size + 1 characters, so its terminator is at index size + 1 and index size +
    // 2 is the first byte that must stay as it was. For size 5, "aaaaab" fills 0 to 5, the
    // terminator is at 6, and 7 is still 'z'.
    std::vector<ViChar> text(size + 8, 'z');
    ASSERT_EQ(quenrix_QueryViString(vi_, Str("SYST:VERS?"), static_cast<ViInt32>(text.size()), text.data()), 0)
        << GetError(vi_).text;
    EXPECT_EQ(std::string(text.data()), answer.text);
    EXPECT_EQ(text[size + 2], 'z');
  }
}

TEST_F(RawScpi, ScalarQueriesAndWrites) {
  ViInt32 opc = 0;
  EXPECT_EQ(quenrix_QueryOPC(vi_, &opc), 0);
  EXPECT_EQ(opc, 1);
  // Writes a value and reads it back with the matching query, which shows that both the raw write
  // and the integer query reach the instrument.
  EXPECT_EQ(quenrix_WriteInstrData(vi_, Str("*ESE 4")), 0);
  ViInt32 ese = 0;
  EXPECT_EQ(quenrix_QueryViInt32(vi_, Str("*ESE?"), &ese), 0) << GetError(vi_).text;
  EXPECT_EQ(ese, 4);
  EXPECT_EQ(quenrix_WriteInstrData(vi_, Str("*ESE 1")), 0);  // back to what the OPC waits need
  EXPECT_EQ(quenrix_ProcessAllPreviousCommands(vi_), 0);
  EXPECT_EQ(quenrix_QueryOPC(vi_, &opc), 0);  // the emulator has seen everything before this answer
  EXPECT_TRUE(ReceivedMessage("*WAI")) << ::testing::PrintToString(Received());
  EXPECT_EQ(quenrix_Preset(vi_), 0) << GetError(vi_).text << ::testing::PrintToString(Received());
  EXPECT_TRUE(ReceivedMessage("SYST:PRES"));
  ViChar version[64] = {};
  EXPECT_EQ(quenrix_SystemVersion(vi_, sizeof version, version), 0) << GetError(vi_).text;
  // The log holds the command as the driver spells it, in mixed case.
  EXPECT_TRUE(ReceivedMessage("SYST:VERSion?"));
  EXPECT_NE(version[0], '\0');
  EXPECT_EQ(quenrix_WriteCommandWithOPCSync(vi_, Str("*CLS"), 2000), 0) << GetError(vi_).text;
  ViChar answer[256] = {};
  ViUInt32 read = 0;
  EXPECT_EQ(quenrix_QueryWithOPCSync(vi_, Str("*IDN?"), 2000, sizeof answer, answer, &read), 0)
      << GetError(vi_).text;
  // As in simulation, the count leaves out the terminator.
  EXPECT_EQ(read, std::strlen(answer));
}

TEST_F(RawScpi, InstrumentErrorsAndTheErrorQueue) {
  EXPECT_EQ(quenrix_WriteInstrData(vi_, Str("NO:SUCH:COMMand")), 0);  // no status check of its own
  ViInt32 value = 0;
  // The unknown command was sent without a complaint; its error waits in the instrument until this
  // query, the next call that checks the status, reports it.
  EXPECT_EQ(quenrix_QueryOPC(vi_, &value), QUENRIX_ERROR_INSTRUMENT_STATUS);
  ErrorReport report = GetError(vi_);
  // With the automatic error query off, the report does not list the errors but names the two
  // functions that lead to them.
  EXPECT_NE(report.text.find("quenrix_error_query"), std::string::npos) << report.text;
  EXPECT_NE(report.text.find("quenrix_ConfigureAutoSystemErrQuery"), std::string::npos) << report.text;
  ViInt32 code = 0;
  ViChar queue[1024] = {};
  // The first read takes the error out of the queue, so the second one finds it empty and gives
  // code 0.
  EXPECT_EQ(quenrix_error_query(vi_, &code, queue), 0);
  EXPECT_LT(code, 0);
  EXPECT_NE(queue[0], '\0');
  EXPECT_EQ(quenrix_error_query(vi_, &code, queue), 0);
  EXPECT_EQ(code, 0);

  // From here on the driver reads the queue itself when a status check fails, and its entries
  // appear in the report.
  EXPECT_EQ(quenrix_ConfigureAutoSystemErrQuery(vi_, VI_TRUE), 0);
  EXPECT_EQ(quenrix_WriteInstrData(vi_, Str("NO:SUCH:COMMand")), 0);
  EXPECT_EQ(quenrix_QueryOPC(vi_, &value), QUENRIX_ERROR_INSTRUMENT_STATUS);
  report = GetError(vi_);
  EXPECT_NE(report.text.find("Instrument reports error(s) in the error queue:\n"), std::string::npos) << report.text;
}

TEST_F(RawScpi, SelfTest) {
  ViInt16 result = -1;
  ViChar message[48] = {};
  EXPECT_EQ(quenrix_self_test(vi_, &result, message), 0) << GetError(vi_).text;
  EXPECT_EQ(result, 0);
  EXPECT_STREQ(message, "Self-Test Passed.");
  // Either form of the query is accepted: *TST? joined with *OPC in one message, or sent alone.
  EXPECT_TRUE(ReceivedMessage("*TST?;*OPC") || ReceivedMessage("*TST?")) << ::testing::PrintToString(Received());
}

TEST_F(RawScpi, SelfTestFailure) {
  qxemu::Fault fault;
  fault.kind = qxemu::FaultKind::AnswerText;
  fault.header = "*TST?";
  // The blanks around the number must not disturb the conversion to 3.
  fault.text = "  3 ";
  qxemu::AddFault(emu_, fault);
  ViInt16 result = 0;
  ViChar message[48] = {};
  // The call succeeds although the self-test failed: the status tells whether the exchange worked,
  // the result and the message tell how the test went.
  EXPECT_EQ(quenrix_self_test(vi_, &result, message), 0) << GetError(vi_).text;
  EXPECT_EQ(result, 3);
  EXPECT_STREQ(message, "Self-Test Failed.");
}

TEST_F(RawScpi, SystemVersionTimeoutIsReportedAtPositionTwo) {
  qxemu::Fault fault;
  fault.kind = qxemu::FaultKind::NeverAnswer;
  // The spelling differs from the "SYST:VERSion?" that the driver sends, so this relies on the
  // emulator matching long and short forms without regard to case.
  fault.header = "SYSTem:VERSion?";
  fault.count = 1;
  qxemu::AddFault(emu_, fault);
  // Keeps the wait for the missing answer short, and provides the 300 ms that the report must
  // quote.
  ASSERT_EQ(quenrix_SetVISATimeout(vi_, 300), 0);
  ViUInt32 visaTimeout = 0;
  EXPECT_EQ(quenrix_GetVISATimeout(vi_, &visaTimeout), 0);
  EXPECT_EQ(visaTimeout, 300u);
  ViChar version[64] = {};
  // The time-out status reaches the caller unchanged; the position and the attribute appear only
  // in the report's text.
  EXPECT_EQ(quenrix_SystemVersion(vi_, sizeof version, version), VI_ERROR_TMO);
  ErrorReport report = GetError(vi_);
  // The read of unknown length tells its time-out first; the attribute and the
  // parameter are put before it.
  EXPECT_NE(report.text.find("Elaboration: Error related to function parameter no. 2 - 'System Version'.\n"
                             "Attribute 'System Version', SCPI cmd 'SYST:VERSion?' - VkCore_ReadViStringUnknownLength "
                             "VISA Read resulted in timeout. This usually means the instrument is not responding to a "
                             "query. Current VISA timeout is set to 300 ms. You can change it with the "
                             "quenrix_SetVisaTimeout."),
            std::string::npos)
      << report.text;
}

TEST_F(RawScpi, TextQueryTimeoutIsToldByTheRead) {
  qxemu::Fault fault;
  fault.kind = qxemu::FaultKind::NeverAnswer;
  fault.header = "*IDN?";
  fault.count = 1;
  qxemu::AddFault(emu_, fault);
  ASSERT_EQ(quenrix_SetVISATimeout(vi_, 300), 0);
  ViChar value[64] = {};
  // The constant is VI_ERROR_TMO. As a literal it is unsigned, so the cast gives it the signed
  // type of the returned status before the two are compared.
  EXPECT_EQ(quenrix_QueryViString(vi_, Str("*IDN?"), sizeof value, value), (ViStatus)0xBFFF0015);
  const ErrorReport report = GetError(vi_);
  EXPECT_EQ(report.code, (ViStatus)0xBFFF0015);
  ExpectReadTimeoutAtTheEnd(report.text);
}

}  // namespace
