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
#include <new>
#include <string>
#include <vector>

#include "platform/net.h"
#include "proto/oncrpc.h"
#include "visa/visa.h"
#include "visa/visa_ext.h"

namespace qxvisa {

// ---------------------------------------------------------------------------
// The C boundary: every call of visa.h runs its body through AtBoundary, so
// that no exception leaves the layer. Failing to allocate is VI_ERROR_ALLOC,
// anything else thrown VI_ERROR_SYSTEM_ERROR. Bodies keep the session table
// and the sessions consistent at every point where they may throw.
// ---------------------------------------------------------------------------
template <class Body>
ViStatus AtBoundary(Body &&body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc &) {
    return VI_ERROR_ALLOC;
  } catch (...) {
    return VI_ERROR_SYSTEM_ERROR;
  }
}

// ---------------------------------------------------------------------------
// Resource names
// ---------------------------------------------------------------------------
enum class RsrcClass { Instr, Socket };

struct ResourceName {
  std::string keyword;  // interface keyword in upper case: "TCPIP" or a registered one
  unsigned board = 0;
  RsrcClass rsrcClass = RsrcClass::Instr;
  std::string host;        // as typed, brackets of an IPv6 literal removed
  std::string hostAsTyped;  // with the brackets
  int port = 0;             // SOCKET; HiSLIP INSTR (the ",port" of hislipN, else 4880)
  std::string device;       // INSTR only ("inst0" when not given; at most vxi11::kMaxDeviceName;
                            // HiSLIP: the sub-address "hislipN" without its port)
  std::string canonical;    // board and defaults filled in
};

// VI_SUCCESS, VI_ERROR_INV_RSRC_NAME (malformed) or VI_ERROR_NSUP_OPER (a
// VISA interface this layer does not speak); *why (may be null) gets a
// short English reason for a refusal.
ViStatus ParseResourceName(const char *text, ResourceName *out, const char **why = nullptr);
bool EqualsNoCase(const std::string &a, const char *b);

// ---------------------------------------------------------------------------
// Links: the byte connection under a transport, with a read-ahead buffer so
// that small reads do not cost a system call each. How bytes move is a table
// of operations (a TCP socket is the one this library ships; tests add their
// own through RegisterInterface), so transports never know their link.
// ---------------------------------------------------------------------------
struct Conn;

struct LinkOps {
  const char *name;
  // Receives at least one byte, at most `size`. With waitFirst the link may
  // wait for readiness before its first attempt (the answer is not there yet).
  ViStatus (*recv)(Conn &c, uint8_t *dst, size_t size, int64_t deadline, bool waitFirst, size_t *got);
  // Sends every byte of the parts in order; *sent counts what went out.
  ViStatus (*send)(Conn &c, const qxplat::ConstSpan *parts, int count, int64_t deadline, size_t *sent);
  // Drops input that is waiting now, at most `limit` bytes.
  void (*discardWaiting)(Conn &c, size_t limit);
  // From another thread: makes a blocked recv or send return.
  void (*interrupt)(Conn &c);
  void (*close)(Conn &c);
  void (*setOptions)(Conn &c, bool noDelay, bool keepAlive);
  // A second connection to the same peer at `port` (the VXI-11 abort channel).
  ViStatus (*connectSibling)(const Conn &c, int port, int64_t deadline, Conn *out);
  // The local IPv4 address the peer reaches us at (the VXI-11 interrupt
  // channel listens there); false when there is none.
  bool (*localIPv4)(const Conn &c, uint32_t *address);
};

extern const LinkOps kTcpLink;

struct Conn {
  Conn() = default;
  ~Conn();
  Conn(const Conn &) = delete;
  Conn &operator=(const Conn &) = delete;

  const LinkOps *ops = nullptr;                   // nullptr: not open
  qxplat::SocketHandle sock = qxplat::kNoSocket;  // kTcpLink: the socket
  std::string host;                               // kTcpLink: the peer, for sibling connections
  std::shared_ptr<void> peer;                     // another link's own state
  std::vector<uint8_t> stage;                     // read-ahead bytes stage[head, tail)
  size_t head = 0;
  size_t tail = 0;
  bool drained = true;  // the last receive took all there was: expect to wait
  // When not 0, the next fill of the stage takes at most this many bytes: a
  // reply header is read without pulling the data behind it into the stage,
  // so that the data can go straight to where it belongs.
  size_t stageCap = 0;
};

