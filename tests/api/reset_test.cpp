// Reset, status clear and the default setup, in simulation and against the
// emulator over each LAN transport.
#include <algorithm>

#include "api_support.h"

namespace {

using namespace qxtest;

constexpr ViAttr kGeneratorFrequency = 1150005;  // default 1.2 GHz

// GoogleTest allows its fatal checks only in functions that return void, so this one uses EXPECT.
// If the read fails the value stays 0, which matches none of the frequencies compared below.
ViReal64 Frequency(ViSession vi) {
  ViReal64 value = 0;
  EXPECT_EQ(quenrix_GetAttributeViReal64(vi, Str("i1"), kGeneratorFrequency, &value), 0) << GetError(vi).text;
  return value;
}

// How often the emulator received exactly `text` as a program message.
size_t CountReceived(qxemu::Emulator *emu, const std::string &text) {
  std::vector<std::string> received = qxemu::ReceivedMessages(emu);
  // The lambda takes its message by value because it strips the line end before comparing.
  // "*RST\n", "*RST\r\n" and "*RST" all count as the same message, while a message that holds
  // further commands beside the text does not count.
  return std::count_if(received.begin(), received.end(), [&](std::string m) {
    while (!m.empty() && (m.back() == '\n' || m.back() == '\r')) m.pop_back();
    return m == text;
  });
}

// The frequency is changed first and read back, so the 1.2 GHz after the reset can only come from
// the reset and not from a set that had no effect.
TEST(ResetSimulated, DriverValuesReturnToTheirDefaults) {
  ViSession vi = OpenSimulated();
  EXPECT_EQ(Frequency(vi), 1.2e9);
  EXPECT_EQ(quenrix_SetAttributeViReal64(vi, Str("i1"), kGeneratorFrequency, 2.5e9), 0) << GetError(vi).text;
  EXPECT_EQ(Frequency(vi), 2.5e9);
  // This turns the range check off, against its default of VI_TRUE. The read after the reset can
  // then tell a kept setting from one that fell back to its default.
  EXPECT_EQ(quenrix_ConfigureErrorChecking(vi, VI_TRUE, VI_FALSE, VI_TRUE), 0);
  EXPECT_EQ(quenrix_reset(vi), 0) << GetError(vi).text;
  EXPECT_EQ(Frequency(vi), 1.2e9);
  EXPECT_EQ(GetBool(vi, QUENRIX_ATTR_RANGE_CHECK), VI_FALSE);  // driver settings are kept
  EXPECT_EQ(GetText(vi, QUENRIX_ATTR_DRIVER_PREFIX), "QUENRIX");
  EXPECT_EQ(quenrix_ClearStatus(vi), 0);
  EXPECT_EQ(quenrix_close(vi), 0);
}

class ResetReal : public EmulatorTest, public ::testing::WithParamInterface<Lan> {
 protected:
  std::string Resource() const { return ResourceOf(GetParam()); }
  size_t Count(const std::string &text) const { return CountReceived(emu_, text); }
};

TEST_P(ResetReal, ResetSendsRstAndTheDefaultSetup) {
  ViSession vi = 0;
  // With both flags VI_FALSE the start sends no *RST but still sends the default setup once, as
  // the two counts below require.
  ASSERT_EQ(quenrix_init(Str(Resource()), VI_FALSE, VI_FALSE, &vi), 0) << GetError(VI_NULL).text;
  EXPECT_EQ(Count("*RST"), 0u);
  EXPECT_EQ(Count(":FORM:BASE ASC,10"), 1u);
  // The start has already sent the default setup. Without clearing the log, the search below would
  // find that earlier ":FORM:BASE ASC,10" ahead of *RST and the order checks would fail.
  qxemu::ClearLog(emu_);
  EXPECT_EQ(quenrix_reset(vi), 0) << GetError(vi).text;
  std::vector<std::string> order;
  for (std::string m : Received()) {
    while (!m.empty() && (m.back() == '\n' || m.back() == '\r')) m.pop_back();
    order.push_back(m);
  }
  // Gives the position of the first match, or order.size() when the text was not received. The
  // assertion that follows uses this to make sure *RST arrived before positions are compared with
  // it.
  auto at = [&](const std::string &text) { return std::find(order.begin(), order.end(), text) - order.begin(); };
  ASSERT_LT(static_cast<size_t>(at("*RST")), order.size()) << ::testing::PrintToString(order);
  EXPECT_LT(at("*RST"), at("*ESE 1"));
  EXPECT_LT(at("*ESE 1"), at("*SRE 0"));
  EXPECT_LT(at("*SRE 0"), at(":FORM:BASE ASC,10"));
  EXPECT_LT(at(":FORM:BASE ASC,10"), at(":SYST:DISP:UPD OFF"));
  EXPECT_EQ(quenrix_close(vi), 0);
}

// A ViBoolean can hold more than 0 and 1. The value 2 is not zero, yet it must not reset the
// instrument; only 1 sends *RST. The default setup goes out in both cases, which the count of
// "*ESE 1" shows.
TEST_P(ResetReal, ResetDeviceOnlyWhenExactlyOne) {
  for (ViBoolean resetDevice : {ViBoolean{2}, ViBoolean{1}}) {
    // The counts below expect exactly one message per start, so what the previous round sent has
    // to go first.
    qxemu::ClearLog(emu_);
    ViSession vi = 0;
    ASSERT_EQ(quenrix_init(Str(Resource()), VI_TRUE, resetDevice, &vi), 0) << GetError(VI_NULL).text;
    EXPECT_EQ(Count("*RST"), resetDevice == 1 ? 1u : 0u) << resetDevice;
    EXPECT_EQ(Count("*ESE 1"), 1u);
    EXPECT_EQ(quenrix_close(vi), 0);
  }
}

TEST_P(ResetReal, ClearStatus) {
  ViSession vi = 0;
  ASSERT_EQ(quenrix_init(Str(Resource()), VI_FALSE, VI_FALSE, &vi), 0) << GetError(VI_NULL).text;
  // The write itself returns 0, so an error this command raises in the instrument is left in its
  // queue for ClearStatus to remove. If it stayed there, the query at the end would report it.
  EXPECT_EQ(quenrix_WriteInstrData(vi, Str("NO:SUCH:COMMand")), 0);
  EXPECT_EQ(quenrix_ClearStatus(vi), 0) << GetError(vi).text;
  ViInt32 opc = 0;
  EXPECT_EQ(quenrix_QueryOPC(vi, &opc), 0) << GetError(vi).text;  // the queue was emptied
  EXPECT_EQ(quenrix_close(vi), 0);
}

// A service-request wait needs an interface that marks message ends; over a
// LAN socket the default setup falls back to polling.
TEST_P(ResetReal, ServiceRequestWaitMode) {
  ViSession vi = 0;
  ASSERT_EQ(quenrix_InitWithOptions(Str(Resource()), VI_FALSE, VI_FALSE, Str("OpcWaitMode=ServiceRequest"), &vi), 0)
      << GetError(VI_NULL).text;
  // In *SRE, 32 is the event status bit, which lets a completed operation raise a service request.
  // Interfaces other than the socket enable it; the socket gets "*SRE 0" instead, exactly one of
  // the two per start.
  bool instr = GetParam() != Lan::Socket;
  EXPECT_EQ(Count("*SRE 32"), instr ? 1u : 0u);
  EXPECT_EQ(Count("*SRE 0"), instr ? 0u : 1u);
  // Whichever mode was set up, a synchronized command has to complete within its time-out of 3000.
  EXPECT_EQ(quenrix_WriteCommandWithOPCSync(vi, Str("*CLS"), 3000), 0) << GetError(vi).text;
  EXPECT_EQ(quenrix_close(vi), 0);
}

INSTANTIATE_TEST_SUITE_P(Both, ResetReal, ::testing::ValuesIn(kLans),
                         [](const auto &info) { return LanName(info.param); });

// "AdditionalFlags" bit 2: a LAN instrument session uses the termination
// character as a socket does, so a service-request wait falls back to polling.
class LanInstrument : public EmulatorTest {};

// The option asks for service requests on an instrument resource, where the test above expects
// "*SRE 32" if the flag is not set. With the flag, "*SRE 0" must be sent instead, and both a
// synchronized command and a query must still work.
TEST_F(LanInstrument, WithTerminationCharacter) {
  ViSession vi = 0;
  ASSERT_EQ(quenrix_InitWithOptions(Str(InstrResource()), VI_FALSE, VI_FALSE,
                                    Str("AdditionalFlags=4,OpcWaitMode=ServiceRequest"), &vi),
            0)
      << GetError(VI_NULL).text;
  EXPECT_EQ(CountReceived(emu_, "*SRE 32"), 0u);
  EXPECT_EQ(CountReceived(emu_, "*SRE 0"), 1u);
  EXPECT_EQ(quenrix_WriteCommandWithOPCSync(vi, Str("*CLS"), 3000), 0) << GetError(vi).text;
  ViInt32 opc = 0;
  EXPECT_EQ(quenrix_QueryOPC(vi, &opc), 0) << GetError(vi).text;
  EXPECT_EQ(quenrix_close(vi), 0);
}

}  // namespace
