// The I/O layer, OPC waits and status checks against the in-process emulator
// over loopback, on a SOCKET, a VXI-11 INSTR and a HiSLIP INSTR session: what arrives at
// the instrument byte for byte, every wait mode on an operation that takes
// time, the status check texts, file transfer and scripted faults.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

#include "common/file_bytes.h"
#include "common/host.h"
#include "platform/platform.h"
#include "tests/io/io_support.h"
#include "emulator/scpi_errors.h"

namespace iotest {
namespace {

// Each case runs on its own freshly started emulator, once per transport. SetUp leaves the event
// status mask at 1 and the log of received messages empty, so a case can compare Received() with
// just what it sent itself. Line() covers the one difference between the transports in the bytes
// sent, the line feed a SOCKET session adds. A scripted fault has to be added before the query it
// is meant to disturb. Cases that provoke an error or a stray answer then check that the next
// exchange is unaffected.
constexpr const char *kMeasurement = "INIT:MOLV:MEAS1:POW";

// Holds the session under test and short names for its parts. A fatal failure in SetUp keeps the
// test body from running, so the bodies use the session without checking it again.
class EmulatorIo : public ::testing::TestWithParam<Kind> {
 protected:
  void SetUp() override {
    qxemu::Options options;
    // The wait tests depend on this figure: a limit of 100 ms has to expire during the operation,
    // and a pause of 400 ms has to outlast it.
    options.operationMs = 300;
    session_ = std::make_unique<EmulatorSession>(GetParam(), options);
    ASSERT_TRUE(session_->ok()) << session_->error();
    // Bit 0 of the event status register is operation complete. With this mask, *OPC shows up in
    // the status byte as the event summary bit, 0x20. Several tests also query *ESE? and expect
    // this 1 back.
    ASSERT_EQ(VkCore_Write(vi(), "*ESE 1"), VI_SUCCESS);
    Sync();
  }
  // A query makes sure the instrument has seen everything written before.
  void Sync() {
    char answer[64];
    ASSERT_EQ(VkCore_Query(vi(), "*OPC?", VI_TRUE, sizeof answer, answer, nullptr), VI_SUCCESS);
    // The log is emptied only after the answer has come. Cleared earlier, a command still on its
    // way could be logged afterwards and appear among the test's own messages.
    session_->ClearLog();
  }
  bool socket() const { return GetParam() == Kind::Socket; }
  // What the instrument logs for a command written without a line feed. Text that already ends in
  // one must not go through here, since none is added to it on either transport.
  std::string Line(const std::string &text) const { return socket() ? text + "\n" : text; }
  ViSession vi() const { return session_->vi(); }
  VkCoreSession *s() const { return session_->s(); }
  std::vector<std::string> Received() const { return session_->Received(); }
  qxemu::Emulator *emu() const { return session_->emu(); }

