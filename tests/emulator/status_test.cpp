// The IEEE 488.2 status model and operation-complete over timed operations.
#include "emulator/emulator.h"
#include "proto/ieee488.h"
#include "emulator/tree.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

namespace {

// Checks status reporting by feeding messages straight into an emulator that has a small TEST
// command area added. The area's handlers start, await and report one operation, tied together
// only by its name "test". StatusTest registers the area at start, and Ask joins the responses of
// one feed. The tests count on the operation still running when the next command is handled, and
// use *OPC?, *WAI or TEST:READ? to get past its end.
int StartMeasurement(qxemu::TreeCall &call) {
    call.StartOperation("test");
    return 0;
}

// A READ-style query: starts the operation and answers when it has ended.
int ReadMeasurement(qxemu::TreeCall &call) {
    // The handler runs twice for one query: first to start the operation and wait, then, resumed,
    // to answer. Without this test the second run would start the operation again.
    if (!call.Resumed()) {
        call.StartOperation("test");
        call.WaitForOperation("test");
        return qxemu::kTreeWait;
    }
    call.AnswerInt(0);
    call.AnswerReal(-12.5);
    return 0;
}

int MeasurementState(qxemu::TreeCall &call) {
    // Running is asked first, so a repeated operation reads RUN, not RDY; OFF is left for one
    // never started.
    call.AnswerWord(call.OperationRunning("test") ? "RUN" : call.OperationEverRun("test") ? "RDY" : "OFF");
    return 0;
}

// Capitals mark the short form, so TEST:INIT finds TEST:INITiate.
constexpr qxemu::TreeRow kRows[] = {
    {.header = "TEST:INITiate", .form = qxemu::TreeForm::Event, .handler = StartMeasurement},
    {.header = "TEST:READ", .form = qxemu::TreeForm::Query, .handler = ReadMeasurement},
    {.header = "TEST:STATe", .form = qxemu::TreeForm::Query, .handler = MeasurementState},
};
constexpr qxemu::TreeArea kArea = {"status test", kRows, std::size(kRows)};

class StatusTest : public ::testing::Test {
protected:
    void SetUp() override {
        qxemu::Options o;
        o.rawPort = -1;
        o.vxiCorePort = -1;
        o.operationMs = 1500;  // long against the microseconds between two direct feeds
        o.resetMs = 1;
        o.extraAreas = {&kArea};
        emu_ = qxemu::Start(o, nullptr);
        ASSERT_NE(emu_, nullptr);
    }
    void TearDown() override { qxemu::Stop(emu_); }
    std::string Ask(const std::string &m) {
        std::string all;
        for (const std::string &s : qxemu::Feed(emu_, m)) all += s;
        return all;
    }
    qxemu::Emulator *emu_ = nullptr;
};

TEST_F(StatusTest, OpcSetsEventBitOnlyWhenTheOperationEnds) {
    // *ESR? reads 0 because *OPC sets its bit only at the operation's end, which *OPC? below waits
    // for.
    EXPECT_EQ(Ask("*ESE 1;*SRE 32;TEST:INIT;*OPC;*ESR?;:TEST:STAT?\n"), "0;RUN\n");
    EXPECT_EQ(qxemu::StatusByte(emu_) & ieee488::kStbEventSummary, 0);
    EXPECT_EQ(Ask("*OPC?;:TEST:STAT?\n"), "1;RDY\n");
    // Completed: ESB and, enabled by *SRE 32, the master summary.
    EXPECT_EQ(Ask("*STB?\n"), "96\n");
    // Reading the event register clears it, which also drops the summary bits: 96 (32 + 64) falls
    // to 0.
    EXPECT_EQ(Ask("*ESR?;*ESR?\n"), "1;0\n");
    EXPECT_EQ(Ask("*STB?\n"), "0\n");
}

TEST_F(StatusTest, OpcQueryWithoutPendingOperationAnswersAtOnce) {
    EXPECT_EQ(Ask("*OPC?\n"), "1\n");
    EXPECT_EQ(Ask("*OPC;*ESR?\n"), "1\n");
}

TEST_F(StatusTest, WaitHoldsLaterCommandsBack) {
    EXPECT_EQ(Ask("TEST:INIT;*WAI;:TEST:STAT?\n"), "RDY\n");
}

TEST_F(StatusTest, ReadStartsAndAnswersAfterTheOperation) {
    // STAT? has no leading colon, so it is looked up under TEST, where the header before it left
    // off.
    EXPECT_EQ(Ask("TEST:READ?;STAT?\n"), "0,-12.5;RDY\n");
}

TEST_F(StatusTest, ClsDisarmsOpc) {
    EXPECT_EQ(Ask("TEST:INIT;*OPC;*CLS\n"), "");
    // *WAI lets the operation end first; the 0 then shows that *CLS cancelled the armed *OPC.
    EXPECT_EQ(Ask("*WAI;*ESR?\n"), "0\n");
}

TEST_F(StatusTest, ResetIsATimedOperation) {
    EXPECT_EQ(Ask("*RST;*OPC?\n"), "1\n");
}

TEST_F(StatusTest, ErrorQueueBitAndEventBits) {
    struct Case {
        const char *command;
        int esr;
    };
    const Case cases[] = {
        {"FOO", ieee488::kEsrCommandError},
        {"SYST:DISP:UPD MAYBE", ieee488::kEsrExecutionError},
        {"MMEM:DATA? 'missing'", ieee488::kEsrExecutionError},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        Ask(std::string(c.command) + "\n");
        EXPECT_EQ(qxemu::StatusByte(emu_), ieee488::kStbErrorQueue);
        EXPECT_EQ(Ask("*ESR?\n"), std::to_string(c.esr) + "\n");
        // *ESR? cleared the event bits but not the error queue, which would keep its status bit
        // set.
        Ask("*CLS\n");
        EXPECT_EQ(qxemu::StatusByte(emu_), 0);
    }
}

TEST_F(StatusTest, ServiceRequestEnableIgnoresBitSix) {
    // Bit six is masked out: 255 - 64 = 191. The 256 below is out of range and leaves that value
    // in place.
    EXPECT_EQ(Ask("*SRE 255;*SRE?\n"), "191\n");
    EXPECT_EQ(Ask("*SRE 256\n*SRE?\n"), "191\n");
}

TEST_F(StatusTest, MessageAvailableWhileAnAnswerIsPending) {
    // The 0 from *TST? is still waiting to be sent when *STB? runs, hence 16.
    EXPECT_EQ(Ask("*TST?;*STB?\n"), "0;16\n");
}

TEST_F(StatusTest, DeviceClearDropsPendingWork) {
    qxemu::Feed(emu_, "FOO\n");
    qxemu::DeviceClear(emu_);
    // The error queue survives a device clear; the output does not exist here.
    EXPECT_EQ(Ask("SYST:ERR?\n"), "-113,\"Undefined header\"\n");
}

}  // namespace
