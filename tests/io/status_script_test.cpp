// Status checking, error queue, status clear and OPC polling against a scripted
// peer: the exact exchanges, the report texts, and the wait that never ends.
#include <cstring>

#include "platform/platform.h"
#include "tests/io/io_support.h"

namespace iotest {
namespace {

// A SOCKET session has no hardware message end, so Configure turns on assureWriteWithLf and the
// peer logs "*STB?\n"; an INSTR session logs the bare "*STB?". Expected transcripts go through
// here so that one test body fits both.
std::string Line(const std::string &text, bool socket) { return socket ? text + "\n" : text; }

// Every TEST_P below runs once per kind. The parameter chooses the resource the scripted session
// opens and, through socket(), whether the expected writes end with a line feed.
class StatusScript : public ::testing::TestWithParam<Kind> {
 protected:
  bool socket() const { return GetParam() == Kind::Socket; }
};

// The lambda names each instance after its kind, so a failing case ends in /Socket or /Instr
// instead of an index.
INSTANTIATE_TEST_SUITE_P(Both, StatusScript, ::testing::Values(Kind::Socket, Kind::Instr),
                         [](const auto &info) { return std::string(KindName(info.param)); });

TEST_P(StatusScript, AllWellCostsOneStatusByteQuery) {
  // The script holds a single answer and the log a single query: a status byte of 0 has to end the
  // check without a look at the error queue.
  ScriptedSession session(GetParam(), {{"0\n", true}});
  EXPECT_EQ(VkCore_CheckStatus(session.vi()), VI_SUCCESS);
  EXPECT_EQ(session.Written(), Line("*STB?", socket()));
}

TEST_P(StatusScript, ErrorBitWithoutAutomaticQueryNamesTheDriverFunctions) {
  // 4 is bit 2 of the status byte, the SCPI "error queue not empty" bit. autoSystemErrorQuery is
  // not turned on here, so the queue stays unread and the report can only point to the functions
  // that read it. Their names start with the driverPrefix that Configure stores.
  ScriptedSession session(GetParam(), {{"4\n", true}});
  EXPECT_EQ(VkCore_CheckStatus(session.vi()), VK_ERROR_INSTRUMENT_STATUS);
  EXPECT_EQ(session.Written(), Line("*STB?", socket()));
  const ErrorInfo e = TakeError(session.vi());
  EXPECT_EQ(e.primary, VK_ERROR_INSTRUMENT_STATUS);
  EXPECT_EQ(e.text,
            "Instrument reports error(s) in the error queue. To query these errors, call the function "
            "quenrix_error_query(). Alternatively, use the quenrix_ConfigureAutoSystemErrQuery(io, VI_TRUE) to read "
            "them automatically.");
}

TEST_P(StatusScript, AutomaticQueryListsTheMessagesWithoutNumbers) {
  // The answers are consumed in order: the status byte, two queue entries, then the entry that
  // says the queue is empty. That last one also costs a query, hence three SYST:ERR? for two
  // errors.
  ScriptedSession session(GetParam(), {{"4\n", true},
                                       {"-113,\"Undefined header\"\n", true},
                                       {"-222,\"Data out of range;value 7\"\n", true},
                                       {"0,\"No error\"\n", true}});
  session.s()->autoSystemErrorQuery = VI_TRUE;
  EXPECT_EQ(VkCore_CheckStatus(session.vi()), VK_ERROR_INSTRUMENT_STATUS);
  // Number and quotes are stripped and the entries are joined by line feeds, but the text after a
  // semicolon inside an entry is kept.
  EXPECT_EQ(TakeError(session.vi()).text,
            "Instrument reports error(s) in the error queue:\nUndefined header\nData out of range;value 7");
  const std::string q = Line("SYST:ERR?", socket());
  EXPECT_EQ(session.Written(), Line("*STB?", socket()) + q + q + q);
}

TEST_P(StatusScript, WithoutStatusByteFirstTheQueueIsReadUntilEmpty) {
  // The rows pin how the end of the queue is recognised: "0" and "+0" both end it, and so does the
  // last row's "no ERROR at all", whose number is 1. There the text decides, whatever its case.
  // The closing entry counts as a query too.
  struct Row {
    std::vector<Chunk> answers;
    ViStatus status;
    int queries;
  } rows[] = {
      {{{"0,\"No error\"\n", true}}, VI_SUCCESS, 1},
      {{{"-100,\"Command error\"\n", true}, {"+0,\"No error\"\n", true}}, VK_ERROR_INSTRUMENT_STATUS, 2},
      {{{"-350,\"Queue overflow\"\n", true}, {"1,\"no ERROR at all\"\n", true}}, VK_ERROR_INSTRUMENT_STATUS, 2},
  };
  for (const Row &row : rows) {
    ScriptedSession session(GetParam(), row.answers);
    // Without the status byte to consult first, even an instrument with no errors costs one
    // SYST:ERR?.
    session.s()->stbQueryFirst = VI_FALSE;
    EXPECT_EQ(VkCore_CheckStatus(session.vi()), row.status);
    std::string expected;
    for (int i = 0; i < row.queries; ++i) expected += Line("SYST:ERR?", socket());
    EXPECT_EQ(session.Written(), expected);
  }
}

TEST_P(StatusScript, ErrorQueueReadStopsAfterFiftyRounds) {
  // Sixty answers are more than the fifty rounds allowed, so the stop has to come from the
  // reader's own limit and not from a script that ran dry.
  std::vector<Chunk> answers(60, Chunk{"-100,\"again\"\n", true});
  ScriptedSession session(GetParam(), answers);
  char text[16];
  ViInt32 first = 0;
  EXPECT_EQ(VkCore_ReadErrorQueue(session.vi(), &first, sizeof text, text), VI_SUCCESS);
  EXPECT_EQ(first, -100);
  // Sixteen bytes hold 15 characters and the terminator: "again\nagain\naga" is 5+1+5+1+3. The cut
  // is no error, and the queue is still read for all fifty rounds after the buffer is full.
  EXPECT_STREQ(text, "again\nagain\naga");
  std::string expected;
  for (int i = 0; i < 50; ++i) expected += Line("SYST:ERR?", socket());
  EXPECT_EQ(session.Written(), expected);
}

TEST_P(StatusScript, SimulationChecksNothing) {
  // The script is empty, so a call that really read from the peer would find no answer, and one
  // that wrote would show up in Written() at the end.
  ScriptedSession session(GetParam(), {});
  *static_cast<ViBoolean *>(session.s()->simulateAttr->value) = VI_TRUE;
  ViInt32 value = 0;
  EXPECT_EQ(VkCore_CheckStatus(session.vi()), VI_SUCCESS);
  EXPECT_EQ(VkCore_QueryViInt32(session.vi(), "X?", &value), VI_SUCCESS);
  EXPECT_EQ(value, 1);
  // The query allocates the string and the caller releases it with free, in simulation as well.
  char *text = nullptr;
  EXPECT_EQ(VkCore_QueryViStringUnknownLength(session.vi(), "Y?", &text), VI_SUCCESS);
  EXPECT_STREQ(text, "0,0,0");
  std::free(text);
  EXPECT_EQ(VkCoreInt_WriteWithOpc(session.vi(), "INIT", VI_TRUE, 100), VI_SUCCESS);
  EXPECT_EQ(session.Written(), "");
}

TEST(StatusScriptInstr, StatusThatCannotBeClearedIsReported) {
  // The status byte keeps 0x10, the message-available bit, although the script has just one
  // response to give. The clear has to give up, and its report prints the byte in decimal: 0x10 is
  // 16.
  ScriptedSession session(Kind::Instr, {{"junk\n", true}}, {0x10});
  session.s()->fastSweep = 1;
  EXPECT_EQ(VkCoreInt_ClearStatus(session.vi()), VK_ERROR_CANNOT_RECOVER);
  EXPECT_EQ(TakeError(session.vi()).text, "Cannot clear the instrument status. Last STB value: 16");
}

TEST(StatusScriptInstr, ClearWorksThroughEveryBit) {
  // 0x24 is 0x20 (event summary) plus 0x04 (error queue). SYST:ERR? takes the first answer and
  // *ESR? the second; the following status byte of 0x00 ends the clear. INSTR writes carry no line
  // feed, so the log runs the four commands together.
  ScriptedSession session(Kind::Instr, {{"0,\"No error\"\n", true}, {"1\n", true}}, {0x24, 0x00});
  session.s()->fastSweep = 1;
  EXPECT_EQ(VkCoreInt_ClearStatus(session.vi()), VI_SUCCESS);
  EXPECT_EQ(session.Written(), "*CLSSYST:ERR?*CLS*ESR?");
}

TEST(StatusScriptInstr, PollSeesTheErrorBitBeforeCompletion) {
  // The status bytes are handed out in order, so 0x04 arrives before 0x20, the bit that signals
  // completion. The wait must stop at the error and not poll on until the operation looks
  // complete.
  ScriptedSession session(Kind::Instr, {}, {0x00, 0x00, 0x04, 0x20});
  session.s()->fastSweep = 1;
  EXPECT_EQ(VkCoreInt_WriteWithOpc(session.vi(), "INIT", VI_FALSE, 1000), VK_ERROR_INSTRUMENT_STATUS);
  // The log holds the command alone: the error was seen in the polled status byte, without a *STB?
  // or SYST:ERR? query.
  EXPECT_EQ(session.Written(), "INIT;*OPC");
}

// The mend: the wait is measured on the wall clock, so a wait that never
// completes ends with the time-out report close to its time-out.
TEST(StatusScriptInstr, WaitThatNeverCompletesEndsNearItsTimeout) {
  // All three polling modes have to meet the same bounds, however long each one pauses between
  // polls. The status byte stays 0x00, so the completion bit 0x20 never comes.
  for (ViInt32 mode : {VK_OPC_STB_POLLING, VK_OPC_STB_POLLING_SLOW, VK_OPC_STB_POLLING_SUPER_SLOW}) {
    ScriptedSession session(Kind::Instr, {}, {0x00});
    session.s()->fastSweep = 1;
    session.s()->opcWaitMode = mode;
    const int64_t start = qxplat::MonotonicMs();
    EXPECT_EQ(VkCoreInt_WriteWithOpc(session.vi(), "INIT", VI_FALSE, 1200), VI_ERROR_TMO);
    const int64_t elapsed = qxplat::MonotonicMs() - start;
    // The lower bound catches a wait that gives up early. The upper one leaves 1800 ms for the
    // last pause and a slow machine. The 2000 ms in the report is the VISA time-out that Configure
    // sets.
    EXPECT_GE(elapsed, 1200) << mode;
    EXPECT_LT(elapsed, 3000) << mode;
    EXPECT_EQ(TakeError(session.vi()).text,
              "Waiting for OPC resulted in timeout. Entered timeout: 1200 ms. Note, that the OPC Timeout is not the "
              "same as VISA Timeout. VISA timeout current value: 2000 ms.");
  }
}

TEST(StatusScriptInstr, TimeoutOfTheAttributeValueNamesTheDriverFunctions) {
  ScriptedSession session(Kind::Instr, {}, {0x00});
  session.s()->fastSweep = 1;
  // This replaces the 5000 ms from Configure. The time-out argument of 0 in the call below makes
  // the wait use the attribute, and the report then names the functions that change it.
  SetValue<ViInt32>(session.vi(), VK_ATTR_OPC_TIMEOUT, 150);
  EXPECT_EQ(VkCoreInt_WriteWithOpc(session.vi(), "INIT", VI_TRUE, 0), VI_ERROR_TMO);
  // rfind with position 0 compares the start of the text only, so whatever follows this sentence
  // is left open.
  EXPECT_EQ(TakeError(session.vi()).text.rfind(
                "Waiting for OPC resulted in timeout. OPC timeout is set to 150 ms. Change it with quenrix_SetTimeout / "
                "quenrix_SetOpcTimeout. Note, that the OPC Timeout is not the same as VISA Timeout.",
                0),
            0u);
}

// The read after the wait times out: its own report leads, the status check
// adds what the instrument still holds, and the query keeps both.
TEST(StatusScriptInstr, QueryWithOpcKeepsTheReadReportAndWhatFollows) {
  // The first chunk has no bytes and a time-out status, so the read after the wait fails; "late\n"
  // is then left for the status check to find. The status bytes follow the same path: 0x20
  // completes the wait and 0x10 says that a message is waiting.
  ScriptedSession session(Kind::Instr, {{"", false, VI_ERROR_TMO}, {"late\n", true}}, {0x00, 0x20, 0x10});
  session.s()->fastSweep = 1;
  char *text = nullptr;
  ViInt64 length = 0;
  EXPECT_EQ(VkCoreInt_QueryUnknownLengthWithOpc(session.vi(), "FETC?", VI_TRUE, 1000, &text, &length), VI_ERROR_TMO);
  // On failure the output pointer stays null, so the caller has nothing to free.
  EXPECT_EQ(text, nullptr);
  const ErrorInfo e = TakeError(session.vi());
  EXPECT_EQ(e.primary, VI_ERROR_TMO);
  EXPECT_EQ(e.secondary, VK_ERROR_UNEXPECTED_RESPONSE);
  // The count of 5 includes the line feed, which the quotation shows as a dot.
  EXPECT_EQ(e.text,
            "VkCore_ReadViStringUnknownLength VISA Read resulted in timeout. This usually means the instrument is not "
            "responding to a query. Current VISA timeout is set to 2000 ms. You can change it with the "
            "quenrix_SetVisaTimeout.\nAfterwards:\nUnread 5 bytes long response in the instrument's output buffer: "
            "'late.'");
}

TEST(StatusScriptSocket, TimeoutReportQuotesTheWaitingResponse) {
  // The length is 4+1+7+1 = 13 bytes. In the quotation the control byte \x01 becomes an asterisk
  // and the line feed a dot. The second chunk answers the status query that follows. No earlier
  // report was recorded, so the text starts directly with "\nAfterwards:".
  ScriptedSession session(Kind::Socket, {{"late\x01 answer\n", false}, {"0\n", false}});
  EXPECT_EQ(VkCoreInt_CheckStatus(session.vi(), VI_ERROR_TMO), VI_ERROR_TMO);
  const ErrorInfo e = TakeError(session.vi());
  EXPECT_EQ(e.primary, VI_ERROR_TMO);
  EXPECT_EQ(e.secondary, VK_ERROR_UNEXPECTED_RESPONSE);
  EXPECT_EQ(e.text, "\nAfterwards:\nUnread 13 bytes long response in the instrument's output buffer: 'late* answer.'");
}

TEST(StatusScriptSocket, TimeoutReportAddsTheErrorQueue) {
  // The first chunk lets the look for a waiting response time out, so the report has no "Unread"
  // part. The rest answers *STB? and two SYST:ERR?.
  ScriptedSession session(Kind::Socket, {{"", false, VI_ERROR_TMO}, {"4\n", false}, {"-100,\"Command error\"\n", false}, {"0,\"No error\"\n", false}});
  session.s()->autoSystemErrorQuery = VI_TRUE;
  // The report recorded before the check must stay in front. The time-out remains the primary
  // code, and what the queue yields becomes the secondary one.
  VkCoreInt_RecordError(session.vi(), VI_ERROR_TMO, 0, "Earlier.");
  EXPECT_EQ(VkCoreInt_CheckStatus(session.vi(), VI_ERROR_TMO), VI_ERROR_TMO);
  const ErrorInfo e = TakeError(session.vi());
  EXPECT_EQ(e.secondary, VK_ERROR_INSTRUMENT_STATUS);
  EXPECT_EQ(e.text, "Earlier.\nAdditionally, the instrument reports error(s) in the error queue:\nCommand error");
}

}  // namespace
}  // namespace iotest