  // Built in SetUp and not in the constructor, because ASSERT macros cannot be used in a
  // constructor.
  std::unique_ptr<EmulatorSession> session_;
};

// The suite prefix is Both although three transports run; test filters have to use that name.
INSTANTIATE_TEST_SUITE_P(Both, EmulatorIo, ::testing::Values(Kind::Socket, Kind::Instr, Kind::Hislip),
                         [](const auto &info) { return std::string(KindName(info.param)); });

TEST_P(EmulatorIo, CommandsArriveWithTheirLineFeedRule) {
  // 14 characters of header, 4990 spaces and OFF make 5007 bytes, so the argument that matters
  // sits at the very end.
  const std::string longCommand = "SYST:DISP:UPD " + std::string(4990, ' ') + "OFF";
  ASSERT_EQ(VkCore_Write(vi(), "*CLS"), VI_SUCCESS);
  ASSERT_EQ(VkCore_Write(vi(), "*CLS\n"), VI_SUCCESS);
  ASSERT_EQ(VkCore_Write(vi(), longCommand.c_str()), VI_SUCCESS);
  // The check is a query, so once it returns the instrument has taken in the three commands before
  // it and the log is complete with four entries.
  ASSERT_EQ(VkCore_CheckStatus(vi()), VI_SUCCESS);
  const std::vector<std::string> expected = {Line("*CLS"), "*CLS\n", Line(longCommand), Line("*STB?")};
  const std::vector<std::string> received = Received();
  ASSERT_EQ(received.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(received[i], expected[i]) << i << " sizes " << received[i].size() << " " << expected[i].size();
  // OFF is kept as 0. The value shows that the long command was also parsed to its end, not just
  // logged.
  EXPECT_EQ(qxemu::Setting(emu(), "SYST:DISP:UPD"), "0");
}

TEST_P(EmulatorIo, QueriesOfEveryShape) {
  char buffer[256];
  ViInt32 length = 0;
  ASSERT_EQ(VkCore_Query(vi(), "*IDN?", VI_TRUE, sizeof buffer, buffer, &length), VI_SUCCESS);
  // rfind with position 0 can match only at the start, so this is a test for a prefix; the rest of
  // the identity is left open.
  EXPECT_EQ(std::string(buffer).rfind("Velmora,ZRM80,", 0), 0u) << buffer;
  EXPECT_EQ(length, static_cast<ViInt32>(std::strlen(buffer)));
  char *text = nullptr;
  ASSERT_EQ(VkCore_QueryViStringUnknownLength(vi(), "*IDN?", &text), VI_SUCCESS);
  EXPECT_STREQ(text, buffer);
  // The text is allocated for the caller, who releases it with std::free.
  std::free(text);
  ViInt32 esr = -1;
  ASSERT_EQ(VkCore_QueryViInt32(vi(), "*ESE?", &esr), VI_SUCCESS);
  // The mask written in SetUp.
  EXPECT_EQ(esr, 1);
  ASSERT_EQ(VkCore_CheckStatus(vi()), VI_SUCCESS);
}

TEST_P(EmulatorIo, StatusCheckAfterAGoodWriteIsOneExchange) {
  ASSERT_EQ(VkCore_Write(vi(), "*CLS"), VI_SUCCESS);
  // Takes *CLS and its own *OPC? out of the log, so that the comparison below sees the status
  // check alone.
  Sync();
  ASSERT_EQ(VkCore_CheckStatus(vi()), VI_SUCCESS);
  // With nothing set in the status byte the check stops after reading it; no query of the error
  // queue follows.
  EXPECT_EQ(Received(), std::vector<std::string>{Line("*STB?")});
}

TEST_P(EmulatorIo, StatusCheckTexts) {
  // The short hint appears only when the status byte is read first and automatic reading is off.
  // In the third row the messages are listed although automatic reading is off, because the status
  // byte is not asked first.
  struct Row {
    bool stbFirst;
    bool autoQuery;
    std::string start;
    bool listsMessages;
  } rows[] = {
      {true, false,
       "Instrument reports error(s) in the error queue. To query these errors, call the function quenrix_error_query(). "
       "Alternatively, use the quenrix_ConfigureAutoSystemErrQuery(io, VI_TRUE) to read them automatically.",
       false},
      {true, true, "Instrument reports error(s) in the error queue:\n", true},
      {false, false, "Instrument reports error(s) in the error queue:\n", true},
  };
  for (const Row &row : rows) {
    // Both flags stay in the session from row to row, so each row sets both.
    s()->stbQueryFirst = row.stbFirst ? VI_TRUE : VI_FALSE;
    s()->autoSystemErrorQuery = row.autoQuery ? VI_TRUE : VI_FALSE;
    // Two different mistakes, an unknown header and a bad argument, put two entries in the queue.
    ASSERT_EQ(VkCore_Write(vi(), "NOSUCH:HEADER"), VI_SUCCESS);
    ASSERT_EQ(VkCore_Write(vi(), "SYST:DISP:UPD MAYBE"), VI_SUCCESS);
    EXPECT_EQ(VkCore_CheckStatus(vi()), VK_ERROR_INSTRUMENT_STATUS);
    const ErrorInfo e = TakeError(vi());
    EXPECT_EQ(e.primary, VK_ERROR_INSTRUMENT_STATUS);
    EXPECT_EQ(e.text.rfind(row.start, 0), 0u) << e.text;
    if (row.listsMessages) {
      const std::string list = e.text.substr(row.start.size());
      EXPECT_NE(list.find('\n'), std::string::npos) << list;  // two messages, two lines
      // Standard command errors have numbers such as -113 for an undefined header, so a number
      // left in the list would show up as -1.
      EXPECT_EQ(list.find("-1"), std::string::npos) << list;  // without their numbers
    }
    // In the first row the messages are still in the instrument's queue. Without emptying it here,
    // the check below and the next row would meet old errors. The code and the text are not
    // wanted, hence the null pointers.
    VkCore_ReadErrorQueue(vi(), nullptr, 0, nullptr);
    ASSERT_EQ(VkCore_CheckStatus(vi()), VI_SUCCESS);
  }
}

TEST_P(EmulatorIo, ErrorQueueOfTheInstrument) {
  ASSERT_EQ(VkCore_Write(vi(), "NOSUCH:HEADER"), VI_SUCCESS);
  char text[1024];
  ViInt32 first = 0;
  ASSERT_EQ(VkCore_ReadErrorQueue(vi(), &first, sizeof text, text), VI_SUCCESS);
  EXPECT_EQ(first, qxemu::kScpiUndefinedHeader);
  EXPECT_NE(text[0], '\0');
  // The first call has taken the only entry, so an empty queue reads as code 0 with an empty text
  // and still counts as success.
  ASSERT_EQ(VkCore_ReadErrorQueue(vi(), &first, sizeof text, text), VI_SUCCESS);
  EXPECT_EQ(first, 0);
  EXPECT_STREQ(text, "");
}

// Every wait mode on an operation that takes 300 ms.
TEST_P(EmulatorIo, EveryWaitModeWaitsForTheOperation) {
  std::vector<ViInt32> modes = {VK_OPC_STB_POLLING, VK_OPC_STB_POLLING_SLOW, VK_OPC_STB_POLLING_SUPER_SLOW,
                                VK_OPC_QUERY};
  // A raw socket has no service request, so this mode is tried only on the INSTR transports.
  if (!socket()) modes.push_back(VK_OPC_SERVICE_REQUEST);
  for (ViInt32 mode : modes) {
    s()->opcWaitMode = mode;
    // 32 is the event summary bit, which *ESE 1 ties to operation complete. Only the service
    // request mode needs it to raise a request; the polling modes and the query work with requests
    // off.
    ASSERT_EQ(VkCore_Write(vi(), mode == VK_OPC_SERVICE_REQUEST ? "*SRE 32" : "*SRE 0"), VI_SUCCESS);
    session_->ClearLog();
    EXPECT_EQ(VkCoreInt_WriteWithOpc(vi(), kMeasurement, VI_TRUE, 0), VI_SUCCESS) << mode << TakeError(vi()).text;
    const std::vector<std::string> received = Received();
    // The query mode sends the command as it is and *OPC? as a message of its own; the other modes
    // append ;*OPC to the command.
    const std::string written = mode == VK_OPC_QUERY ? Line(kMeasurement) : Line(std::string(kMeasurement) + ";*OPC");
    EXPECT_NE(std::find(received.begin(), received.end(), written), received.end()) << mode;
    if (mode == VK_OPC_QUERY) {
      EXPECT_NE(std::find(received.begin(), received.end(), Line("*OPC?")), received.end()) << mode;
    } else {
      EXPECT_EQ(received.back(), Line("*ESR?")) << mode;  // the operation-complete event is cleared
    }
    // 0x34 is 0x04 + 0x10 + 0x20: no entry in the error queue, no unread answer and no event left
    // over that would end the next mode's wait too early.
    EXPECT_EQ(qxemu::StatusByte(emu()) & 0x34, 0) << mode;
  }
}

TEST_P(EmulatorIo, WaitLongerThanTheTimeoutIsReported) {
  for (ViInt32 mode : {VK_OPC_STB_POLLING, VK_OPC_QUERY}) {
    s()->opcWaitMode = mode;
    // A 300 ms operation, 100 ms allowed.
    EXPECT_EQ(VkCoreInt_WriteWithOpc(vi(), "INIT:MOLV:MEAS2:POW", VI_TRUE, 100), VI_ERROR_TMO) << mode;
    const ErrorInfo e = TakeError(vi());
    EXPECT_EQ(e.primary, VI_ERROR_TMO);
    EXPECT_EQ(e.text.rfind("Waiting for OPC resulted in timeout. Entered timeout: 100 ms. Note, that the OPC Timeout "
                           "is not the same as VISA Timeout.",
                           0),
              0u)
        << e.text;
    ViUInt32 visaTimeout = 0;
    VkCore_GetVisaTimeout(vi(), &visaTimeout);
    EXPECT_EQ(visaTimeout, 2000u) << mode;  // set back after the wait
    // The operation is still running when the 100 ms are over. Once it has surely ended,
    // ClearStatus can remove its late event or answer, which would otherwise fall into the next
    // mode's wait.
    qxplat::SleepMs(400);
    ASSERT_EQ(VkCoreInt_ClearStatus(vi()), VI_SUCCESS) << TakeError(vi()).text;
  }
}

TEST_P(EmulatorIo, QueriesThatWait) {
  s()->opcWaitMode = VK_OPC_STB_POLLING;
  char buffer[256];
  ViInt32 length = 0;
  ASSERT_EQ(VkCore_QueryViStringWithOpc(vi(), "*IDN?", 2000, sizeof buffer, buffer, &length), VI_SUCCESS)
      << TakeError(vi()).text;
  EXPECT_EQ(std::string(buffer).rfind("Velmora,ZRM80,", 0), 0u) << buffer;
  EXPECT_EQ(length, static_cast<ViInt32>(std::strlen(buffer)));
  ViInt32 count = 0;
  ASSERT_EQ(VkCoreInt_QueryWithOpc(vi(), "*ESE?", VI_TRUE, 2000, VI_TRUE, sizeof buffer, buffer, &count), VI_SUCCESS)
      << TakeError(vi()).text;
  // The answer is the mask from SetUp, so it is still in place after a query that waited; the
  // count is the length of the text "1".
  EXPECT_STREQ(buffer, "1");
  EXPECT_EQ(count, 1);
  EXPECT_EQ(VkCore_CheckStatus(vi()), VI_SUCCESS) << TakeError(vi()).text;
}

// Removes the files at the end of the scope, however the test leaves it.
struct RemovedAtEnd {
  std::vector<std::string> paths;
  ~RemovedAtEnd() {
    // The overload with an error code does not throw. An exception leaving a destructor would end
    // the whole test program, and a file that was never created is no failure here.
    std::error_code ignored;
    for (const std::string &path : paths) std::filesystem::remove(path, ignored);
  }
};

TEST_P(EmulatorIo, FileRoundTripThroughMassMemory) {
  namespace fs = std::filesystem;
  // One pair of files per process and parameter: the variants run in parallel.
  const std::string tag = std::to_string(qxtest::ProcessId()) + "_" + std::to_string(static_cast<int>(GetParam()));
  const std::string out = (fs::temp_directory_path() / ("quenrix_io_emu_out_" + tag + ".bin")).string();
  const std::string back = (fs::temp_directory_path() / ("quenrix_io_emu_back_" + tag + ".bin")).string();
  // Removed only once no stream holds them: Windows refuses to remove an open file.
  const RemovedAtEnd removed{{out, back}};
  std::string content(250007, '\0');
  // The factor 31 is odd, so the bytes run through all 256 values, zeros and line feeds included.
  // The sequence starts 7, 38, 69.
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 31 + 7);
  // The temporary stream is closed at the end of this statement, so the whole content is in the
  // file before it is sent.
  std::ofstream(out, std::ios::binary) << content;
  // 250007 bytes make three full segments and a last one of 53399 bytes, so the transfer covers a
  // partial segment too.
  s()->ioSegmentSize = 65536;
  ASSERT_EQ(VkCore_WriteBinaryDataFromFile(vi(), "MMEM:DATA 'io.bin',", out.c_str()), VI_SUCCESS);
  ASSERT_EQ(VkCore_CheckStatus(vi()), VI_SUCCESS) << TakeError(vi()).text;
  const std::vector<std::string> names = qxemu::MassMemoryNames(emu());
  EXPECT_NE(std::find(names.begin(), names.end(), "io.bin"), names.end());
  ASSERT_EQ(Vk_QueryBinaryDataBlockToFile(vi(), "MMEM:DATA? 'io.bin'", back.c_str(), 1), VI_SUCCESS)
      << TakeError(vi()).text;
  EXPECT_EQ(qxtest::ReadAll(back), content);
  ASSERT_EQ(VkCore_CheckStatus(vi()), VI_SUCCESS) << TakeError(vi()).text;

  // The same file as a block in memory, and as reals in the Double format.
  char *data = nullptr;
  ViInt32 kind = 0;
  ViInt64 n = 0;
  ASSERT_EQ(VkCore_Write(vi(), "MMEM:DATA? 'io.bin'"), VI_SUCCESS);
  ASSERT_EQ(ReadBinaryDataBlock(vi(), VI_TRUE, &kind, &data, &n), VI_SUCCESS);
  EXPECT_EQ(std::string(data, static_cast<size_t>(n)), content);
  std::free(data);
  s()->binaryRealFormat = 2;
  ViReal64 *reals = nullptr;
  ViInt32 count = 0;
  ASSERT_EQ(QueryFloatArray(vi(), "MMEM:DATA? 'io.bin'", 0, ',', nullptr, &reals, &count), VI_SUCCESS);
  // 250007 / 8 gives 31250 values; the 7 bytes left over make no value and are dropped.
  EXPECT_EQ(count, static_cast<ViInt32>(content.size() / 8));
  // Compared as bytes because the patterns are arbitrary: a NaN among them would not equal itself.
  EXPECT_EQ(std::memcmp(reals, content.data(), static_cast<size_t>(count) * 8), 0);
  std::free(reals);
  ASSERT_EQ(VkCore_CheckStatus(vi()), VI_SUCCESS) << TakeError(vi()).text;
}

TEST_P(EmulatorIo, HostileBlocks) {
  // Puts a ten-byte file into the emulator directly, without using the session under test.
  qxemu::Feed(emu(), "MMEM:DATA 'h.bin',#210abcdefghij");
  struct Row {
    const char *name;
    qxemu::FaultKind kind;
    long amount;
    ViStatus socketStatus;
    // Holds for VXI-11 and HiSLIP alike. There a message that ends early is known to be short,
    // while on a socket the missing bytes could still come until the time-out.
    ViStatus instrStatus;
  } rows[] = {
      {"lying length", qxemu::FaultKind::LyingBlockLength, 5, VI_ERROR_TMO, VK_ERROR_UNEXPECTED_RESPONSE},
      {"truncated", qxemu::FaultKind::TruncateBlock, 6, VI_ERROR_TMO, VI_ERROR_TMO},
  };
  // Several of these reads last until the time-out, so it is shortened from 2000 ms.
  VkCore_SetVisaTimeout(vi(), 400);
  for (const Row &row : rows) {
    qxemu::Fault fault;
    fault.kind = row.kind;
    fault.header = "MMEMory:DATA?";
    fault.amount = row.amount;
    fault.count = 1;
    qxemu::AddFault(emu(), fault);
    // A pointer that is not null and a length of -1 show that the reader itself resets both on
    // failure.
    char *data = reinterpret_cast<char *>(1);
    ViInt32 kind = 0;
    ViInt64 n = -1;
    ASSERT_EQ(VkCore_Write(vi(), "MMEM:DATA? 'h.bin'"), VI_SUCCESS);
    EXPECT_EQ(ReadBinaryDataBlock(vi(), VI_TRUE, &kind, &data, &n), socket() ? row.socketStatus : row.instrStatus)
        << row.name;
    EXPECT_EQ(data, nullptr) << row.name;
    EXPECT_EQ(n, 0) << row.name;
    // Takes the error of this row, so that it does not stand in the next one.
    TakeError(vi());
  }
}

TEST_P(EmulatorIo, StuckStatusBitCannotBeCleared) {
  VkCore_SetVisaTimeout(vi(), 300);
  s()->fastSweep = 1;
  qxemu::Fault stuck;
  stuck.kind = qxemu::FaultKind::StuckStatusBit;
  // 0x10 is the message available bit. It stays set however much is read, so the clearing can
  // never reach its goal.
  stuck.amount = 0x10;
  qxemu::AddFault(emu(), stuck);
  EXPECT_EQ(VkCoreInt_ClearStatus(vi()), VK_ERROR_CANNOT_RECOVER);
  EXPECT_EQ(TakeError(vi()).text.rfind("Cannot clear the instrument status. Last STB value: ", 0), 0u);
}

TEST_P(EmulatorIo, JunkBeforeAnAnswerIsCleared) {
  qxemu::Fault junk;
  junk.kind = qxemu::FaultKind::PrependJunk;
  junk.header = "*IDN?";
  junk.text = "junk\n";
  junk.count = 1;
  qxemu::AddFault(emu(), junk);
  char buffer[256];
  ASSERT_EQ(VkCore_Query(vi(), "*IDN?", VI_TRUE, sizeof buffer, buffer, nullptr), VI_SUCCESS);
  // Over the socket the junk is a response of its own; over VXI-11 it leads the answer.
  EXPECT_EQ(std::string(buffer), socket() ? "junk" : std::string(buffer).substr(0, 5) == "junk\n" ? buffer : "?");
  // On the socket the real identity is still waiting at this point. It has to be read away here,
  // or the next query would take it for its own answer.
  ASSERT_EQ(VkCoreInt_ClearStatus(vi()), VI_SUCCESS) << TakeError(vi()).text;
  ASSERT_EQ(VkCore_Query(vi(), "*ESE?", VI_TRUE, sizeof buffer, buffer, nullptr), VI_SUCCESS);
  EXPECT_STREQ(buffer, "1");
}

TEST_P(EmulatorIo, QueryThatNeverAnswersTimesOutOnce) {
  VkCore_SetVisaTimeout(vi(), 300);
  qxemu::Fault never;
  never.kind = qxemu::FaultKind::NeverAnswer;
  never.header = "*IDN?";
  never.count = 1;
  qxemu::AddFault(emu(), never);
  char buffer[64];
  const ViStatus status = VkCore_Query(vi(), "*IDN?", VI_TRUE, sizeof buffer, buffer, nullptr);
  EXPECT_EQ(status, VI_ERROR_TMO);
  // A status that is already a failure is passed on, and the text below is still the one the read
  // recorded.
  EXPECT_EQ(VkCoreInt_CheckStatus(vi(), status), VI_ERROR_TMO);
  const ErrorInfo e = TakeError(vi());
  EXPECT_EQ(e.text.rfind("VkCoreInt_Read VISA Read resulted in timeout. This usually means the "
                         "instrument is not responding to a query. Current VISA timeout is set to 300 ms. You can "
                         "change it with the quenrix_SetVisaTimeout.",
                         0),
            0u)
      << e.text;
}

// A response too long for the query's buffer is refused, and the rest of it
// is read away: the next query gets its own answer, also when the long one
// arrives in pieces over time.
TEST_P(EmulatorIo, ResponseLongerThanTheBufferLeavesNothingBehind) {
  for (const int delayMs : {0, 50}) {
    qxemu::Fault longAnswer;
    longAnswer.kind = qxemu::FaultKind::AnswerText;
    longAnswer.header = "*IDN?";
    longAnswer.count = 1;
    longAnswer.text = std::string(20000, 'x');
    qxemu::AddFault(emu(), longAnswer);
    // Both faults name the same header and count 1, so they act together on one answer.
    if (delayMs > 0) {
      qxemu::Fault late;
      late.kind = qxemu::FaultKind::Delay;
      late.header = "*IDN?";
      late.count = 1;
      late.delayMs = delayMs;
      qxemu::AddFault(emu(), late);
    }
    char buffer[64];
    EXPECT_EQ(VkCore_Query(vi(), "*IDN?", VI_TRUE, sizeof buffer, buffer, nullptr), VK_ERROR_UNEXPECTED_RESPONSE);
    EXPECT_EQ(TakeError(vi()).primary, VK_ERROR_UNEXPECTED_RESPONSE);
    ASSERT_EQ(VkCore_Query(vi(), "*ESE?", VI_TRUE, sizeof buffer, buffer, nullptr), VI_SUCCESS) << delayMs;
    EXPECT_STREQ(buffer, "1") << delayMs;
  }
}

TEST_P(EmulatorIo, ConnectionDroppedMidBlock) {
  qxemu::Feed(emu(), "MMEM:DATA 'd.bin',#15hello");
  qxemu::Fault drop;
  drop.kind = qxemu::FaultKind::TruncateBlock;
  drop.header = "MMEMory:DATA?";
  drop.amount = 4;
  qxemu::AddFault(emu(), drop);
  // Added to the truncation above: the answer is cut short and then the connection is closed, so
  // the missing bytes can never come.
  qxemu::Fault close;
  close.kind = qxemu::FaultKind::AnswerThenDrop;
  close.header = "MMEMory:DATA?";
  qxemu::AddFault(emu(), close);
  VkCore_SetVisaTimeout(vi(), 500);
  char *data = reinterpret_cast<char *>(1);
  ViInt32 kind = 0;
  ViInt64 n = -1;
  ASSERT_EQ(VkCore_Write(vi(), "MMEM:DATA? 'd.bin'"), VI_SUCCESS);
  // Only a failure is asked for, not a certain code, as the three transports may notice the loss
  // in different ways.
  EXPECT_LT(ReadBinaryDataBlock(vi(), VI_TRUE, &kind, &data, &n), VI_SUCCESS);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(n, 0);
}

}  // namespace
}  // namespace iotest
