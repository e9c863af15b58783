/*
 * arb_tones: builds a waveform file of three tones, uploads it into the
 * instrument's mass memory, plays it on generator 1 in ARB mode, runs a power
 * measurement and prints the measured RMS and peak power beside the values
 * the file predicts (the level less the file's level offset, the level plus
 * its peak offset).
 *
 *   arb_tones                   against the emulator, started in this process
 *   arb_tones --resource NAME   against the instrument at NAME,
 *                               e.g. TCPIP::192.0.2.10::5025::SOCKET
 *   arb_tones --simulate        in simulation mode (no instrument at all)
 *
 * Every failure prints the driver's own error report; the RF is switched off
 * on every way out.
 */
#include <stdio.h>

#include "example_common.h"
#include "quenrix_waveform.h"

enum {
  INSTANCE = 1, /* generator 1 and measurement instance 1 */
  TONES = 3,
  MAX_RESULTS = 100
};

static const char kLocalFile[] = "quenrix_three_tones.wv";
static const char kInstrumentFile[] = "three_tones.wv";
static const unsigned kClockRateHz = 10000000u;
static const unsigned kSamples = 10000u;
static const double kToneOffsetsHz[TONES] = {-1e6, 0.0, 1e6};
static const double kToneLevelsDb[TONES] = {0.0, 0.0, 0.0};
static const ViReal64 kFrequencyHz = 1.8e9;
static const ViReal64 kLevelDbm = -10.0;

/* The first value of a power result: resultType current or peak, detector RMS or maximum. */
static ViStatus FirstValue(ViSession vi, ViInt32 resultType, ViInt32 detector, ViReal64 *value) {
  static ViReal64 power[MAX_RESULTS];
  ViInt32 reliability = 0;
  ViInt32 count = 0;
  ViStatus status =
      quenrix_FetchPwrMeas(vi, INSTANCE, resultType, detector, MAX_RESULTS, &reliability, power, &count);
  if (status < VI_SUCCESS) return Report(vi, "quenrix_FetchPwrMeas", status);
  *value = count > 0 ? power[0] : 0.0;
  return VI_SUCCESS;
}

int main(int argc, char **argv) {
  Example example;
  ViSession vi = VI_NULL;
  ViStatus status = VI_SUCCESS;
  ViInt32 clockRate = 0;
  ViReal64 levelOffset = 0.0, peakOffset = 0.0, rms = 0.0, peak = 0.0;

  ExampleBegin(&example, "arb_tones");
  if (!ExampleArguments(&example, argc, argv)) return 2;

  /* The waveform: three equal tones 1 MHz apart. */
  if (qxwave_write_tones(kLocalFile, kClockRateHz, kSamples, TONES, kToneOffsetsHz, kToneLevelsDb, NULL, NULL) != 0) {
    fprintf(stderr, "arb_tones: the waveform file %s could not be written\n", kLocalFile);
    return 1;
  }
  if (example.resource == NULL && !ExampleUseEmulator(&example, qxemu_start(0, -1))) {
    remove(kLocalFile);
    return 1;
  }
  printf("quenrix ARB example on %s%s\n", example.resource, ExampleSimulated(&example) ? " (simulation)" : "");

  status = ExampleOpen(&example, &vi);
  if (status < VI_SUCCESS) goto cleanup;
  STEP(vi, quenrix_ConfigureAutoSystemErrQuery(vi, VI_TRUE));

  /* Upload, route generator and analyzer over RF1C, play the file. */
  STEP(vi, quenrix_WriteFromFileToInstrument(vi, (ViString)kLocalFile, (ViString)kInstrumentFile));
  STEP(vi, quenrix_ConfigureGeneratorStandAloneScenario(vi, INSTANCE, QUENRIX_VAL_TX_CONNECTOR_RF1C,
                                                         QUENRIX_VAL_TX_CONVERTER_TX1));
  STEP(vi, quenrix_ConfigureAnalyzerStandAloneScenario(vi, INSTANCE, QUENRIX_VAL_RX_CONNECTOR_RF1C,
                                                        QUENRIX_VAL_RX_CONVERTER_RX1));
  STEP(vi, quenrix_ConfigureGeneratorFrequencyLevel(vi, INSTANCE, kFrequencyHz, kLevelDbm));
  STEP(vi, quenrix_ConfigureGeneratorMode(vi, INSTANCE, QUENRIX_VAL_GENERATOR_MODE_ARB));
  STEP(vi, quenrix_ConfigureGeneratorARBFile(vi, INSTANCE, (ViString)kInstrumentFile));
  STEP(vi, quenrix_QueryGeneratorARBClockRate(vi, INSTANCE, &clockRate));
  STEP(vi, quenrix_QueryGeneratorARBLevelOffset(vi, INSTANCE, &levelOffset));
  STEP(vi, quenrix_QueryGeneratorARBPeakOffset(vi, INSTANCE, &peakOffset));
  STEP(vi, quenrix_ConfigureAnalyzer(vi, INSTANCE, kLevelDbm, 5.0, kFrequencyHz));
  STEP(vi, quenrix_ConfigureGeneratorState(vi, INSTANCE, VI_TRUE));

  STEP(vi, quenrix_ConfigurePwrMeasStatistics(vi, INSTANCE, QUENRIX_VAL_REPETITION_SING, 10));
  STEP(vi, quenrix_PwrMeasInit(vi, INSTANCE));
  if ((status = FirstValue(vi, QUENRIX_VAL_RESULT_TYPE_CURRENT, QUENRIX_VAL_DETECTOR_RMS, &rms)) < VI_SUCCESS)
    goto cleanup;
  if ((status = FirstValue(vi, QUENRIX_VAL_RESULT_TYPE_PEAK, QUENRIX_VAL_DETECTOR_MAX, &peak)) < VI_SUCCESS)
    goto cleanup;

  printf("\n  %s: %ld Hz clock, level offset %.2f dB, peak offset %.2f dB\n", kInstrumentFile, (long)clockRate,
         levelOffset, peakOffset);
  printf("  Generator 1: %.0f MHz, %.1f dBm, ARB\n\n", kFrequencyHz / 1e6, kLevelDbm);
  printf("  %-6s %14s %14s\n", "", "Measured (dBm)", "File (dBm)");
  printf("  %-6s %14.2f %14.2f\n", "RMS", rms, kLevelDbm - levelOffset);
  printf("  %-6s %14.2f %14.2f\n\n", "Peak", peak, kLevelDbm + peakOffset);

cleanup:
  if (vi != VI_NULL) quenrix_ConfigureGeneratorState(vi, INSTANCE, VI_FALSE);
  status = ExampleClose(&example, vi, status);
  remove(kLocalFile);
  return status < VI_SUCCESS ? 1 : 0;
}
