/* A small C interface to the in-process instrument emulator, for the C examples. */
#ifndef QUENRIX_EMULATOR_C_H
#define QUENRIX_EMULATOR_C_H

#ifdef __cplusplus
extern "C" {
#endif

typedef struct qxemu_instance qxemu_instance;

/* rawPort: 0 ephemeral, -1 off. portmapperPort: -1 off, 0 ephemeral, 111 standard.
   The VXI-11 core channel always listens on an ephemeral port.
   Returns NULL when the emulator cannot start. */
qxemu_instance *qxemu_start(int rawPort, int portmapperPort);
/* The same with a test station attached, written as the program's options:
   sensor as --sensor ("RF1C,1"; NULL or "": none), cables as --cable, several
   separated by ";" ("RF1C,1,1e9:1.5,6e9:4.2"; NULL or "": none).
   Returns NULL when an option is malformed or the emulator cannot start. */
qxemu_instance *qxemu_start_station(int rawPort, int portmapperPort, const char *sensor, const char *cables);
int qxemu_raw_port(const qxemu_instance *instance);
int qxemu_portmapper_port(const qxemu_instance *instance);
int qxemu_vxi_core_port(const qxemu_instance *instance);
void qxemu_stop(qxemu_instance *instance);

#ifdef __cplusplus
}
#endif

#endif
