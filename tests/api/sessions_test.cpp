// Opening, reusing and closing sessions; starts that fail and what the
// process-wide error report says about them; the table of 50 sessions.
#include <functional>

#include "api_support.h"
#include "common/status_hex.h"
#include "emulator/scpi_errors.h"

namespace {

using namespace qxtest;

// Starts without simulation use this port to fail at once, without an instrument or a time-out.
constexpr const char *kClosedPort = "TCPIP::127.0.0.1::1::SOCKET";
// The address comes from a block reserved for documentation. The tests use it only for starts that
// are simulated or have to be refused because of their arguments.
constexpr const char *kSimResource = "TCPIP::192.0.2.1::INSTR";
// Compared as part of the report, so text around it may vary but this wording may not.
constexpr const char *kMaxSessionsText =
    "Maximum number of sessions (50) reached. Make sure you are closing the opened sessions. Alternatively, use the "
    "InitWithOptions optionString parameter to enter 'ReuseSession = 1'";

// Simulation comes from the options and not from this function, so callers have to pass Simulate=1
// themselves. The status goes out through the pointer so that a test can expect a failure; the
// handle returned then is whatever the driver stored, which the tests require to be 0.
ViSession StartSimulated(const std::string &resource, const std::string &options, ViStatus *status) {
  ViSession vi = 0;
  *status = quenrix_InitWithOptions(Str(resource), VI_FALSE, VI_FALSE, Str(options), &vi);
  return vi;
}

// Opens simulated sessions until `count` are open or one fails.
std::vector<ViSession> OpenMany(int count) {
  std::vector<ViSession> sessions;
  for (int i = 0; i < count; ++i) {
    ViStatus status = 0;
    // Each session gets a resource name of its own, from "SIM::0" upwards.
    ViSession vi = StartSimulated("SIM::" + std::to_string(i), "Simulate=1", &status);
    EXPECT_EQ(status, 0) << "session " << i << ": " << GetError(VI_NULL).text;
    // The sessions opened so far are still returned, so the caller can compare their number with
    // what it asked for.
    if (status != 0) break;
    sessions.push_back(vi);
  }
  return sessions;
}

void CloseAll(const std::vector<ViSession> &sessions) {
  // A non-fatal check, so one failed close does not leave the remaining sessions open.
  for (ViSession vi : sessions) EXPECT_EQ(quenrix_close(vi), 0);
}

// This test needs all 50 places, so it depends on every earlier test in the same process having
// closed its sessions. A session left open elsewhere would show up here as a failed start before
// the fiftieth.
TEST(Sessions, FiftyAndTheFiftyFirst) {
  std::vector<ViSession> sessions = OpenMany(50);
  ASSERT_EQ(sessions.size(), 50u);
  // Drops any report left from before, so the one read below belongs to the refused start.
  GetError(VI_NULL);
  ViStatus status = 0;
  ViSession extra = StartSimulated("SIM::extra", "Simulate=1", &status);
  EXPECT_EQ(status, QUENRIX_ERROR_MAX_SESSIONS);
  EXPECT_EQ(extra, 0u);
  ErrorReport report = GetError(VI_NULL);
  EXPECT_EQ(report.code, QUENRIX_ERROR_MAX_SESSIONS);
  EXPECT_NE(report.text.find(kMaxSessionsText), std::string::npos) << report.text;
  EXPECT_EQ(GetError(VI_NULL).code, 0);  // reading the report cleared it

  // The place that is freed lies in the middle of the table, at index 7, and the next start must
  // be able to use it.
  EXPECT_EQ(quenrix_close(sessions[7]), 0);
  extra = StartSimulated("SIM::extra", "Simulate=1", &status);
  EXPECT_EQ(status, 0) << GetError(VI_NULL).text;
  EXPECT_NE(extra, 0u);
  // The old handle at this index is already closed. Replacing it lets CloseAll close the new
  // session and keeps it from closing the old one a second time.
  sessions[7] = extra;
  CloseAll(sessions);
}

TEST(Sessions, SimulatedHandlesAreNeverHandedOutTwice) {
  ViStatus status = 0;
  ViSession a = StartSimulated("SIM::a", "Simulate=1", &status);
  ViSession b = StartSimulated("SIM::b", "Simulate=1", &status);
  // Simulated handles have their top four bits set, so they start at 0xF0000000.
  EXPECT_EQ(a & 0xF0000000u, 0xF0000000u);
  // Handles count upwards, so a later session has the larger number.
  EXPECT_GT(b, a);
  // Closing the first session before opening the third leaves a free place while b is still open.
  // The new handle must not repeat the one still in use.
  EXPECT_EQ(quenrix_close(a), 0);
  ViSession c = StartSimulated("SIM::c", "Simulate=1", &status);
  EXPECT_NE(c, b);
  EXPECT_EQ(quenrix_close(b), 0);
  EXPECT_EQ(quenrix_close(c), 0);
}

// A closed handle is refused with an error code, in the same way as handle 0, so closing twice
// does no harm to the caller.
TEST(Sessions, CloseTwice) {
  ViSession vi = OpenSimulated();
  EXPECT_EQ(quenrix_close(vi), 0);
  EXPECT_EQ(quenrix_close(vi), QUENRIX_ERROR_INVALID_SESSION);
  EXPECT_EQ(quenrix_close(VI_NULL), QUENRIX_ERROR_INVALID_SESSION);
}

TEST(Sessions, ReuseHandsBackTheSameSession) {
  ViStatus status = 0;
  ViSession first = StartSimulated("SIM::shared", "Simulate=1,ReuseSession=1", &status);
  ASSERT_EQ(status, 0);
  ViSession second = StartSimulated("SIM::shared", "Simulate=1,ReuseSession=1,RangeCheck=0", &status);
  ASSERT_EQ(status, 0);
  // Reuse gives back the existing handle, but the options of the second start are still applied to
  // it. RangeCheck=0 therefore also holds for the caller who opened the session first.
  EXPECT_EQ(second, first);
  EXPECT_EQ(GetBool(first, QUENRIX_ATTR_RANGE_CHECK), VI_FALSE);  // the second start's settings hold
  ViSession otherCase = StartSimulated("sim::shared", "Simulate=1,ReuseSession=1", &status);
  ASSERT_EQ(status, 0);
  // Resource names are compared with their case, so "sim::shared" opens a session of its own.
  EXPECT_NE(otherCase, first);

  // A failed start on the reused record leaves it to the caller who holds it.
  ViSession failed = StartSimulated("SIM::shared", "Simulate=1,ReuseSession=1,OpcWaitMode=bogus", &status);
  // The wait mode is rejected after the shared session was found. The failing caller gets 0 and an
  // error, but the session must not be torn down, because first still refers to it. The attribute
  // read below shows that it is alive.
  EXPECT_EQ(status, QUENRIX_ERROR_INVALID_VALUE);
  EXPECT_EQ(failed, 0u);
  GetError(VI_NULL);
  EXPECT_EQ(GetText(first, QUENRIX_ATTR_INSTRUMENT_MANUFACTURER), "Velmora");

  // Reuse does not count its users: a single close ends the session for everyone. The second
  // handle is the same number, so closing it is refused.
  EXPECT_EQ(quenrix_close(first), 0);
  EXPECT_EQ(quenrix_close(second), QUENRIX_ERROR_INVALID_SESSION);
  EXPECT_EQ(quenrix_close(otherCase), 0);
}

// The resource descriptor keeps 63 characters, reuse the whole name: a long
// name finds its session again, its first 63 characters are another resource.
TEST(Sessions, ReuseComparesTheWholeResourceName) {
  // The name has 8 + 60 + 16 = 84 characters. Its first 63 are the prefix and 55 of the h, so a
  // comparison limited to 63 characters would take the two names for the same resource.
  const std::string name = "TCPIP0::" + std::string(60, 'h') + "::hislip0::INSTR";
  const std::string cut = name.substr(0, 63);
  ViStatus status = 0;
  ViSession first = StartSimulated(name.c_str(), "Simulate=1,ReuseSession=1", &status);
  ASSERT_EQ(status, 0);
  ViSession again = StartSimulated(name.c_str(), "Simulate=1,ReuseSession=1", &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(again, first);
  // The attribute reads back all 84 characters, not just the 63 that cut holds.
  EXPECT_EQ(GetText(first, QUENRIX_ATTR_RESOURCE_DESCRIPTOR), name);
  ViSession other = StartSimulated(cut.c_str(), "Simulate=1,ReuseSession=1", &status);
  ASSERT_EQ(status, 0);
  EXPECT_NE(other, first);
  // The handle in again equals first, so there are only two sessions to close.
  EXPECT_EQ(quenrix_close(first), 0);
  EXPECT_EQ(quenrix_close(other), 0);
}

TEST(Sessions, UnknownResourceName) {
  GetError(VI_NULL);
  // Starting from a value other than 0 shows that the failed start really wrote 0 into the handle.
  ViSession vi = 77;
  EXPECT_EQ(quenrix_init(Str("NOSUCH::THING"), VI_FALSE, VI_FALSE, &vi), VI_ERROR_RSRC_NFOUND);
  EXPECT_EQ(vi, 0u);
  ErrorReport report = GetError(VI_NULL);
  EXPECT_EQ(report.code, VI_ERROR_RSRC_NFOUND);
  EXPECT_NE(report.text.find("VISA Open error: The entered resource name 'NOSUCH::THING' is invalid or not found. "
                             "Make sure you enter a valid resource name."),
            std::string::npos)
      << report.text;
  // The first read took the report with it, so the second finds code 0 and an empty text.
  ErrorReport again = GetError(VI_NULL);
  EXPECT_EQ(again.code, 0);
  EXPECT_EQ(again.text, "");
}

// With no address to store a handle in, the start has to fail before it writes anything. The
// report names the offending argument through its secondary error: the handle is the fourth
// parameter of init and the fifth of InitWithOptions. A null pointer is refused even when the
// options ask for simulation.
TEST(Sessions, NullHandlePointer) {
  struct Case {
    const char *name;
    std::function<ViStatus()> call;
    ViStatus secondary;
  };
  const Case cases[] = {
      {"init", [] { return quenrix_init(Str(kSimResource), VI_FALSE, VI_FALSE, nullptr); }, VI_ERROR_PARAMETER4},
      {"InitWithOptions",
       [] { return quenrix_InitWithOptions(Str(kSimResource), VI_FALSE, VI_FALSE, Str("Simulate=1"), nullptr); },
       VI_ERROR_PARAMETER5},
  };
  for (const Case &c : cases) {
    // Each case starts with an empty report, so a text left by the previous one cannot satisfy the
    // checks.
    GetError(VI_NULL);
    EXPECT_EQ(c.call(), QUENRIX_ERROR_INVALID_PARAMETER) << c.name;
    ErrorReport report = GetError(VI_NULL);
    EXPECT_EQ(report.code, QUENRIX_ERROR_INVALID_PARAMETER) << c.name;
    EXPECT_NE(report.text.find("Secondary Error: (Hex " + Hex(c.secondary) + ")"), std::string::npos)
        << c.name << ": " << report.text;
    EXPECT_NE(report.text.find("Null address for Instrument Handle"), std::string::npos) << report.text;
  }
}

TEST(Sessions, ExternalSessionThatIsNoVisaSession) {
  GetError(VI_NULL);
  // With UseExternalSession=1 the handle argument is also an input: the driver takes the VISA
  // session to use from it. 12345 is no such session, and the report shows it in decimal and as
  // 0x3039. After the failure the caller's variable holds 0, so the number it passed in is gone.
  ViSession vi = 12345;
  ViStatus status = quenrix_InitWithOptions(Str(kSimResource), VI_FALSE, VI_FALSE, Str("UseExternalSession=1"), &vi);
  EXPECT_LT(status, 0);
  EXPECT_EQ(vi, 0u);
  ErrorReport report = GetError(VI_NULL);
  // The exact code is not fixed here, only that it is negative and that the report repeats the one
  // returned.
  EXPECT_EQ(report.code, status);
  EXPECT_NE(report.text.find("The externally entered VISA session is invalid. Session value: 12345 (0x3039)."),
            std::string::npos)
      << report.text;
}

// Each round fails twice, once at the connection and once on a bad wait mode, which makes 100
// failed starts. Had either kind kept its place in the table of 50, the sessions opened afterwards
// could not reach 50.
TEST(Sessions, FailedStartsDoNotFillTheTable) {
  for (int i = 0; i < 50; ++i) {
    ViSession vi = 0;
    EXPECT_LT(quenrix_init(Str(kClosedPort), VI_FALSE, VI_FALSE, &vi), 0);
    EXPECT_EQ(vi, 0u);
    ViStatus status = 0;
    // This one fails after its record exists.
    EXPECT_EQ(StartSimulated("SIM::failing", "Simulate=1,OpcWaitMode=bogus", &status), 0u);
    EXPECT_EQ(status, QUENRIX_ERROR_INVALID_VALUE);
  }
  GetError(VI_NULL);
  std::vector<ViSession> sessions = OpenMany(50);
  EXPECT_EQ(sessions.size(), 50u);
  CloseAll(sessions);
}

// Every export that needs a session refuses handle 0 and a closed handle.
TEST(Sessions, UnknownHandleEverywhere) {
  // This handle was valid a moment ago, so it tests more than a number that never belonged to a
  // session.
  ViSession closed = OpenSimulated();
  ASSERT_EQ(quenrix_close(closed), 0);
  // The lambdas below capture these by reference and share them as output arguments. They only
  // have to be valid addresses, so that the handle is the one thing wrong with a call; their
  // contents are not checked.
  ViInt32 i32 = 0;
  ViInt16 i16 = 0;
  ViBoolean b = 0;
  ViReal64 r = 0;
  ViChar text[1024] = {};
  ViChar text2[1024] = {};
  ViUInt32 u32 = 0;
  // A new function that takes a session handle belongs in this list. The file transfer entries
  // name paths that do not exist, which must not matter, because the session is checked before the
  // file.
  const std::vector<std::pair<const char *, std::function<ViStatus(ViSession)>>> calls = {
      {"close", [](ViSession vi) { return quenrix_close(vi); }},
      {"reset", [](ViSession vi) { return quenrix_reset(vi); }},
      {"ClearStatus", [](ViSession vi) { return quenrix_ClearStatus(vi); }},
      {"SetTimeout", [](ViSession vi) { return quenrix_SetTimeout(vi, 100); }},
      {"GetTimeout", [&](ViSession vi) { return quenrix_GetTimeout(vi, &i32); }},
      {"SetVISATimeout", [](ViSession vi) { return quenrix_SetVISATimeout(vi, 100); }},
      {"GetVISATimeout", [&](ViSession vi) { return quenrix_GetVISATimeout(vi, &u32); }},
      {"SetCheckStatus", [](ViSession vi) { return quenrix_SetCheckStatus(vi, VI_TRUE); }},
      {"setCheckOption", [](ViSession vi) { return quenrix_setCheckOption(vi, VI_TRUE); }},
      {"ConfigureErrorChecking", [](ViSession vi) { return quenrix_ConfigureErrorChecking(vi, 1, 1, 1); }},
      {"ConfigureAutoSystemErrQuery", [](ViSession vi) { return quenrix_ConfigureAutoSystemErrQuery(vi, 1); }},
      {"ConfigureMultiThreadLocking", [](ViSession vi) { return quenrix_ConfigureMultiThreadLocking(vi, 1); }},
      {"error_query", [&](ViSession vi) { return quenrix_error_query(vi, &i32, text); }},
      {"ErrorList", [&](ViSession vi) { return quenrix_ErrorList(vi, sizeof text, text); }},
      {"SystemVersion", [&](ViSession vi) { return quenrix_SystemVersion(vi, sizeof text, text); }},
      {"IDQueryResponse", [&](ViSession vi) { return quenrix_IDQueryResponse(vi, sizeof text, text, &i32); }},
      {"revision_query", [&](ViSession vi) { return quenrix_revision_query(vi, text, text2); }},
      {"self_test", [&](ViSession vi) { return quenrix_self_test(vi, &i16, text); }},
      {"WriteInstrData", [](ViSession vi) { return quenrix_WriteInstrData(vi, Str("*CLS")); }},
      {"QueryViBoolean", [&](ViSession vi) { return quenrix_QueryViBoolean(vi, Str("X?"), &b); }},
      {"QueryViInt32", [&](ViSession vi) { return quenrix_QueryViInt32(vi, Str("X?"), &i32); }},
      {"QueryViReal64", [&](ViSession vi) { return quenrix_QueryViReal64(vi, Str("X?"), &r); }},
      {"QueryViString", [&](ViSession vi) { return quenrix_QueryViString(vi, Str("X?"), sizeof text, text); }},
      {"QueryOPC", [&](ViSession vi) { return quenrix_QueryOPC(vi, &i32); }},
      {"ProcessAllPreviousCommands", [](ViSession vi) { return quenrix_ProcessAllPreviousCommands(vi); }},
      {"Preset", [](ViSession vi) { return quenrix_Preset(vi); }},
      {"WriteCommandWithOPCSync", [](ViSession vi) { return quenrix_WriteCommandWithOPCSync(vi, Str("*CLS"), 0); }},
      {"QueryWithOPCSync",
       [&](ViSession vi) { return quenrix_QueryWithOPCSync(vi, Str("*IDN?"), 0, sizeof text, text, &u32); }},
      {"WriteFromFileToInstrument",
       [](ViSession vi) { return quenrix_WriteFromFileToInstrument(vi, Str("/nonexistent"), Str("x")); }},
      {"ReadToFileFromInstrument",
       [](ViSession vi) { return quenrix_ReadToFileFromInstrument(vi, Str("x"), Str("/nonexistent")); }},
      {"SetAttributeViInt32",
       [](ViSession vi) { return quenrix_SetAttributeViInt32(vi, Str(""), QUENRIX_ATTR_OPERATION_COMPLETE_OPC_TIMEOUT, 1); }},
      {"GetAttributeViString",
       [&](ViSession vi) { return quenrix_GetAttributeViString(vi, Str(""), QUENRIX_ATTR_DRIVER_PREFIX, sizeof text, text); }},
      {"GetAttributeRepCapName",
       [&](ViSession vi) { return quenrix_GetAttributeRepCapName(vi, 1150001, Str("instance"), 0, sizeof text, text); }},
  };
  // The cast gives both elements the same type, which the braced list needs for its type to be
  // deduced.
  for (ViSession vi : {static_cast<ViSession>(VI_NULL), closed}) {
    for (const auto &[name, call] : calls) EXPECT_EQ(call(vi), QUENRIX_ERROR_INVALID_SESSION) << name << " " << vi;
  }
  // Clears what the refused calls may have left in the process-wide report before the next test
  // runs.
  GetError(VI_NULL);
}

class RealStart : public EmulatorTest {};

TEST_F(RealStart, AnotherManufacturerFailsTheIdentificationCheck) {
  // The fixture already has an emulator running with its usual identity, so that one is stopped
  // before another is started that names a different manufacturer.
  qxemu::Stop(emu_);
  qxemu::Options options;
  options.identity = "Othermaker,ZRM80,1234,2.0";
  StartEmulator(options);
  GetError(VI_NULL);
  // The start is repeated to show that a failed identification leaves nothing behind that would
  // change the next attempt: each round must connect again and end with the same error, not with a
  // connection problem.
  for (int i = 0; i < 3; ++i) {
    ViSession vi = 0;
    // VI_TRUE in the first flag asks for the identification check. The instrument answers properly
    // here, and only its manufacturer does not match.
    EXPECT_EQ(quenrix_init(Str(SocketResource()), VI_TRUE, VI_FALSE, &vi), QUENRIX_ERROR_FAIL_ID_QUERY);
    EXPECT_EQ(vi, 0u);
    ErrorReport report = GetError(VI_NULL);
    EXPECT_NE(report.text.find("*IDN? string 'Othermaker,ZRM80,1234,2.0' does not fit (case insensitive) the "
                               "required pattern 'Velmora'"),
              std::string::npos)
        << report.text;
  }
  // Without the check the same instrument is accepted.
  ViSession vi = 0;
  ASSERT_EQ(quenrix_init(Str(SocketResource()), VI_FALSE, VI_FALSE, &vi), 0) << GetError(VI_NULL).text;
  // The manufacturer is the first of the comma-separated fields in the identity text.
  EXPECT_EQ(GetText(vi, QUENRIX_ATTR_INSTRUMENT_MANUFACTURER), "Othermaker");
  EXPECT_EQ(quenrix_close(vi), 0);
}

TEST_F(RealStart, InstrumentErrorDuringTheStartBringsTheQueueText) {
  // The fault puts one error in the instrument's queue when *RST arrives. It fires only because
  // the start below asks for a reset; with that flag at VI_FALSE no *RST would be sent and the
  // start would have nothing to report.
  qxemu::Fault fault;
  fault.kind = qxemu::FaultKind::QueueError;
  fault.header = "*RST";
  fault.count = 1;
  fault.errorCode = qxemu::kScpiDataOutOfRange;
  fault.text = "Data out of range";
  qxemu::AddFault(emu_, fault);
  GetError(VI_NULL);
  ViSession vi = 0;
  EXPECT_EQ(quenrix_init(Str(SocketResource()), VI_TRUE, VI_TRUE, &vi), QUENRIX_ERROR_INSTRUMENT_STATUS);
  EXPECT_EQ(vi, 0u);
  // The failed start leaves no session to ask, so the text from the instrument's queue has to be
  // carried over into the process-wide report.
  ErrorReport report = GetError(VI_NULL);
  EXPECT_EQ(report.code, QUENRIX_ERROR_INSTRUMENT_STATUS);
  EXPECT_NE(report.text.find("Instrument reports error(s) in the error queue:\n"), std::string::npos) << report.text;
  EXPECT_NE(report.text.find("Data out of range"), std::string::npos) << report.text;
}

}  // namespace
