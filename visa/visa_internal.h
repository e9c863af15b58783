// Records and procedures shared inside our VISA layer. The calls of visa.h
// find a session by handle and hand it to the transport its resource name
// chose (one table of operations per transport, see visa_session.cpp).
#ifndef QUENRIX_VISA_VISA_INTERNAL_H
#define QUENRIX_VISA_VISA_INTERNAL_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/net.h"
#include "visa/visa.h"
#include "visa/visa_ext.h"

namespace qxvisa {

// ---------------------------------------------------------------------------
// Resource names
// ---------------------------------------------------------------------------
enum class RsrcClass { Instr, Socket };

struct ResourceName {
  std::string keyword;  // interface keyword in upper case: "TCPIP", "QXMEM"
  unsigned board = 0;
  RsrcClass rsrcClass = RsrcClass::Instr;
  std::string host;        // as typed, brackets of an IPv6 literal removed
  std::string hostAsTyped;  // with the brackets
  int port = 0;             // SOCKET only
  std::string device;       // INSTR only ("inst0" when not given)
  std::string canonical;    // board and defaults filled in
};

// VI_SUCCESS, VI_ERROR_INV_RSRC_NAME (malformed) or VI_ERROR_RSRC_NFOUND (a
// well-formed name of an interface we do not serve).
ViStatus ParseResourceName(const char *text, ResourceName *out);
bool EqualsNoCase(const std::string &a, const char *b);

// ---------------------------------------------------------------------------
// Scripted peer (visa_script.cpp)
// ---------------------------------------------------------------------------
struct ScriptPeer;
std::shared_ptr<ScriptPeer> FindScript(int number);
int ScriptKind(const ScriptPeer &peer);
// Next piece of at most `size` bytes; *end when END follows the last byte.
ViStatus ScriptRecv(ScriptPeer &peer, void *buffer, size_t size, size_t *got, bool *end);
ViStatus ScriptSend(ScriptPeer &peer, const qxplat::ConstSpan *parts, int count, size_t *sent);
ViStatus ScriptReadStb(ScriptPeer &peer, ViUInt16 *stb);
void ScriptCountClear(ScriptPeer &peer);

// ---------------------------------------------------------------------------
// A byte connection: a TCP socket or a scripted peer, with a read-ahead
// buffer so that small reads do not cost a system call each.
// ---------------------------------------------------------------------------
struct Conn {
  qxplat::SocketHandle sock = qxplat::kNoSocket;
  std::shared_ptr<ScriptPeer> script;
  std::vector<uint8_t> stage;  // read-ahead bytes stage[head, tail)
  size_t head = 0;
  size_t tail = 0;
  bool drained = true;  // the last receive took all there was: expect to wait
};

constexpr size_t kStageSize = 64 * 1024;

ViStatus ConnConnect(Conn &c, const std::string &host, int port, int64_t deadline);
void ConnClose(Conn &c);
bool ConnOpen(const Conn &c);
size_t ConnBuffered(const Conn &c);
// Receives at least one byte into dst (buffered bytes first; reads of less
// than the stage go through it, larger ones straight into dst).
ViStatus ConnRecvSome(Conn &c, uint8_t *dst, size_t size, int64_t deadline, size_t *got);
// Takes buffered bytes up to and including `stop` (no peer I/O).
size_t ConnTakeUntil(Conn &c, uint8_t *dst, size_t size, uint8_t stop, bool *hit);
// Receives exactly `size` bytes.
ViStatus ConnRecvExact(Conn &c, uint8_t *dst, size_t size, int64_t deadline);
// Puts bytes back in front of the read-ahead buffer (what overshot a read).
void ConnUnread(Conn &c, const uint8_t *bytes, size_t size);
ViStatus ConnSend(Conn &c, const qxplat::ConstSpan *parts, int count, int64_t deadline, size_t *sent);
// Drops buffered and immediately available input; bounded by `limit` bytes.
void ConnDiscardInput(Conn &c, size_t limit);
ViStatus StatusOfNet(qxplat::NetResult r);

// ---------------------------------------------------------------------------
// Attributes (visa_attr.cpp): one row per attribute, values per session.
// ---------------------------------------------------------------------------
enum AttrIndex : int {
  kAttrTmo,
  kAttrTermChar,
  kAttrTermCharEn,
  kAttrSendEndEn,
  kAttrSuppressEndEn,
  kAttrRdBufOperMode,
  kAttrWrBufOperMode,
  kAttrRdBufSize,
  kAttrWrBufSize,
  kAttrAsrlEndIn,
  kAttrAsrlEndOut,
  kAttrMaxQueueLength,
  kAttrNoDelay,
  kAttrKeepAlive,
  kAttrStoredCount  // number of stored values
};

struct Session;
using SessionPtr = std::shared_ptr<Session>;

// ---------------------------------------------------------------------------
// Transports: bytes, ENDs and status bytes; framing lives above them.
// ---------------------------------------------------------------------------
struct TransportOps {
  const char *name;
  ViStatus (*open)(Session &s, ViAccessMode mode, ViUInt32 openTimeout);
  void (*close)(Session &s);
  // Returns VI_SUCCESS (END), VI_SUCCESS_TERM_CHAR, VI_SUCCESS_MAX_CNT or an error.
  ViStatus (*read)(Session &s, ViByte *buf, ViUInt32 count, ViUInt32 *got);
  ViStatus (*write)(Session &s, const ViByte *buf, ViUInt32 count, ViUInt32 *done);
  ViStatus (*readStb)(Session &s, ViUInt16 *stb);
  ViStatus (*clear)(Session &s);
  // Service requests; nullptr: the transport has none (VI_ERROR_INV_EVENT).
  ViStatus (*enableSrq)(Session &s, bool on);
  // Moves service requests that arrived into the queue, waiting until the
  // deadline for the first one (qxplat::MonotonicMs() or earlier: no wait).
  void (*collectSrq)(Session &s, int64_t deadline);
  // Called from another thread while closing: makes a blocked call return.
  void (*interrupt)(Session &s);
  void (*applySocketOptions)(Session &s);
};

extern const TransportOps kSocketOps;
extern const TransportOps kVxi11Ops;
extern const TransportOps kScriptInstrOps;

// VXI-11 link state (visa_vxi11.cpp).
struct Vxi11State {
  int32_t lid = 0;
  bool linked = false;
  bool broken = false;  // stream out of step: later calls fail at once
  uint32_t xid = 0;
  uint32_t maxRecvSize = 1024;
  int abortPort = 0;
  Conn abortConn;
  std::mutex abortLock;
  std::atomic<bool> callInProgress{false};
  // Interrupt channel: our own small RPC server for device_intr_srq.
  std::mutex intrLock;  // guards the sockets below while they are served
  qxplat::SocketHandle intrListener = qxplat::kNoSocket;
  std::vector<qxplat::SocketHandle> intrConns;
  std::vector<std::vector<uint8_t>> intrPending;  // bytes not yet a whole record, per connection
  bool intrChannel = false;
  std::string srqHandle;
};

enum class SessionKind { ResourceManager, Instrument };

struct Session {
  ViSession handle = 0;
  ViSession rm = 0;
  SessionKind kind = SessionKind::Instrument;
  ResourceName rsrc;
  const TransportOps *ops = nullptr;
  std::atomic<ViAttrState> values[kAttrStoredCount];
  std::atomic<bool> closing{false};

