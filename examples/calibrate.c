/*
 * calibrate: the path-loss calibration a test station runs first. Measures
 * the loss of connector RF1C path 1 at ten frequencies (open, short,
 * evaluation), prints the table, then verifies it: generator 1 at each
 * frequency, read back with the external power sensor at the end of that
 * path, must read the level less the measured loss.
 *
 *   calibrate                   against the emulator, started in this process
 *                               with a sensor and a modelled cable on RF1C path 1
 *   calibrate --resource NAME   against the instrument at NAME,
 *                               e.g. TCPIP::192.0.2.10::5025::SOCKET
 *   calibrate --simulate        in simulation mode (no instrument at all)
 *
 * In simulation the instrument's answers are fixed values: the table shows
 * them and the verification, which needs sensor readings, is left out.
 * Every failure prints the driver's own error report; the generator is
 * switched off on every way out.
 */
#include <stdio.h>

#include "example_common.h"

enum {
  INSTANCE = 1, /* generator 1 and measurement instance 1 */
  CONNECTOR = QUENRIX_VAL_RX_CONNECTOR_RF1C,
  PATH = 1,
  POINTS = 10
};

/* The emulator's station: the sensor at the end of RF1C path 1, through a
   cable losing 1.5 dB at 1 GHz and 4.2 dB at 6 GHz. */
static const char kSensor[] = "RF1C,1";
static const char kCable[] = "RF1C,1,1e9:1.5,6e9:4.2";

static const ViReal64 kLowHz = 0.7e9;
static const ViReal64 kHighHz = 5.8e9;
static const ViReal64 kLevelDbm = -10.0;
/* How far a sensor reading may lie from the level less the measured loss. */
static const ViReal64 kToleranceDb = 0.1;

static ViReal64 Magnitude(ViReal64 x) { return x < 0 ? -x : x; }

/* The loss of the path at each frequency, as the evaluation's gains;
 *count receives how many the instrument gave. */
static ViStatus MeasurePathLoss(ViSession vi, ViReal64 frequencies[POINTS], ViReal64 gains[POINTS], ViInt32 *count) {
  ViStatus status = VI_SUCCESS;
  ViInt32 reliability = 0;
  ViInt32 opc = 0;
  STEP(vi, quenrix_ConfigurePathlossMeasFrequencyList(vi, INSTANCE, CONNECTOR, PATH, POINTS, frequencies));
  STEP(vi, quenrix_PathlossMeasInit(vi, INSTANCE, QUENRIX_VAL_PATHLOSS_MODE_OPEN, CONNECTOR, PATH));
  STEP(vi, quenrix_PathlossMeasInit(vi, INSTANCE, QUENRIX_VAL_PATHLOSS_MODE_SHORT, CONNECTOR, PATH));
  STEP(vi, quenrix_PathlossMeasInit(vi, INSTANCE, QUENRIX_VAL_PATHLOSS_MODE_EVALUATION, CONNECTOR, PATH));
  STEP(vi, quenrix_QueryOPC(vi, &opc));
  STEP(vi, quenrix_FetchPathlossMeasurementResults(vi, INSTANCE, QUENRIX_VAL_PATHLOSS_RESULT_GAIN, CONNECTOR, PATH,
                                                   POINTS, &reliability, gains, count));
  if (reliability != 0) {
    fprintf(stderr, "calibrate: the evaluation's reliability indicator is %ld\n", (long)reliability);
    status = QUENRIX_ERROR_RELIABILITY_INDICATOR;
  }
cleanup:
  return status;
}

/* Generator 1 at each frequency, read with the sensor; counts the readings
   outside the tolerance. */
