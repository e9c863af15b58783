// The raw SCPI server over loopback TCP, and the scripted faults seen there.
#include "emu_client.h"

#include "emulator/emulator.h"
#include "emulator/scpi_errors.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// Starts a fresh emulator for each test, talks to its raw SCPI port through loopback clients and
// compares the bytes that arrive with exact strings. The first tests cover refused starts, block
// framing, pipelining, shared state and the output limit; the later ones script faults with
// AddFault and check what a client then sees. SetUp reads port_ from the emulator it starts, so a
// test that replaces emu_ must ask for the port again. TearDown stops whatever emu_ holds at the
// end.
class RawTcpTest : public ::testing::Test {
protected:
    void SetUp() override {
        qxemu::Options o;
        o.vxiCorePort = -1;
        o.operationMs = 300;
        std::string error;
        emu_ = qxemu::Start(o, &error);
        ASSERT_NE(emu_, nullptr) << error;
        port_ = qxemu::RawPort(emu_);
        ASSERT_GT(port_, 0);
    }
    void TearDown() override { qxemu::Stop(emu_); }
    qxemu::Emulator *emu_ = nullptr;
    int port_ = -1;
};

TEST_F(RawTcpTest, QueryAnswered) {
    emutest::RawClient c(port_);
    ASSERT_TRUE(c.Ok());
    EXPECT_EQ(c.Query("*IDN?\n"), "Velmora,ZRM80,101234/042,4.0.200.12\n");
}

