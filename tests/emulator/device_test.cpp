// Transcripts against the device directly: program messages in, responses out.
#include "emulator/emulator.h"
#include "emulator/tree.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace {

// Rows of a test area: the shapes the tree supports, independent of the
// application areas.
int EchoParams(qxemu::TreeCall &call) {
    // The row is a query only; for any other call the handler gives no answer of its own.
    if (!call.IsQuery()) return qxemu::kTreeDefault;
    // Each parameter goes out as it was written, quotes and number base included: a,"b c",#H10
    // comes back unchanged.
    for (size_t i = 0; i < call.ParamCount(); ++i) call.AnswerWord(call.Param(i));
    return 0;
}

int IntBlock(qxemu::TreeCall &call) {
    // The values show sign and byte order: -2 becomes fe ff ff ff and 0x01020304 becomes 04 03 02
    // 01, so the block is little-endian.
    const int32_t values[] = {1, -2, 0x01020304};
    call.AnswerInt(0);
    call.AnswerInt32Block(values, std::size(values));
    return 0;
}

int SuffixSum(qxemu::TreeCall &call) {
    // The factor 100 keeps the two suffixes apart in one number: GRID12:CELL2 gives 1202. An
    // omitted suffix counts as 1, so GRID:CELL gives 101.
    call.AnswerInt(call.Suffix(0) * 100 + call.Suffix(1));
    return 0;
}

// Capital letters mark the short form, and only the short or the full form is accepted: DTON and
// DTONE match DTONe, DTO does not. A leading | in the choices allows an empty field. `rst` is the
// value before any setting and after *RST. The transcripts below depend on these limits and
// defaults, so change both together.
constexpr qxemu::TreeRow kTestRows[] = {
    {.header = "TEST:LEVel<1..4>", .params = {{.kind = qxemu::TreeKind::Real, .min = -130, .max = 0}}, .rst = "-30"},
    {.header = "TEST:COUNt", .params = {{.kind = qxemu::TreeKind::Int, .min = 1, .max = 1000}}, .rst = "10"},
    {.header = "TEST:STATe", .params = {{.kind = qxemu::TreeKind::Bool}}, .rst = "OFF",
     .boolStyle = qxemu::TreeBool::OnOff},
    {.header = "TEST:ENABle", .params = {{.kind = qxemu::TreeKind::Bool}}, .rst = "0"},
    {.header = "TEST:MODE", .params = {{.kind = qxemu::TreeKind::Mnemonic, .choices = "CW|DTONe|ARB"}}, .rst = "CW"},
    {.header = "TEST:NAME", .params = {{.kind = qxemu::TreeKind::String}}, .rst = "\"\""},
    {.header = "TEST:PAIR", .params = {{.kind = qxemu::TreeKind::Mnemonic, .choices = "|RF1C|RF1O"},
                                       {.kind = qxemu::TreeKind::Mnemonic, .choices = "TX1|ITX1"}}},
    {.header = "TEST:LIST", .params = {{.kind = qxemu::TreeKind::Mnemonic, .choices = "RF1C|RF2C"},
                                       {.kind = qxemu::TreeKind::Bool}},
     .repeatLast = true, .boolStyle = qxemu::TreeBool::OnOff},
    {.header = "TEST:ANY", .params = {{.kind = qxemu::TreeKind::Real}}},
    {.header = "TEST[:OPTional]:NODE", .params = {{.kind = qxemu::TreeKind::Int}}},
    {.header = "TEST:ECHO", .form = qxemu::TreeForm::Query,
     .params = {{.kind = qxemu::TreeKind::Text}}, .repeatLast = true, .handler = EchoParams},
    {.header = "TEST:BIN", .form = qxemu::TreeForm::Query, .handler = IntBlock},
    {.header = "TEST:GRID<1..32>:CELL<1..2>", .form = qxemu::TreeForm::Query, .handler = SuffixSum},
    {.header = "TEST:EVENt", .form = qxemu::TreeForm::Event},
    {.header = "TEST:BLOCk", .params = {{.kind = qxemu::TreeKind::Block}}},
};
// The options take the address of this area, so it has static storage and outlives every emulator
// started with it.
constexpr qxemu::TreeArea kTestArea = {"test", kTestRows, std::size(kTestRows)};

