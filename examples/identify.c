/*
 * identify: opens a session, prints who the instrument is, which options it
 * has and which driver talks to it, and closes the session.
 *
 *   identify                 starts the instrument emulator in this process
 *                            and talks to it over a loopback TCP socket
 *   identify RESOURCE        uses that resource, for instance
 *                            TCPIP::192.0.2.10::5025::SOCKET or TCPIP::192.0.2.10::INSTR
 *   identify RESOURCE OPTIONS  with an option string, for instance "Simulate=1"
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "quenrix_emulator.h"
#include "quenrix.h"

/* Prints the driver's report of the last failure on `vi` (VI_NULL: of a failed start). */
static void print_error(const char *what, ViSession vi, ViStatus status) {
  ViChar report[4096];
  ViStatus code = status;
  report[0] = '\0';
  quenrix_GetError(vi, &code, (ViInt32)sizeof report, report);
  fprintf(stderr, "%s failed with status 0x%08lX\n%s\n", what, (unsigned long)(ViUInt32)status, report);
}

int main(int argc, char **argv) {
  qxemu_instance *emulator = NULL;
  char resource[256];
  char options[256];
  ViSession vi = VI_NULL;
  ViStatus status;
  ViChar identification[256];
  ViChar optionsList[1024];
  ViChar driverRevision[256];
  ViChar firmwareRevision[256];
  ViInt32 length = 0;
  int result = EXIT_FAILURE;

  if (argc > 1 && (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0)) {
    printf("usage: %s [RESOURCE [OPTIONS]]\n"
           "  Prints the identification, the options and the driver revision of an instrument.\n"
           "  RESOURCE  e.g. TCPIP::192.0.2.10::5025::SOCKET or TCPIP::192.0.2.10::INSTR;\n"
           "            without one, an emulator is started in this process\n"
           "  OPTIONS   an option string, e.g. \"Simulate=1\" or \"VisaTimeout=5000\"\n",
           argv[0]);
    return EXIT_SUCCESS;
  }
  if (argc > 3) {
    fprintf(stderr, "usage: %s [RESOURCE [OPTIONS]] (--help for more)\n", argv[0]);
    return 2;
  }
  if (argc > 1) {
    snprintf(resource, sizeof resource, "%s", argv[1]);
  } else {
    emulator = qxemu_start(0, -1);
    if (emulator == NULL) {
      fprintf(stderr, "the instrument emulator did not start\n");
      return EXIT_FAILURE;
    }
    snprintf(resource, sizeof resource, "TCPIP::127.0.0.1::%d::SOCKET", qxemu_raw_port(emulator));
  }
  snprintf(options, sizeof options, "%s", argc > 2 ? argv[2] : "");

  printf("Resource:        %s\n", resource);
  status = quenrix_InitWithOptions(resource, VI_TRUE, VI_FALSE, options, &vi);
  if (status < VI_SUCCESS) {
    print_error("quenrix_InitWithOptions", VI_NULL, status);
    goto done;
  }

  status = quenrix_IDQueryResponse(vi, (ViInt32)sizeof identification, identification, &length);
  if (status < VI_SUCCESS) {
    print_error("quenrix_IDQueryResponse", vi, status);
    goto close;
  }
  printf("Identification:  %s\n", identification);

  status = quenrix_GetAttributeViString(vi, "", QUENRIX_ATTR_OPTIONS_LIST, (ViInt32)sizeof optionsList, optionsList);
  if (status < VI_SUCCESS) {
    print_error("quenrix_GetAttributeViString (options list)", vi, status);
    goto close;
  }
  printf("Options:         %s\n", optionsList[0] != '\0' ? optionsList : "(none)");

  status = quenrix_revision_query(vi, driverRevision, firmwareRevision);
  if (status < VI_SUCCESS) {
    print_error("quenrix_revision_query", vi, status);
    goto close;
  }
  printf("Firmware:        %s\n", firmwareRevision);
  printf("Driver revision: %s\n", driverRevision);
  result = EXIT_SUCCESS;

close:
  status = quenrix_close(vi);
  if (status < VI_SUCCESS) {
    print_error("quenrix_close", vi, status);
    result = EXIT_FAILURE;
  }
done:
  if (emulator != NULL) qxemu_stop(emulator);
  return result;
}
