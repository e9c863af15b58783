/*
 * spectrum: set generator 1 to a dual tone, sweep the spectrum around it and
 * print the two marker peaks, run an FFT spectrum and its peak search, and
 * write the swept trace to a CSV file and, where gnuplot is on the PATH, to
 * a PNG plot.
 *
 *   spectrum                   against the emulator, started in this process
 *   spectrum --resource NAME   against the instrument at NAME,
 *                              e.g. TCPIP::192.0.2.10::5025::SOCKET
 *   spectrum --simulate        in simulation mode (no instrument at all)
 *   --csv FILE, --png FILE     where the trace goes (spectrum.csv, spectrum.png)
 *
 * Every failure prints the driver's own error report; the generator is
 * switched off again on every way out.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "example_common.h"

enum {
  INSTANCE = 1,        /* generator 1 and measurement instance 1 */
  MAX_POINTS = 20001,  /* more than the instrument's longest sweep */
  FFT_LENGTH = 4096,
  PEAK_RANGES = 5
};

static const ViReal64 kCarrierHz = 2.14e9;
static const ViReal64 kLevelDbm = -20.0;
static const ViReal64 kToneOffsetHz = 1e6; /* the two tones at -1 MHz and +1 MHz */
static const ViReal64 kToneRatioDb = 3.0;  /* the first tone 3 dB above the second */
static const ViReal64 kSpanHz = 5e6;
static const ViReal64 kRbwHz = 30e3;
static const ViReal64 kFftSpanHz = 10e6;

static ViReal64 trace[MAX_POINTS];
static ViReal64 fftTrace[MAX_POINTS];

/* File names go into a gnuplot script and a command line: plain ones only. */
static int PlainName(const char *name) {
  const char *p;
  if (name == NULL || name[0] == '\0' || name[0] == '-') return 0;
  for (p = name; *p != '\0'; ++p)
    if (strchr("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._/-", *p) == NULL) return 0;
  return 1;
}

static void PrintReliability(ViSession vi, ViInt32 reliability) {
  ViChar text[128];
  text[0] = '\0';
  quenrix_ReliabilityIndicator(vi, reliability, text);
  printf("  reliability %ld %s\n", (long)reliability, text);
}

/* frequency_hz,level_dbm per point of the sweep from start to stop. */
static int WriteCsv(const char *path, ViReal64 start, ViReal64 stop, ViInt32 points) {
  FILE *out = fopen(path, "w");
  ViInt32 i;
  if (out == NULL) {
    fprintf(stderr, "spectrum: cannot write %s\n", path);
    return 0;
  }
  fprintf(out, "frequency_hz,level_dbm\n");
  for (i = 0; i < points; ++i) {
    const ViReal64 f = points > 1 ? start + (stop - start) * i / (points - 1) : start;
    fprintf(out, "%.1f,%.3f\n", f, trace[i]);
  }
  return fclose(out) == 0;
}

/* Plots the CSV with gnuplot when it is on the PATH. */
static void Plot(const char *csv, const char *png) {
  const char *script = "spectrum.gp";
  char command[512];
  FILE *out;
  if (system("command -v gnuplot >/dev/null 2>&1") != 0) {
    printf("  gnuplot is not on the PATH: no plot\n");
    return;
  }
  out = fopen(script, "w");
  if (out == NULL) return;
  fprintf(out,
          "set terminal png size 900,500\nset output '%s'\nset datafile separator ','\n"
          "set xlabel 'Frequency (MHz)'\nset ylabel 'Level (dBm)'\nset grid\n"
          "plot '%s' every ::1 using ($1/1e6):2 with lines title 'Spectrum (max detector)'\n",
          png, csv);
  fclose(out);
  snprintf(command, sizeof command, "gnuplot %s", script);
  if (system(command) == 0)
    printf("  plot written to %s\n", png);
  else
    printf("  gnuplot failed: no plot\n");
  remove(script);
}

