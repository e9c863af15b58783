/*
 * The instrument emulator embedded in a program: a C interface, installed as
 * quenrix_emulator.h with the library quenrix_emulator (CMake target
 * quenrix::emulator, pkg-config quenrix-emulator). A test program starts one
 * in-process on loopback, points its session at it, scripts faults and reads
 * what the emulator received and sent, without hardware. Usable from C99 and
 * C++; no function of it throws or keeps a caller's pointer.
 */
#ifndef QUENRIX_EMULATOR_C_H
#define QUENRIX_EMULATOR_C_H

#include <stddef.h>

#if defined(_WIN32)
#define QXEMU_API
#else
#define QXEMU_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/** A running emulator. */
typedef struct qxemu_instance qxemu_instance;

/** How an emulator starts; qxemu_options_init fills in the defaults. */
typedef struct qxemu_options {
  const char *bindAddress; /**< numeric IPv4 address to listen on; default "127.0.0.1" */
  int rawPort;             /**< raw SCPI socket: 0 any free port (default), -1 off */
  int portmapperPort;      /**< VXI-11 portmapper: 0 any free port, 111 standard, -1 off (default) */
  int hislipPort;          /**< HiSLIP server: 0 any free port (default), 4880 standard, -1 off */
  const char *identity;    /**< the "*IDN?" answer; NULL or "": the emulator's own */
  const char *options;     /**< the "*OPT?" answer; NULL or "": the default option list */
  int operationMs;         /**< duration of a measurement (INIT ... until complete), ms; default 200 */
  int resetMs;             /**< duration of "*RST" and "SYST:PRES", ms; default 50 */
  int errorQueueSize;      /**< error queue entries before -350 "Queue overflow"; default 10 */
  unsigned seed;           /**< seed of the synthesised measurement noise; default 1 */
  int verbosity;           /**< 0 quiet (default), 1 connections, 2 every message, on stderr */
  const char *storageDir;  /**< folder of the mass memory; NULL or "": in memory only */
  const char *sensor;      /**< an external power sensor, as the program's --sensor ("RF1C,1"); NULL or "": none */
  const char *cables;      /**< modelled cables as --cable, several separated by ";"
                                ("RF1C,1,1e9:1.5,6e9:4.2"); NULL or "": none */
} qxemu_options;

/** Fills options with the defaults. */
QXEMU_API void qxemu_options_init(qxemu_options *options);

/** Starts an emulator; NULL when it cannot start, with the reason in error (of errorSize bytes, may be NULL). */
QXEMU_API qxemu_instance *qxemu_start_with(const qxemu_options *options, char *error, size_t errorSize);

/** Starts an emulator on loopback. rawPort: 0 any free port, -1 off. portmapperPort: -1 off, 0 any
    free port, 111 standard. The VXI-11 core channel and the HiSLIP server listen on free ports. NULL when it
    cannot start. */
QXEMU_API qxemu_instance *qxemu_start(int rawPort, int portmapperPort);

/** qxemu_start with a test station attached: sensor and cables as in qxemu_options. NULL when an
    option is malformed or the emulator cannot start. */
QXEMU_API qxemu_instance *qxemu_start_station(int rawPort, int portmapperPort, const char *sensor,
                                              const char *cables);

/** Closes every connection and stops the emulator; NULL is ignored. */
QXEMU_API void qxemu_stop(qxemu_instance *instance);

/** The port of the raw SCPI socket ("TCPIP::127.0.0.1::<port>::SOCKET"), -1 when off. */
QXEMU_API int qxemu_raw_port(const qxemu_instance *instance);
/** The port of the VXI-11 portmapper, -1 when off (QUENRIX_VXI11_PORTMAPPER_PORT names it to the library). */
QXEMU_API int qxemu_portmapper_port(const qxemu_instance *instance);
/** The port of the VXI-11 core channel, -1 when off. */
QXEMU_API int qxemu_vxi_core_port(const qxemu_instance *instance);

/** The port of the HiSLIP server ("TCPIP::127.0.0.1::hislip0,<port>::INSTR"), -1 when off. */
QXEMU_API int qxemu_hislip_port(const qxemu_instance *instance);

/* ------------------------------------------------------------------------
 * Faults: a fault matches a program message unit by its header (or by the
 * number of the query after the fault was added) and fires `count` times.
 * ---------------------------------------------------------------------- */