// Each test gets its own emulator, so settings, errors and the log do not pass from one test to
// the next. Bytes go in through Feed, and no test here needs a network port.
class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        qxemu::Options o;
        o.rawPort = -1;
        o.vxiCorePort = -1;
        // Kept small so that five errors overflow the queue: the first three stay and the fourth
        // place becomes -350.
        o.errorQueueSize = 4;
        o.operationMs = 100;
        o.resetMs = 10;
        o.extraAreas = {&kTestArea};
        std::string error;
        emu_ = qxemu::Start(o, &error);
        ASSERT_NE(emu_, nullptr) << error;
    }
    void TearDown() override { qxemu::Stop(emu_); }
    // Joins all responses into one string, which is empty if nothing was answered. The number of
    // responses is lost; tests that need it call Feed themselves.
    std::string Ask(const std::string &message) {
        std::vector<std::string> r = qxemu::Feed(emu_, message);
        std::string all;
        for (const std::string &s : r) all += s;
        return all;
    }
    qxemu::Emulator *emu_ = nullptr;
};

// `sent` is a C string and ends at its first NUL, so messages with NUL bytes need a test of their
// own. `expected` is a std::string because the integer block answer contains NULs and has to be
// given with its length.
struct Transcript {
    const char *name;
    const char *sent;      // one or more program messages, each ended by LF
    std::string expected;  // everything answered
};