// A second emulator cannot take the same port, nor listen on a name; it
// says why and starts nothing.
TEST_F(RawTcpTest, TakenPortOrBadAddressIsRefusedWithTheReason) {
    struct Case {
        const char *bindAddress;
        bool takenPort;
        const char *reason;
    };
    const Case cases[] = {{"127.0.0.1", true, "address in use"}, {"localhost", false, "not a numeric address"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bindAddress);
        qxemu::Options o;
        o.bindAddress = c.bindAddress;
        o.vxiCorePort = -1;
        // The address case asks for port 0, so only the address can be the cause of its refusal.
        o.rawPort = c.takenPort ? port_ : 0;
        std::string error;
        qxemu::Emulator *second = qxemu::Start(o, &error);
        EXPECT_EQ(second, nullptr);
        // EXPECT_EQ lets the test go on after a failure, so an emulator that started after all is
        // ended here before the next case.
        qxemu::Stop(second);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    // Neither refused start may disturb the emulator that holds the port.
    EXPECT_EQ(emutest::RawClient(port_).Query("*IDN?\n"), "Velmora,ZRM80,101234/042,4.0.200.12\n");
}

TEST_F(RawTcpTest, OneByteAtATime) {
    emutest::RawClient c(port_);
    // #16 announces one length digit and six bytes: a, newline, b, semicolon, c and the double
    // quote. Those separators are data here and must not end the message, even when they arrive
    // alone.
    const std::string sent = "MMEM:DATA 'p.txt',#16a\nb;c\"\n*IDN?;:MMEM:DATA? 'p.txt'\n";
    for (char ch : sent) ASSERT_TRUE(c.Send(std::string(1, ch)));
    std::string expected = "Velmora,ZRM80,101234/042,4.0.200.12;#16a\nb;c\"\n";
    // Read by count, because the answer has a newline inside the block as well as at its end.
    EXPECT_EQ(emutest::ReadBytes(c.Fd(), expected.size(), 3000), expected);
}

TEST_F(RawTcpTest, PipelinedQueriesAnsweredInOrder) {
    emutest::RawClient c(port_);
    // Four messages in one send give three answers, since *ESE 5 has none.
    c.Send("*TST?\n*ESE 5\n*ESE?\nSYST:ERR?\n");
    EXPECT_EQ(emutest::ReadLine(c.Fd()), "0\n");
    EXPECT_EQ(emutest::ReadLine(c.Fd()), "5\n");
    EXPECT_EQ(emutest::ReadLine(c.Fd()), "0,\"No error\"\n");
}

TEST_F(RawTcpTest, ClientsShareStateButNotOutput) {
    emutest::RawClient a(port_);
    emutest::RawClient b(port_);
    a.Send("SOUR:MOLV:GEN2:RFS:FREQ 2.5E+09\n");
    // Nothing orders messages on two connections, so the answer to *OPC? is awaited first; it
    // shows that the frequency was handled before b asks for it.
    EXPECT_EQ(a.Query("*OPC?\n"), "1\n");
    EXPECT_EQ(b.Query("SOUR:MOLV:GEN2:RFS:FREQ?\n"), "2500000000\n");
    // Each client gets only its own answers.
    a.Send("*TST?\n");
    EXPECT_EQ(b.Query("*ESE?\n"), "0\n");
    EXPECT_EQ(emutest::ReadLine(a.Fd()), "0\n");
}

TEST_F(RawTcpTest, LargeBlockRoundTrip) {
    emutest::RawClient c(port_);
    std::string data(3u << 20, '\0');
    // 31 is odd, so 256 successive bytes take every value once: newlines, quotes, semicolons and
    // zeros all occur in the data.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 31);
    // 3 << 20 is 3145728, a length of seven digits, hence #7.
    c.Send("MMEM:DATA 'big',#7" + std::to_string(data.size()) + data + "\n");
    c.Send("MMEM:DATA? 'big'\n");
    std::string expected = "#7" + std::to_string(data.size()) + data + "\n";
    EXPECT_EQ(emutest::ReadBytes(c.Fd(), expected.size(), 10000), expected);
}

TEST_F(RawTcpTest, SurvivesClientLeavingMidQuery) {
    {
        emutest::RawClient c(port_);
        c.Send("MMEM:DATA 'x',#14ab");  // an unfinished block, then gone
    }
    {
        emutest::RawClient c(port_);
        c.Send("*RST;*OPC?\n");  // gone before the answer
    }
    emutest::RawClient c(port_);
    // The unfinished block still lacked two of its four bytes. If its parse state outlived the
    // connection, the start of this query would be swallowed as data.
    EXPECT_EQ(c.Query("*TST?\n"), "0\n");
}

TEST_F(RawTcpTest, OutputLimitReportsDeadlock) {
    // Stopped here because emu_ is about to be overwritten; TearDown then stops the replacement.
    // port_ still names the old port, so the client below uses RawPort.
    qxemu::Stop(emu_);
    qxemu::Options o;
    o.vxiCorePort = -1;
    o.maxOutputBytes = 4096;
    emu_ = qxemu::Start(o, nullptr);
    ASSERT_NE(emu_, nullptr);
    emutest::RawClient c(qxemu::RawPort(emu_));
    // The block answer would take 5000 bytes plus its #45000 header and newline, over the limit of
    // 4096. It is dropped whole, so the first line to arrive answers SYST:ERR?.
    c.Send("MMEM:DATA 'f',#45000" + std::string(5000, 'z') + "\nMMEM:DATA? 'f'\nSYST:ERR?\n");
    EXPECT_EQ(emutest::ReadLine(c.Fd()), "-223,\"Too much data;response larger than the output limit\"\n");
}

// ---------------------------------------------------------------------------
// Fault scripting
// ---------------------------------------------------------------------------
struct FaultCase {
    const char *name;
    qxemu::Fault fault;
    const char *sent;
    std::string expected;  // bytes that arrive within the read time
    // Set by FaultCases to the length of expected, or to 1 when nothing should come, so that a
    // stray byte would still be read and fail the comparison.
    size_t readBytes;
    bool closes;
};

std::vector<FaultCase> FaultCases() {
    using qxemu::FaultKind;
    std::vector<FaultCase> cases;
    auto add = [&](const char *name, qxemu::Fault f, const char *sent, std::string expected, bool closes = false) {
        // Taken before expected is moved into the row, after which its size could no longer be
        // relied on.
        size_t n = expected.empty() ? 1 : expected.size();
        cases.push_back({name, f, sent, std::move(expected), n, closes});
    };
    add("delay", {.kind = FaultKind::Delay, .header = "*TST?", .delayMs = 200}, "*TST?\n", "0\n");
    add("never answer", {.kind = FaultKind::NeverAnswer, .header = "*IDN?"}, "*IDN?\n", "");
    add("answer then drop", {.kind = FaultKind::AnswerThenDrop, .header = "*TST?"}, "*TST?\n", "0\n", true);
    // The amount is the number of bytes kept, header included: #15hello becomes #15he, and the
    // newline is lost too.
    add("truncated block", {.kind = FaultKind::TruncateBlock, .header = "MMEM:DATA?", .amount = 5},
        "MMEM:DATA 'f',#15hello\nMMEM:DATA? 'f'\n", "#15he");
    // The amount is added to the announced length, 5 + 3 = 8, while the data stays five bytes
    // long. The long form MMEMory in the pattern matches the short form sent.
    add("lying block length", {.kind = FaultKind::LyingBlockLength, .header = "MMEMory:DATA?", .amount = 3},
        "MMEM:DATA 'f',#15hello\nMMEM:DATA? 'f'\n", "#18hello\n");
    add("prepend junk", {.kind = FaultKind::PrependJunk, .header = "*TST?", .text = "xx"}, "*TST?\n", "xx0\n");
    // The error must be queued after *CLS has run, or the command would clear it again.
    add("queue error", {.kind = FaultKind::QueueError, .header = "*CLS", .errorCode = qxemu::kScpiSettingsConflict},
        "*CLS\nSYST:ERR?\n", "-221,\"Settings conflict\"\n");
    add("queue error with text", {.kind = FaultKind::QueueError, .header = "", .errorCode = 1001, .text = "Hot"},
        "*ESE 0\nSYST:ERR?\n", "1001,\"Hot\"\n");
    // A double quote inside a SCPI string is doubled.
    add("queue error with quotes in its text",
        {.kind = FaultKind::QueueError, .header = "*ESE", .errorCode = 1001, .text = "Hot \"spot\""},
        "*ESE 0\nSYST:ERR?\n", "1001,\"Hot \"\"spot\"\"\"\n");
    add("answer text", {.kind = FaultKind::AnswerText, .header = "*IDN?", .text = "Other,Maker,0,0"}, "*IDN?\n",
        "Other,Maker,0,0\n");
    // The count begins at 1 with the first message sent here, although earlier cases have already
    // used the same emulator.
    add("by exchange", {.kind = FaultKind::AnswerText, .exchange = 2, .text = "second"}, "*TST?\n*TST?\n*TST?\n",
        "0\nsecond\n0\n");
    // A scripted answer is one part of the response: other answers in the message join it with a
    // semicolon, and one newline ends them all.
    add("answer text joined by a later answer", {.kind = FaultKind::AnswerText, .header = "*IDN?", .text = "Other"},
        "*IDN?;*TST?\n", "Other;0\n");
    add("answer text joining an earlier answer", {.kind = FaultKind::AnswerText, .header = "*IDN?", .text = "Other"},
        "*TST?;*IDN?\n", "0;Other\n");
    // Without a count the fault stays active, both within a message and for the next one.
    add("answer text twice in a message", {.kind = FaultKind::AnswerText, .header = "*IDN?", .text = "Other"},
        "*IDN?;*IDN?\n*IDN?\n", "Other;Other\nOther\n");
    add("count", {.kind = FaultKind::PrependJunk, .header = "*TST?", .count = 1, .text = "!"}, "*TST?\n*TST?\n",
        "!0\n0\n");
    add("prefix pattern", {.kind = FaultKind::AnswerText, .header = "SOUR:MOLV:GEN*", .text = "X"},
        "SOUR:MOLV:GEN3:RFS:LEV?\n", "X\n");
    // The amount is a bit mask. *STB? reports 4 although SYST:ERR? finds the queue empty.
    add("stuck status bit", {.kind = FaultKind::StuckStatusBit, .amount = 0x04}, "*STB?\nSYST:ERR?\n",
        "4\n0,\"No error\"\n");
    return cases;
}

TEST_F(RawTcpTest, Faults) {
    for (const FaultCase &c : FaultCases()) {
        SCOPED_TRACE(c.name);
        int id = qxemu::AddFault(emu_, c.fault);
        emutest::RawClient client(port_);
        client.Send(c.sent);
        EXPECT_EQ(emutest::ReadBytes(client.Fd(), c.readBytes, 700), c.expected);
        if (c.closes) {
            EXPECT_TRUE(emutest::PeerClosed(client.Fd(), 1000));
        }
        // Removed before the check below, since many of these faults match *TST? themselves. The
        // *CLS there empties the error queue for the next case.
        qxemu::RemoveFault(emu_, id);
        emutest::RawClient after(port_);
        EXPECT_EQ(after.Query("*CLS;*TST?\n"), "0\n");
    }
}

// A scripted answer is kept as the response it makes; the faults that
// change an answer change a copy of it, never what the next one sends.
TEST_F(RawTcpTest, ScriptedAnswerChangedByOtherFaults) {
    using qxemu::FaultKind;
    // Has no count, so it stays in force beneath the one-shot faults added below.
    qxemu::AddFault(emu_, {.kind = FaultKind::AnswerText, .header = "*IDN?", .text = "#15hello"});
    emutest::RawClient c(port_);
    const int junk = qxemu::AddFault(emu_, {.kind = FaultKind::PrependJunk, .header = "*IDN?", .count = 1, .text = "J"});
    EXPECT_EQ(c.Query("*IDN?\n"), "J#15hello\n");
    qxemu::RemoveFault(emu_, junk);
    qxemu::AddFault(emu_, {.kind = FaultKind::LyingBlockLength, .header = "*IDN?", .count = 1, .amount = 2});
    // The announced length becomes 5 + 2 = 7; the J is gone with its fault.
    EXPECT_EQ(c.Query("*IDN?\n"), "#17hello\n");
    qxemu::AddFault(emu_, {.kind = FaultKind::TruncateBlock, .header = "*IDN?", .count = 1, .amount = 4});
    c.Send("*IDN?\n");
    // The cut answer has no newline to end a line read, so four bytes are read by count.
    EXPECT_EQ(emutest::ReadBytes(c.Fd(), 4, 700), "#15h");
    emutest::RawClient after(port_);
    EXPECT_EQ(after.Query("*IDN?\n"), "#15hello\n");
    qxemu::ClearFaults(emu_);
}

TEST_F(RawTcpTest, FaultLoggedAsSent) {
    qxemu::AddFault(emu_, {.kind = qxemu::FaultKind::PrependJunk, .header = "*TST?", .text = "J"});
    // Cleared after the fault is added, so that the log holds just this exchange, with the answer
    // as its second entry.
    qxemu::ClearLog(emu_);
    emutest::RawClient c(port_);
    EXPECT_EQ(c.Query("*TST?\n"), "J0\n");
    std::vector<qxemu::LogEntry> log = qxemu::Log(emu_);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].bytes, "J0\n");
    qxemu::ClearFaults(emu_);
}

}  // namespace
