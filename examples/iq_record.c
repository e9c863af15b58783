/*
 * iq_record: record 100,000 IQ samples of a tone 10 kHz above the analyzer's
 * centre frequency, have the instrument write the recording to its file,
 * copy that file to a local one, and print the tone's frequency offset and
 * level computed from the samples.
 *
 *   iq_record                   against the emulator, started in this process
 *   iq_record --resource NAME   against the instrument at NAME
 *   iq_record --simulate        in simulation mode (no instrument at all)
 *   iq_record --file PATH       the local copy of the recording (default iq_record.iq):
 *                               32-bit little-endian reals, I and Q of each sample
 *
 * Every failure prints the driver's own error report; the generator is
 * switched off on every way out.
 */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "example_common.h"

enum {
  INSTANCE = 1,          /* generator 1 and measurement instance 1 */
  SAMPLES = 100000,      /* recorded samples, half before and half after the trigger */
};

static const ViReal64 kCentreHz = 1.8e9;
static const ViReal64 kOffsetHz = 10e3;
static const ViReal64 kLevelDbm = -20.0;
static const ViReal64 kMarginDb = 5.0;
static const ViReal64 kSampleRateHz = 1.92e6;
static const ViReal64 kBandwidthHz = 1e6;
static const double kPi = 3.14159265358979323846;
static const char kInstrumentFile[] = "iq_record.iq";

/* The frequency offset from the mean phase advance between samples, and the
   level from the mean power of the samples (volts into 50 ohms). */
static void Analyse(const ViReal64 *i, const ViReal64 *q, ViInt32 count, ViReal64 rateHz, double *offsetHz,
                    double *levelDbm) {
  double re = 0.0, im = 0.0, power = 0.0;
  ViInt32 k;
  for (k = 0; k < count; ++k) {
    power += i[k] * i[k] + q[k] * q[k];
    if (k > 0) {
      /* x[k] times the conjugate of x[k - 1] */
      re += i[k] * i[k - 1] + q[k] * q[k - 1];
      im += q[k] * i[k - 1] - i[k] * q[k - 1];
    }
  }
  *offsetHz = atan2(im, re) * rateHz / (2.0 * kPi);
  *levelDbm = count > 0 ? 10.0 * log10(power / count / 50.0 * 1000.0 + 1e-30) : -300.0;
}