  std::mutex io;  // one I/O call at a time per session
  Conn conn;
  Vxi11State vxi;

  std::mutex eventLock;  // guards the event state below
  bool srqQueueEnabled = false;
  bool srqTransportOn = false;
  std::deque<ViEventType> eventQueue;
  bool eventOverflow = false;

  std::vector<ViSession> children;  // resource manager: sessions it opened
};

void InitAttributeValues(Session &s);
ViAttrState Value(const Session &s, AttrIndex i);
// Deadline of an operation that starts now, from VI_ATTR_TMO_VALUE.
int64_t IoDeadline(const Session &s);
// Milliseconds left to a deadline for a peer (VI_TMO_INFINITE when none).
uint32_t MsLeft(int64_t deadline);

// Queues one event for a session (queue length, overflow). Caller holds eventLock.
void QueueEvent(Session &s, ViEventType type);

ViStatus GetAttribute(Session &s, ViAttr attr, void *value);
ViStatus SetAttribute(Session &s, ViAttr attr, ViAttrState value);

// Event contexts handed out by viWaitOnEvent (visa_session.cpp).
bool IsEventContext(ViObject object);

extern const char kManufacturerName[];
constexpr ViVersion kImplementationVersion = (1u << 20) | (0u << 8) | 0u;  // 1.0.0

}  // namespace qxvisa

#endif  // QUENRIX_VISA_VISA_INTERNAL_H
