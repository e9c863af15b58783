// A scripted in-memory peer for the VISA layer, in the test support library
// (never in the shipped one). It registers the interface keyword "QXMEM"
// with the VISA layer when the program starts: register a script, then open
// "QXMEM::<n>::INSTR" or "QXMEM::<n>::SOCKET" with the number returned (the
// keyword is matched case-insensitively like the others). The script is
// copied at registration.
//
// Reads: every receive of the transport takes the next chunk, or what is left
// of it when the caller's count ended the previous receive inside it, so
// chunks of one byte deliver one byte per receive. A chunk with a `status`
// other than VI_SUCCESS makes that receive fail with it instead (e.g.
// VI_ERROR_TMO, VI_ERROR_CONN_LOST) and is then consumed. When the chunks run
// out, receives time out at once (VI_ERROR_TMO, no waiting).
//
// Kinds of script:
//  - QXVISA_SCRIPT_MESSAGE: a message-level instrument. With INSTR, `end`
//    marks END after the chunk's last byte, viReadSTB returns `stb` values in
//    turn (the last one repeats; none: VI_ERROR_NSUP_OPER) and viClear is
//    counted. With SOCKET the real SOCKET transport runs over the chunks
//    (END ignored, no status byte), exactly as over TCP.
//  - QXVISA_SCRIPT_WIRE: the chunks are the raw bytes a peer sends. With
//    INSTR the real VXI-11 client runs over them: its first call is
//    create_link with xid 1 and every later call takes the next xid, so the
//    chunks must carry RPC replies (record-marked); the portmapper and the
//    abort and interrupt channels are not used. With SOCKET as above.
//
// Writes are recorded byte for byte (for WIRE INSTR: the RPC calls); a write
// fails with `writeStatus` once `writeFailAfter` bytes have been accepted
// (writeStatus VI_SUCCESS: never fails).
#ifndef QUENRIX_TESTS_SUPPORT_SCRIPT_PEER_H
#define QUENRIX_TESTS_SUPPORT_SCRIPT_PEER_H

#include <stddef.h>

#include "visa/visa.h"

#ifdef __cplusplus
extern "C" {
#endif

#define QXVISA_SCRIPT_MESSAGE 0
#define QXVISA_SCRIPT_WIRE 1

typedef struct qxvisa_ScriptChunk {
  const void *data;   // bytes this receive delivers (may be NULL when length is 0)
  size_t length;
  ViBoolean end;      // MESSAGE INSTR: END after the last byte of this chunk
  ViStatus status;    // VI_SUCCESS, or the status this receive fails with
} qxvisa_ScriptChunk;

typedef struct qxvisa_Script {
  int kind;                          // QXVISA_SCRIPT_MESSAGE or QXVISA_SCRIPT_WIRE
  const qxvisa_ScriptChunk *chunks;
  size_t chunkCount;
  const ViUInt16 *stb;               // MESSAGE INSTR: status bytes for viReadSTB
  size_t stbCount;
  ViStatus writeStatus;
  size_t writeFailAfter;
} qxvisa_Script;

// Returns the script number n (>= 1) for the resource name, or -1 when the
// script is malformed (NULL chunks with a count, unknown kind).
int qxvisa_RegisterScript(const qxvisa_Script *script);
// Copies up to `size` bytes written so far into `buffer` (may be NULL with
// size 0) and returns the total number written, or -1 for an unknown script.
long long qxvisa_ScriptWritten(int script, void *buffer, size_t size);
// Number of viClear calls a MESSAGE INSTR script has seen (-1: unknown script).
int qxvisa_ScriptClears(int script);
// Forgets the script; sessions still open on it keep their copy.
void qxvisa_UnregisterScript(int script);

#ifdef __cplusplus
}
#endif

#endif  // QUENRIX_TESTS_SUPPORT_SCRIPT_PEER_H
