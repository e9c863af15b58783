// Extensions of our VISA layer that no standard VISA has, for programs that
// run an instrument emulator on loopback (tests, benchmarks); never used by
// the core.
#ifndef QUENRIX_VISA_VISA_EXT_H
#define QUENRIX_VISA_VISA_EXT_H

#include "visa/visa.h"

#ifdef __cplusplus
extern "C" {
#endif

// Process-wide TCP port of the portmapper asked for VXI-11 core ports. Lets
// tests run the emulator's portmapper on an ephemeral port. 0 or less
// restores the default: the environment variable
// QUENRIX_VXI11_PORTMAPPER_PORT when it holds a port, else 111. Applies to
// sessions opened afterwards.
void qxvisa_SetPortmapperPort(int port);

#ifdef __cplusplus
}
#endif

#endif  // QUENRIX_VISA_VISA_EXT_H
