// Attributes: one row per attribute says its width, where it applies,
// whether it can be written, its range and where its value comes from.
#include <cstring>
#include <iterator>

#include "platform/platform.h"
#include "visa/visa_hislip.h"
#include "visa/visa_internal.h"

namespace qxvisa {

// Answers attribute reads and writes from one constant table. FindRow picks the row for an id and
// checks it against the session's scope; GetAttribute then takes the value from the session's
// stored slots or from the row's function, and SetAttribute checks the range, stores the value and
// runs the row's hook. InitAttributeValues must fill the slots before they are read. The
// transports read the same slots through Value and IoDeadline, so a stored change takes effect
// even where no hook exists. The table is checked at compile time.
const char kManufacturerName[] = "quenrix VISA layer";

namespace {

// Selects the type GetAttribute writes through the caller's pointer. A wrong width here corrupts
// or only partly fills the caller's variable.
enum class Width { U8, U16, U32, Session, Text };

// Bits, because a session can match more than one. A HiSLIP session is kInstr | kHislip, or 12, so
// kAll reaches it through kInstr although kHislip is not listed there.
enum Scope : unsigned {
  kRm = 1,
  kSocket = 2,
  kInstr = 4,
  kHislip = 8,  // INSTR over HiSLIP
  kIo = kSocket | kInstr,
  kAll = kRm | kSocket | kInstr,
};

struct AttrRow {
  ViAttr id;
  Width width;
  unsigned scope;
  bool writable;
  int stored;  // AttrIndex of the stored value, -1 when computed
  // The range guards writes and the initial value. Computed rows leave all three at 0, as nothing
  // reads them.
  ViAttrState minimum;
  ViAttrState maximum;
  ViAttrState initial;
  ViAttrState (*number)(const Session &s);     // computed read-only numbers
  std::string (*text)(const Session &s);       // text attributes
  // Runs under s.io after the new value is stored. Null means that later reads of the slot are
  // enough to pick up the change.
  void (*afterSet)(Session &s);
};

// Upper bound for U32 rows: a ViAttrState has 64 bits, and a larger value would lose its top half
// when read back.
constexpr ViAttrState kU32Max = 0xFFFFFFFFu;

ViAttrState IntfTypeOf(const Session &) { return VI_INTF_TCPIP; }
ViAttrState BoardOf(const Session &s) { return s.rsrc.board; }
// A resource manager session is its own manager and so reports its own handle.
ViAttrState RmOf(const Session &s) { return s.kind == SessionKind::ResourceManager ? s.handle : s.rm; }
ViAttrState ImplVersion(const Session &) { return kImplementationVersion; }
ViAttrState PortOf(const Session &s) { return static_cast<ViAttrState>(s.rsrc.port); }
// A session without a transport, or whose transport has no lockState entry, counts as unlocked.
ViAttrState LockStateOf(const Session &s) {
  return s.ops != nullptr && s.ops->lockState != nullptr ? s.ops->lockState(s) : VI_NO_LOCK;
}
ViAttrState IsHislip(const Session &s) { return s.ops == &kHislipOps ? VI_TRUE : VI_FALSE; }
// ViVersion: major in bits 31-20, minor in bits 19-8.
ViAttrState HislipVersionOf(const Session &s) {
  // Relies on the row's kHislip scope: s.hislip has to exist whenever s.ops is &kHislipOps.
  // Version 1.1 becomes 1 << 20 | 1 << 8, or 0x00100100.
  const hislip::Version v = s.hislip->version;
  return static_cast<ViAttrState>(v.major) << 20 | static_cast<ViAttrState>(v.minor) << 8;
}
std::string ManufacturerOf(const Session &) { return kManufacturerName; }
std::string ClassOf(const Session &s) { return s.rsrc.rsrcClass == RsrcClass::Socket ? "SOCKET" : "INSTR"; }
std::string NameOf(const Session &s) { return s.rsrc.canonical; }
std::string HostOf(const Session &s) { return s.rsrc.host; }
std::string DeviceOf(const Session &s) { return s.rsrc.device; }

// Row order does not matter to the lookup, but each stored index needs exactly one row. To add a
// stored attribute, add its AttrIndex as well; RowsAreSound stops the build if the two disagree.
constexpr AttrRow kAttrRows[] = {
    {VI_ATTR_TMO_VALUE, Width::U32, kAll, true, kAttrTmo, 0, kU32Max, 2000, nullptr, nullptr, nullptr},
    {VI_ATTR_TERMCHAR, Width::U8, kIo, true, kAttrTermChar, 0, 0xFF, 0x0A, nullptr, nullptr, nullptr},
    {VI_ATTR_TERMCHAR_EN, Width::U16, kIo, true, kAttrTermCharEn, 0, 1, VI_FALSE, nullptr, nullptr, nullptr},
    {VI_ATTR_SEND_END_EN, Width::U16, kIo, true, kAttrSendEndEn, 0, 1, VI_TRUE, nullptr, nullptr, nullptr},
    {VI_ATTR_SUPPRESS_END_EN, Width::U16, kIo, true, kAttrSuppressEndEn, 0, 1, VI_FALSE, nullptr, nullptr, nullptr},
    {VI_ATTR_RD_BUF_OPER_MODE, Width::U16, kIo, true, kAttrRdBufOperMode, VI_FLUSH_ON_ACCESS, VI_FLUSH_DISABLE,
     VI_FLUSH_DISABLE, nullptr, nullptr, nullptr},
    {VI_ATTR_WR_BUF_OPER_MODE, Width::U16, kIo, true, kAttrWrBufOperMode, VI_FLUSH_ON_ACCESS, VI_FLUSH_WHEN_FULL,
     VI_FLUSH_WHEN_FULL, nullptr, nullptr, nullptr},
    {VI_ATTR_RD_BUF_SIZE, Width::U32, kIo, false, kAttrRdBufSize, 0, kU32Max, 4096, nullptr, nullptr, nullptr},
    {VI_ATTR_WR_BUF_SIZE, Width::U32, kIo, false, kAttrWrBufSize, 0, kU32Max, 4096, nullptr, nullptr, nullptr},
    {VI_ATTR_ASRL_END_IN, Width::U16, kIo, true, kAttrAsrlEndIn, VI_ASRL_END_NONE, VI_ASRL_END_BREAK,
     VI_ASRL_END_TERMCHAR, nullptr, nullptr, nullptr},
    {VI_ATTR_ASRL_END_OUT, Width::U16, kIo, true, kAttrAsrlEndOut, VI_ASRL_END_NONE, VI_ASRL_END_BREAK,
     VI_ASRL_END_NONE, nullptr, nullptr, nullptr},
    {VI_ATTR_MAX_QUEUE_LENGTH, Width::U32, kIo, true, kAttrMaxQueueLength, 1, 100000, 50, nullptr, nullptr,
     nullptr},
    {VI_ATTR_TCPIP_NODELAY, Width::U16, kIo, true, kAttrNoDelay, 0, 1, VI_TRUE, nullptr, nullptr,
     ApplyLinkOptions},
    {VI_ATTR_TCPIP_KEEPALIVE, Width::U16, kIo, true, kAttrKeepAlive, 0, 1, VI_FALSE, nullptr, nullptr,
     ApplyLinkOptions},
    {VI_ATTR_INTF_TYPE, Width::U16, kIo, false, -1, 0, 0, 0, IntfTypeOf, nullptr, nullptr},
    {VI_ATTR_INTF_NUM, Width::U16, kIo, false, -1, 0, 0, 0, BoardOf, nullptr, nullptr},
    {VI_ATTR_RM_SESSION, Width::Session, kAll, false, -1, 0, 0, 0, RmOf, nullptr, nullptr},
    {VI_ATTR_RSRC_IMPL_VERSION, Width::U32, kAll, false, -1, 0, 0, 0, ImplVersion, nullptr, nullptr},
    {VI_ATTR_RSRC_LOCK_STATE, Width::U32, kAll, false, -1, 0, 0, 0, LockStateOf, nullptr, nullptr},
    {VI_ATTR_RSRC_MANF_NAME, Width::Text, kAll, false, -1, 0, 0, 0, nullptr, ManufacturerOf, nullptr},
    {VI_ATTR_RSRC_CLASS, Width::Text, kIo, false, -1, 0, 0, 0, nullptr, ClassOf, nullptr},
    {VI_ATTR_RSRC_NAME, Width::Text, kIo, false, -1, 0, 0, 0, nullptr, NameOf, nullptr},
    {VI_ATTR_TCPIP_ADDR, Width::Text, kIo, false, -1, 0, 0, 0, nullptr, HostOf, nullptr},
    {VI_ATTR_TCPIP_HOSTNAME, Width::Text, kIo, false, -1, 0, 0, 0, nullptr, HostOf, nullptr},
    {VI_ATTR_TCPIP_PORT, Width::U16, kSocket | kHislip, false, -1, 0, 0, 0, PortOf, nullptr, nullptr},
    {VI_ATTR_TCPIP_DEVICE_NAME, Width::Text, kInstr, false, -1, 0, 0, 0, nullptr, DeviceOf, nullptr},
    {VI_ATTR_TCPIP_IS_HISLIP, Width::U16, kInstr, false, -1, 0, 0, 0, IsHislip, nullptr, nullptr},
    {VI_ATTR_TCPIP_HISLIP_VERSION, Width::U32, kHislip, false, -1, 0, 0, 0, HislipVersionOf, nullptr, nullptr},
    // Kilobytes of the largest message the server may send us; 4 GiB at most.
    {VI_ATTR_TCPIP_HISLIP_MAX_MESSAGE_KB, Width::U32, kHislip, true, kAttrHislipMaxMessageKb, 1, 4u << 20, 1024,
     nullptr, nullptr, ApplyHislipMaxMessage},
    // Initially the server's preference; a change takes a device clear.
    {VI_ATTR_TCPIP_HISLIP_OVERLAP_EN, Width::U16, kHislip, true, kAttrHislipOverlapEn, 0, 1, VI_FALSE, nullptr,
     nullptr, ApplyHislipOverlap},
};

consteval bool RowsAreSound() {
  bool storedSeen[kAttrStoredCount] = {};
  for (size_t i = 0; i < std::size(kAttrRows); ++i) {
    const AttrRow &r = kAttrRows[i];
    // FindRow stops at the first row with a matching id, so a second row for the same id could
    // never be reached, even with another scope.
    for (size_t j = i + 1; j < std::size(kAttrRows); ++j)
      if (r.id == kAttrRows[j].id) return false;
    if (r.minimum > r.maximum) return false;
    const bool computed = r.number != nullptr || r.text != nullptr;
    if (computed == (r.stored >= 0)) return false;  // exactly one source of the value
    // SetAttribute uses stored as an array index without testing it, so a writable row with -1
    // must not exist.
    if (r.writable && r.stored < 0) return false;
    if (r.stored >= 0) {
      // Two rows sharing a slot would overwrite each other's initial value and change together on
      // a write.
      if (r.stored >= kAttrStoredCount || storedSeen[r.stored]) return false;
      storedSeen[r.stored] = true;
      if (r.initial < r.minimum || r.initial > r.maximum) return false;
    }
  }
  // A slot without a row would never be given a value by InitAttributeValues.
  for (bool seen : storedSeen)
    if (!seen) return false;
  return true;
}
static_assert(RowsAreSound(), "attribute table: duplicate id, bad range or value source");

unsigned ScopeOf(const Session &s) {
  if (s.kind == SessionKind::ResourceManager) return kRm;
  if (s.rsrc.rsrcClass == RsrcClass::Socket) return kSocket;
  return s.ops == &kHislipOps ? kInstr | kHislip : kInstr;
}

// Returns null both for an unknown id and for one outside the session's scope. VI_ATTR_TCPIP_PORT
// has scope 2 | 8 = 10: a plain INSTR session (4) shares no bit with it, a HiSLIP one (12) shares
// 8.
const AttrRow *FindRow(const Session &s, ViAttr id) {
  for (const AttrRow &r : kAttrRows)
    if (r.id == id) return (r.scope & ScopeOf(s)) != 0 ? &r : nullptr;
  return nullptr;
}

}  // namespace

// Fills all slots whatever the session's kind, and runs no afterSet hook.
void InitAttributeValues(Session &s) {
  for (const AttrRow &r : kAttrRows)
    if (r.stored >= 0) s.values[r.stored].store(r.initial);
}

// Relaxed order makes only this one value consistent. It does not order other session data, so
// nothing may be inferred about that from a value seen here.
ViAttrState Value(const Session &s, AttrIndex i) { return s.values[i].load(std::memory_order_relaxed); }

// Sends both options each time, so one hook serves both attributes. HiSLIP has a second connection
// that must be kept in step; a closed connection ignores the call.
void ApplyLinkOptions(Session &s) {
  ConnSetOptions(s.conn, Value(s, kAttrNoDelay) != 0, Value(s, kAttrKeepAlive) != 0);
  if (s.hislip != nullptr) ConnSetOptions(s.hislip->async, Value(s, kAttrNoDelay) != 0, Value(s, kAttrKeepAlive) != 0);
}

// Turns the relative time-out into a fixed point in time, so the steps of one operation share a
// single budget. At clock 10000 with a time-out of 2000 the result is 12000, and later attribute
// changes do not move it.
int64_t IoDeadline(const Session &s) {
  const ViAttrState tmo = Value(s, kAttrTmo);
  if (tmo == VI_TMO_INFINITE) return qxplat::kNoDeadline;
  return qxplat::MonotonicMs() + static_cast<int64_t>(tmo);
}

// The way back from a deadline to a time-out. A passed deadline gives 0, and a very long one is
// held at VI_TMO_INFINITE - 1 so that it is not taken for an endless wait.
uint32_t MsLeft(int64_t deadline) {
  if (deadline == qxplat::kNoDeadline) return VI_TMO_INFINITE;
  const int64_t left = deadline - qxplat::MonotonicMs();
  if (left <= 0) return 0;
  return left >= static_cast<int64_t>(VI_TMO_INFINITE) ? VI_TMO_INFINITE - 1 : static_cast<uint32_t>(left);
}

ViStatus GetAttribute(Session &s, ViAttr attr, void *value) {
  const AttrRow *row = FindRow(s, attr);
  if (row == nullptr) return VI_ERROR_NSUP_ATTR;
  // Tested after the lookup, so an unsupported attribute gives VI_ERROR_NSUP_ATTR even with a null
  // pointer.
  if (value == nullptr) return VI_ERROR_USER_BUF;
  if (row->width == Width::Text) {
    const std::string text = row->text(s);
    const size_t n = std::min<size_t>(text.size(), 255);
    std::memcpy(value, text.data(), n);
    static_cast<char *>(value)[n] = '\0';
    return VI_SUCCESS;
  }
  const ViAttrState v = row->stored >= 0 ? Value(s, static_cast<AttrIndex>(row->stored)) : row->number(s);
  switch (row->width) {
    case Width::U8: *static_cast<ViUInt8 *>(value) = static_cast<ViUInt8>(v); break;
    case Width::U16: *static_cast<ViUInt16 *>(value) = static_cast<ViUInt16>(v); break;
    case Width::U32: *static_cast<ViUInt32 *>(value) = static_cast<ViUInt32>(v); break;
    case Width::Session: *static_cast<ViSession *>(value) = static_cast<ViSession>(v); break;
    case Width::Text: break;
  }
  return VI_SUCCESS;
}

ViStatus SetAttribute(Session &s, ViAttr attr, ViAttrState value) {
  const AttrRow *row = FindRow(s, attr);
  if (row == nullptr) return VI_ERROR_NSUP_ATTR;
  if (!row->writable) return VI_ERROR_ATTR_READONLY;
  if (value < row->minimum || value > row->maximum) return VI_ERROR_NSUP_ATTR_STATE;
  s.values[row->stored].store(value);
  // The value is already stored at this point. The hook returns nothing, so the caller gets
  // VI_SUCCESS whether it ran, was skipped for a closing session, or had no effect.
  if (row->afterSet != nullptr && s.ops != nullptr) {
    std::scoped_lock guard(s.io);  // the socket must not close meanwhile
    if (!s.closing) row->afterSet(s);
  }
  return VI_SUCCESS;
}

}  // namespace qxvisa
