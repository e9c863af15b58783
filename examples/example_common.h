/*
 * What the measurement examples share: the command line's choice of
 * instrument (--resource NAME, --simulate, or an emulator started in this
 * process), opening and closing the session, and the report printed for a
 * failed step. Each example keeps its own measurement in its own file.
 *
 * Build an example with this file beside it, e.g.
 *   cc demo.c example_common.c $(pkg-config --cflags --libs quenrix quenrix-emulator)
 */
#ifndef QUENRIX_EXAMPLE_COMMON_H
#define QUENRIX_EXAMPLE_COMMON_H

#include "quenrix.h"
#include "quenrix_emulator.h"

/* The usage text of the options every example takes. */
#define EXAMPLE_TARGET_USAGE "[--resource NAME | --simulate]"

/* The instrument an example talks to and what it started for that. */
typedef struct Example {
  const char *resource;     /* NULL until chosen: then an emulator is started */
  const char *options;      /* "" or "Simulate=1" */
  int hislip;               /* the started emulator is reached over HiSLIP */
  qxemu_instance *emulator; /* started by this process, or NULL */
  char emulated[128];       /* the started emulator's resource */
} Example;

/* Names the program in its failure reports; the instrument still to be chosen. */
void ExampleBegin(Example *example, const char *program);

/* Takes argv[*i] when it is --resource NAME or --simulate (moving *i past
   NAME); returns 1 when it took it, 0 otherwise. */
int ExampleTakeOption(Example *example, int argc, char **argv, int *i);

/* Prints "usage: PROGRAM FORMS" and returns the exit code of a wrong call. */
int ExampleUsage(const char *argv0, const char *forms);

/* Reads a command line of the common options only; 0 after printing the
   usage for anything else. */
int ExampleArguments(Example *example, int argc, char **argv);

/* 1 in simulation mode. */
int ExampleSimulated(const Example *example);

/* Takes the emulator this example started (NULL: it did not start, which is
   reported) and points the resource at it; 0 when there is none. */
int ExampleUseEmulator(Example *example, qxemu_instance *emulator);

/* Opens the session with ID query and reset; reports a failure and leaves
 *vi at VI_NULL then. */
ViStatus ExampleOpen(const Example *example, ViSession *vi);

/* Switches the generator's RF off when the session is open; a failure is
   reported and returned unless `status` already failed. */
ViStatus ExampleGeneratorOff(ViSession vi, ViInt32 generator, ViStatus status);

/* Closes the session (when open) and stops the started emulator; a failed
   close is reported and returned unless `status` already failed. */
ViStatus ExampleClose(Example *example, ViSession vi, ViStatus status);

/* Prints the report of the last failure on the session (or the process-wide
   one for a failed start) and passes the status on. */
ViStatus Report(ViSession vi, const char *step, ViStatus status);

/* Runs one step; goes to cleanup on an error (warnings pass). */
#define STEP(vi, call)                           \
  do {                                           \
    ViStatus stepStatus_ = (call);               \
    if (stepStatus_ < VI_SUCCESS) {              \
      status = Report((vi), #call, stepStatus_); \
      goto cleanup;                              \
    }                                            \
  } while (0)

#endif
