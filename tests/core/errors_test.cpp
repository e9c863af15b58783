// Status texts, the error store, the parameter report and checks, the error
// report and the two text helpers.
#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "common/decimal_comma.h"
#include "common/status_hex.h"
#include "frame_support.h"

namespace frametest {
namespace {

using ErrorTest = FrameTest;
using qxtest::Hex;

// Pairs a status code with the exact text expected for it; used for the core and the driver tables
// alike.
struct CodeText {
  ViStatus code;
  const char *text;
};

// A sample of core codes with their texts, as the error-message export hands
// them out: the first rows, some from the middle and the last ones.
const CodeText kCoreTexts[] = {
    {VK_SUCCESS, "The call was successful."},
    {VK_ERROR_CANNOT_RECOVER, "Unrecoverable failure."},
    {VK_ERROR_INSTRUMENT_STATUS, "Instrument error detected."},
    {VK_ERROR_CANNOT_OPEN_FILE, "File could not be opened."},
    {VK_ERROR_READING_FILE, "File is being read."},
    {VK_ERROR_CHANNEL_NAME_REQUIRED, "Channel or repeated capability name required."},
    {VK_ERROR_CHANNEL_NAME_NOT_ALLOWED, "The channel or repeated capability name is not allowed."},
    {VK_ERROR_ATTR_NOT_VALID_FOR_CHANNEL, "The attribute is not valid for the specified channel or repeated capability."},
    {VK_ERROR_MODEL_NOT_PRESENT, "Required instrument model(s) not present."},
    {VK_ERROR_LENGTH_EXCEEDED, "The length of the data exceeded the allowed maximum"},
    {VK_ERROR_MAX_SESSIONS, "The maximum allowed number of active sessions (50) have been reached"},
    {VK_ERROR_ALLOCATION, "Allocation or re-allocation of memory resource failed"},
};

// These rows cover the driver's whole table, whose size is asserted below, so a new driver text
// needs a row here and a new count there.
const CodeText kDriverTexts[] = {
    {QX_ERROR_MAX_TIME_EXCEEDED, "Max Time Exceeded"},
    {QX_ERROR_RESPONSE_INCORRECT, "Response incorrect; report problem to Velmora support!"},
    {QX_ERROR_INCORRECT_STATE, "Instrument in incorrect state"},
    {QX_ERROR_RELIABILITY_INDICATOR, "Reliability Indicator error"},
};

// Looks up a status text and checks on the way that nothing is written past 256 bytes. The buffer
// is larger than allowed and filled with 'Z', so a changed byte from index 256 on reveals an
// overrun. The size must therefore not exceed 256, or a permitted write would count as a failure.
std::string Message(ViStatus code, ViStatus *status = nullptr, ViInt32 size = 256) {
  char text[1024];
  std::memset(text, 'Z', sizeof text);
  ViStatus s = VkCore_StatusMessage(VI_NULL, code, size, text, QxStatusTexts, QxStatusTextCount);
  if (status) *status = s;
  // ADD_FAILURE is used because the fatal ASSERT macros return without a value and cannot stand in
  // a function that returns a string.
  for (size_t i = 256; i < sizeof text; ++i)
    if (text[i] != 'Z') ADD_FAILURE() << "wrote beyond 256 bytes for 0x" << std::hex << code;
  // strnlen keeps the read within the 256 bytes even if the text came back without a terminator.
  return std::string(text, strnlen(text, 256));
}

TEST_F(ErrorTest, CoreTableGivesTheExactTexts) {
  // The sample covers a few rows only; the count guards the rest of the table against lost or
  // added entries.
  ASSERT_EQ(VkCore_StatusTextCount, 147);
  for (const CodeText &row : kCoreTexts) {
    // Starts as a failure value, so the success expected below has to come from the call.
    ViStatus status = -1;
    EXPECT_EQ(Message(row.code, &status), row.text) << std::hex << row.code;
    EXPECT_EQ(status, VI_SUCCESS);
  }
}

TEST_F(ErrorTest, DriverTextsComeAfterTheCoreAndVisa) {
  ASSERT_EQ(QxStatusTextCount, 4);
  for (const CodeText &row : kDriverTexts) {
    // The driver codes resolve because Message hands the driver's table to the lookup; the core
    // table has no part for them.
    ViStatus status = -1;
    EXPECT_EQ(Message(row.code, &status), row.text) << std::hex << row.code;
    EXPECT_EQ(status, VI_SUCCESS);
  }
}

TEST_F(ErrorTest, VisaCodesLoseTheirLeadingNameAndUnknownCodesGetTheFallback) {
  ViStatus status = -1;
  // The wording of a VISA text is not fixed here, so the test checks its form: not empty, without
  // the symbolic name and without the colon and blank that would follow it.
  std::string timeout = Message(VI_ERROR_TMO, &status);
  EXPECT_EQ(status, VI_SUCCESS);
  EXPECT_FALSE(timeout.empty());
  EXPECT_EQ(timeout.find("VI_ERROR_"), std::string::npos) << timeout;
  EXPECT_EQ(timeout.find(": "), std::string::npos) << timeout;

  // An unknown code still yields a usable text; the warning status is what tells the caller that
  // the code was not recognised.
  EXPECT_EQ(Message((ViStatus)0x12345678, &status),
            "The status code passed to the operation could not be interpreted.");
  EXPECT_EQ(status, VI_WARN_UNKNOWN_STATUS);
}

TEST_F(ErrorTest, StatusMessageCutsToTheSizeAndNeverWritesMore) {
  // The size counts the terminator: 8 bytes leave seven characters, "The ses". The cut also
  // applies to the fallback text and to VISA texts, checked in the next two lines.
  EXPECT_EQ(Message(VK_ERROR_INVALID_SESSION, nullptr, 8), "The ses");
  EXPECT_EQ(Message((ViStatus)0x12345678, nullptr, 5), "The ");
  EXPECT_EQ(Message(VI_ERROR_TMO, nullptr, 4).size(), 3u);
  char one[4] = "abc";
  // A null driver table with count 0 is accepted, so callers without texts of their own can use
  // the lookup.
  EXPECT_EQ(VkCore_StatusMessage(VI_NULL, 0, 0, one, nullptr, 0), VI_SUCCESS);
  EXPECT_STREQ(one, "abc") << "size 0 writes nothing";
  // Without a destination the code is still looked up, and the status tells whether it is known.
  EXPECT_EQ(VkCore_StatusMessage(VI_NULL, 0x12345678, 256, nullptr, nullptr, 0), VI_WARN_UNKNOWN_STATUS);
}

// ---------------------------------------------------------------------------
// Parameter checks
// ---------------------------------------------------------------------------

struct CheckCase {
  const char *what;
  // The rows hold lambdas without captures, which convert to this plain function pointer; the
  // session therefore has to come in as the argument.
  ViStatus (*run)(ViSession);
  // Expected as the return value and also as the recorded primary error, where VI_SUCCESS means
  // that nothing was recorded.
  ViStatus status;
  const char *elaboration;  // recorded when refused
};

// Bounds are inclusive: 32 passes in 1..32, 33 does not. Real numbers are written with up to
// twelve significant digits and no trailing zeros, so 1/3 becomes 0.333333333333 and 6.5e9 becomes
// 6500000000, while 1e20 turns into 1E+20. Infinity is refused as INF; NaN passes, as it compares
// false with both bounds.
const CheckCase kChecks[] = {
    {"range inside", [](ViSession vi) { return InvalidViInt32Range(vi, 32, 1, 32); }, VI_SUCCESS, ""},
    {"range below", [](ViSession vi) { return InvalidViInt32Range(vi, 0, 1, 32); }, VK_ERROR_INVALID_PARAMETER,
     "InvalidViInt32Range: value 0 is out of allowed range 1..32"},
    {"range above", [](ViSession vi) { return InvalidViInt32Range(vi, 33, 1, 32); }, VK_ERROR_INVALID_PARAMETER,
     "InvalidViInt32Range: value 33 is out of allowed range 1..32"},
    {"range extremes",
     [](ViSession vi) { return InvalidViInt32Range(vi, INT32_MIN, INT32_MIN + 1, INT32_MAX); },
     VK_ERROR_INVALID_PARAMETER, "InvalidViInt32Range: value -2147483648 is out of allowed range -2147483647..2147483647"},
    {"min ok", [](ViSession vi) { return InvalidViInt32RangeMin(vi, 5, 5); }, VI_SUCCESS, ""},
    {"min refused", [](ViSession vi) { return InvalidViInt32RangeMin(vi, -3, 0); }, VK_ERROR_INVALID_PARAMETER,
     "InvalidViInt32RangeMin: value -3 is smaller than allowed minimum 0"},
    {"max ok", [](ViSession vi) { return InvalidViInt32RangeMax(vi, 64, 64); }, VI_SUCCESS, ""},
    {"max refused", [](ViSession vi) { return InvalidViInt32RangeMax(vi, 65, 64); }, VK_ERROR_INVALID_PARAMETER,
     "InvalidViInt32RangeMin: value 65 is bigger than allowed maximum 64"},
    {"value", [](ViSession vi) { return InvalidViInt32Value(vi, 7); }, VK_ERROR_INVALID_PARAMETER,
     "InvalidViInt32Value: value 7 is invalid"},
    {"real inside", [](ViSession vi) { return InvalidViReal64Range(vi, 2.5, 1.0, 3.0); }, VI_SUCCESS, ""},
    {"real refused", [](ViSession vi) { return InvalidViReal64Range(vi, 6.5e9, 7e7, 6e9); },
     VK_ERROR_INVALID_PARAMETER, "InvalidViReal64Range: value 6500000000 is out of allowed range 70000000..6000000000"},
    {"real exponent", [](ViSession vi) { return InvalidViReal64Range(vi, -1.25e-7, 0.5, 1e20); },
     VK_ERROR_INVALID_PARAMETER, "InvalidViReal64Range: value -1.25E-07 is out of allowed range 0.5..1E+20"},
    {"real twelve digits", [](ViSession vi) { return InvalidViReal64Range(vi, 1.0 / 3.0, 1, 2); },
     VK_ERROR_INVALID_PARAMETER, "InvalidViReal64Range: value 0.333333333333 is out of allowed range 1..2"},
    {"real infinity",
     [](ViSession vi) { return InvalidViReal64Range(vi, std::numeric_limits<double>::infinity(), 1, 2); },
     VK_ERROR_INVALID_PARAMETER, "InvalidViReal64Range: value INF is out of allowed range 1..2"},
    {"real NaN", [](ViSession vi) { return InvalidViReal64Range(vi, std::nan(""), 1, 2); }, VI_SUCCESS, ""},
    {"pointer given", [](ViSession vi) { return InvalidNullPointer(vi, "x"); }, VI_SUCCESS, ""},
    {"pointer null", [](ViSession vi) { return InvalidNullPointer(vi, nullptr); }, VK_ERROR_INVALID_PARAMETER,
     "InvalidNullPointer: parameter pointer is NULL"},
};

TEST_F(ErrorTest, ParameterChecksRefuseWithTheirExactMessages) {
  SimSession sim;
  for (const CheckCase &c : kChecks) {
    EXPECT_EQ(c.run(sim.vi()), c.status) << c.what;
    // Reading also clears the store, so an accepted case is not judged by the error of the row
    // before it.
    ErrorInfo e = TakeError(sim.vi());
    EXPECT_EQ(e.primary, c.status) << c.what;
    EXPECT_EQ(e.secondary, 0) << c.what;
    EXPECT_EQ(e.elaboration, c.elaboration) << c.what;
  }
}

TEST_F(ErrorTest, ParameterChecksWithoutASessionRecordProcessWide) {
  // With VI_NULL there is no session to hold the error, so it has to be fetched with VI_NULL as
  // well.
  EXPECT_EQ(InvalidViInt32Range(VI_NULL, 0, 1, 32), VK_ERROR_INVALID_PARAMETER);
  EXPECT_EQ(TakeError(VI_NULL).elaboration, "InvalidViInt32Range: value 0 is out of allowed range 1..32");
}

TEST_F(ErrorTest, RangeCheckOffAcceptsEveryValueButNotNullPointers) {
  SimSession sim;
  sim.AttachReferences();
  sim.SetBoolean(VK_ATTR_RANGE_CHECK, VI_FALSE);
  // Each value in this group lies outside its limits and would be refused with the check on.
  // InvalidViInt32Value has no limits at all and otherwise refuses whatever it gets.
  EXPECT_EQ(InvalidViInt32Range(sim.vi(), 0, 1, 32), VI_SUCCESS);
  EXPECT_EQ(InvalidViInt32RangeMin(sim.vi(), 0, 1), VI_SUCCESS);
  EXPECT_EQ(InvalidViInt32RangeMax(sim.vi(), 2, 1), VI_SUCCESS);
  EXPECT_EQ(InvalidViInt32Value(sim.vi(), 2), VI_SUCCESS);
  EXPECT_EQ(InvalidViReal64Range(sim.vi(), 9, 1, 2), VI_SUCCESS);
  EXPECT_EQ(TakeError(sim.vi()).primary, 0) << "nothing recorded";
  // A null pointer is refused regardless of the attribute, because the caller would go on to
  // dereference it.
  EXPECT_EQ(InvalidNullPointer(sim.vi(), nullptr), VK_ERROR_INVALID_PARAMETER);
}

TEST_F(ErrorTest, RealMessagesUseAPointUnderADecimalCommaLocale) {
  std::string why;
  // Not every machine has a locale with a decimal comma installed; the test is then skipped with
  // the reason.
  if (!qxtestlocale::SetDecimalCommaLocale(&why)) GTEST_SKIP() << why;
  // Number formatting of the C library follows the locale and would give "1,5" here. The message
  // has to keep the point so that it reads the same everywhere.
  EXPECT_EQ(InvalidViReal64Range(VI_NULL, 1.5, 2.25, 3), VK_ERROR_INVALID_PARAMETER);
  EXPECT_EQ(TakeError(VI_NULL).elaboration, "InvalidViReal64Range: value 1.5 is out of allowed range 2.25..3");
  // The locale belongs to the whole process and would otherwise leak into later tests. The checks
  // above are EXPECT, so a failed one does not skip this line.
  qxtestlocale::RestoreCLocale();
}

TEST(ErrorPositions, ParameterPositionCodes) {
  // The eight position codes are consecutive: position 5 gives VI_ERROR_PARAMETER1 + 4.
  for (ViInt32 p = 1; p <= 8; ++p) EXPECT_EQ(VkCore_ParameterPosition(p), VI_ERROR_PARAMETER1 + (p - 1));
  // A position without a code of its own falls back to the general code, which later leads to a
  // report without a number.
  for (ViInt32 p : {0, 9, -1, 100}) EXPECT_EQ(VkCore_ParameterPosition(p), VK_ERROR_INVALID_PARAMETER);
}

// ---------------------------------------------------------------------------
// Parameter report
// ---------------------------------------------------------------------------

struct ReportCase {
  // Selects the form of the message and is stored as the secondary error.
  ViStatus position;
  // Null and "" both mean that no name is given.
  const char *name;
  // Elaboration recorded before the report, which the report has to build into its own text.
  const char *earlier;
  const char *expected;
};

// A numbered position gives "no. N", the general code leaves the number out, and without a name
// either form gets shorter. The earlier text follows on a new line; if it is empty, no line break
// is added. Other codes, such as VI_ERROR_TMO, reverse the order: earlier text first, then the
// name. Blanks around the result are trimmed, so "  padded  " becomes "padded".
const ReportCase kReports[] = {
    {VI_ERROR_PARAMETER5, "Center Frequency", "InvalidViReal64Range: value 1 is out of allowed range 2..3",
     "Error related to function parameter no. 5 - 'Center Frequency'.\n"
     "InvalidViReal64Range: value 1 is out of allowed range 2..3"},
    {VI_ERROR_PARAMETER1, "Instrument Handle", "", "Error related to function parameter no. 1 - 'Instrument Handle'."},
    {VK_ERROR_INVALID_PARAMETER, "Mode", "earlier", "Error related to function parameter 'Mode'.\nearlier"},
    {VI_ERROR_PARAMETER8, nullptr, "earlier", "Error related to function parameter no. 8.\nearlier"},
    {VI_ERROR_PARAMETER3, "", "earlier", "Error related to function parameter no. 3.\nearlier"},
    {VK_ERROR_INVALID_PARAMETER, "", "earlier", "Error related to unknown function parameter.\nearlier"},
    {VK_ERROR_INVALID_PARAMETER, nullptr, "", "Error related to unknown function parameter."},
    {VI_ERROR_TMO, "Timeout", "Visa said no", "Visa said no\nTimeout"},
    {VI_ERROR_TMO, nullptr, "  padded  ", "padded"},
};

TEST_F(ErrorTest, ParameterReportCompositions) {
  SimSession sim;
  for (const ReportCase &c : kReports) {
    // Recorded with another primary code than the one reported next, so the check of e.primary
    // shows that the report replaces it.
    VkCoreInt_RecordError(sim.vi(), VK_ERROR_INVALID_PARAMETER, 0, c.earlier);
    EXPECT_EQ(VkCore_ReportParameterError(sim.vi(), VK_ERROR_INVALID_VALUE, c.position, c.name), VI_SUCCESS);
    ErrorInfo e = TakeError(sim.vi());
    EXPECT_EQ(e.primary, VK_ERROR_INVALID_VALUE);
    EXPECT_EQ(e.secondary, c.position);
    EXPECT_EQ(e.elaboration, c.expected) << (c.name ? c.name : "(null)");
  }
}

TEST_F(ErrorTest, ParameterReportOfStatusZeroDoesNothing) {
  SimSession sim;
  VkCoreInt_RecordError(sim.vi(), VK_ERROR_INVALID_VALUE, 0, "kept");
  // The position and name are valid, so the status 0 alone is what keeps the earlier error in
  // place.
  EXPECT_EQ(VkCore_ReportParameterError(sim.vi(), VI_SUCCESS, VI_ERROR_PARAMETER2, "x"), VI_SUCCESS);
  EXPECT_EQ(TakeError(sim.vi()).elaboration, "kept");
}

TEST_F(ErrorTest, ParameterReportCutsAtTheElaborationWidth) {
  SimSession sim;
  // Longer than an elaboration can be, even before the parameter line is put in front of it.
  std::string earlier(5000, 'e');
  VkCoreInt_RecordError(sim.vi(), VK_ERROR_INVALID_VALUE, 0, earlier.c_str());
  VkCore_ReportParameterError(sim.vi(), VK_ERROR_INVALID_VALUE, VI_ERROR_PARAMETER2, std::string(300, 'n').c_str());
  ErrorInfo e = TakeError(sim.vi());
  EXPECT_EQ(e.elaboration.size(), 4095u);
  // The cut is made at the end: the 42 leading characters, up to the blank after the number, must
  // survive, so the new information is not what gets lost.
  EXPECT_EQ(e.elaboration.substr(0, 42), "Error related to function parameter no. 2 ");
}

// ---------------------------------------------------------------------------
// Recording, reading, clearing
// ---------------------------------------------------------------------------

TEST_F(ErrorTest, RecordingWritesTheSessionItsAttributesAndTheProcessStore) {
  SimSession sim;
  VkCoreSession *s = sim.record();
  // Taken before recording, to be compared after the recording and the three lookups below;
  // neither may change it.
  ViInt32 usedBefore = s->usedCount;
  VkCoreInt_RecordError(sim.vi(), VK_ERROR_INVALID_VALUE, VI_ERROR_PARAMETER2, "why");
  ViInt32 primary = 0, secondary = 0;
  char text[16] = "";
  // The attributes are read directly here because TakeError would clear them before they could be
  // checked.
  VkCore_CopyAttributeValue(VkCoreInt_LookupAttribute(s, VK_ATTR_PRIMARY_ERROR), &primary, 4);
  VkCore_CopyAttributeValue(VkCoreInt_LookupAttribute(s, VK_ATTR_SECONDARY_ERROR), &secondary, 4);
  VkCore_CopyAttributeValue(VkCoreInt_LookupAttribute(s, VK_ATTR_ERROR_ELABORATION), text, sizeof text);
  EXPECT_EQ(primary, VK_ERROR_INVALID_VALUE);
  EXPECT_EQ(secondary, VI_ERROR_PARAMETER2);
  EXPECT_STREQ(text, "why");
  EXPECT_EQ(s->usedCount, usedBefore) << "the recorder does not fill the lookup cache";

  // Reading the process store leaves the session's error alone, which the next read relies on.
  ErrorInfo process = TakeError(VI_NULL);
  EXPECT_EQ(process.primary, VK_ERROR_INVALID_VALUE);
  EXPECT_EQ(process.elaboration, "why");

  ErrorInfo session = TakeError(sim.vi());
  EXPECT_EQ(session.primary, VK_ERROR_INVALID_VALUE);
  EXPECT_EQ(session.secondary, VI_ERROR_PARAMETER2);
  EXPECT_EQ(session.elaboration, "why");
  EXPECT_EQ(TakeError(sim.vi()).primary, 0) << "reading clears";
  // Clearing has to reach the attribute as well, otherwise a reader of the attribute would still
  // see the old text.
  VkCore_CopyAttributeValue(VkCoreInt_LookupAttribute(s, VK_ATTR_ERROR_ELABORATION), text, sizeof text);
  EXPECT_STREQ(text, "");
}

TEST_F(ErrorTest, ElaborationIsCutTo4095Characters) {
  SimSession sim;
  std::string huge(10000, 'q');
  VkCoreInt_RecordError(sim.vi(), VK_ERROR_INVALID_VALUE, 0, huge.c_str());
  // A single call fills both stores, and each of them holds the cut text.
  EXPECT_EQ(TakeError(VI_NULL).elaboration.size(), 4095u);
  EXPECT_EQ(TakeError(sim.vi()).elaboration.size(), 4095u);
  // A missing elaboration is stored as an empty text and replaces the long one.
  VkCoreInt_RecordError(sim.vi(), VK_ERROR_INVALID_VALUE, 0, nullptr);
  EXPECT_EQ(TakeError(sim.vi()).elaboration, "");
  // The formatting variant takes printf arguments and returns the status it was given, so a caller
  // can record and return in one statement.
  EXPECT_EQ(VkCoreInt_RecordErrorF(VI_NULL, VK_ERROR_ALLOCATION, 0, "n=%ld", 5L), VK_ERROR_ALLOCATION);
  EXPECT_EQ(TakeError(VI_NULL).elaboration, "n=5");
}

// One attempt to set an error over a held one. The table serves both the session test and the one
// without a session, which differ in the returned status.
struct SetCase {
  const char *what;
  ViStatus held;  // recorded before
  ViBoolean overwrite;
  ViStatus offered;
  ViStatus expectedHeld;
};

// Without overwrite, an offered status is stored only if it is an error (negative) and the held
// one is not, so a held warning or 0 gives way but a first error stays. With overwrite, the
// offered status is stored in either case, even a warning.
const SetCase kSetCases[] = {
    {"error into empty", 0, VI_FALSE, VK_ERROR_INVALID_VALUE, VK_ERROR_INVALID_VALUE},
    {"second error kept out", VK_ERROR_ALLOCATION, VI_FALSE, VK_ERROR_INVALID_VALUE, VK_ERROR_ALLOCATION},
    {"second error with overwrite", VK_ERROR_ALLOCATION, VI_TRUE, VK_ERROR_INVALID_VALUE, VK_ERROR_INVALID_VALUE},
    {"warning never replaces", VK_ERROR_ALLOCATION, VI_FALSE, VI_WARN_UNKNOWN_STATUS, VK_ERROR_ALLOCATION},
    {"warning into empty is not stored", 0, VI_FALSE, VI_WARN_UNKNOWN_STATUS, 0},
    {"warning with overwrite", 0, VI_TRUE, VI_WARN_UNKNOWN_STATUS, VI_WARN_UNKNOWN_STATUS},
    {"error replaces a warning", VI_WARN_UNKNOWN_STATUS, VI_FALSE, VK_ERROR_ALLOCATION, VK_ERROR_ALLOCATION},
};

TEST_F(ErrorTest, SetErrorInfoKeepsTheFirstErrorOfASession) {
  SimSession sim;
  for (const SetCase &c : kSetCases) {
    VkCore_ClearErrorInfo(sim.vi());
    // Held 0 means an empty store, which the clear above already provides.
    if (c.held) VkCoreInt_RecordError(sim.vi(), c.held, 0, "held");
    // For a session the call returns success even if the offered status was kept out; the stored
    // error is the only evidence.
    EXPECT_EQ(VkCore_SetErrorInfo(sim.vi(), c.overwrite, c.offered, 1, "offered"), VI_SUCCESS) << c.what;
    EXPECT_EQ(TakeError(sim.vi()).primary, c.expectedHeld) << c.what;
  }
}

TEST_F(ErrorTest, SetErrorInfoWithoutASessionReportsWhetherItStored) {
  for (const SetCase &c : kSetCases) {
    VkCore_ClearErrorInfo(VI_NULL);
    if (c.held) VkCoreInt_RecordError(VI_NULL, c.held, 0, "held");
    // The same rule as in the table, computed from the row because the return value depends on it
    // too. For the row "second error kept out", held is already negative, so stores is false, the
    // fixed refusal code is returned and "held" remains.
    bool stores = c.overwrite || (c.held >= 0 && c.offered < 0);
    EXPECT_EQ(VkCore_SetErrorInfo(VI_NULL, c.overwrite, c.offered, 1, "offered"),
              stores ? c.offered : (ViStatus)0xBFFF000E)
        << c.what;
    ErrorInfo e = TakeError(VI_NULL);
    EXPECT_EQ(e.primary, stores ? c.offered : c.held) << c.what;
    EXPECT_EQ(e.elaboration, stores ? "offered" : (c.held ? "held" : "")) << c.what;
  }
}

TEST_F(ErrorTest, ClearErrorEmptiesBothStores) {
  SimSession sim;
  VkCoreInt_RecordError(sim.vi(), VK_ERROR_ALLOCATION, 3, "x");
  // Recording filled both stores, and this one clear through the session handle has to empty both.
  EXPECT_EQ(VkCore_ClearErrorInfo(sim.vi()), VI_SUCCESS);
  EXPECT_EQ(TakeError(sim.vi()).primary, 0);
  ErrorInfo process = TakeError(VI_NULL);
  EXPECT_EQ(process.primary, 0);
  EXPECT_EQ(process.elaboration, "");
  EXPECT_EQ(VkCore_GetErrorInfo(VI_NULL, nullptr, nullptr, nullptr), VI_SUCCESS) << "null outputs are allowed";
}

// ---------------------------------------------------------------------------
// Error report
// ---------------------------------------------------------------------------

ViStatus DriverMessages(ViSession vi, ViStatus code, ViChar text[256]) {
  return VkCore_StatusMessage(vi, code, 256, text, QxStatusTexts, QxStatusTextCount);
}

TEST_F(ErrorTest, ErrorReportAfterARefusedParameter) {
  SimSession sim;
  // Asserted because the rest of the test needs this error recorded: the report below puts its
  // parameter line in front of the range message.
  ASSERT_EQ(InvalidViReal64Range(sim.vi(), 1e10, 7e7, 6e9), VK_ERROR_INVALID_PARAMETER);
  VkCore_ReportParameterError(sim.vi(), VK_ERROR_INVALID_PARAMETER, VkCore_ParameterPosition(5), "Center Frequency");
  ViStatus code = 0;
  char text[VK_ELAB_SIZE];
  EXPECT_EQ(VkCore_FormatError(sim.vi(), DriverMessages, &code, sizeof text, text), VI_SUCCESS);
  EXPECT_EQ(code, VK_ERROR_INVALID_PARAMETER);
  // The primary and secondary codes each get a line with their hex value and text, followed by the
  // elaboration. Position 5 supplies the secondary code, and 1e10 appears written out as
  // 10000000000. The last line has no line break after it.
  EXPECT_EQ(std::string(text),
            "Primary Error: (Hex " + Hex(VK_ERROR_INVALID_PARAMETER) + ") Invalid parameter.\n"
            "Secondary Error: (Hex " + Hex(VK_ERROR_PARAMETER5) + ") Parameter 5 out of range, or error trying to set it.\n"
            "Elaboration: Error related to function parameter no. 5 - 'Center Frequency'.\n"
            "InvalidViReal64Range: value 10000000000 is out of allowed range 70000000..6000000000");
  EXPECT_EQ(VkCore_FormatError(sim.vi(), DriverMessages, &code, sizeof text, text), VI_SUCCESS);
  EXPECT_EQ(code, 0);
  EXPECT_STREQ(text, "") << "the first report cleared the error";
}

TEST_F(ErrorTest, ErrorReportWithHandleZeroReadsTheProcessStore) {
  VkCoreInt_RecordError(VI_NULL, QX_ERROR_MAX_TIME_EXCEEDED, 0, "");
  ViStatus code = 0;
  char text[64];
  EXPECT_EQ(VkCore_FormatError(VI_NULL, DriverMessages, &code, sizeof text, text), VI_SUCCESS);
  EXPECT_EQ(code, QX_ERROR_MAX_TIME_EXCEEDED);
  // A secondary code of 0 and an empty elaboration leave out their lines, but the line break after
  // the primary line stays.
  EXPECT_EQ(std::string(text), "Primary Error: (Hex " + Hex(QX_ERROR_MAX_TIME_EXCEEDED) + ") Max Time Exceeded\n");
}

TEST_F(ErrorTest, ErrorReportPassesOnTheUnknownStatusWarningAndClearsAtSizeZero) {
  VkCoreInt_RecordError(VI_NULL, (ViStatus)0x12345678, 0, "tail");
  ViStatus code = 0;
  char text[8] = "same";
  // With size 0 the text is left alone, yet the code is handed out and the error cleared, so a
  // caller that passes 0 to ask for the length would lose the error.
  EXPECT_EQ(VkCore_FormatError(VI_NULL, DriverMessages, &code, 0, text), VI_WARN_UNKNOWN_STATUS);
  EXPECT_EQ(code, (ViStatus)0x12345678);
  EXPECT_STREQ(text, "same");
  EXPECT_EQ(TakeError(VI_NULL).primary, 0);

  VkCoreInt_RecordError(VI_NULL, VK_ERROR_ALLOCATION, 0, "abc");
  // The output for the code may be null. Eight bytes leave seven characters, which is just
  // "Primary".
  EXPECT_EQ(VkCore_FormatError(VI_NULL, DriverMessages, nullptr, sizeof text, text), VI_SUCCESS);
  EXPECT_STREQ(text, "Primary") << "cut to the size";
}

// A message source that fails, used to see how the report reacts to a callback's error.
ViStatus FailingMessages(ViSession, ViStatus, ViChar text[256]) {
  text[0] = '\0';
  return VK_ERROR_ALLOCATION;
}

TEST_F(ErrorTest, ErrorReportStopsAtAFailingMessageSource) {
  VkCoreInt_RecordError(VI_NULL, VK_ERROR_INVALID_VALUE, 0, "x");
  ViStatus code = 1;
  char text[32] = "untouched";
  // The callback's status is passed on unchanged, and neither output is written; both keep the
  // values set above.
  EXPECT_EQ(VkCore_FormatError(VI_NULL, FailingMessages, &code, sizeof text, text), VK_ERROR_ALLOCATION);
  EXPECT_EQ(code, 1);
  EXPECT_STREQ(text, "untouched");
}

// ---------------------------------------------------------------------------
// Text helpers
// ---------------------------------------------------------------------------

struct CopyCase {
  // Room in the destination, including the terminator.
  ViInt32 size;
  const char *source;
  // Expected return value: VI_TRUE if the source did not fit as a whole.
  ViBoolean cut;
  const char *expected;
};

// "abc" needs four bytes, so size 4 just fits and size 3 gives "ab" and reports a cut. A size of 0
// or below writes nothing, not even a terminator, which leaves the "####" in the buffer. A null
// source counts as empty text.
const CopyCase kCopies[] = {
    {8, "abc", VI_FALSE, "abc"},   {4, "abc", VI_FALSE, "abc"}, {3, "abc", VI_TRUE, "ab"},
    {1, "abc", VI_TRUE, ""},       {0, "abc", VI_TRUE, "####"}, {-5, "abc", VI_TRUE, "####"},
    {4, nullptr, VI_FALSE, ""},    {1, "", VI_FALSE, ""},
};

TEST(TextHelpers, CopyStringCases) {
  for (const CopyCase &c : kCopies) {
    // The filling is itself a terminated text, so an untouched buffer can be compared like any
    // other. No row may use a size above 8.
    char buffer[8] = "####";
    EXPECT_EQ(VkCore_CopyString(buffer, c.size, c.source), c.cut) << c.size;
    EXPECT_STREQ(buffer, c.expected) << c.size;
  }
  // Nothing can be stored without a destination, so the text counts as cut.
  EXPECT_EQ(VkCore_CopyString(nullptr, 4, "abc"), VI_TRUE);
}

struct TrimCase {
  const char *input;
  ViInt32 mode;
  const char *expected;
};

// Outer blanks go first, then at most one pair of each allowed kind of quote, in either nesting;
// blanks inside the quotes stay. A pair is kept if the same quote also occurs between its ends, so
// 'it's' and 'a' 'b' do not change. A lone or unclosed quote is no pair. The unlisted mode 9
// removes no quotes.
const TrimCase kTrims[] = {
    {"  plain \t\r\n", VK_TRIM_ALL_QUOTES, "plain"},
    {"'on'", VK_TRIM_ALL_QUOTES, "on"},
    {"\"on\"", VK_TRIM_ALL_QUOTES, "on"},
    {" '\"on\"' ", VK_TRIM_ALL_QUOTES, "on"},
    {"\"'on'\"", VK_TRIM_ALL_QUOTES, "on"},
    {"'on'", VK_TRIM_DOUBLE_QUOTES, "'on'"},
    {"\"on\"", VK_TRIM_SINGLE_QUOTES, "\"on\""},
    {"'on'", VK_TRIM_SINGLE_QUOTES, "on"},
    {"\"on\"", VK_TRIM_DOUBLE_QUOTES, "on"},
    {"'on'", VK_TRIM_NO_QUOTES, "'on'"},
    {"''", VK_TRIM_ALL_QUOTES, ""},
    {"''", VK_TRIM_SINGLE_QUOTES, ""},
    {"''", VK_TRIM_DOUBLE_QUOTES, "''"},
    {"\"\"", VK_TRIM_ALL_QUOTES, ""},
    {"\"\"", VK_TRIM_DOUBLE_QUOTES, ""},
    {"'it's'", VK_TRIM_ALL_QUOTES, "'it's'"},
    {"\"'it's'\"", VK_TRIM_ALL_QUOTES, "'it's'"},
    {"'a' 'b'", VK_TRIM_ALL_QUOTES, "'a' 'b'"},
    {"' spaced '", VK_TRIM_ALL_QUOTES, " spaced "},
    {"'", VK_TRIM_ALL_QUOTES, "'"},
    {"'open", VK_TRIM_ALL_QUOTES, "'open"},
    {"   ", VK_TRIM_ALL_QUOTES, ""},
    {"", VK_TRIM_ALL_QUOTES, ""},
    {"'x'", 9, "'x'"},
};

TEST(TextHelpers, TrimStringModes) {
  for (const TrimCase &c : kTrims) {
    char buffer[64];
    // The text is trimmed in place, so the literal has to be copied into writable memory first;
    // inputs must stay below 64 characters.
    std::strcpy(buffer, c.input);
    ViInt32 length = VkCore_TrimString(buffer, c.mode);
    EXPECT_STREQ(buffer, c.expected) << "[" << c.input << "] mode " << c.mode;
    // The returned length is that of the trimmed text, so callers need no strlen of their own.
    EXPECT_EQ(length, static_cast<ViInt32>(std::strlen(c.expected))) << c.input;
  }
  // A null text is accepted and has length 0.
  EXPECT_EQ(VkCore_TrimString(nullptr, 0), 0);
}

}  // namespace
}  // namespace frametest
