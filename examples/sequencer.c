/*
 * sequencer: plays a scripted series of waveforms. It writes three waveform
 * files, uploads them into the instrument's mass memory, builds generator
 * 1's sequencer pool of them and downloads it into the ARB RAM, creates a
 * five-entry list of different signals, frequencies and levels (four
 * entries held for their dwell time, one for a number of ARB cycles), runs
 * it over and over, and measures each entry's power while it plays: per
 * entry it prints the index, signal, frequency, level, the power its
 * waveform should give and the power measured.
 *
 *   sequencer                   against the emulator, started in this process
 *   sequencer --resource NAME   against the instrument at NAME,
 *                               e.g. TCPIP::192.0.2.10::5025::SOCKET
 *   sequencer --simulate        in simulation mode (no instrument at all)
 *
 * Every failure prints the driver's own error report; the sequencer and the
 * RF are switched off on every way out.
 */
#include <stdio.h>

#include "example_common.h"
#include "quenrix_waveform.h"

enum {
  INSTANCE = 1, /* generator 1 and measurement instance 1 */
  FILES = 3,
  ENTRIES = 5,
  MAX_TONES = 3,
  MAX_RESULTS = 16,
  MAX_ROUNDS = 400 /* measurements before the program gives up on an entry */
};

/* The waveforms: one, two and three tones. */
struct Wave {
  const char *local;      /* written here, then uploaded */
  const char *name;       /* in the instrument's mass memory */
  unsigned clockRateHz;
  unsigned samples;
  int tones;
  double offsetsHz[MAX_TONES];
  double relativeDb[MAX_TONES];
  double levelOffsetDb;   /* measured by the writer */
};

static struct Wave waves[FILES] = {
    {"quenrix_seq_one.wv", "seq_one.wv", 1000000u, 10000u, 1, {0.0}, {0.0}, 0.0},
    {"quenrix_seq_two.wv", "seq_two.wv", 4000000u, 40000u, 2, {-200e3, 200e3}, {0.0, -3.0}, 0.0},
    {"quenrix_seq_three.wv", "seq_three.wv", 10000000u, 20000u, 3, {-1e6, 0.0, 1e6}, {0.0, 0.0, 0.0}, 0.0},
};

/* The list: the file each entry plays, its frequency and RMS level. */
static const int kEntryWave[ENTRIES] = {0, 1, 2, 1, 2};
static const ViReal64 kFrequenciesHz[ENTRIES] = {1.0e9, 1.4e9, 1.8e9, 2.2e9, 2.6e9};
static const ViReal64 kLevelsDbm[ENTRIES] = {-10.0, -15.0, -20.0, -25.0, -30.0};
static const ViReal64 kDwellTimesS[ENTRIES] = {0.4, 0.4, 0.4, 0.4, 0.4};
/* The last entry plays 200 cycles of its 2 ms waveform instead of a dwell time. */
static const ViInt32 kIncrements[ENTRIES] = {QUENRIX_VAL_SEQUENCER_INCREMENT_DTIM, QUENRIX_VAL_SEQUENCER_INCREMENT_DTIM,
                                             QUENRIX_VAL_SEQUENCER_INCREMENT_DTIM, QUENRIX_VAL_SEQUENCER_INCREMENT_DTIM,
                                             QUENRIX_VAL_SEQUENCER_INCREMENT_ACYC};
static const ViInt32 kArbCycles[ENTRIES] = {1, 1, 1, 1, 200};

static int WriteWaves(void) {
  int k;
  for (k = 0; k < FILES; ++k) {
    struct Wave *w = &waves[k];
    if (qxwave_write_tones(w->local, w->clockRateHz, w->samples, w->tones, w->offsetsHz, w->relativeDb,
                           &w->levelOffsetDb, NULL) != 0) {
      fprintf(stderr, "sequencer: the waveform file %s could not be written\n", w->local);
      return -1;
    }
  }
  return 0;
}

static void RemoveWaves(void) {
  int k;
  for (k = 0; k < FILES; ++k) remove(waves[k].local);
}

