/*
 * demo: route generator 1 to an output connector and analyzer 1 from the
 * matching input, set frequency and level, switch the generator on, run a
 * power measurement and print current, average and peak power with their
 * reliability.
 *
 *   demo                   against the emulator, started in this process
 *                          (raw SCPI socket)
 *   demo --hislip          the same over HiSLIP
 *   demo --resource NAME   against the instrument at NAME,
 *                          e.g. TCPIP::192.0.2.10::5025::SOCKET or
 *                          TCPIP::192.0.2.10::hislip0::INSTR
 *   demo --simulate        in simulation mode (no instrument at all)
 *
 * Every failure prints the driver's own error report. The generator's RF
 * output is switched off again on every way out, failures included.
 */
#include <stdio.h>
#include <string.h>

#include "example_common.h"

enum {
  INSTANCE = 1, /* generator 1 and measurement instance 1 */
  STATISTIC_COUNT = 10,
  MAX_RESULTS = 1000
};

static const ViReal64 kFrequencyHz = 1.8e9;
static const ViReal64 kLevelDbm = -20.0;
static const ViReal64 kMarginDb = 5.0;

struct Row {
  const char *name;
  ViInt32 resultType;
  ViInt32 detector;
};

static const struct Row kRows[] = {
    {"Current (RMS)", QUENRIX_VAL_RESULT_TYPE_CURRENT, QUENRIX_VAL_DETECTOR_RMS},
    {"Average (RMS)", QUENRIX_VAL_RESULT_TYPE_AVERAGE, QUENRIX_VAL_DETECTOR_RMS},
    {"Peak (max)", QUENRIX_VAL_RESULT_TYPE_PEAK, QUENRIX_VAL_DETECTOR_MAX},
};

static ViStatus Fetch(ViSession vi, const struct Row *row) {
  static ViReal64 power[MAX_RESULTS];
  ViInt32 reliability = 0;
  ViInt32 count = 0;
  ViChar text[128];
  ViStatus status = quenrix_FetchPwrMeas(vi, INSTANCE, row->resultType, row->detector, MAX_RESULTS, &reliability,
                                         power, &count);
  if (status < VI_SUCCESS) return Report(vi, "quenrix_FetchPwrMeas", status);
  text[0] = '\0';
  /* A non-zero indicator is reported as an error status; its text is what we show. */
  quenrix_ReliabilityIndicator(vi, reliability, text);
  if (count > 0)
    printf("  %-14s %12.2f %7ld   %3ld %s\n", row->name, power[0], (long)count, (long)reliability, text);
  else
    printf("  %-14s %12s %7ld   %3ld %s\n", row->name, "-", (long)count, (long)reliability, text);
  return VI_SUCCESS;
}

int main(int argc, char **argv) {
  Example example;
  ViSession vi = VI_NULL;
  ViStatus status = VI_SUCCESS;
  int rfOn = 0; /* the RF output may be on: switch it off before leaving */
  size_t r;
  int i;

  ExampleBegin(&example, "demo");
  for (i = 1; i < argc; ++i) {
    if (ExampleTakeOption(&example, argc, argv, &i)) continue;
    if (strcmp(argv[i], "--hislip") == 0) {
      example.hislip = 1;
    } else {
      ExampleUsage(argv[0], "[--hislip | --resource NAME | --simulate]");
      return strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "-h") == 0 ? 0 : 2;
    }
  }
  if (example.resource == NULL && !ExampleUseEmulator(&example, qxemu_start(0, -1))) return 1;
  printf("quenrix demo on %s\n", example.resource);
  if (ExampleSimulated(&example))
    printf("Simulation: no instrument is used; the values shown are the simulation's defaults, not measurements.\n");

  status = ExampleOpen(&example, &vi);
  if (status < VI_SUCCESS) goto cleanup;

  /* Generator 1 out of RF1C through TX1, analyzer 1 in from RF1C through RX1. */
  /* RF1C is the common (in and out) connector 1. */
  STEP(vi, quenrix_ConfigureGeneratorStandAloneScenario(vi, INSTANCE, QUENRIX_VAL_TX_CONNECTOR_RF1C,
                                                         QUENRIX_VAL_TX_CONVERTER_TX1));
  STEP(vi, quenrix_ConfigureAnalyzerStandAloneScenario(vi, INSTANCE, QUENRIX_VAL_RX_CONNECTOR_RF1C,
                                                        QUENRIX_VAL_RX_CONVERTER_RX1));
  STEP(vi, quenrix_ConfigureGeneratorFrequencyLevel(vi, INSTANCE, kFrequencyHz, kLevelDbm));
  STEP(vi, quenrix_ConfigureAnalyzer(vi, INSTANCE, kLevelDbm, kMarginDb, kFrequencyHz));
  rfOn = 1;
  STEP(vi, quenrix_ConfigureGeneratorState(vi, INSTANCE, VI_TRUE));

  /* A single-shot power measurement of ten GSM-slot steps. */
  STEP(vi, quenrix_ConfigurePwrMeasParameters(vi, INSTANCE, 0.0003, 0.000576923077));
  STEP(vi, quenrix_ConfigurePwrMeasFilter(vi, INSTANCE, QUENRIX_VAL_POWER_FILTER_GAUS, 1e6));
  STEP(vi, quenrix_ConfigurePwrMeasStatistics(vi, INSTANCE, QUENRIX_VAL_REPETITION_SING, STATISTIC_COUNT));
  STEP(vi, quenrix_PwrMeasInit(vi, INSTANCE));

  printf("\n  Generator 1: %.0f MHz, %.1f dBm, RF1C\n\n", kFrequencyHz / 1e6, kLevelDbm);
  printf("  %-14s %12s %7s   %s\n", "Result", "Power (dBm)", "Values", "Reliability");
  printf("  %-14s %12s %7s   %s\n", "--------------", "-----------", "------", "-----------");
  for (r = 0; r < sizeof kRows / sizeof kRows[0]; ++r) {
    status = Fetch(vi, &kRows[r]);
    if (status < VI_SUCCESS) goto cleanup;
  }
  printf("\n");

  STEP(vi, quenrix_ConfigureGeneratorState(vi, INSTANCE, VI_FALSE));
  rfOn = 0;

cleanup:
  if (rfOn) {
    /* Leave no RF on the connector, whatever failed before. An instrument
       error already reported stays in its queue: clear it first, so that
       the switch-off's own check sees only its own result. */
    ViStatus off;
    if (status < VI_SUCCESS) quenrix_ClearStatus(vi);
    off = quenrix_ConfigureGeneratorState(vi, INSTANCE, VI_FALSE);
    if (off < VI_SUCCESS) Report(vi, "switching the RF output off", off);
    else printf("RF output of generator %d switched off.\n", INSTANCE);
  }
  status = ExampleClose(&example, vi, status);
  return status < VI_SUCCESS ? 1 : 0;
}