namespace iotest {
namespace {

TEST(StatusScriptInstr, LongCommandWithOpcGoesOutWhole) {
  ScriptedSession session(Kind::Instr, {{"0\n", true}, {"1\n", true}}, {0x00, 0x20});
  session.s()->fastSweep = 1;
  // The command is 14+5000+2 = 5016 bytes long, so a fixed buffer of a few kilobytes on the way
  // would cut it or lose the suffix. The comparison takes five bytes more, the length of ";*OPC".
  const std::string command = "SYST:DISP:UPD " + std::string(5000, ' ') + "ON";
  EXPECT_EQ(VkCoreInt_WriteWithOpc(session.vi(), command.c_str(), VI_TRUE, 1000), VI_SUCCESS)
      << TakeError(session.vi()).text;
  // The status check reads "*STB?" by query; the event is cleared with "*ESR?".
  EXPECT_EQ(session.Written().substr(0, command.size() + 5), command + ";*OPC");
}

TEST(StatusScriptInstr, CommandEndingWithLineFeedLosesItsWhiteSpace) {
  ScriptedSession session(Kind::Instr, {}, {0x00, 0x20});
  session.s()->fastSweep = 1;
  // White space goes from both ends before ";*OPC" is appended. A line feed left in place would
  // part *OPC from the command whose completion it has to report.
  EXPECT_EQ(VkCoreInt_WriteWithOpc(session.vi(), "  INIT \n", VI_FALSE, 1000), VI_SUCCESS);
  EXPECT_EQ(session.Written(), "INIT;*OPC");
  // Empty and null commands share a status code, so the report text is what tells them apart.
  EXPECT_EQ(VkCoreInt_WriteWithOpc(session.vi(), "", VI_FALSE, 1000), VK_ERROR_INVALID_VALUE);
  EXPECT_EQ(TakeError(session.vi()).text, "VkCoreInt_WriteWithOpc: input parameter command string is empty");
  EXPECT_EQ(VkCoreInt_WriteWithOpc(session.vi(), nullptr, VI_FALSE, 1000), VK_ERROR_INVALID_VALUE);
  EXPECT_EQ(TakeError(session.vi()).text, "VkCoreInt_WriteWithOpc: input parameter command is NULL");
}

TEST(StatusScriptInstr, UnknownWaitModeIsRefused) {
  ScriptedSession session(Kind::Instr, {}, {0x00});
  session.s()->fastSweep = 1;
  // 9 stands for a value that is no wait mode. It has to be refused, not treated as some default
  // way of waiting.
  session.s()->opcWaitMode = 9;
  EXPECT_EQ(VkCoreInt_WriteWithOpc(session.vi(), "INIT", VI_FALSE, 1000), VK_ERROR_INVALID_VALUE);
}

TEST(StatusScriptInstr, StatusByteThatNeverSettlesEndsTheClear) {
  std::vector<Chunk> answers;
  for (int i = 0; i < 200; ++i) answers.push_back({"0,\"No error\"\n", true});
  std::vector<ViUInt16> stb;
  // The byte alternates between 0x24 and 0x20 and is never 0, so each pass finds something left to
  // clear. Only a limit inside the clear can end it, and the result is the same error as for a bit
  // that sticks.
  for (int i = 0; i < 200; ++i) stb.push_back(i % 2 ? 0x20 : 0x24);
  ScriptedSession session(Kind::Instr, answers, stb);
  session.s()->fastSweep = 1;
  EXPECT_EQ(VkCoreInt_ClearStatus(session.vi()), VK_ERROR_CANNOT_RECOVER);
}

TEST(StatusScriptInstr, ResetStatusClearsTheDevice) {
  ScriptedSession session(Kind::Instr, {}, {0x00});
  session.s()->fastSweep = 1;
  // The reset has to succeed both with clearDeviceAtStart as the session was created and with it
  // turned off.
  EXPECT_EQ(VkCore_ResetStatus(session.vi()), VI_SUCCESS);
  session.s()->clearDeviceAtStart = VI_FALSE;
  EXPECT_EQ(VkCore_ResetStatus(session.vi()), VI_SUCCESS);
}

TEST(StatusScriptSocket, ServiceRequestNeedsAnInterfaceThatHasOne) {
  ScriptedSession session(Kind::Socket, {{"1\n", false}, {"0\n", false}});
  session.s()->opcWaitMode = VK_OPC_SERVICE_REQUEST;
  // A raw socket has no service request to wait for. Only failure is required here, not a
  // particular code.
  EXPECT_LT(VkCoreInt_WriteWithOpc(session.vi(), "INIT", VI_FALSE, 1000), VI_SUCCESS);
}

TEST(StatusScriptSocket, OpcQueryInTheStatusCheck) {
  // The answers must stand in the order of the queries: "1" for *OPC?, then "0" for *STB?.
  ScriptedSession session(Kind::Socket, {{"1\n", false}, {"0\n", false}});
  session.s()->sendOpcQueryInCheckStatus = VI_TRUE;
  EXPECT_EQ(VkCore_CheckStatus(session.vi()), VI_SUCCESS);
  EXPECT_EQ(session.Written(), "*OPC?\n*STB?\n");
}

TEST(StatusScriptSocket, QueryWithOpcReadsFirstThenAsksForCompletion) {
  // *CLS takes no answer. The first pair answers the *OPC? and *STB? that precede the query, "  7
  // \n" answers X?, and the last pair answers the check after the read.
  ScriptedSession session(Kind::Socket, {{"1\n", false}, {"0\n", false}, {"  7 \n", false}, {"1\n", false},
                                         {"0\n", false}});
  char buffer[16];
  ViInt32 count = 0;
  EXPECT_EQ(VkCoreInt_QueryWithOpc(session.vi(), "X?", VI_TRUE, 500, VI_TRUE, sizeof buffer, buffer, &count),
            VI_SUCCESS)
      << TakeError(session.vi()).text;
  // The blanks around the number and the line feed are removed, and count is the length of what is
  // left.
  EXPECT_STREQ(buffer, "7");
  EXPECT_EQ(count, 1);
  EXPECT_EQ(session.Written(), "*CLS\n*OPC?\n*STB?\nX?\n*OPC?\n*STB?\n");
}

TEST(StatusScriptInstr, BinaryQueryWithOpcAndLeadingField) {
  // The response is a field "0", the separator, and a block: #1 announces one length digit, 3 is
  // the length, and abc is the data. The final line feed belongs to neither output.
  ScriptedSession session(Kind::Instr, {{"0,#13abc\n", true}}, {0x00, 0x20});
  session.s()->fastSweep = 1;
  char field[8];
  char *data = nullptr;
  ViInt64 length = 0;
  EXPECT_EQ(VkCoreInt_QueryBinaryWithOpc(session.vi(), "FETC?", 1, VI_FALSE, sizeof field, ',', field, 1000, &data,
                                         &length),
            VI_SUCCESS)
      << TakeError(session.vi()).text;
  EXPECT_STREQ(field, "0");
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::string(data, static_cast<size_t>(length)), "abc");
  std::free(data);
  EXPECT_EQ(session.Written(), "FETC?;*OPC");
}

TEST(Simulation, FixedAnswers) {
  ScriptedSession session(Kind::Socket, {});
  *static_cast<ViBoolean *>(session.s()->simulateAttr->value) = VI_TRUE;
  // Filling the buffer with x makes the check meaningful: the terminator after "0" has to come
  // from the read.
  char buffer[8] = "xxxxxxx";
  ViInt32 count = -1;
  EXPECT_EQ(VkCoreInt_Read(session.vi(), VI_TRUE, 8, buffer, &count), VI_SUCCESS);
  EXPECT_STREQ(buffer, "0");
  EXPECT_EQ(count, 2);
  EXPECT_EQ(VkCoreInt_Read(session.vi(), VI_TRUE, 1, buffer, &count), VI_SUCCESS);
  EXPECT_EQ(count, 1);
  // A size of 1 has room for the terminator only, so the query gives an empty string and a count
  // of 0.
  EXPECT_EQ(VkCore_Query(session.vi(), "Q?", VI_TRUE, 1, buffer, &count), VI_SUCCESS);
  EXPECT_EQ(count, 0);
  EXPECT_STREQ(buffer, "");
  ViReal64 r = 0;
  // 7 is neither VI_TRUE nor VI_FALSE, so the check below proves that the query wrote its result.
  ViBoolean b = 7;
  EXPECT_EQ(VkCore_QueryViReal64(session.vi(), "R?", &r), VI_SUCCESS);
  EXPECT_EQ(r, 1.0);
  EXPECT_EQ(VkCore_QueryViBoolean(session.vi(), "B?", &b), VI_SUCCESS);
  EXPECT_EQ(b, VI_FALSE);
  // The time-out call leaves its output alone in simulation, so the starting value must survive.
  ViUInt32 tmo = 1234;
  EXPECT_EQ(VkCore_GetVisaTimeout(session.vi(), &tmo), VI_SUCCESS);
  EXPECT_EQ(tmo, 1234u);
  ViReal64 *array = nullptr;
  EXPECT_EQ(QueryFloatArray(session.vi(), "A?", 0, ',', nullptr, &array, &count), VI_SUCCESS);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(array[0], 0.0);
  std::free(array);
  EXPECT_EQ(session.Written(), "");
}

}  // namespace
}  // namespace iotest

