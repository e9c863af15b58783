// The embeddable emulator's C interface as a user's test program uses it:
// options, a fault scripted and fired over a real socket, the log walked by
// index, a setting read back, and the null and out-of-range edges.
#include <gtest/gtest.h>

#include <string>

#include "emu_client.h"
#include "emulator/emulator_c.h"

namespace {

TEST(EmulatorCInterface, OptionsFaultLogAndSettingOverASocket) {
    qxemu_options options;
    qxemu_options_init(&options);
    options.identity = "Acme,Z1,7,2.0";
    char error[128] = "unchanged";
    qxemu_instance *e = qxemu_start_with(&options, error, sizeof error);
    ASSERT_NE(e, nullptr) << error;
    // Value-initialisation zeroes the fields not set below, so the fault carries no stray values.
    qxemu_fault fault{};
    fault.kind = QXEMU_FAULT_ANSWER_TEXT;
    fault.header = "*OPT?";
    fault.count = 1;
    fault.text = "K99";
    EXPECT_GT(qxemu_add_fault(e, &fault), 0);
    // Emptied before the client connects, so that index 0 below is the client's first message.
    qxemu_clear_log(e);

    emutest::RawClient client(qxemu_raw_port(e));
    EXPECT_EQ(client.Query("*IDN?\n"), "Acme,Z1,7,2.0\n");
    EXPECT_EQ(client.Query("*OPT?\n"), "K99\n");
    // A setting sends no answer, so the *OPC? query after it on the same connection is what shows
    // it has been handled before the log and the setting are read.
    client.Send("SOUR:MOLV:GEN1:RFS:FREQ 1.5e9\n");
    EXPECT_EQ(client.Query("*OPC?\n"), "1\n");  // the frequency has been taken

    qxemu_log *log = qxemu_log_take(e);
    ASSERT_NE(log, nullptr);
    // The first two queries alone give four entries, a message received and an answer sent for
    // each.
    ASSERT_GE(qxemu_log_size(log), 4u);
    size_t length = 0;
    EXPECT_EQ(qxemu_log_direction(log, 0), QXEMU_RECEIVED);
    EXPECT_EQ(std::string(qxemu_log_bytes(log, 0, &length)), "*IDN?\n");
    EXPECT_EQ(length, 6u);
    EXPECT_EQ(qxemu_log_direction(log, 1), QXEMU_SENT);
    EXPECT_GT(qxemu_log_client(log, 0), 1);  // a socket client, not the in-process one
    // One past the last index. length still holds 6 from the read above, so the 0 expected below
    // must be written by the failing call.
    const size_t past = qxemu_log_size(log);
    EXPECT_EQ(qxemu_log_bytes(log, past, &length), nullptr);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(qxemu_log_direction(log, past), -1);
    qxemu_log_free(log);

    // Kept small so that a longer value is cut: the call returns the full length, while the buffer
    // holds at most 7 characters and the NUL. A 10-character value gives min(10, 7) = 7, a
    // 4-character one gives 4.
    char value[8];
    const long full = qxemu_setting(e, "SOUR:MOLV:GEN1:RFS:FREQ", value, sizeof value);
    EXPECT_GT(full, 0);
    EXPECT_EQ(std::string(value).size(), std::min<size_t>(static_cast<size_t>(full), sizeof value - 1));
    qxemu_clear_faults(e);
    qxemu_stop(e);
}

TEST(EmulatorCInterface, NullsAndBadValuesAreRefused) {
    EXPECT_EQ(qxemu_add_fault(nullptr, nullptr), -1);
    EXPECT_EQ(qxemu_log_take(nullptr), nullptr);
    EXPECT_EQ(qxemu_log_size(nullptr), 0u);
    qxemu_log_free(nullptr);
    char value[4];
    EXPECT_EQ(qxemu_setting(nullptr, "X", value, sizeof value), -1);
    qxemu_options options;
    qxemu_options_init(&options);
    options.bindAddress = "not-an-address";
    // Starts empty, so any text found afterwards came from the refused start.
    char error[128] = "";
    EXPECT_EQ(qxemu_start_with(&options, error, sizeof error), nullptr);
    EXPECT_NE(std::string(error), "");
    // A live instance, so that the -1 below is not the null-instance refusal checked above.
    qxemu_instance *e = qxemu_start(0, -1);
    ASSERT_NE(e, nullptr);
    qxemu_fault fault{};
    fault.kind = static_cast<qxemu_fault_kind>(42);
    EXPECT_EQ(qxemu_add_fault(e, &fault), -1);
    qxemu_stop(e);
}

}  // namespace
