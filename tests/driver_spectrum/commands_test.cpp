// Every spectrum export against the emulator over loopback: one row per
// representative call with the exact commands the instrument receives, the
// status and what the call delivered; the settings the instrument then holds.
#include <string>
#include <vector>

#include "common/test_names.h"
#include "driver_spectrum/spectrum_support.h"
#include "common/command_cases.h"

namespace spectest {
namespace {

using CommandCase = qxareatest::CommandCase<Out>;
using Call = CommandCase::Call;
using Check = CommandCase::Check;


// Results of a measurement that never ran: indicator 0 and NAV values.
void NotMeasured(const Out &o) {
  // The values go to the caller with a success status, so a caller has to look at the values
  // themselves to see that nothing was measured.
  EXPECT_EQ(o.reliability, 0);
  // The rows offer room for 20000 values but the trace has 1001 points. Indices 0 and 1000 are its
  // first and last point, and index 1001 must still hold the initial mark, which shows that
  // nothing was written past the reported count.
  EXPECT_EQ(o.count, 1001);
  EXPECT_EQ(o.values[0], kNotAvailable);
  EXPECT_EQ(o.values[1000], kNotAvailable);
  EXPECT_EQ(o.values[1001], kUnwritten);
}

// The counterpart of NotMeasured for the marker calls, which deliver a single x and y pair and no
// count.
void MarkerNotMeasured(const Out &o) {
  EXPECT_EQ(o.reliability, 0);
  EXPECT_EQ(o.x, kNotAvailable);
  EXPECT_EQ(o.y, kNotAvailable);
}

// Each row gives the test name, the call, the full list of commands in order and, where needed,
// the status and a check of the outputs; a row that ends early takes the defaults of CommandCase.
// The instances vary between 1, 2, 3, 4, 7 and 32 to show that the number reaches the MEAS suffix.
// Numbers are compared as text, so 1e9 has to go out as 1000000000.
std::vector<CommandCase> Cases() {
  // Calls with an automatic flag send the value only when the flag is off. The automatic rows
  // therefore pass a value that must not appear: -5e9 with VI_TRUE gives nothing but RBW:AUTO ON,
  // and is not refused either.
  return {
      {"Statistics", [](ViSession vi, Out &) { return quenrix_ConfigureSpectrumMeasurementStatistics(vi, 1, 1, 100); },
       {"CONF:MOLV:MEAS1:SPEC:REP CONT", "CONF:MOLV:MEAS1:SPEC:SCO 100"}},
      {"Timeout", [](ViSession vi, Out &) { return quenrix_ConfigureSpectrumMeasurementTimeout(vi, 2, 5); },
       {"CONF:MOLV:MEAS2:SPEC:TOUT 5"}},
      {"AveragingMode", [](ViSession vi, Out &) { return quenrix_ConfigureSpectrumMeasurementAveragingMode(vi, 1, 1); },
       {"CONF:MOLV:MEAS1:SPEC:AMOD LOG"}},
      {"StartStop",
       [](ViSession vi, Out &) { return quenrix_ConfigureSpectrumMeasurementFrequencyStartStop(vi, 1, 1e9, 2e9); },
       {"CONF:MOLV:MEAS1:SPEC:FREQ:STAR 1000000000", "CONF:MOLV:MEAS1:SPEC:FREQ:STOP 2000000000"}},
      {"CenterSpan",
       [](ViSession vi, Out &) { return quenrix_ConfigureSpectrumMeasurementFrequencyCenterSpan(vi, 3, 1.5e9, 20e6); },
       {"CONF:MOLV:MEAS3:SPEC:FREQ:CENT 1500000000", "CONF:MOLV:MEAS3:SPEC:FREQ:SPAN 20000000"}},
      {"SpanMode zero span",
       [](ViSession vi, Out &) { return quenrix_ConfigureSpectrumMeasurementFrequencySpanMode(vi, 1, 1); },
       {"CONF:MOLV:MEAS1:SPEC:FREQ:SPAN:MODE ZSP"}},
      {"LastSpan", [](ViSession vi, Out &) { return quenrix_ConfigureSpectrumMeasurementFrequencyLastSpan(vi, 32); },
       {"CONF:MOLV:MEAS32:SPEC:FREQ:LASP 0"}},
      {"SweepRBW automatic writes the flag only",
       [](ViSession vi, Out &) { return quenrix_ConfigureSpectrumMeasurementFrequencySweepRBW(vi, 1, VI_TRUE, -5e9); },
       {"CONF:MOLV:MEAS1:SPEC:FSW:RBW:AUTO ON"}},
      {"SweepRBW set",
       [](ViSession vi, Out &) { return quenrix_ConfigureSpectrumMeasurementFrequencySweepRBW(vi, 1, VI_FALSE, 3e4); },
       {"CONF:MOLV:MEAS1:SPEC:FSW:RBW:AUTO OFF", "CONF:MOLV:MEAS1:SPEC:FSW:RBW 30000"}},
      // The lowest bandwidth the rows allow reaches the instrument and is taken.
      {"SweepRBW at its lowest setting",
       [](ViSession vi, Out &) { return quenrix_ConfigureSpectrumMeasurementFrequencySweepRBW(vi, 1, VI_FALSE, -100); },
       {"CONF:MOLV:MEAS1:SPEC:FSW:RBW:AUTO OFF", "CONF:MOLV:MEAS1:SPEC:FSW:RBW -100"}},
      {"SweepVBW automatic",
       [](ViSession vi, Out &) { return quenrix_ConfigureSpectrumMeasurementFrequencySweepVBW(vi, 2, VI_TRUE, 1e3); },
       {"CONF:MOLV:MEAS2:SPEC:FSW:VBW:AUTO ON"}},
      // A flag other than VI_TRUE goes out as "OFF": the value follows it.
      {"SweepVBW flag 2 is sent as off",
       [](ViSession vi, Out &) { return quenrix_ConfigureSpectrumMeasurementFrequencySweepVBW(vi, 2, 2, 1e3); },
       {"CONF:MOLV:MEAS2:SPEC:FSW:VBW:AUTO OFF", "CONF:MOLV:MEAS2:SPEC:FSW:VBW 1000"}},
      {"SweepVBW set",
       [](ViSession vi, Out &) { return quenrix_ConfigureSpectrumMeasurementFrequencySweepVBW(vi, 1, VI_FALSE, 1e3); },
       {"CONF:MOLV:MEAS1:SPEC:FSW:VBW:AUTO OFF", "CONF:MOLV:MEAS1:SPEC:FSW:VBW 1000"}},
      {"SweepTime automatic",
       [](ViSession vi, Out &) { return quenrix_ConfigureSpectrumMeasurementFrequencySweepTime(vi, 1, VI_TRUE, 5.0); },
       {"CONF:MOLV:MEAS1:SPEC:FSW:SWT:AUTO ON"}},
      {"SweepTime set",
       [](ViSession vi, Out &) { return quenrix_ConfigureSpectrumMeasurementFrequencySweepTime(vi, 1, VI_FALSE, 0.5); },
       {"CONF:MOLV:MEAS1:SPEC:FSW:SWT:AUTO OFF", "CONF:MOLV:MEAS1:SPEC:FSW:SWT 0.5"}},
      {"ZeroSpanRBW Gauss",
       [](ViSession vi, Out &) { return quenrix_ConfigureSpectrumMeasurementZeroSpanRBW(vi, 1, 0, 1e6); },
       {"CONF:MOLV:MEAS1:SPEC:ZSP:RBW:TYPE GAUS", "CONF:MOLV:MEAS1:SPEC:ZSP:RBW:GAUS 1000000"}},
      // The band-pass bandwidth reaches 40 MHz, beyond the Gauss filter's 10 MHz.
      {"ZeroSpanRBW band pass",
       [](ViSession vi, Out &) { return quenrix_ConfigureSpectrumMeasurementZeroSpanRBW(vi, 1, 1, 2e7); },
       {"CONF:MOLV:MEAS1:SPEC:ZSP:RBW:TYPE BAND", "CONF:MOLV:MEAS1:SPEC:ZSP:RBW:BAND 20000000"}},
      {"ZeroSpanRBW band pass at -40 MHz",
       [](ViSession vi, Out &) { return quenrix_ConfigureSpectrumMeasurementZeroSpanRBW(vi, 2, 1, -4e7); },
       {"CONF:MOLV:MEAS2:SPEC:ZSP:RBW:TYPE BAND", "CONF:MOLV:MEAS2:SPEC:ZSP:RBW:BAND -40000000"}},
      {"ZeroSpanVBW at its lowest setting",
       [](ViSession vi, Out &) { return quenrix_ConfigureSpectrumMeasurementZeroSpanVBW(vi, 1, VI_FALSE, -100); },
       {"CONF:MOLV:MEAS1:SPEC:ZSP:VBW:AUTO OFF", "CONF:MOLV:MEAS1:SPEC:ZSP:VBW -100"}},
      {"ZeroSpanVBW automatic",
       [](ViSession vi, Out &) { return quenrix_ConfigureSpectrumMeasurementZeroSpanVBW(vi, 1, VI_TRUE, 0.0); },
       {"CONF:MOLV:MEAS1:SPEC:ZSP:VBW:AUTO ON"}},
      {"ZeroSpanVBW set",
       [](ViSession vi, Out &) { return quenrix_ConfigureSpectrumMeasurementZeroSpanVBW(vi, 1, VI_FALSE, 1e5); },
       {"CONF:MOLV:MEAS1:SPEC:ZSP:VBW:AUTO OFF", "CONF:MOLV:MEAS1:SPEC:ZSP:VBW 100000"}},
      {"ZeroSpanSweepTime",
       [](ViSession vi, Out &) { return quenrix_ConfigureSpectrumMeasurementZeroSpanSweepTime(vi, 1, 0.01); },
       {"CONF:MOLV:MEAS1:SPEC:ZSP:SWT 0.01"}},
      {"Trigger",
       [](ViSession vi, Out &) {
         // Every argument differs from the others, so a swapped pair would show up in the
         // commands. Slope 1 becomes FEDG; the check rows show 0 as REDG.
         return quenrix_ConfigureSpectrumMeasurementTrigger(vi, 1, Str("Free Run"), 1, -20.0, 0.001, 2.5, 0.005);
       },
       {"TRIG:MOLV:MEAS1:SPEC:SOUR 'Free Run'", "TRIG:MOLV:MEAS1:SPEC:SLOP FEDG", "TRIG:MOLV:MEAS1:SPEC:THR -20",
        "TRIG:MOLV:MEAS1:SPEC:OFFS 0.001", "TRIG:MOLV:MEAS1:SPEC:TOUT 2.5", "TRIG:MOLV:MEAS1:SPEC:MGAP 0.005"}},
      {"TriggerTimeoutState",
       [](ViSession vi, Out &) { return quenrix_ConfigureSpectrumMeasTriggerTimeoutState(vi, 1, VI_FALSE); },
       {"TRIG:MOLV:MEAS1:SPEC:TOUT OFF"}},
      {"Init", [](ViSession vi, Out &) { return quenrix_SpectrumMeasInit(vi, 2); }, {"INIT:MOLV:MEAS2:SPEC"}},
      {"Abort", [](ViSession vi, Out &) { return quenrix_SpectrumMeasAbort(vi, 2); }, {"ABOR:MOLV:MEAS2:SPEC"}},
      {"Stop", [](ViSession vi, Out &) { return quenrix_SpectrumMeasStop(vi, 2); }, {"STOP:MOLV:MEAS2:SPEC"}},
      {"Fetch RMS average",
       [](ViSession vi, Out &o) {
         // Detector 0 and result type 1 are looked up in separate tables, giving RMS and AVER.
         return quenrix_FetchSpectrumMeas(vi, 1, 0, 1, 20000, &o.reliability, o.values.data(), &o.count);
       },
       {"FETC:MOLV:MEAS1:SPEC:RMS:AVER?"}, 0, NotMeasured},
      {"Fetch max detector, min statistic",
       [](ViSession vi, Out &o) {
         // The two tables order their entries differently: index 2 is MAX in both, but MIN is 1
         // for detectors and 3 for result types. Mixing up the tables would send a wrong but valid
         // query.
         return quenrix_FetchSpectrumMeas(vi, 1, 2, 3, 20000, &o.reliability, o.values.data(), &o.count);
       },
       {"FETC:MOLV:MEAS1:SPEC:MAX:MIN?"}, 0, NotMeasured},
      {"Read sample detector, max statistic",
       [](ViSession vi, Out &o) {
         // READ starts a measurement and waits for its result, while the FETC rows above only
         // collect what is there and find nothing measured.
         return quenrix_ReadSpectrumMeas(vi, 1, 4, 2, 20000, &o.reliability, o.values.data(), &o.count);
       },
       {"READ:MOLV:MEAS1:SPEC:SAMP:MAX?"}, 0,
       [](const Out &o) {
         // The indicator and the count are the same as in NotMeasured, so neither tells whether a
         // measurement ran. The first value has to show it.
         EXPECT_EQ(o.reliability, 0);
         EXPECT_EQ(o.count, 1001);
         EXPECT_LT(o.values[0], 0.0);  // measured: a level in dBm
       }},
      {"Read average detector, current",
       [](ViSession vi, Out &o) {
         // Detector 3 is AVER and result type 0 is CURR. The row has no check of the outputs; it
         // is here for the mnemonics and for instance 4.
         return quenrix_ReadSpectrumMeas(vi, 4, 3, 0, 20000, &o.reliability, o.values.data(), &o.count);
       },
       {"READ:MOLV:MEAS4:SPEC:AVER:CURR?"}},
      {"MarkerNextPeak auto detector",
       [](ViSession vi, Out &o) {
         // The marker number goes into the header as MARK2, while detector and statistic follow
         // the question mark as arguments. In the trace queries both are part of the header.
         return quenrix_FetchSpectrumMeasMarkerNextPeak(vi, 1, 2, 5, 2, &o.reliability, &o.x, &o.y);
       },
       {"FETC:MOLV:MEAS1:SPEC:MARK2:NPE? AUT,MAX"}, 0, MarkerNotMeasured},
      {"MarkerNextPeak marker 1",
       [](ViSession vi, Out &o) {
         return quenrix_FetchSpectrumMeasMarkerNextPeak(vi, 7, 1, 0, 1, &o.reliability, &o.x, &o.y);
       },
       {"FETC:MOLV:MEAS7:SPEC:MARK1:NPE? RMS,AVER"}, 0, MarkerNotMeasured},
      {"ReferenceMarkerNextPeak",
       [](ViSession vi, Out &o) {
         // The reference marker is addressed as REFM without a number, so the call has one
         // argument less than the marker call above.
         return quenrix_FetchSpectrumMeasReferenceMarkerNextPeak(vi, 1, 2, 0, &o.reliability, &o.x, &o.y);
       },
       {"FETC:MOLV:MEAS1:SPEC:REFM:NPE? MAX,CURR"}, 0, MarkerNotMeasured},
      // The automatic detector, refused by the traces, is taken by every marker.
      {"ReferenceMarkerNextPeak auto detector",
       [](ViSession vi, Out &o) {
         return quenrix_FetchSpectrumMeasReferenceMarkerNextPeak(vi, 3, 5, 1, &o.reliability, &o.x, &o.y);
       },
       {"FETC:MOLV:MEAS3:SPEC:REFM:NPE? AUT,AVER"}, 0, MarkerNotMeasured},
      {"ReferenceMarkerSearchPeak auto detector",
       [](ViSession vi, Out &o) {
         // Differs from the next peak query only in SPE instead of NPE; the selectors are passed
         // in the same way.
         return quenrix_FetchSpectrumMeasReferenceMarkerSearchPeak(vi, 1, 5, 0, &o.reliability, &o.x, &o.y);
       },
       {"FETC:MOLV:MEAS1:SPEC:REFM:SPE? AUT,CURR"}, 0, MarkerNotMeasured},
      {"ReferenceMarkerSearchPeak",
       [](ViSession vi, Out &o) {
         // Detector 1 and statistic 3 both read MIN, each from its own table.
         return quenrix_FetchSpectrumMeasReferenceMarkerSearchPeak(vi, 1, 1, 3, &o.reliability, &o.x, &o.y);
       },
       {"FETC:MOLV:MEAS1:SPEC:REFM:SPE? MIN,MIN"}, 0, MarkerNotMeasured},
  };
}

// Brings the session fixture and the row handling of CommandRows together; the test body only has
// to start the row.
class Sent : public CommandRows<SpectrumSession, Out> {};

TEST_P(Sent, ExactlyTheseCommands) { RunRow(); }

// The prefix is the same as for the refusal rows, but the fixture name differs, so the tests
// appear as Spectrum/Sent and Spectrum/Refused.
INSTANTIATE_TEST_SUITE_P(Spectrum, Sent, ::testing::ValuesIn(Cases()), RowName());

// ---------------------------------------------------------------------------
// What the instrument holds afterwards, read back through the attributes
// ---------------------------------------------------------------------------
ViReal64 RealAttribute(ViSession vi, ViAttr id) {
  // Starts at -1, which no caller expects, so a failed read cannot pass for a correct value. The
  // failure is reported with EXPECT because the ASSERT macros of Google Test need a function
  // returning void. The capability is fixed to i1, so callers must configure instance 1.
  ViReal64 value = -1;
  EXPECT_EQ(quenrix_GetAttributeViReal64(vi, Str("i1"), id, &value), 0) << GetError(vi).text;
  return value;
}

TEST_F(SpectrumSession, StartStopAndCentreSpanDescribeOneRange) {
  // Half the span lies on each side of the centre: 1 GHz with 10 MHz gives 995 MHz to 1005 MHz.
  // Start and stop were not written here, so they must follow from centre and span.
  ASSERT_EQ(quenrix_ConfigureSpectrumMeasurementFrequencyCenterSpan(vi_, 1, 1e9, 10e6), 0);
  EXPECT_EQ(RealAttribute(vi_, QUENRIX_ATTR_SPECTRUM_MEASUREMENT_FREQUENCY_START), 995e6);
  EXPECT_EQ(RealAttribute(vi_, QUENRIX_ATTR_SPECTRUM_MEASUREMENT_FREQUENCY_STOP), 1005e6);
  // The other direction: 2 GHz to 3 GHz must read back as centre 2.5 GHz and span 1 GHz. This span
  // is also the one that the last span call below has to restore.
  ASSERT_EQ(quenrix_ConfigureSpectrumMeasurementFrequencyStartStop(vi_, 1, 2e9, 3e9), 0);
  EXPECT_EQ(RealAttribute(vi_, QUENRIX_ATTR_SPECTRUM_MEASUREMENT_FREQUENCY_CENTER), 2.5e9);
  EXPECT_EQ(RealAttribute(vi_, QUENRIX_ATTR_SPECTRUM_MEASUREMENT_FREQUENCY_SPAN), 1e9);
  // The last span comes back around the same centre.
  ASSERT_EQ(quenrix_ConfigureSpectrumMeasurementFrequencyCenterSpan(vi_, 1, 2.5e9, 20e6), 0);
  // Going back swaps the current span with the previous one. The first call returns from 20 MHz to
  // 1 GHz, and the second returns to 20 MHz.
  ASSERT_EQ(quenrix_ConfigureSpectrumMeasurementFrequencyLastSpan(vi_, 1), 0);
  EXPECT_EQ(RealAttribute(vi_, QUENRIX_ATTR_SPECTRUM_MEASUREMENT_FREQUENCY_SPAN), 1e9);
  EXPECT_EQ(RealAttribute(vi_, QUENRIX_ATTR_SPECTRUM_MEASUREMENT_FREQUENCY_CENTER), 2.5e9);
  ASSERT_EQ(quenrix_ConfigureSpectrumMeasurementFrequencyLastSpan(vi_, 1), 0);
  EXPECT_EQ(RealAttribute(vi_, QUENRIX_ATTR_SPECTRUM_MEASUREMENT_FREQUENCY_SPAN), 20e6);
}

TEST_F(SpectrumSession, SpanNearTheEdgeOfTheRangeKeepsTheCentre) {
  // Half of 1 GHz below 100 MHz would fall under the lower limit of 70 MHz. Only 30 MHz is left on
  // that side, so the span shrinks to 2 x 30 = 60 MHz and the start lands on 70 MHz. The call
  // still succeeds.
  ASSERT_EQ(quenrix_ConfigureSpectrumMeasurementFrequencyCenterSpan(vi_, 1, 100e6, 1e9), 0);
  EXPECT_EQ(RealAttribute(vi_, QUENRIX_ATTR_SPECTRUM_MEASUREMENT_FREQUENCY_CENTER), 100e6);
  EXPECT_EQ(RealAttribute(vi_, QUENRIX_ATTR_SPECTRUM_MEASUREMENT_FREQUENCY_SPAN), 60e6);
  EXPECT_EQ(RealAttribute(vi_, QUENRIX_ATTR_SPECTRUM_MEASUREMENT_FREQUENCY_START), 70e6);
}

TEST_F(SpectrumSession, AutomaticFlagsAndZeroSpanSettingsReadBack) {
  // The bandwidth of 0.0 is not sent, because the flag is on.
  ASSERT_EQ(quenrix_ConfigureSpectrumMeasurementFrequencySweepRBW(vi_, 1, VI_TRUE, 0.0), 0);
  ViBoolean automatic = VI_FALSE;
  ASSERT_EQ(quenrix_GetAttributeViBoolean(vi_, Str("i1"), QUENRIX_ATTR_SPECTRUM_MEASUREMENT_FREQUENCY_SWEEP_RBW_AUTO,
                                          &automatic),
            0);
  EXPECT_EQ(automatic, VI_TRUE);
  // 20 MHz is above the Gauss filter's limit of 10 MHz, so it can only be accepted as the
  // band-pass bandwidth, which has an attribute of its own.
  ASSERT_EQ(quenrix_ConfigureSpectrumMeasurementZeroSpanRBW(vi_, 1, 1, 2e7), 0);
  ViInt32 type = -1;
  ASSERT_EQ(quenrix_GetAttributeViInt32(vi_, Str("i1"), QUENRIX_ATTR_SPECTRUM_MEASUREMENT_ZERO_SPAN_RBW_TYPE, &type),
            0);
  EXPECT_EQ(type, QUENRIX_VAL_ZERO_SPAN_FILTER_BAND);
  EXPECT_EQ(RealAttribute(vi_, QUENRIX_ATTR_SPECTRUM_MEASUREMENT_ZERO_SPAN_BAND_RBW), 2e7);
  // The trigger time-out and its state share one command.
  ASSERT_EQ(quenrix_ConfigureSpectrumMeasTriggerTimeoutState(vi_, 1, VI_TRUE), 0);
  // The state is stored under the same header as the time-out value, so the raw setting now reads
  // ON instead of a number.
  EXPECT_EQ(qxemu::Setting(emu_, "TRIG:MOLV:MEAS1:SPEC:TOUT"), "ON");
}

// The control exports run end to end: the instrument's state follows them.
TEST_F(SpectrumSession, InitRunsTheMeasurementToTheEnd) {
  ViInt32 main = -1, sync = -1, resources = -1;
  // Takes the state before the start, so that RDY further down is known to come from the
  // measurement started here.
  ASSERT_EQ(quenrix_QuerySpectrumMeasurementStatus(vi_, 1, &main, &sync, &resources), 0);
  EXPECT_EQ(main, QUENRIX_VAL_MAIN_STATE_OFF);
  ASSERT_EQ(quenrix_SpectrumMeasInit(vi_, 1), 0);
  // *WAI makes the instrument finish pending operations before it handles the next command.
  // Without it the status query could arrive while the measurement is still running.
  Send("*WAI");
  ASSERT_EQ(quenrix_QuerySpectrumMeasurementStatus(vi_, 1, &main, &sync, &resources), 0);
  EXPECT_EQ(main, QUENRIX_VAL_MAIN_STATE_RDY);
  // Stop and abort are sent to a measurement that has already finished. Only their status is
  // checked, not the state they leave behind.
  ASSERT_EQ(quenrix_SpectrumMeasStop(vi_, 1), 0);
  ASSERT_EQ(quenrix_SpectrumMeasAbort(vi_, 1), 0);
}

}  // namespace
}  // namespace spectest
