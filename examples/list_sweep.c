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

#include "example_common.h"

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

int main(int argc, char **argv) {
  Example example;
  ViSession vi = VI_NULL;
  ViStatus status = VI_SUCCESS;
  ViReal64 frequencies[STEPS], levels[STEPS], gains[STEPS], dwell[STEPS], power[STEPS];
  ViBoolean modulation[STEPS];
  ViInt32 reliability = 0, count = 0, length = 0;
  ViChar reliabilityText[128];
  int i;

  ExampleBegin(&example, "list_sweep");
  if (!ExampleArguments(&example, argc, argv)) return 2;
  /* Each frequency at each level, a plain carrier for 1 ms. */
  for (i = 0; i < STEPS; ++i) {
    frequencies[i] = kFirstFrequencyHz + kFrequencyStepHz * (i / LEVELS);
    levels[i] = kLevelsDbm[i % LEVELS];
    gains[i] = 0.0;
    dwell[i] = kDwellTimeS;
    modulation[i] = VI_FALSE;
    power[i] = 0.0;
  }
  if (example.resource == NULL && !ExampleUseEmulator(&example, qxemu_start(0, -1))) return 1;
  printf("quenrix list-mode sweep on %s%s\n", example.resource, ExampleSimulated(&example) ? " (simulation)" : "");

  status = ExampleOpen(&example, &vi);
  if (status < VI_SUCCESS) goto cleanup;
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
  if (vi != VI_NULL) quenrix_ConfigureGeneratorState(vi, INSTANCE, VI_FALSE);
  status = ExampleClose(&example, vi, status);
  return status < VI_SUCCESS ? 1 : 0;
}