// A faulty message answers nothing by itself; its error shows in the SYST:ERR? that follows. After
// a semicolon a header continues at the level of the previous one, a leading colon returns to the
// root, and a line feed starts again at the root. A command error drops the rest of the message,
// while an execution error lets the next command run. Rows may use the defaults of kTestRows,
// because the test resets the device after each row.
const Transcript kTranscripts[] = {
    {"identity", "*IDN?\n", "Velmora,ZRM80,101234/042,4.0.200.12\n"},
    {"options", "*OPT?\n", "K22,B1,ZRM80-K10,K0,B12,K22,K102:2,KB36\n"},
    {"compound answers joined", "*TST?;*ESE 4;*ESE?\n", "0;4\n"},
    {"empty queue", "SYST:ERR?\n", "0,\"No error\"\n"},
    {"long and short forms", "SYSTEM:ERROR:NEXT?;:syst:err?;:System:Error?\n", "0,\"No error\";0,\"No error\";0,\"No error\"\n"},
    {"neither short nor long", "SYSTE:ERR?\nSYST:ERR?\n", "-113,\"Undefined header\"\n"},
    {"version", "SYST:VERS?\n", "1999.0\n"},
    {"rst values", "TEST:LEV?;COUN?;STAT?;ENAB?;MODE?;NAME?\n", "-30;10;OFF;0;CW;\"\"\n"},
    {"set and read back", "TEST:LEV -12.5;LEV?\n", "-12.5\n"},
    {"relative path after colon", "TEST:LEV -1;:TEST:COUN 5;COUN?\n", "5\n"},
    {"root fallback", "TEST:LEV -1;TEST:COUN 7;COUN?\n", "7\n"},
    {"common command keeps path", "TEST:LEV -2;*ESE 0;LEV?\n", "-2\n"},
    {"new message starts at root", "TEST:LEV -3\nLEV?\nSYST:ERR?\n", "-113,\"Undefined header\"\n"},
    {"suffix", "TEST:LEV2 -4;:TEST:LEV2?;:TEST:LEV?;:TEST:LEV1?\n", "-4;-30;-30\n"},
    {"suffix out of range", "TEST:LEV5?\nSYST:ERR?\n", "-114,\"Header suffix out of range\"\n"},
    {"two suffixes", "TEST:GRID12:CELL2?;:TEST:GRID:CELL?\n", "1202;101\n"},
    {"optional node", "TEST:OPT:NODE 3;:TEST:NODE?;:TEST:OPTIONAL:NODE?\n", "3;3\n"},
    {"numbers as the instrument prints", "TEST:ANY 1.2E+09;ANY?;ANY 0.001;ANY?;ANY -1.5e-6;ANY?;ANY #H1F;ANY?\n",
     "1200000000;0.001;-1.5E-06;31\n"},
    {"unit suffix", "TEST:ANY 1.5 GHZ\nSYST:ERR?\nTEST:ANY 1.5GHZ;ANY?\n", "-103,\"Invalid separator\"\n1500000000\n"},
    {"nan and inf", "TEST:ANY NAN;ANY?;ANY INF;ANY?;ANY -INF;ANY?\n", "NAN;INF;-INF\n"},
    {"min max", "TEST:LEV MAX;LEV?;LEV MIN;LEV?;LEV? MAX\n", "0;-130;0\n"},
    {"out of range", "TEST:LEV 5\nSYST:ERR?;:TEST:LEV?\n", "-222,\"Data out of range\";-30\n"},
    {"nan out of range", "TEST:LEV NAN\nSYST:ERR?\n", "-222,\"Data out of range\"\n"},
    {"integer rounds", "TEST:COUN 4.6;COUN?\n", "5\n"},
    {"booleans", "TEST:STAT 1;STAT?;STAT OFF;STAT?;ENAB ON;ENAB?\n", "ON;OFF;1\n"},
    {"bad boolean", "TEST:STAT MAYBE\nSYST:ERR?\n", "-224,\"Illegal parameter value\"\n"},
    {"mnemonic long and short", "TEST:MODE dtone;MODE?;MODE DTON;MODE?\n", "DTON;DTON\n"},
    {"bad mnemonic", "TEST:MODE DTO\nSYST:ERR?\n", "-224,\"Illegal parameter value\"\n"},
    {"two parameters, blank after comma", "TEST:PAIR RF1O, ITX1;PAIR?\n", "RF1O,ITX1\n"},
    {"empty mnemonic field", "TEST:PAIR ,TX1;PAIR?\n", ",TX1\n"},
    {"repeated last parameter", "TEST:LIST RF2C,ON,OFF,1;LIST?;LIST RF1C;LIST?\n", "RF2C,ON,OFF,ON;RF1C\n"},
    {"missing parameter", "TEST:PAIR RF1C\nSYST:ERR?\n", "-109,\"Missing parameter\"\n"},
    {"parameter not allowed", "TEST:LEV -1,-2\nSYST:ERR?\n", "-108,\"Parameter not allowed\"\n"},
    {"event takes none", "TEST:EVEN 1\nSYST:ERR?\n", "-108,\"Parameter not allowed\"\n"},
    {"query of an event", "TEST:EVEN?\nSYST:ERR?\n", "-113,\"Undefined header\"\n"},
    {"set of a query", "TEST:BIN 1\nSYST:ERR?\n", "-113,\"Undefined header\"\n"},
    {"strings with doubled quotes", "TEST:NAME 'it''s';NAME?;NAME \"say \"\"hi\"\"\";NAME?\n",
     "\"it's\";\"say \"\"hi\"\"\"\n"},
    {"query with parameters", "TEST:ECHO? a,\"b c\",#H10\n", "a,\"b c\",#H10\n"},
    {"integer block", "TEST:BIN?\n", std::string("0,#212\x01\x00\x00\x00\xfe\xff\xff\xff\x04\x03\x02\x01\n", 19)},
    {"definite block with line feeds", "TEST:BLOC #15a\nb\nc;BLOC?\n", "#15a\nb\nc\n"},
    {"bracketed block", "TEST:BLOC #(3)xyz;BLOC?\n", "#13xyz\n"},
    {"empty block", "TEST:BLOC #10;BLOC?\n", "#10\n"},
    {"header separator", "*IDN?X\nSYST:ERR?\n", "-111,\"Header separator error\"\n"},
    {"mnemonic too long", "TEST:ABCDEFGHIJKLM?\nSYST:ERR?\n", "-112,\"Program mnemonic too long\"\n"},
    {"command error ends the message", "FOO;*TST?\nSYST:ERR?\n", "-113,\"Undefined header\"\n"},
    {"execution error goes on", "TEST:LEV 9;*TST?\nSYST:ERR?\n", "0\n-222,\"Data out of range\"\n"},
    {"all errors", "FOO\nTEST:LEV 9\nSYST:ERR:ALL?\nSYST:ERR:ALL?\n",
     "-113,\"Undefined header\",-222,\"Data out of range\"\n0,\"No error\"\n"},
    {"queue overflow", "A\nB\nC\nD\nE\nSYST:ERR:COUN?;ALL?\n",
     "4;-113,\"Undefined header\",-113,\"Undefined header\",-113,\"Undefined header\",-350,\"Queue overflow\"\n"},
    {"clear status", "FOO\n*ESR?\nFOO\n*CLS;*ESR?;:SYST:ERR?\n", "32\n0;0,\"No error\"\n"},
    {"reset restores", "TEST:LEV -7;*RST;*OPC?;:TEST:LEV?\n", "1;-30\n"},
    {"format base", "FORM:BASE ASC,10;BASE?\n", "ASC,10\n"},
    {"display update", "SYST:DISP:UPD OFF;UPD?\n", "0\n"},
    {"mass memory", "MMEM:DATA 'f.bin',#15ab\ncd\nMMEM:DATA? 'f.bin'\n", "#15ab\ncd\n"},
    {"mass memory unknown file", "MMEM:DATA? 'none'\nSYST:ERR?\n", "-256,\"File name not found\"\n"},
    {"mass memory name outside", "MMEM:DATA '../x',#11a\nMMEM:DATA '/etc/x',#11a\nSYST:ERR:ALL?\n",
     "-257,\"File name error\",-257,\"File name error\"\n"},
};