static ViStatus Verify(ViSession vi, const ViReal64 frequencies[POINTS], const ViReal64 gains[POINTS], int *outside) {
  ViStatus status = VI_SUCCESS;
  int i;
  STEP(vi, quenrix_ConfigureGeneratorStandAloneScenario(vi, INSTANCE, QUENRIX_VAL_TX_CONNECTOR_RF1C,
                                                        QUENRIX_VAL_TX_CONVERTER_TX1));
  STEP(vi, quenrix_ConfigurePwrSensorStatistics(vi, INSTANCE, QUENRIX_VAL_REPETITION_SING, 10));
  STEP(vi, quenrix_ConfigurePwrSensorResolution(vi, INSTANCE, QUENRIX_VAL_SENSOR_RESOLUTION_PD3));
  STEP(vi, quenrix_ConfigureGeneratorState(vi, INSTANCE, VI_TRUE));
  printf("\n  %10s %10s %12s %12s %8s\n", "MHz", "Loss (dB)", "Sensor (dBm)", "Expected", "Error");
  for (i = 0; i < POINTS; ++i) {
    ViReal64 power[4] = {0.0, 0.0, 0.0, 0.0};
    ViInt32 reliability = 0;
    ViInt32 elapsed = 0;
    ViInt32 count = 0;
    const ViReal64 expected = kLevelDbm + gains[i];
    STEP(vi, quenrix_ConfigureGeneratorFrequencyLevel(vi, INSTANCE, frequencies[i], kLevelDbm));
    STEP(vi, quenrix_ConfigurePwrSensorFrequency(vi, INSTANCE, frequencies[i]));
    STEP(vi, quenrix_ReadPwrSensor(vi, INSTANCE, 4, &reliability, power, &elapsed, &count));
    /* The record's second power: the average over the statistic count (the
       emulator's sensor gives current, average, minimum and maximum). */
    printf("  %10.1f %10.3f %12.3f %12.3f %8.3f%s\n", frequencies[i] / 1e6, 0.0 - gains[i], power[1], expected,
           power[1] - expected, reliability != 0 ? "  (unreliable)" : "");
    if (reliability != 0 || Magnitude(power[1] - expected) > kToleranceDb) ++*outside;
  }
cleanup:
  return status;
}

int main(int argc, char **argv) {
  Example example;
  ViSession vi = VI_NULL;
  ViStatus status = VI_SUCCESS;
  ViReal64 frequencies[POINTS];
  ViReal64 gains[POINTS];
  ViInt32 count = 0;
  int outside = 0;
  int i;

  ExampleBegin(&example, "calibrate");
  if (!ExampleArguments(&example, argc, argv)) return 2;
  if (example.resource == NULL && !ExampleUseEmulator(&example, qxemu_start_station(0, -1, kSensor, kCable)))
    return 1;
  printf("quenrix path-loss calibration on %s%s\n", example.resource,
         ExampleSimulated(&example) ? " (simulation)" : "");

  status = ExampleOpen(&example, &vi);
  if (status < VI_SUCCESS) goto cleanup;

  for (i = 0; i < POINTS; ++i) frequencies[i] = kLowHz + (kHighHz - kLowHz) * i / (POINTS - 1);
  for (i = 0; i < POINTS; ++i) gains[i] = 0.0;
  status = MeasurePathLoss(vi, frequencies, gains, &count);
  if (status < VI_SUCCESS) goto cleanup;
  printf("\n  Path loss of RF1C path %d (values received: %ld)\n  %10s %10s\n", PATH, (long)count, "MHz", "Loss (dB)");
  for (i = 0; i < POINTS && i < count; ++i) printf("  %10.1f %10.3f\n", frequencies[i] / 1e6, 0.0 - gains[i]);
  if (ExampleSimulated(&example)) {
    printf("\n  (simulation: no sensor readings to verify the table with)\n\n");
    goto cleanup;
  }
  if (count != POINTS) {
    fprintf(stderr, "calibrate: the evaluation gave %ld values for %d frequencies\n", (long)count, POINTS);
    status = QUENRIX_ERROR_RESPONSE_INCORRECT;
    goto cleanup;
  }

  status = Verify(vi, frequencies, gains, &outside);
  if (status >= VI_SUCCESS) {
    printf("\n  %d of %d readings within %.1f dB of the level less the loss\n\n", POINTS - outside, POINTS,
           kToleranceDb);
    if (outside > 0) status = QUENRIX_ERROR_RESPONSE_INCORRECT;
  }

cleanup:
  status = ExampleGeneratorOff(vi, INSTANCE, status);
  status = ExampleClose(&example, vi, status);
  return status < VI_SUCCESS ? 1 : 0;
}