constexpr size_t kStageSize = 64 * 1024;
constexpr size_t kBulkStageSize = 1u << 20;

// Opens a kTcpLink to host:port. With the trace on, a line names what was
// reached or why not, as "connect <purpose> ..." on `traceSession`.
ViStatus ConnConnect(Conn &c, const std::string &host, int port, int64_t deadline, ViSession traceSession = VI_NULL,
                     const char *purpose = nullptr);
// ConnConnect for viOpen: nobody there is VI_ERROR_RSRC_NFOUND, a connect
// that runs out of time VI_ERROR_TMO.
ViStatus ConnConnectForOpen(Conn &c, const std::string &host, int port, int64_t deadline, ViSession traceSession,
                            const char *purpose);
void ConnClose(Conn &c);
bool ConnOpen(const Conn &c);
size_t ConnBuffered(const Conn &c);
// Receives at least one byte into dst (buffered bytes first; reads of less
// than half the stage go through it, larger ones straight into dst).
ViStatus ConnRecvSome(Conn &c, uint8_t *dst, size_t size, int64_t deadline, size_t *got);
// The same for a long stretch read in pieces (binary data): reads of less
// than kBulkStageSize go through a stage that large, so that the stretch
// arrives in few receives, each taking what the link holds.
ViStatus ConnRecvBulk(Conn &c, uint8_t *dst, size_t size, int64_t deadline, size_t *got);
// Takes buffered bytes up to and including `stop` (no peer I/O).
size_t ConnTakeUntil(Conn &c, uint8_t *dst, size_t size, uint8_t stop, bool *hit);
// Receives exactly `size` bytes.
ViStatus ConnRecvExact(Conn &c, uint8_t *dst, size_t size, int64_t deadline);
// Puts bytes back in front of the read-ahead buffer (what overshot a read).
void ConnUnread(Conn &c, const uint8_t *bytes, size_t size);
ViStatus ConnSend(Conn &c, const qxplat::ConstSpan *parts, int count, int64_t deadline, size_t *sent);
// Drops buffered and immediately available input; bounded by `limit` bytes.
void ConnDiscardInput(Conn &c, size_t limit);
void ConnInterrupt(Conn &c);
void ConnSetOptions(Conn &c, bool noDelay, bool keepAlive);
ViStatus ConnConnectSibling(const Conn &c, int port, int64_t deadline, Conn *out);
bool ConnLocalIPv4(const Conn &c, uint32_t *address);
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
  kAttrHislipMaxMessageKb,
  kAttrHislipOverlapEn,
  kAttrStoredCount  // number of stored values
};

struct Session;
using SessionPtr = std::shared_ptr<Session>;

// ---------------------------------------------------------------------------
// Transports: bytes, ENDs and status bytes; framing lives above them.
// ---------------------------------------------------------------------------
struct TransportOps {
  const char *name;
  // Reaches the peer the resource names: opens s.conn (VXI-11 asks the
  // portmapper for the core channel's port first). An interface added
  // through RegisterInterface opens the link itself instead.
  ViStatus (*connect)(Session &s, int64_t deadline);
  // Starts the protocol on the open link (VXI-11: create_link).
  ViStatus (*open)(Session &s, ViAccessMode mode, ViUInt32 openTimeout, int64_t deadline);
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
  // Optional operations; nullptr: VI_ERROR_NSUP_OPER.
  ViStatus (*trigger)(Session &s);
  ViStatus (*remoteLocal)(Session &s, ViUInt16 mode);
  // lockType VI_EXCLUSIVE_LOCK or VI_SHARED_LOCK; key: the shared lock's key
  // (empty: the transport makes one), the key granted goes to *granted.
  ViStatus (*lock)(Session &s, ViAccessMode lockType, ViUInt32 timeout, const std::string &key,
                   std::string *granted);
  ViStatus (*unlock)(Session &s);
  // VI_ATTR_RSRC_LOCK_STATE; nullptr: VI_NO_LOCK.
  ViAccessMode (*lockState)(const Session &s);
};

extern const TransportOps kSocketOps;
extern const TransportOps kVxi11Ops;
extern const TransportOps kHislipOps;

struct HislipState;  // visa_hislip.h

