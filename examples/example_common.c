/* What the measurement examples share; see example_common.h. */
#include "example_common.h"

#include <stdio.h>
#include <string.h>

/* The program's name in its failure reports. */
static const char *programName = "example";

/* Only the pointer to the name is kept, so the string must outlive every later report. A resource
   still NULL after the arguments tells the examples to start an emulator. */
void ExampleBegin(Example *example, const char *program) {
  programName = program;
  example->resource = NULL;
  example->options = "";
  example->hislip = 0;
  example->emulator = NULL;
  example->emulated[0] = '\0';
}

int ExampleTakeOption(Example *example, int argc, char **argv, int *i) {
  /* A trailing --resource without a name is not taken, so the callers answer it with the usage
     text. Otherwise *i ends on NAME, and the caller's own loop increment steps past it. */
  if (strcmp(argv[*i], "--resource") == 0 && *i + 1 < argc) {
    example->resource = argv[++*i];
    return 1;
  }
  if (strcmp(argv[*i], "--simulate") == 0) {
    example->options = "Simulate=1";
    /* Simulation needs a resource name, never an instrument behind it. */
    if (example->resource == NULL) example->resource = "TCPIP::192.0.2.1::5025::SOCKET";
    return 1;
  }
  return 0;
}

int ExampleUsage(const char *argv0, const char *forms) {
  fprintf(stderr, "usage: %s %s\n", argv0, forms);
  return 2;
}

int ExampleArguments(Example *example, int argc, char **argv) {
  int i;
  for (i = 1; i < argc; ++i) {
    if (!ExampleTakeOption(example, argc, argv, &i)) {
      ExampleUsage(argv[0], EXAMPLE_TARGET_USAGE);
      return 0;
    }
  }
  return 1;
}

int ExampleSimulated(const Example *example) { return example->options[0] != '\0'; }

int ExampleUseEmulator(Example *example, qxemu_instance *emulator) {
  if (emulator == NULL) {
    fprintf(stderr, "%s: the emulator could not be started\n", programName);
    return 0;
  }
  example->emulator = emulator;
  /* The hislip choice must be made before this call, as it decides which port and resource form
     are used. */
  if (example->hislip)
    snprintf(example->emulated, sizeof example->emulated, "TCPIP::127.0.0.1::hislip0,%d::INSTR",
             qxemu_hislip_port(emulator));
  else
    snprintf(example->emulated, sizeof example->emulated, "TCPIP::127.0.0.1::%d::SOCKET", qxemu_raw_port(emulator));
  /* The resource now points into the struct itself, so the Example must stay in place while it is
     used; a copy would still refer to the original's buffer. */
  example->resource = example->emulated;
  return 1;
}

ViStatus ExampleOpen(const Example *example, ViSession *vi) {
  ViStatus status =
      quenrix_InitWithOptions((ViRsrc)example->resource, VI_TRUE, VI_TRUE, (ViString)example->options, vi);
  if (status < VI_SUCCESS) {
    /* There is no session to ask after a failed start, hence VI_NULL here; the NULL handle then
       makes the cleanup functions skip their session steps. */
    Report(VI_NULL, "quenrix_InitWithOptions", status);
    *vi = VI_NULL;
  }
  return status;
}

ViStatus ExampleGeneratorOff(ViSession vi, ViInt32 generator, ViStatus status) {
  if (vi != VI_NULL) {
    ViStatus off = quenrix_ConfigureGeneratorState(vi, generator, VI_FALSE);
    /* When an earlier step already failed, a failure here is neither printed nor returned, so the
       first error stays the result. */
    if (off < VI_SUCCESS && status >= VI_SUCCESS) status = Report(vi, "switching the generator off", off);
  }
  return status;
}

ViStatus ExampleClose(Example *example, ViSession vi, ViStatus status) {
  if (vi != VI_NULL) {
    /* The session closes while the emulator still runs, so the driver has a live peer until the
       end. The handle is gone afterwards, so a failure is reported on VI_NULL. */
    ViStatus closed = quenrix_close(vi);
    if (closed < VI_SUCCESS && status >= VI_SUCCESS) status = Report(VI_NULL, "quenrix_close", closed);
  }
  if (example->emulator != NULL) qxemu_stop(example->emulator);
  example->emulator = NULL;
  return status;
}

ViStatus Report(ViSession vi, const char *step, ViStatus status) {
  ViChar report[4096];
  /* GetError writes to this copy, leaving the caller's status to be returned unchanged. */
  ViStatus code = status;
  report[0] = '\0';
  quenrix_GetError(vi, &code, (ViInt32)sizeof report, report);
  /* The cast through ViUInt32 keeps a negative status at eight hex digits where long has 64 bits:
     -1 prints as 0xFFFFFFFF. */
  fprintf(stderr, "%s: %s failed with status 0x%08lX\n%s\n", programName, step, (unsigned long)(ViUInt32)status,
          report);
  return status;
}
