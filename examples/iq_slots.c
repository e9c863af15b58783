/*
 * iq_slots: an IQ versus slot measurement over a list of five steps, each at
 * its own frequency around a generator's tone, printing every step's level,
 * frequency error and phase, and the overall frequency error with its code.
 *
 *   iq_slots                   against the emulator, started in this process
 *   iq_slots --resource NAME   against the instrument at NAME
 *   iq_slots --simulate        in simulation mode (no instrument at all)
 *
 * Every failure prints the driver's own error report; the generator is
 * switched off on every way out.
 */
#include <stdio.h>

#include "example_common.h"

enum {
  INSTANCE = 1, /* generator 1 and measurement instance 1 */
  STEPS = 5
};

static const ViReal64 kToneHz = 900e6;
static const ViReal64 kLevelDbm = -25.0;
static const ViReal64 kMarginDb = 5.0;
/* The steps' frequencies: the tone, then 0.5, 1, 2 and 50 kHz below it, so
   that the tone appears that far above each step's centre. */
static const ViReal64 kStepOffsetsHz[STEPS] = {0.0, -500.0, -1000.0, -2000.0, -50000.0};
/* The frequency error limit relative to the carrier: -100 dB, 9 kHz at 900 MHz. */
static const ViReal64 kErrorLimitDb = -100.0;

static const char *CodeName(ViInt32 code) {
  static const char *const kNames[] = {"OK", "ULEU", "ULEL", "OFL", "UFL", "INV", "NAV"};
  return code >= 0 && code < (ViInt32)(sizeof kNames / sizeof kNames[0]) ? kNames[code] : "?";
}

int main(int argc, char **argv) {
  Example example;
  ViSession vi = VI_NULL;
  ViStatus status = VI_SUCCESS;
  ViReal64 frequencies[STEPS], powers[STEPS];
  ViReal64 levels[STEPS], errors[STEPS], phases[STEPS];
  ViReal64 overall = 0.0;
  ViInt32 reliability = 0, count = 0, code = -1;
  ViChar text[128];
  int k;

  ExampleBegin(&example, "iq_slots");
  if (!ExampleArguments(&example, argc, argv)) return 2;
  if (example.resource == NULL && !ExampleUseEmulator(&example, qxemu_start(0, -1))) return 1;
  printf("quenrix iq_slots on %s%s\n", example.resource, ExampleSimulated(&example) ? " (simulation)" : "");

  status = ExampleOpen(&example, &vi);
  if (status < VI_SUCCESS) goto cleanup;

  STEP(vi, quenrix_ConfigureGeneratorStandAloneScenario(vi, INSTANCE, QUENRIX_VAL_TX_CONNECTOR_RF1C,
                                                         QUENRIX_VAL_TX_CONVERTER_TX1));
  STEP(vi, quenrix_ConfigureAnalyzerStandAloneScenario(vi, INSTANCE, QUENRIX_VAL_RX_CONNECTOR_RF1C,
                                                        QUENRIX_VAL_RX_CONVERTER_RX1));
  STEP(vi, quenrix_ConfigureGeneratorFrequencyLevel(vi, INSTANCE, kToneHz, kLevelDbm));
  STEP(vi, quenrix_ConfigureAnalyzer(vi, INSTANCE, kLevelDbm, kMarginDb, kToneHz));
  STEP(vi, quenrix_ConfigureGeneratorState(vi, INSTANCE, VI_TRUE));

  /* 0.8 ms of each 1 ms step. */
  STEP(vi, quenrix_ConfigureIQvsSlotMeasParameters(vi, INSTANCE, 0.0008, 0.001, kErrorLimitDb));
  STEP(vi, quenrix_ConfigureIQvsSlotMeasFilter(vi, INSTANCE, QUENRIX_VAL_IQVS_FILTER_GAUS));
  STEP(vi, quenrix_ConfigureIQvsSlotMeasStatistics(vi, INSTANCE, QUENRIX_VAL_REPETITION_SING, 1));
  for (k = 0; k < STEPS; ++k) {
    frequencies[k] = kToneHz + kStepOffsetsHz[k];
    powers[k] = kLevelDbm;
  }
  STEP(vi, quenrix_ConfigureIQvsSlotMeasList(vi, INSTANCE, STEPS, frequencies, powers));
  STEP(vi, quenrix_ConfigureIQvsSlotMeasListRange(vi, INSTANCE, VI_TRUE, 0, STEPS - 1));
  STEP(vi, quenrix_IQvsSlotMeasInit(vi, INSTANCE));

  STEP(vi, quenrix_FetchIQvsSlotMeasLevel(vi, INSTANCE, STEPS, &reliability, levels, &count));
  STEP(vi, quenrix_FetchIQvsSlotMeasFrequencyError(vi, INSTANCE, STEPS, &reliability, errors, &count));
  STEP(vi, quenrix_FetchIQvsSlotMeasPhase(vi, INSTANCE, STEPS, &reliability, phases, &count));
  STEP(vi, quenrix_FetchIQvsSlotMeasOverallFrequencyError(vi, INSTANCE, &reliability, &overall));
  STEP(vi, quenrix_IQvsSlotMeasOverallFrequencyErrorErroCodes(vi, INSTANCE, &code));
  text[0] = '\0';
  quenrix_ReliabilityIndicator(vi, reliability, text);

  printf("\n  Generator 1: %.3f MHz, %.1f dBm\n\n", kToneHz / 1e6, kLevelDbm);
  printf("  %4s %16s %12s %14s %11s\n", "Step", "Frequency (MHz)", "Level (dBm)", "Freq. err (Hz)", "Phase (deg)");
  for (k = 0; k < STEPS && k < count; ++k)
    printf("  %4d %16.4f %12.2f %14.1f %11.1f\n", k, frequencies[k] / 1e6, levels[k], errors[k], phases[k]);
  printf("\n  Overall frequency error %.1f Hz (limit %.0f dB), code %s; reliability %ld %s\n\n", overall,
         kErrorLimitDb, CodeName(code), (long)reliability, text);

cleanup:
  status = ExampleGeneratorOff(vi, INSTANCE, status);
  status = ExampleClose(&example, vi, status);
  return status < VI_SUCCESS ? 1 : 0;
}
