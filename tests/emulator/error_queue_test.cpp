// The error queue: whichever way an error gets there (the parser, a handler,
// a scripted fault with or without a text of its own), it sets the event bit
// of its class, a full queue ends in -350 "Queue overflow" with that error's
// own bit, and SYST:ERR? quotes the text with its double quotes doubled.
#include "emulator/emulator.h"
#include "emulator/scpi_errors.h"
#include "proto/ieee488.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ErrorQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        qxemu::Options o;
        o.rawPort = -1;
        o.vxiCorePort = -1;
        o.errorQueueSize = 2;  // small, so that overflow is one error away
        emu_ = qxemu::Start(o, nullptr);
        ASSERT_NE(emu_, nullptr);
    }
    void TearDown() override { qxemu::Stop(emu_); }
    std::string Ask(const std::string &m) {
        std::string all;
        for (const std::string &s : qxemu::Feed(emu_, m)) all += s;
        return all;
    }
    int Esr() { return std::stoi(Ask("*ESR?\n")); }
    qxemu::Emulator *emu_ = nullptr;
};

struct OverflowCase {
    const char *name;
    qxemu::Fault fault;       // {}: no fault
    const char *commands;     // queue three errors into two slots
    const char *queue;        // SYST:ERR:ALL? afterwards
    int esr;                  // the bits of the errors plus -350's device-dependent bit
};

const OverflowCase kOverflowCases[] = {
    {"parser errors", {}, "FOO\nFOO\nFOO\n", "-113,\"Undefined header\",-350,\"Queue overflow\"",
     ieee488::kEsrCommandError | ieee488::kEsrDeviceError},
    {"handler errors", {}, "MMEM:DATA? 'a'\nMMEM:DATA? 'b'\nMMEM:DATA? 'c'\n",
     "-256,\"File name not found\",-350,\"Queue overflow\"", ieee488::kEsrExecutionError | ieee488::kEsrDeviceError},
    {"scripted errors with the standard text",
     {.kind = qxemu::FaultKind::QueueError, .header = "*TST?", .errorCode = qxemu::kScpiCommandError},
     "*TST?\n*TST?\n*TST?\n", "-100,\"Command error\",-350,\"Queue overflow\"",
     ieee488::kEsrCommandError | ieee488::kEsrDeviceError},
    {"scripted errors with a text of their own",
     {.kind = qxemu::FaultKind::QueueError, .header = "*TST?", .errorCode = qxemu::kScpiCommandError,
      .text = "scripted"},
     "*TST?\n*TST?\n*TST?\n", "-100,\"scripted\",-350,\"Queue overflow\"",
     ieee488::kEsrCommandError | ieee488::kEsrDeviceError},
    {"scripted query errors",
     {.kind = qxemu::FaultKind::QueueError, .header = "*TST?", .errorCode = qxemu::kScpiQueryInterrupted, .text = "x"},
     "*TST?\n*TST?\n*TST?\n", "-410,\"x\",-350,\"Queue overflow\"",
     ieee488::kEsrQueryError | ieee488::kEsrDeviceError},
};

TEST_F(ErrorQueueTest, OverflowEndsInQueueOverflowWithItsEventBit) {
    for (const OverflowCase &c : kOverflowCases) {
        SCOPED_TRACE(c.name);
        int id = c.fault.kind == qxemu::FaultKind::QueueError ? qxemu::AddFault(emu_, c.fault) : -1;
        Ask(c.commands);
        if (id >= 0) qxemu::RemoveFault(emu_, id);
        EXPECT_EQ(Esr(), c.esr);
        EXPECT_EQ(Ask("SYST:ERR:ALL?\n"), std::string(c.queue) + "\n");
        Ask("*CLS\n");
    }
}

TEST_F(ErrorQueueTest, ScriptedTextKeepsItsQuotesDoubled) {
    qxemu::AddFault(emu_, {.kind = qxemu::FaultKind::QueueError, .header = "*TST?", .count = 1,
                           .errorCode = qxemu::kScpiSettingsConflict, .text = "he said \"no\", twice \"\""});
    EXPECT_EQ(Ask("*TST?\nSYST:ERR?\nSYST:ERR?\n"),
              "0\n-221,\"he said \"\"no\"\", twice \"\"\"\"\"\n0,\"No error\"\n");
}

TEST_F(ErrorQueueTest, EveryErrorSetsTheBitOfItsClass) {
    struct Case {
        int code;
        int esr;
    };
    const Case cases[] = {
        {qxemu::kScpiUndefinedHeader, ieee488::kEsrCommandError},
        {qxemu::kScpiDataOutOfRange, ieee488::kEsrExecutionError},
        {qxemu::kScpiSystemError, ieee488::kEsrDeviceError},
        {qxemu::kScpiQueryInterrupted, ieee488::kEsrQueryError},
        {1001, ieee488::kEsrDeviceError},
    };
    for (const Case &c : cases) {
        for (const char *text : {"", "own text"}) {
            SCOPED_TRACE(std::to_string(c.code) + " '" + text + "'");
            int id = qxemu::AddFault(emu_, {.kind = qxemu::FaultKind::QueueError, .header = "*CLS", .count = 1,
                                            .errorCode = c.code, .text = text});
            Ask("*CLS\n");
            qxemu::RemoveFault(emu_, id);
            EXPECT_EQ(Esr(), c.esr);
            Ask("*CLS\n");
        }
    }
}

}  // namespace
