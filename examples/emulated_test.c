/*
 * emulated_test: a test of your own code that needs no instrument, the way
 * a CI job would run it. It starts the emulator in this process, runs the
 * code under test against it over loopback, scripts a fault (the instrument
 * refuses the next frequency), checks that the code sees the failure, and
 * reads the emulator's log to see what went over the wire.
 *
 *   emulated_test          prints each check and exits 0 when all hold
 *
 * Build it against the installed library with
 *   cc emulated_test.c $(pkg-config --cflags --libs quenrix quenrix-emulator)
 * or, in CMake, link quenrix::quenrix_64 and quenrix::emulator.
 */
#include <stdio.h>
#include <string.h>

#include "quenrix.h"
#include "quenrix_emulator.h"

static int checks = 0;
static int failures = 0;

static void Check(int ok, const char *what) {
  printf("%s %s\n", ok ? "ok  " : "FAIL", what);
  ++checks;
  if (!ok) ++failures;
}

/* The code under test: tune generator 1. */
static ViStatus TuneGenerator(ViSession vi, ViReal64 frequencyHz, ViReal64 levelDbm) {
  return quenrix_ConfigureGeneratorFrequencyLevel(vi, 1, frequencyHz, levelDbm);
}

int main(void) {
  qxemu_options options;
  char error[256] = "";
  char resource[64];
  char value[64];
  char report[4096];
  ViSession vi = VI_NULL;
  ViStatus status, code = 0;
  qxemu_fault fault;
  qxemu_log *log;
  size_t i;

  qxemu_options_init(&options); /* raw SCPI on a free loopback port */
  qxemu_instance *emulator = qxemu_start_with(&options, error, sizeof error);
  if (emulator == NULL) {
    fprintf(stderr, "emulated_test: the emulator did not start: %s\n", error);
    return 1;
  }
  snprintf(resource, sizeof resource, "TCPIP::127.0.0.1::%d::SOCKET", qxemu_raw_port(emulator));
  status = quenrix_InitWithOptions(resource, VI_TRUE, VI_FALSE, "", &vi);
  Check(status == VI_SUCCESS, "a session opens on the emulator");
  if (status < VI_SUCCESS) goto done;

  /* The instrument ends up with what the code asked for. */
  Check(TuneGenerator(vi, 1.8e9, -20.0) == VI_SUCCESS, "the generator is tuned");
  qxemu_setting(emulator, "SOUR:MOLV:GEN1:RFS:FREQ", value, sizeof value);
  printf("     the emulator's generator 1 frequency: %s\n", value);

  /* Script a fault: the instrument refuses the next frequency with an error. */
  memset(&fault, 0, sizeof fault);
  fault.kind = QXEMU_FAULT_QUEUE_ERROR;
  fault.header = "SOUR:MOLV:GEN1:RFS:FREQ";
  fault.count = 1;
  fault.errorCode = -222;
  fault.text = "Data out of range";
  qxemu_add_fault(emulator, &fault);
  qxemu_clear_log(emulator);

  status = TuneGenerator(vi, 2.1e9, -20.0);
  Check(status == QUENRIX_ERROR_INSTRUMENT_STATUS, "the refused frequency is reported as an instrument error");
  quenrix_GetError(vi, &code, (ViInt32)sizeof report, report);
  printf("     %s\n", strstr(report, "Elaboration:") ? strstr(report, "Elaboration:") : report);

  /* What went over the wire since the fault was scripted. */
  log = qxemu_log_take(emulator);
  for (i = 0; i < qxemu_log_size(log); ++i) {
    size_t length = 0;
    const char *bytes = qxemu_log_bytes(log, i, &length);
    printf("     %s %.*s", qxemu_log_direction(log, i) == QXEMU_RECEIVED ? "->" : "<-", (int)length, bytes);
    if (length == 0 || bytes[length - 1] != '\n') printf("\n");
  }
  qxemu_log_free(log);

  Check(quenrix_close(vi) == VI_SUCCESS, "the session closes");
done:
  qxemu_stop(emulator);
  if (failures == 0) printf("emulated_test: all %d checks hold\n", checks);
  else printf("emulated_test: %d of %d checks failed\n", failures, checks);
  return failures == 0 ? 0 : 1;
}
