/* A small C interface to the in-process instrument emulator, for the C examples. */
#ifndef QUENRIX_EMULATOR_C_H
#define QUENRIX_EMULATOR_C_H

#ifdef __cplusplus
extern "C" {
#endif

typedef struct qxemu_instance qxemu_instance;

/* rawPort: 0 ephemeral, -1 off. portmapperPort: -1 off, 0 ephemeral, 111 standard.
   The VXI-11 core channel and the HiSLIP server always listen on ephemeral ports.
   Returns NULL when the emulator cannot start. */
qxemu_instance *qxemu_start(int rawPort, int portmapperPort);
int qxemu_raw_port(const qxemu_instance *instance);
int qxemu_portmapper_port(const qxemu_instance *instance);
int qxemu_vxi_core_port(const qxemu_instance *instance);
int qxemu_hislip_port(const qxemu_instance *instance);
void qxemu_stop(qxemu_instance *instance);

#ifdef __cplusplus
}
#endif

#endif