// ---------------------------------------------------------------------------
// Interfaces beyond TCPIP, served by code outside this library (the test
// support library's scripted peer registers "QXMEM"). Their resources are
//   <KEYWORD>[board]::<address>[::<port or LAN device name>][::SOCKET|INSTR]
// and parse as TCPIP names do, except that a SOCKET needs no port. viOpen
// picks the SOCKET or the VXI-11 transport by class and calls `attach` in
// place of the transport's connect: attach opens s.conn on a link of its
// own and may put another transport in s.ops.
// ---------------------------------------------------------------------------
struct ExtraInterface {
  const char *keyword;  // upper-case letters, no VISA keyword
  ViStatus (*attach)(Session &s, int64_t deadline);
};

// False when the keyword is taken or the table (a few rows) is full. The row
// must stay valid as long as the process uses the VISA layer.
bool RegisterInterface(const ExtraInterface *row);
// The registered row whose keyword begins `text` (any case), or nullptr.
const ExtraInterface *FindInterface(const char *text);

// VXI-11 link state (visa_vxi11.cpp).
struct Vxi11State {
  Vxi11State() = default;
  ~Vxi11State();  // closes the interrupt channel's sockets
  Vxi11State(const Vxi11State &) = delete;
  Vxi11State &operator=(const Vxi11State &) = delete;

  int32_t lid = 0;
  bool linked = false;
  bool broken = false;  // stream out of step: later calls fail at once
  uint32_t xid = 0;
  uint32_t proc = 0;  // the procedure of the core-channel call begun last
  uint32_t maxRecvSize = 1024;
  oncrpc::XdrWriter call;  // the core-channel call being sent; its memory stays
  int abortPort = 0;
  Conn abortConn;
  std::mutex abortLock;
  std::atomic<bool> callInProgress{false};
  // Interrupt channel: our own small RPC server for device_intr_srq.
  std::mutex intrLock;  // guards the sockets below while they are served
  qxplat::SocketHandle intrListener = qxplat::kNoSocket;
  std::vector<qxplat::SocketHandle> intrConns;
  std::vector<oncrpc::RecordAssembler> intrRecords;  // per connection
  bool intrChannel = false;
  std::string srqHandle;
  // Read-ahead: what a device_read brought beyond the viRead that asked,
  // ahead[aheadHead, aheadTail); aheadEnd: its last byte carried END.
  std::vector<uint8_t> ahead;
  size_t aheadHead = 0;
  size_t aheadTail = 0;
  bool aheadEnd = false;
  // A device_read sent ahead while a long message is read (0: none): its
  // reply is the next part of the message.
  uint32_t prefetchXid = 0;
  uint32_t prefetchRequest = 0;
  int prefetchTerm = -1;
  // A device_read reply whose data the reads so far did not take: the rest
  // is still on the link (after what `ahead` holds) and goes straight into
  // the buffers of the next reads. The record's place is kept with it.
  bool replyOpen = false;
  uint32_t replyLeft = 0;     // data bytes not yet received
  uint32_t replyPadding = 0;  // XDR padding after them
  uint32_t replyReason = 0;
  bool replyUntouched = false;  // no read has taken from it yet
  uint32_t replyFragmentLeft = 0;
  bool replyLastFragment = false;
};

// TCPIP SOCKET: whether the stream is in step with our commands
// (visa_socket.cpp). A raw stream has no message ids, so an answer that came
// too late would be read as the answer to the next command.
struct SocketStep {
  bool awaiting = false;     // a write went out and nothing of an answer was read since
  bool midMessage = false;   // bytes of a message were read, its end not yet
  bool midBinary = false;    // ... and they were read as binary data
  bool due = false;          // the end of an answer given up on is still to come
  bool framingLost = false;  // binary data given up on: no boundary to find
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
  Conn conn;      // HiSLIP: the synchronous channel
  Vxi11State vxi;
  SocketStep step;       // TCPIP SOCKET sessions only
  std::mutex relinkLock;  // SOCKET: a reconnect replaces conn's socket, an interrupt from another thread shuts it
  std::shared_ptr<HislipState> hislip;  // HiSLIP sessions only

  std::mutex eventLock;  // guards the event state below
  bool srqQueueEnabled = false;
  bool srqTransportOn = false;
  std::deque<ViEventType> eventQueue;
  bool eventOverflow = false;

  std::vector<ViSession> children;  // resource manager: sessions it opened
};

