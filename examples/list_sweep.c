/*
 * list_sweep: a production-test sweep in list mode. Generator 1 steps
 * through ten frequencies at three levels each (30 list entries) while the
 * power measurement steps through the same frequencies with it; the measured
 * power of every step is printed beside the level set.
 *
 *   list_sweep                   against the emulator, started in this process
 *   list_sweep --resource NAME   against the instrument at NAME,
 *                                e.g. TCPIP::192.0.2.10::5025::SOCKET
 *   list_sweep --simulate        in simulation mode (no instrument at all)
 *
 * Every failure prints the driver's own error report; the RF is switched off
 * on every way out.
 */
#include <stdio.h>
#include <string.h>

#include "quenrix_emulator.h"
#include "quenrix.h"

enum {
  INSTANCE = 1, /* generator 1 and measurement instance 1 */
  FREQUENCIES = 10,
  LEVELS = 3,
  STEPS = FREQUENCIES * LEVELS
};

static const ViReal64 kFirstFrequencyHz = 800e6;
static const ViReal64 kFrequencyStepHz = 200e6;
static const ViReal64 kLevelsDbm[LEVELS] = {-10.0, -25.0, -40.0};
static const ViReal64 kDwellTimeS = 0.001;

static ViStatus Report(ViSession vi, const char *step, ViStatus status) {
  ViChar report[4096];
  ViStatus code = status;
  report[0] = '\0';
  quenrix_GetError(vi, &code, (ViInt32)sizeof report, report);
  fprintf(stderr, "list_sweep: %s failed with status 0x%08lX\n%s\n", step, (unsigned long)(ViUInt32)status, report);
  return status;
}

#define STEP(vi, call)                           \
  do {                                           \
    ViStatus stepStatus_ = (call);               \
    if (stepStatus_ < VI_SUCCESS) {              \
      status = Report((vi), #call, stepStatus_); \
      goto cleanup;                              \
    }                                            \
  } while (0)

int main(int argc, char **argv) {
  const char *resource = NULL;
  const char *options = "";
  char emulated[128];
  qxemu_instance *emulator = NULL;
  ViSession vi = VI_NULL;
  ViStatus status = VI_SUCCESS;
  ViReal64 frequencies[STEPS], levels[STEPS], gains[STEPS], dwell[STEPS], power[STEPS];
  ViBoolean modulation[STEPS];
  ViInt32 reliability = 0, count = 0, length = 0;
  ViChar reliabilityText[128];
  int i;

  for (i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--resource") == 0 && i + 1 < argc) {
      resource = argv[++i];
    } else if (strcmp(argv[i], "--simulate") == 0) {
      options = "Simulate=1";
      if (resource == NULL) resource = "TCPIP::192.0.2.1::5025::SOCKET";
    } else {
      fprintf(stderr, "usage: %s [--resource NAME | --simulate]\n", argv[0]);
      return 2;
    }
  }
  /* Each frequency at each level, a plain carrier for 1 ms. */
  for (i = 0; i < STEPS; ++i) {
    frequencies[i] = kFirstFrequencyHz + kFrequencyStepHz * (i / LEVELS);
    levels[i] = kLevelsDbm[i % LEVELS];
    gains[i] = 0.0;
    dwell[i] = kDwellTimeS;
    modulation[i] = VI_FALSE;
    power[i] = 0.0;
  }
  if (resource == NULL) {
    emulator = qxemu_start(0, -1);
    if (emulator == NULL) {
      fprintf(stderr, "list_sweep: the emulator could not be started\n");
      return 1;
    }
    snprintf(emulated, sizeof emulated, "TCPIP::127.0.0.1::%d::SOCKET", qxemu_raw_port(emulator));
    resource = emulated;
  }
  printf("quenrix list-mode sweep on %s%s\n", resource, options[0] ? " (simulation)" : "");

  status = quenrix_InitWithOptions((ViRsrc)resource, VI_TRUE, VI_TRUE, (ViString)options, &vi);
  if (status < VI_SUCCESS) {
    Report(VI_NULL, "quenrix_InitWithOptions", status);
    vi = VI_NULL;
    goto cleanup;
  }
  STEP(vi, quenrix_ConfigureAutoSystemErrQuery(vi, VI_TRUE));
  STEP(vi, quenrix_ConfigureGeneratorStandAloneScenario(vi, INSTANCE, QUENRIX_VAL_TX_CONNECTOR_RF1C,
                                                         QUENRIX_VAL_TX_CONVERTER_TX1));
  STEP(vi, quenrix_ConfigureAnalyzerStandAloneScenario(vi, INSTANCE, QUENRIX_VAL_RX_CONNECTOR_RF1C,
                                                        QUENRIX_VAL_RX_CONVERTER_RX1));

  /* The generator's list, run once from the first to the last entry. */
  STEP(vi, quenrix_ConfigureGeneratorList(vi, INSTANCE, STEPS, frequencies, levels, gains, dwell, modulation));
  STEP(vi, quenrix_ConfigureGeneratorListRange(vi, INSTANCE, 0, STEPS - 1));
  STEP(vi, quenrix_ConfigureGeneratorListStatistics(vi, INSTANCE, QUENRIX_VAL_REPETITION_SING));
  STEP(vi, quenrix_QueryGeneratorListLength(vi, INSTANCE, &length));
  STEP(vi, quenrix_ConfigureGeneratorMode(vi, INSTANCE, QUENRIX_VAL_GENERATOR_MODE_LIST));
  STEP(vi, quenrix_ConfigureGeneratorState(vi, INSTANCE, VI_TRUE));

  /* The measurement's list: the same frequencies, the levels as expected powers. */
  STEP(vi, quenrix_ConfigurePwrMeasList(vi, INSTANCE, STEPS, frequencies, levels));
  STEP(vi, quenrix_ConfigurePwrMeasListRange(vi, INSTANCE, VI_TRUE, 0, STEPS - 1));
  STEP(vi, quenrix_PwrMeasInit(vi, INSTANCE));
  status = quenrix_FetchPwrMeas(vi, INSTANCE, QUENRIX_VAL_RESULT_TYPE_CURRENT, QUENRIX_VAL_DETECTOR_RMS, STEPS,
                                &reliability, power, &count);
  if (status < VI_SUCCESS) {
    Report(vi, "quenrix_FetchPwrMeas", status);
    goto cleanup;
  }
  reliabilityText[0] = '\0';
  quenrix_ReliabilityIndicator(vi, reliability, reliabilityText);
  status = VI_SUCCESS;

  printf("\n  %ld list entries; reliability %ld %s\n\n", (long)length, (long)reliability, reliabilityText);
  printf("  %4s %16s %12s %14s\n", "Step", "Frequency (MHz)", "Level (dBm)", "Measured (dBm)");
  for (i = 0; i < STEPS && i < count; ++i)
    printf("  %4d %16.1f %12.1f %14.2f\n", i, frequencies[i] / 1e6, levels[i], power[i]);
  printf("\n");

cleanup:
  if (vi != VI_NULL) {
    ViStatus closed;
    quenrix_ConfigureGeneratorState(vi, INSTANCE, VI_FALSE);
    closed = quenrix_close(vi);
    if (closed < VI_SUCCESS && status >= VI_SUCCESS) status = Report(VI_NULL, "quenrix_close", closed);
  }
  if (emulator != NULL) qxemu_stop(emulator);
  return status < VI_SUCCESS ? 1 : 0;
}