TEST_F(DeviceTest, Transcripts) {
    for (const Transcript &t : kTranscripts) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(Ask(t.sent), t.expected);
        // All rows share one emulator. This clears the settings and errors of the row just run,
        // even if its check failed, so that a row does not depend on the one before.
        Ask("*RST;*CLS;*OPC?\n");
    }
}

TEST_F(DeviceTest, BinaryBlockHoldsNulBytes) {
    const char sent[] = "TEST:BLOC #15\0\n\xff\x00\x01;BLOC?\n";
    // The explicit length keeps the NUL bytes inside the block, where a plain C string would stop.
    // The -1 drops the terminating NUL of the literal.
    std::string block(sent, sizeof sent - 1);
    // Nine bytes: the header #15, five data bytes and the closing line feed. The line feed among
    // the data did not end the message.
    EXPECT_EQ(Ask(block), std::string("#15\0\n\xff\x00\x01\n", 9));
}

TEST_F(DeviceTest, IndefiniteBlockRunsToEnd) {
    // #0 gives no length, so the block runs until the end flag passed as true. The line feed
    // inside is data.
    EXPECT_TRUE(qxemu::Feed(emu_, "TEST:BLOC #0ab\ncd", true).empty());
    // The block is read back in definite form, with its length now known: five bytes for "ab", the
    // line feed and "cd".
    EXPECT_EQ(Ask("TEST:BLOC?\n"), "#15ab\ncd\n");
}

TEST_F(DeviceTest, BlockShorterThanItsHeaderAtEnd) {
    // The header announces five bytes, but the end flag comes after two. The block is refused as
    // an error instead of waiting for more.
    EXPECT_TRUE(qxemu::Feed(emu_, "TEST:BLOC #15ab", true).empty());
    EXPECT_EQ(Ask("SYST:ERR?\n"), "-161,\"Invalid block data\"\n");
}

TEST_F(DeviceTest, MessageWithoutTerminatorEndsWithEnd) {
    // Without a line feed or the end flag the message is incomplete, so the bytes are kept and
    // nothing is answered yet.
    EXPECT_TRUE(qxemu::Feed(emu_, "*TS", false).empty());
    std::vector<std::string> r = qxemu::Feed(emu_, "T?", true);
    // The end flag completes the message in place of a line feed, and the two parts are read as
    // one *TST?.
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0], "0\n");
}

TEST_F(DeviceTest, ArbitraryBytesNeverBreakTheParser) {
    std::string junk;
    // 7919 is odd, so the low byte runs through all 256 values before it repeats. The 4096 bytes
    // thus contain each value 16 times, line feeds, quotes and # among them.
    for (int i = 0; i < 4096; ++i) junk.push_back(static_cast<char>((i * 7919) & 0xff));
    Ask(junk + "\n");
    // *CLS removes the errors the junk caused. The answer shows that the parser is back at the
    // start of a message and not still inside a string or block.
    EXPECT_EQ(Ask("*CLS;*TST?\n"), "0\n");
}