int main(int argc, char **argv) {
  Example example;
  const char *csv = "spectrum.csv";
  const char *png = "spectrum.png";
  ViSession vi = VI_NULL;
  ViStatus status = VI_SUCCESS;
  ViBoolean generatorOn = VI_FALSE;
  ViInt32 reliability = 0, points = 0, pairs = 0, k;
  ViReal64 x = 0, y = 0, start = 0, stop = 0;
  ViReal64 peakFrequency[PEAK_RANGES], peakPower[PEAK_RANGES];
  static const ViBoolean kFullSpan[PEAK_RANGES] = {VI_FALSE, VI_FALSE, VI_FALSE, VI_FALSE, VI_FALSE};
  static const ViReal64 kFrom[PEAK_RANGES] = {-3e6, 0, 0, 0, 0};
  static const ViReal64 kTo[PEAK_RANGES] = {0, 3e6, 0, 0, 0};
  int i;

  ExampleBegin(&example, "spectrum");
  for (i = 1; i < argc; ++i) {
    if (ExampleTakeOption(&example, argc, argv, &i)) continue;
    if (strcmp(argv[i], "--csv") == 0 && i + 1 < argc && PlainName(argv[i + 1]))
      csv = argv[++i];
    else if (strcmp(argv[i], "--png") == 0 && i + 1 < argc && PlainName(argv[i + 1]))
      png = argv[++i];
    else
      return ExampleUsage(argv[0], EXAMPLE_TARGET_USAGE " [--csv FILE] [--png FILE]");
  }
  if (example.resource == NULL && !ExampleUseEmulator(&example, qxemu_start(0, -1))) return 1;
  printf("quenrix spectrum example on %s%s\n", example.resource, ExampleSimulated(&example) ? " (simulation)" : "");

  status = ExampleOpen(&example, &vi);
  if (status < VI_SUCCESS) goto cleanup;

  /* Generator 1 out of RF1C, analyzer 1 in from RF1C; a dual tone around the carrier. */
  STEP(vi, quenrix_ConfigureGeneratorStandAloneScenario(vi, INSTANCE, QUENRIX_VAL_TX_CONNECTOR_RF1C,
                                                         QUENRIX_VAL_TX_CONVERTER_TX1));
  STEP(vi, quenrix_ConfigureAnalyzerStandAloneScenario(vi, INSTANCE, QUENRIX_VAL_RX_CONNECTOR_RF1C,
                                                        QUENRIX_VAL_RX_CONVERTER_RX1));
  STEP(vi, quenrix_ConfigureGeneratorFrequencyLevel(vi, INSTANCE, kCarrierHz, kLevelDbm));
  STEP(vi, quenrix_ConfigureGeneratorMode(vi, INSTANCE, QUENRIX_VAL_GENERATOR_MODE_DUAL_TONE));
  STEP(vi, quenrix_ConfigureGeneratorDualToneSignal(vi, INSTANCE, 1, -kToneOffsetHz, kToneRatioDb));
  STEP(vi, quenrix_ConfigureGeneratorDualToneSignal(vi, INSTANCE, 2, kToneOffsetHz, kToneRatioDb));
  STEP(vi, quenrix_ConfigureAnalyzer(vi, INSTANCE, kLevelDbm, 5.0, kCarrierHz));
  generatorOn = VI_TRUE; /* from here on it is switched off on the way out */
  STEP(vi, quenrix_ConfigureGeneratorState(vi, INSTANCE, VI_TRUE));

  /* The sweep: 5 MHz around the carrier, 30 kHz resolution, one sweep. */
  STEP(vi, quenrix_ConfigureSpectrumMeasurementFrequencySpanMode(vi, INSTANCE, QUENRIX_VAL_SPAN_MODE_FSW));
  STEP(vi, quenrix_ConfigureSpectrumMeasurementFrequencyCenterSpan(vi, INSTANCE, kCarrierHz, kSpanHz));
  STEP(vi, quenrix_ConfigureSpectrumMeasurementFrequencySweepRBW(vi, INSTANCE, VI_FALSE, kRbwHz));
  STEP(vi, quenrix_ConfigureSpectrumMeasurementFrequencySweepVBW(vi, INSTANCE, VI_TRUE, 0.0));
  STEP(vi, quenrix_ConfigureSpectrumMeasurementFrequencySweepTime(vi, INSTANCE, VI_TRUE, 0.0));
  STEP(vi, quenrix_ConfigureSpectrumMeasurementStatistics(vi, INSTANCE, QUENRIX_VAL_REPETITION_SING, 1));
  STEP(vi, quenrix_ReadSpectrumMeas(vi, INSTANCE, QUENRIX_VAL_SPECTRUM_DETECTOR_MAX, QUENRIX_VAL_TRACE_STATISTIC_CURR,
                                    MAX_POINTS, &reliability, trace, &points));
  if (points > MAX_POINTS) points = MAX_POINTS;
  printf("\n  Spectrum: %.3f MHz +- %.1f MHz, %ld points\n", kCarrierHz / 1e6, kSpanHz / 2e6, (long)points);
  PrintReliability(vi, reliability);
  STEP(vi, quenrix_FetchSpectrumMeasReferenceMarkerSearchPeak(vi, INSTANCE, QUENRIX_VAL_SPECTRUM_DETECTOR_MAX,
                                                              QUENRIX_VAL_TRACE_STATISTIC_CURR, &reliability, &x, &y));
  printf("  reference marker (peak search): %12.6f MHz %8.2f dBm\n", x / 1e6, y);
  STEP(vi, quenrix_FetchSpectrumMeasMarkerNextPeak(vi, INSTANCE, 1, QUENRIX_VAL_SPECTRUM_DETECTOR_MAX,
                                                   QUENRIX_VAL_TRACE_STATISTIC_CURR, &reliability, &x, &y));
  printf("  marker 1 (next peak):           %12.6f MHz %8.2f dBm\n", x / 1e6, y);

  /* The FFT: 10 MHz around the analyzer's centre, a range below and one above it. */
  STEP(vi, quenrix_ConfigureFFTMeasControl(vi, INSTANCE, kFftSpanHz, FFT_LENGTH, QUENRIX_VAL_FFT_DETECTOR_PEAK));
  STEP(vi, quenrix_ConfigureFFTMeasStatistics(vi, INSTANCE, QUENRIX_VAL_REPETITION_SING, 1));
  STEP(vi, quenrix_ConfigureFFTMeasPeakSearch(vi, INSTANCE, kFullSpan, kFrom, kTo));
  STEP(vi, quenrix_ConfigureFFTMeasPeakSearchMarkers(vi, INSTANCE, 2));
  STEP(vi, quenrix_ReadFFTMeasPower(vi, INSTANCE, QUENRIX_VAL_TRACE_STATISTIC_CURR, MAX_POINTS, &reliability,
                                    fftTrace, &points));
  printf("\n  FFT: %ld bins over %.1f MHz\n", (long)points, kFftSpanHz / 1e6);
  PrintReliability(vi, reliability);
  STEP(vi, quenrix_FetchFFTMeasPeakSearchResult(vi, INSTANCE, QUENRIX_VAL_PEAK_SEARCH_RESULT_CURR, PEAK_RANGES,
                                                &reliability, peakFrequency, peakPower, &pairs));
  for (k = 0; k < pairs && k < PEAK_RANGES; ++k)
    printf("  peak search range %ld: %+10.3f kHz from the centre, %8.2f dBm\n", (long)(k + 1),
           peakFrequency[k] / 1e3, peakPower[k]);

  /* The swept trace to a file. */
  STEP(vi, quenrix_ReadSpectrumMeas(vi, INSTANCE, QUENRIX_VAL_SPECTRUM_DETECTOR_MAX, QUENRIX_VAL_TRACE_STATISTIC_CURR,
                                    MAX_POINTS, &reliability, trace, &points));
  if (points > MAX_POINTS) points = MAX_POINTS;
  STEP(vi, quenrix_GetAttributeViReal64(vi, (ViString) "i1", QUENRIX_ATTR_SPECTRUM_MEASUREMENT_FREQUENCY_START, &start));
  STEP(vi, quenrix_GetAttributeViReal64(vi, (ViString) "i1", QUENRIX_ATTR_SPECTRUM_MEASUREMENT_FREQUENCY_STOP, &stop));
  printf("\n");
  if (WriteCsv(csv, start, stop, points)) {
    printf("  trace written to %s\n", csv);
    Plot(csv, png);
  }
  printf("\n");

cleanup:
  if (generatorOn) status = ExampleGeneratorOff(vi, INSTANCE, status);
  status = ExampleClose(&example, vi, status);
  return status < VI_SUCCESS ? 1 : 0;
}