namespace iotest {
namespace {

TEST(StatusScriptInstr, TimeoutReportReadsTheWaitingResponseWhenTheStatusByteSaysSo) {
  // 20 characters, 60 x and a line feed make the 81 bytes in the report. The quotation is
  // shortened to 57 characters, the 20 and 37 x, plus "...", which is 60 in all.
  const std::string late = "a long late answer, " + std::string(60, 'x') + "\n";
  // 0x14 is 0x10 (message available) plus 0x04 (error queue), so one status byte triggers both
  // parts of the report. The secondary code is that of the error queue, not that of the unread
  // response.
  ScriptedSession session(Kind::Instr, {{late, true}}, {0x14, 0x00});
  session.s()->fastSweep = 1;
  session.s()->autoSystemErrorQuery = VI_FALSE;
  VkCoreInt_RecordError(session.vi(), VI_ERROR_TMO, 0, "First.");
  EXPECT_EQ(VkCoreInt_CheckStatus(session.vi(), VI_ERROR_TMO), VI_ERROR_TMO);
  const ErrorInfo e = TakeError(session.vi());
  EXPECT_EQ(e.secondary, VK_ERROR_INSTRUMENT_STATUS);
  EXPECT_EQ(e.text,
            "First.\nAfterwards:\nUnread 81 bytes long response in the instrument's output buffer: 'a long late answer, "
            + std::string(37, 'x') + "...'\nAdditionally, the instrument reports error(s) in the error queue. Call the "
            "function quenrix_error_query() to read them out. Alternatively, use the "
            "quenrix_ConfigureAutoSystemErrQuery(io, VI_TRUE) to read them automatically.");
}

}  // namespace
}  // namespace iotest