TEST_F(DeviceTest, OneByteAtATimeWithoutEnd) {
    // Line feeds and semicolons inside the string and the four-byte block are data, and the quote
    // in the block must not open a string. Only the last line feed ends the message.
    const std::string sent = "TEST:NAME 'a;\nb';:TEST:BLOC #(4)\n;\n';:TEST:NAME?;BLOC?\n";
    std::vector<std::string> answers;
    // The parser has to keep its state between calls, since each one brings a single byte and no
    // end flag.
    for (char c : sent)
        for (std::string &a : qxemu::Feed(emu_, std::string(1, c), false)) answers.push_back(std::move(a));
    // A single answer proves that none of the inner line feeds was taken as the end of a message.
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], "\"a;\nb\";#14\n;\n'\n");
}

TEST_F(DeviceTest, SettingsReadableByKey) {
    Ask("TEST:LEV3 -9\n");
    EXPECT_EQ(qxemu::Setting(emu_, "TEST:LEV3"), "-9");
    // The key is matched like a header, in short or long form and in either case.
    EXPECT_EQ(qxemu::Setting(emu_, "test:level3"), "-9");
    // A suffix that was never set gives its reset value, so setting LEV3 left LEV4 alone.
    EXPECT_EQ(qxemu::Setting(emu_, "TEST:LEV4"), "-30");
}

TEST_F(DeviceTest, LogHoldsExactBytes) {
    // Empties the log so that the count below covers this one exchange only.
    qxemu::ClearLog(emu_);
    Ask("*IDN?\n");
    std::vector<qxemu::LogEntry> log = qxemu::Log(emu_);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].direction, qxemu::LogDirection::Received);
    EXPECT_EQ(log[0].bytes, "*IDN?\n");
    EXPECT_EQ(log[1].direction, qxemu::LogDirection::Sent);
    EXPECT_EQ(log[1].bytes, "Velmora,ZRM80,101234/042,4.0.200.12\n");
    // This view keeps only what was received, each message with its line feed.
    EXPECT_EQ(qxemu::ReceivedMessages(emu_), std::vector<std::string>{"*IDN?\n"});
}

// Starts without the test area, so a mistake in the built-in tables shows here as a failed start
// with its error text.
TEST(DeviceTree, ApplicationAreasBuild) {
    qxemu::Options o;
    o.rawPort = -1;
    o.vxiCorePort = -1;
    std::string error;
    qxemu::Emulator *emu = qxemu::Start(o, &error);
    ASSERT_NE(emu, nullptr) << error;
    std::vector<std::string> r = qxemu::Feed(emu, "SOUR:MOLV:GEN1:RFS:FREQ?\n");
    // Checked first because reading r[0] from an empty vector would be undefined.
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0], "1200000000\n");
    qxemu::Stop(emu);
}

TEST(DeviceIdentity, Configurable) {
    qxemu::Options o;
    o.rawPort = -1;
    o.vxiCorePort = -1;
    o.identity = "Acme,X1,0,1.0";
    o.options = "0";
    qxemu::Emulator *emu = qxemu::Start(o, nullptr);
    ASSERT_NE(emu, nullptr);
    // Both strings are returned exactly as configured, joined by a semicolon since they were asked
    // in one message.
    EXPECT_EQ(qxemu::Feed(emu, "*IDN?;*OPT?\n"), std::vector<std::string>{"Acme,X1,0,1.0;0\n"});
    qxemu::Stop(emu);
}

}  // namespace

#include "emulator/emulator_c.h"

namespace {

TEST(EmulatorCApi, StartsOnEphemeralPortsAndStops) {
    // Port 0 lets the system choose free ports, so the test does not collide with others. The real
    // numbers are then read back.
    qxemu_instance *e = qxemu_start(0, 0);
    ASSERT_NE(e, nullptr);
    EXPECT_GT(qxemu_raw_port(e), 0);
    EXPECT_GT(qxemu_portmapper_port(e), 0);
    EXPECT_GT(qxemu_vxi_core_port(e), 0);
    qxemu_stop(e);
    // A null instance is accepted by the C interface: the port is reported as -1, and stopping it
    // does nothing.
    EXPECT_EQ(qxemu_raw_port(nullptr), -1);
    qxemu_stop(nullptr);
}

}  // namespace