int main(int argc, char **argv) {
  Example example;
  const char *localFile = "iq_record.iq";
  ViSession vi = VI_NULL;
  ViStatus status = VI_SUCCESS;
  ViReal64 *i = NULL, *q = NULL;
  ViReal64 rateHz = 0.0;
  ViInt32 reliability = 0, values = 0;
  ViChar text[128];
  double offsetHz = 0.0, levelDbm = 0.0;
  int a;

  ExampleBegin(&example, "iq_record");
  for (a = 1; a < argc; ++a) {
    if (ExampleTakeOption(&example, argc, argv, &a)) continue;
    if (strcmp(argv[a], "--file") == 0 && a + 1 < argc)
      localFile = argv[++a];
    else
      return ExampleUsage(argv[0], EXAMPLE_TARGET_USAGE " [--file PATH]");
  }
  i = (ViReal64 *)malloc(sizeof(ViReal64) * SAMPLES);
  q = (ViReal64 *)malloc(sizeof(ViReal64) * SAMPLES);
  if (i == NULL || q == NULL) {
    fprintf(stderr, "iq_record: out of memory\n");
    status = VI_ERROR_ALLOC;
    goto cleanup;
  }
  if (example.resource == NULL && !ExampleUseEmulator(&example, qxemu_start(0, -1))) {
    status = VI_ERROR_RSRC_NFOUND;
    goto cleanup;
  }
  printf("quenrix iq_record on %s%s\n", example.resource, ExampleSimulated(&example) ? " (simulation)" : "");

  status = ExampleOpen(&example, &vi);
  if (status < VI_SUCCESS) goto cleanup;

  /* Generator 1 out of RF1C, analyzer 1 in from RF1C; the tone 10 kHz above the centre. */
  STEP(vi, quenrix_ConfigureGeneratorStandAloneScenario(vi, INSTANCE, QUENRIX_VAL_TX_CONNECTOR_RF1C,
                                                         QUENRIX_VAL_TX_CONVERTER_TX1));
  STEP(vi, quenrix_ConfigureAnalyzerStandAloneScenario(vi, INSTANCE, QUENRIX_VAL_RX_CONNECTOR_RF1C,
                                                        QUENRIX_VAL_RX_CONVERTER_RX1));
  STEP(vi, quenrix_ConfigureGeneratorFrequencyLevel(vi, INSTANCE, kCentreHz + kOffsetHz, kLevelDbm));
  STEP(vi, quenrix_ConfigureAnalyzer(vi, INSTANCE, kLevelDbm, kMarginDb, kCentreHz));
  STEP(vi, quenrix_ConfigureGeneratorState(vi, INSTANCE, VI_TRUE));

  /* The recording: 1.92 MHz behind a 1 MHz bandpass, in volts, written to the
     instrument's file as I/Q pairs and returned as well. */
  STEP(vi, quenrix_ConfigureIQRecorderMeasParameters(vi, INSTANCE, SAMPLES / 2, SAMPLES / 2,
                                                      (ViString)kInstrumentFile));
  STEP(vi, quenrix_ConfigureIQRecorderMeasSampleRate(vi, INSTANCE, kSampleRateHz));
  STEP(vi, quenrix_ConfigureIQRecorderMeasRatio(vi, INSTANCE, 1.0));
  STEP(vi, quenrix_ConfigureIQRecorderMeasFilter(vi, INSTANCE, QUENRIX_VAL_IQR_FILTER_BAND, kBandwidthHz));
  STEP(vi, quenrix_ConfigureIQRecorderMeasMagnitudeUnit(vi, INSTANCE, QUENRIX_VAL_MAGNITUDE_UNIT_VOLT));
  STEP(vi, quenrix_ConfigureIQRecorderMeasFormat(vi, INSTANCE, QUENRIX_VAL_IQR_FORMAT_IQ));
  STEP(vi, quenrix_ConfigureIQRecorderMeasFormatWriteResultsToIQFile(vi, INSTANCE, QUENRIX_VAL_IQR_WRITE_TO_FILE_ON));
  STEP(vi, quenrix_ConfigureIQRecorderMeasTrigger(vi, INSTANCE, (ViString) "Free Run", QUENRIX_VAL_SLOPE_REDG, -30.0,
                                                   0.0, 1.0, 0.0));
  STEP(vi, quenrix_IQRecorderMeasInit(vi, INSTANCE));

  /* The samples in volts, I and Q apart, then the recording's sampling rate. */
  STEP(vi, quenrix_FetchIQRecorderMeasIQAmplitudes(vi, INSTANCE, SAMPLES, &reliability, i, q, &values));
  STEP(vi, quenrix_FetchIQRecorderMeasSamplingRate(vi, INSTANCE, &rateHz));
  text[0] = '\0';
  quenrix_ReliabilityIndicator(vi, reliability, text);

  /* The instrument's file, copied to the computer. */
  if (!ExampleSimulated(&example))
    STEP(vi, quenrix_ReadToFileFromInstrument(vi, (ViString)kInstrumentFile, (ViString)localFile));

  Analyse(i, q, values / 2, rateHz, &offsetHz, &levelDbm);
  printf("\n  Generator 1: %.0f MHz + %.1f kHz, %.1f dBm\n", kCentreHz / 1e6, kOffsetHz / 1e3, kLevelDbm);
  printf("  Recorded:    %ld samples at %.3f MHz, reliability %ld %s\n", (long)(values / 2), rateHz / 1e6,
         (long)reliability, text);
  printf("  Measured:    offset %.1f Hz, level %.2f dBm\n", offsetHz, levelDbm);
  if (!ExampleSimulated(&example)) printf("  File:        %s (I/Q pairs, 32-bit little-endian reals)\n", localFile);
  printf("\n");

cleanup:
  status = ExampleGeneratorOff(vi, INSTANCE, status);
  status = ExampleClose(&example, vi, status);
  free(i);
  free(q);
  return status < VI_SUCCESS ? 1 : 0;
}