/* The RMS power the analyzer measures at the entry's frequency. */
static ViStatus MeasureEntry(ViSession vi, int entry, ViReal64 *power) {
  ViReal64 values[MAX_RESULTS];
  ViInt32 reliability = 0, count = 0;
  ViStatus status = quenrix_ConfigureAnalyzer(vi, INSTANCE, kLevelsDbm[entry], 5.0, kFrequenciesHz[entry]);
  if (status < VI_SUCCESS) return Report(vi, "quenrix_ConfigureAnalyzer", status);
  status = quenrix_PwrMeasInit(vi, INSTANCE);
  if (status < VI_SUCCESS) return Report(vi, "quenrix_PwrMeasInit", status);
  status = quenrix_FetchPwrMeas(vi, INSTANCE, QUENRIX_VAL_RESULT_TYPE_CURRENT, QUENRIX_VAL_DETECTOR_RMS, MAX_RESULTS,
                                &reliability, values, &count);
  if (status < VI_SUCCESS) return Report(vi, "quenrix_FetchPwrMeas", status);
  *power = count > 0 ? values[0] : 0.0;
  return VI_SUCCESS;
}

int main(int argc, char **argv) {
  Example example;
  char signals[256];
  qxemu_options emulatorOptions;
  ViSession vi = VI_NULL;
  ViStatus status = VI_SUCCESS;
  ViReal64 measured[ENTRIES], frequencies[ENTRIES], levels[ENTRIES], dwell[ENTRIES];
  int seen[ENTRIES];
  ViInt32 ramRequired = 0, ramTotal = 0, poolValid = 0;
  int i, rounds, left = ENTRIES;

  ExampleBegin(&example, "sequencer");
  if (!ExampleArguments(&example, argc, argv)) return 2;
  if (WriteWaves() != 0) {
    RemoveWaves();
    return 1;
  }
  if (example.resource == NULL) {
    /* Measurements of 50 ms: several fit into one entry's 400 ms. */
    qxemu_options_init(&emulatorOptions);
    emulatorOptions.operationMs = 50;
    if (!ExampleUseEmulator(&example, qxemu_start_with(&emulatorOptions, NULL, 0))) {
      RemoveWaves();
      return 1;
    }
  }
  printf("quenrix sequencer example on %s%s\n", example.resource, ExampleSimulated(&example) ? " (simulation)" : "");
  for (i = 0; i < ENTRIES; ++i) {
    frequencies[i] = kFrequenciesHz[i];
    levels[i] = kLevelsDbm[i];
    dwell[i] = kDwellTimesS[i];
    measured[i] = 0.0;
    seen[i] = 0;
  }

  status = ExampleOpen(&example, &vi);
  if (status < VI_SUCCESS) goto cleanup;
  STEP(vi, quenrix_ConfigureAutoSystemErrQuery(vi, VI_TRUE));
  STEP(vi, quenrix_ConfigureGeneratorStandAloneScenario(vi, INSTANCE, QUENRIX_VAL_TX_CONNECTOR_RF1C,
                                                         QUENRIX_VAL_TX_CONVERTER_TX1));
  STEP(vi, quenrix_ConfigureAnalyzerStandAloneScenario(vi, INSTANCE, QUENRIX_VAL_RX_CONNECTOR_RF1C,
                                                        QUENRIX_VAL_RX_CONVERTER_RX1));

  /* The pool: the three files, downloaded into the ARB RAM. */
  STEP(vi, quenrix_SequencerClearARBPool(vi, INSTANCE));
  for (i = 0; i < FILES; ++i) {
    STEP(vi, quenrix_WriteFromFileToInstrument(vi, (ViString)waves[i].local, (ViString)waves[i].name));
    STEP(vi, quenrix_SequencerAddARBFile(vi, INSTANCE, (ViString)waves[i].name));
  }
  STEP(vi, quenrix_QuerySequencerARBFilePoolValid(vi, INSTANCE, &poolValid));
  STEP(vi, quenrix_QuerySequencerARBRAMRequired(vi, INSTANCE, &ramRequired));
  STEP(vi, quenrix_QuerySequencerRAMTotal(vi, INSTANCE, &ramTotal));
  STEP(vi, quenrix_SequencerDownloadToARBRAM(vi, INSTANCE));

  /* The list: five entries, every field of all of them at once. */
  snprintf(signals, sizeof signals, "'%s','%s','%s','%s','%s'", waves[kEntryWave[0]].name, waves[kEntryWave[1]].name,
           waves[kEntryWave[2]].name, waves[kEntryWave[3]].name, waves[kEntryWave[4]].name);
  STEP(vi, quenrix_SequencerListEntryClear(vi, INSTANCE));
  STEP(vi, quenrix_SequencerListCreateNewEntries(vi, INSTANCE, ENTRIES));
  STEP(vi, quenrix_ConfigureSequencerListAllSignals(vi, INSTANCE, signals));
  STEP(vi, quenrix_ConfigureSequencerListAllFrequencies(vi, INSTANCE, ENTRIES, frequencies));
  STEP(vi, quenrix_ConfigureSequencerListAllLevels(vi, INSTANCE, ENTRIES, levels));
  STEP(vi, quenrix_ConfigureSequencerListAllDwellTimes(vi, INSTANCE, ENTRIES, dwell));
  STEP(vi, quenrix_ConfigureSequencerListAllIncrements(vi, INSTANCE, ENTRIES, kIncrements));
  STEP(vi, quenrix_ConfigureSequencerListAllARBCycles(vi, INSTANCE, ENTRIES, kArbCycles));

  /* Run: over and over, starting as soon as it is on. */
  STEP(vi, quenrix_ConfigurSequenceRepetition(vi, INSTANCE, QUENRIX_VAL_REPETITION_CONT));
  STEP(vi, quenrix_ConfigureSequencerSourceForTriggering(vi, INSTANCE, (ViString) "Immediate"));
  STEP(vi, quenrix_ConfigureGeneratorState(vi, INSTANCE, VI_TRUE));
  STEP(vi, quenrix_ConfigureSequencerState(vi, INSTANCE, VI_TRUE));
  STEP(vi, quenrix_ConfigurePwrMeasStatistics(vi, INSTANCE, QUENRIX_VAL_REPETITION_SING, 1));

  /* A measurement counts for the entry that played before and after it. */
  for (rounds = 0; left > 0 && rounds < MAX_ROUNDS; ++rounds) {
    ViInt32 before = -1, after = -1;
    ViReal64 power = 0.0;
    STEP(vi, quenrix_QuerySequencerIndex(vi, INSTANCE, &before));
    if (before < 0 || before >= ENTRIES) continue;
    if ((status = MeasureEntry(vi, (int)before, &power)) < VI_SUCCESS) goto cleanup;
    STEP(vi, quenrix_QuerySequencerIndex(vi, INSTANCE, &after));
    if (after == before && !seen[before]) {
      seen[before] = 1;
      measured[before] = power;
      --left;
    }
  }

  printf("\n  Pool: %d files, %ld of %ld samples of ARB RAM%s\n\n", FILES, (long)ramRequired, (long)ramTotal,
         poolValid == QUENRIX_VAL_SEQUENCER_POOL_STATE_NO ? " (does not fit)" : "");
  printf("  %5s  %-14s %15s %11s %14s %14s\n", "Index", "Signal", "Frequency (MHz)", "Level (dBm)", "Expected (dBm)",
         "Measured (dBm)");
  for (i = 0; i < ENTRIES; ++i) {
    const struct Wave *w = &waves[kEntryWave[i]];
    printf("  %5d  %-14s %15.1f %11.1f %14.2f ", i, w->name, kFrequenciesHz[i] / 1e6, kLevelsDbm[i],
           kLevelsDbm[i] - w->levelOffsetDb);
    if (seen[i])
      printf("%14.2f\n", measured[i]);
    else
      printf("%14s\n", "not seen");
  }
  printf("\n");
  if (ExampleSimulated(&example)) printf("  (simulation: the values shown are the simulation's defaults, not measurements)\n\n");

cleanup:
  if (vi != VI_NULL) {
    quenrix_ConfigureSequencerState(vi, INSTANCE, VI_FALSE);
    quenrix_ConfigureGeneratorState(vi, INSTANCE, VI_FALSE);
  }
  status = ExampleClose(&example, vi, status);
  RemoveWaves();
  return status < VI_SUCCESS ? 1 : 0;
}
