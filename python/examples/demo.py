#!/usr/bin/env python3
"""demo: route generator 1 to an output connector and analyzer 1 from the
matching input, set frequency and level, switch the generator on, run a power
measurement and print current, average and peak power with their reliability.

  demo.py                   against the emulator, started in this process
  demo.py --resource NAME   against the instrument at NAME,
                            e.g. TCPIP::192.0.2.10::5025::SOCKET
  demo.py --simulate        in simulation mode (no instrument at all)

Every failure prints the driver's own error report. The generator's RF output
is switched off again on every way out, failures included.
"""

import argparse
import contextlib
import sys

import quenrix

INSTANCE = 1  # generator 1 and measurement instance 1
STATISTIC_COUNT = 10
MAX_RESULTS = 1000
FREQUENCY_HZ = 1.8e9
LEVEL_DBM = -20.0
MARGIN_DB = 5.0

ROWS = [
    ("Current (RMS)", quenrix.ResultType.CURRENT, quenrix.Detector.RMS),
    ("Average (RMS)", quenrix.ResultType.AVERAGE, quenrix.Detector.RMS),
    ("Peak (max)", quenrix.ResultType.PEAK, quenrix.Detector.MAX),
]


def fetch(dut, name, result_type, detector):
    result = dut.FetchPwrMeas(INSTANCE, result_type, detector, MAX_RESULTS)
    # A non-zero indicator is reported as an error status; its text is what we show.
    text = quenrix.api.ReliabilityIndicator(dut.handle, result.reliability)
    power = "%12.2f" % result.power[0] if result.returnedValues > 0 else "%12s" % "-"
    print("  %-14s %s %7d   %3d %s" % (name, power, result.returnedValues, result.reliability, text))


def measure(dut):
    # Generator 1 out of RF1C through TX1, analyzer 1 in from RF1C through RX1;
    # RF1C is the common (in and out) connector 1.
    dut.ConfigureGeneratorStandAloneScenario(INSTANCE, quenrix.TxConnector.RF1C, quenrix.TxConverter.TX1)
    dut.ConfigureAnalyzerStandAloneScenario(INSTANCE, quenrix.RxConnector.RF1C, quenrix.RxConverter.RX1)
    dut.ConfigureGeneratorFrequencyLevel(INSTANCE, FREQUENCY_HZ, LEVEL_DBM)
    dut.ConfigureAnalyzer(INSTANCE, LEVEL_DBM, MARGIN_DB, FREQUENCY_HZ)
    with rf_on(dut):
        # A single-shot power measurement of ten GSM-slot steps.
        dut.ConfigurePwrMeasParameters(INSTANCE, 0.0003, 0.000576923077)
        dut.ConfigurePwrMeasFilter(INSTANCE, quenrix.PowerFilter.GAUS, 1e6)
        dut.ConfigurePwrMeasStatistics(INSTANCE, quenrix.Repetition.SING, STATISTIC_COUNT)
        dut.PwrMeasInit(INSTANCE)
        print("\n  Generator 1: %.0f MHz, %.1f dBm, RF1C\n" % (FREQUENCY_HZ / 1e6, LEVEL_DBM))
        print("  %-14s %12s %7s   %s" % ("Result", "Power (dBm)", "Values", "Reliability"))
        print("  %-14s %12s %7s   %s" % ("--------------", "-----------", "------", "-----------"))
        for row in ROWS:
            fetch(dut, *row)
        print()


@contextlib.contextmanager
def rf_on(dut):
    """Switches generator 1 on, and off again on every way out."""
    dut.ConfigureGeneratorState(INSTANCE, True)
    failed = False
    try:
        yield
    except BaseException:
        failed = True
        raise
    finally:
        # An instrument error already reported stays in its queue: clear it
        # first, so that the switch-off's own check sees only its own result.
        try:
            if failed:
                dut.ClearStatus()
            dut.ConfigureGeneratorState(INSTANCE, False)
            print("RF output of generator %d switched off." % INSTANCE)
        except quenrix.Error as e:
            print("demo: switching the RF output off failed:\n%s" % e, file=sys.stderr)


def main():
    parser = argparse.ArgumentParser(description="quenrix power measurement demo")
    parser.add_argument("--resource", help="instrument resource, e.g. TCPIP::192.0.2.10::5025::SOCKET")
    parser.add_argument("--simulate", action="store_true", help="simulation mode: no instrument at all")
    args = parser.parse_args()
    options = "Simulate=1" if args.simulate else ""
    resource = args.resource or ("TCPIP::192.0.2.1::5025::SOCKET" if args.simulate else None)
    with contextlib.ExitStack() as stack:
        if resource is None:
            resource = stack.enter_context(quenrix.Emulator()).resource
        print("quenrix demo on %s" % resource)
        if options:
            print("Simulation: no instrument is used; the values shown are the simulation's defaults, "
                  "not measurements.")
        try:
            dut = stack.enter_context(quenrix.open(resource, options=options, id_query=True, reset=True))
            measure(dut)
        except quenrix.Error as e:
            print("demo: %s" % e, file=sys.stderr)
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