void InitAttributeValues(Session &s);
ViAttrState Value(const Session &s, AttrIndex i);
// Hands VI_ATTR_TCPIP_NODELAY and VI_ATTR_TCPIP_KEEPALIVE to the link.
void ApplyLinkOptions(Session &s);
// Deadline of an operation that starts now, from VI_ATTR_TMO_VALUE.
int64_t IoDeadline(const Session &s);
// Milliseconds left to a deadline for a peer (VI_TMO_INFINITE when none).
uint32_t MsLeft(int64_t deadline);

// Queues one event for a session (queue length, overflow). Caller holds eventLock.
void QueueEvent(Session &s, ViEventType type);

ViStatus GetAttribute(Session &s, ViAttr attr, void *value);
ViStatus SetAttribute(Session &s, ViAttr attr, ViAttrState value);

// Sessions and event contexts by handle (visa_session.cpp).
SessionPtr FindSession(ViObject vi);
SessionPtr FindInstrument(ViObject vi);
bool IsEventContext(ViObject object);
// A new event context for viWaitOnEvent to hand out.
ViEvent NewEventContext(ViEventType type);

// The operations behind the calls of visa.h, one each; the C functions
// (visa_api.cpp) run them through AtBoundary and do nothing else.
namespace op {
ViStatus OpenDefaultRM(ViSession *vi);
ViStatus Open(ViSession sesn, ViConstRsrc name, ViAccessMode mode, ViUInt32 timeout, ViSession *vi);
ViStatus Close(ViObject vi);
ViStatus SetAttribute(ViObject vi, ViAttr attrName, ViAttrState attrValue);
ViStatus GetAttribute(ViObject vi, ViAttr attrName, void *attrValue);
ViStatus StatusDesc(ViObject vi, ViStatus status, ViChar desc[]);
ViStatus Read(ViSession vi, ViBuf buf, ViUInt32 cnt, ViUInt32 *retCnt);
ViStatus Write(ViSession vi, ViConstBuf buf, ViUInt32 cnt, ViUInt32 *retCnt);
ViStatus ReadSTB(ViSession vi, ViUInt16 *status);
ViStatus Clear(ViSession vi);
ViStatus SetBuf(ViSession vi, ViUInt16 mask, ViUInt32 size);
ViStatus EnableEvent(ViSession vi, ViEventType eventType, ViUInt16 mechanism, ViEventFilter context);
ViStatus DisableEvent(ViSession vi, ViEventType eventType, ViUInt16 mechanism);
ViStatus DiscardEvents(ViSession vi, ViEventType eventType, ViUInt16 mechanism);
ViStatus WaitOnEvent(ViSession vi, ViEventType inEventType, ViUInt32 timeout, ViEventType *outEventType,
                     ViEvent *outContext);
ViStatus AssertTrigger(ViSession vi, ViUInt16 protocol);
ViStatus GpibControlREN(ViSession vi, ViUInt16 mode);
ViStatus Lock(ViSession vi, ViAccessMode lockType, ViUInt32 timeout, ViConstKeyId requestedKey, ViKeyId accessKey);
ViStatus Unlock(ViSession vi);
}  // namespace op

// ---------------------------------------------------------------------------
// Trace lines (visa_trace.cpp), written only while qxtrace::On().
// ---------------------------------------------------------------------------
constexpr size_t kStatusNameSize = 40;
// "VI_ERROR_TMO", or nullptr for a status without a name (visa_status.cpp).
const char *StatusName(ViStatus status);
// The name, or the code in hexadecimal.
void FormatStatus(ViStatus status, char (&text)[kStatusNameSize]);
// The interfaces this build speaks, e.g. "TCPIP SOCKET, TCPIP INSTR (VXI-11)".
const char *SpokenInterfaces();
void TraceOpen(ViSession handle, const char *name, const char *canonical, ViStatus status, const char *detail,
               int64_t startUs);
void TraceWrite(const Session &s, const ViByte *buf, ViUInt32 count, ViUInt32 done, ViStatus status, int64_t startUs);
void TraceRead(const Session &s, const ViByte *buf, ViUInt32 count, ViUInt32 got, ViStatus status, int64_t startUs);
// "<operation> <detail> -> <status> (<ms>)" for calls without data.
void TraceSession(const Session &s, const char *operation, ViStatus status, const char *detail, int64_t startUs);

extern const char kManufacturerName[];
constexpr ViVersion kImplementationVersion = (1u << 20) | (0u << 8) | 0u;  // 1.0.0

}  // namespace qxvisa

#endif  // QUENRIX_VISA_VISA_INTERNAL_H