/** What a fault does. */
typedef enum qxemu_fault_kind {
  QXEMU_FAULT_DELAY = 0,            /**< the unit runs delayMs later */
  QXEMU_FAULT_NEVER_ANSWER = 1,     /**< the query produces no response */
  QXEMU_FAULT_ANSWER_THEN_DROP = 2, /**< the response is sent, then the connection closed */
  QXEMU_FAULT_TRUNCATE_BLOCK = 3,   /**< only the first `amount` bytes of the answer are sent */
  QXEMU_FAULT_LYING_BLOCK_LENGTH = 4, /**< the block header claims `amount` more bytes */
  QXEMU_FAULT_PREPEND_JUNK = 5,     /**< `text` goes before the response */
  QXEMU_FAULT_QUEUE_ERROR = 6,      /**< after the command, error `errorCode` with `text` is queued */
  QXEMU_FAULT_STUCK_STATUS_BIT = 7, /**< the status byte always shows the bits `amount` (header ignored) */
  QXEMU_FAULT_ANSWER_TEXT = 8,      /**< `text` is answered instead; the unit is not executed */
  QXEMU_FAULT_MALFORMED_HEADER = 9, /**< HiSLIP only: the answer's messages go out with a damaged prologue */
  QXEMU_FAULT_WRONG_MESSAGE_ID = 10 /**< HiSLIP only: the answer carries another MessageID than the query's */
} qxemu_fault_kind;

/** A fault to add. */
typedef struct qxemu_fault {
  qxemu_fault_kind kind;
  const char *header; /**< "*IDN?", "SYST:ERR?", "SOUR:MOLV:GEN*" (any case, short or long form); NULL or "": any */
  int exchange;       /**< n > 0: the n-th query after the fault was added; 0: any */
  int count;          /**< how often it fires; -1 until removed */
  int delayMs;        /**< QXEMU_FAULT_DELAY */
  long amount;        /**< bytes or status bits, by kind */
  int errorCode;      /**< QXEMU_FAULT_QUEUE_ERROR, e.g. -222 */
  const char *text;   /**< by kind; NULL: "" */
} qxemu_fault;

/** Adds a fault; returns its id (> 0), or -1 when instance or fault is NULL. */
QXEMU_API int qxemu_add_fault(qxemu_instance *instance, const qxemu_fault *fault);
/** Removes the fault with that id. */
QXEMU_API void qxemu_remove_fault(qxemu_instance *instance, int faultId);
/** Removes every fault. */
QXEMU_API void qxemu_clear_faults(qxemu_instance *instance);

/* ------------------------------------------------------------------------
 * The log: every program message received and every response sent, exact
 * bytes, in order (the newest 200000 entries).
 * ---------------------------------------------------------------------- */
/** A copy of the log taken at one moment. */
typedef struct qxemu_log qxemu_log;

#define QXEMU_RECEIVED 0
#define QXEMU_SENT 1

/** Takes a copy of the log now; NULL when instance is NULL or memory is short. Free it with qxemu_log_free. */
QXEMU_API qxemu_log *qxemu_log_take(const qxemu_instance *instance);
/** The number of entries in the copy. */
QXEMU_API size_t qxemu_log_size(const qxemu_log *log);
/** QXEMU_RECEIVED or QXEMU_SENT for entry index; -1 past the end. */
QXEMU_API int qxemu_log_direction(const qxemu_log *log, size_t index);
/** The connection number of entry index (1: messages fed in-process); -1 past the end. */
QXEMU_API int qxemu_log_client(const qxemu_log *log, size_t index);
/** The bytes of entry index, zero-terminated, their count in *length (may be NULL); NULL past the end. */
QXEMU_API const char *qxemu_log_bytes(const qxemu_log *log, size_t index, size_t *length);
/** Frees a copy of the log; NULL is ignored. */
QXEMU_API void qxemu_log_free(qxemu_log *log);
/** Empties the emulator's log. */
QXEMU_API void qxemu_clear_log(qxemu_instance *instance);

/** The current value of a setting by its header ("SOUR:MOLV:GEN1:RFS:FREQ"), in the instrument's format,
    cut to size - 1 characters; returns its full length, or -1 when instance, header or value is NULL. */
QXEMU_API long qxemu_setting(qxemu_instance *instance, const char *header, char *value, size_t size);

#ifdef __cplusplus
}
#endif

#endif
