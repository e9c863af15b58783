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

#include "quenrix_emulator.h"
#include "quenrix.h"

enum {
  INSTANCE = 1, /* generator 1 and measurement instance 1 */
  STATISTIC_COUNT = 10,
  MAX_RESULTS = 1000
};

static const ViReal64 kFrequencyHz = 1.8e9;
static const ViReal64 kLevelDbm = -20.0;
static const ViReal64 kMarginDb = 5.0;

/* Prints the report of the last failure on the session (or the process-wide
   one for a failed start) and passes the status on. */
static ViStatus Report(ViSession vi, const char *step, ViStatus status) {
  ViChar report[4096];
  ViStatus code = status;
  report[0] = '\0';
  quenrix_GetError(vi, &code, (ViInt32)sizeof report, report);
  fprintf(stderr, "demo: %s failed with status 0x%08lX\n%s\n", step, (unsigned long)(ViUInt32)status, report);
  return status;
}

/* Runs one step; returns 0 when it did not fail (warnings pass). */
#define STEP(vi, call)                                 \
  do {                                                 \
    ViStatus stepStatus_ = (call);                     \
    if (stepStatus_ < VI_SUCCESS) {                    \
      status = Report((vi), #call, stepStatus_);       \
      goto cleanup;                                    \
    }                                                  \
  } while (0)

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
  const char *resource = NULL;
  const char *options = "";
  int hislip = 0;
  char emulated[128];
  qxemu_instance *emulator = NULL;
  ViSession vi = VI_NULL;
  ViStatus status = VI_SUCCESS;
  int rfOn = 0; /* the RF output may be on: switch it off before leaving */
  size_t r;
  int i;

  for (i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--resource") == 0 && i + 1 < argc) {
      resource = argv[++i];
    } else if (strcmp(argv[i], "--hislip") == 0) {
      hislip = 1;
    } else if (strcmp(argv[i], "--simulate") == 0) {
      options = "Simulate=1";
      if (resource == NULL) resource = "TCPIP::192.0.2.1::5025::SOCKET";
    } else {
      fprintf(stderr, "usage: %s [--hislip | --resource NAME | --simulate]\n", argv[0]);
      return strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "-h") == 0 ? 0 : 2;
    }
  }
  if (resource == NULL) {
    emulator = qxemu_start(0, -1);
    if (emulator == NULL) {
      fprintf(stderr, "demo: the emulator could not be started\n");
      return 1;
    }
    if (hislip)
      snprintf(emulated, sizeof emulated, "TCPIP::127.0.0.1::hislip0,%d::INSTR", qxemu_hislip_port(emulator));
    else
      snprintf(emulated, sizeof emulated, "TCPIP::127.0.0.1::%d::SOCKET", qxemu_raw_port(emulator));
    resource = emulated;
  }
  printf("quenrix demo on %s\n", resource);
  if (options[0] != '\0')
    printf("Simulation: no instrument is used; the values shown are the simulation's defaults, not measurements.\n");

  status = quenrix_InitWithOptions((ViRsrc)resource, VI_TRUE, VI_TRUE, (ViString)options, &vi);
  if (status < VI_SUCCESS) {
    Report(VI_NULL, "quenrix_InitWithOptions", status);
    vi = VI_NULL;
    goto cleanup;
  }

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
  if (vi != VI_NULL) {
    ViStatus closed = quenrix_close(vi);
    if (closed < VI_SUCCESS && status >= VI_SUCCESS) status = Report(VI_NULL, "quenrix_close", closed);
  }
  if (emulator != NULL) qxemu_stop(emulator);
  return status < VI_SUCCESS ? 1 : 0;
}
