// The VISA calls on sessions: handles, the one dispatch point from resource
// name to transport, attributes and I/O. Each call checks its handle, finds
// the session and hands it to its transport (events: visa_events.cpp).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>

#include "platform/platform.h"
#include "platform/trace.h"
#include "visa/visa_internal.h"

namespace qxvisa {
namespace {

// Which transport serves a resource: interface keyword, class and, for
// INSTR, the LAN device name prefix (empty: any).
struct Route {
  const char *keyword;
  RsrcClass rsrcClass;
  const char *devicePrefix;
  const TransportOps *ops;
};

constexpr Route kRoutes[] = {
    {"TCPIP", RsrcClass::Socket, "", &kSocketOps},
    {"TCPIP", RsrcClass::Instr, "hislip", &kHislipOps},
    {"TCPIP", RsrcClass::Instr, "", &kVxi11Ops},
};

// Bound for reaching the peer when the caller gives no open time-out.
constexpr int64_t kDefaultConnectMs = 5000;

bool StartsWithNoCase(const std::string &text, const char *prefix) {
  const std::string head = text.substr(0, std::strlen(prefix));
  return EqualsNoCase(head, prefix);
}

const Route *FindRoute(const ResourceName &r) {
  for (const Route &route : kRoutes)
    if (r.keyword == route.keyword && r.rsrcClass == route.rsrcClass &&
        (r.rsrcClass == RsrcClass::Socket || StartsWithNoCase(r.device, route.devicePrefix)))
      return &route;
  return nullptr;
}

// The transport of a resource and how its link opens: the transport's own
// connect, or a registered interface's attach in its place.
struct Opening {
  const TransportOps *ops = nullptr;
  ViStatus (*connect)(Session &s, int64_t deadline) = nullptr;
};

// VI_ERROR_NSUP_OPER for a resource of a transport this build lacks.
ViStatus ChooseOpening(const ResourceName &r, Opening *how) {
  if (const ExtraInterface *extra = FindInterface(r.keyword.c_str()); extra != nullptr) {
    how->ops = r.rsrcClass == RsrcClass::Socket ? &kSocketOps : &kVxi11Ops;
    how->connect = extra->attach;
    return VI_SUCCESS;
  }
  const Route *route = FindRoute(r);
  if (route == nullptr) return VI_ERROR_RSRC_NFOUND;
  if (route->ops == nullptr) return VI_ERROR_NSUP_OPER;
  how->ops = route->ops;
  how->connect = route->ops->connect;
  return VI_SUCCESS;
}

// The trace's explanation of a refusal before any connection was tried.
void TraceRefusedOpen(ViConstRsrc name, ViStatus status, const char *why, int64_t startUs) {
  char detail[512];
  if (status == VI_ERROR_NSUP_OPER)
    std::snprintf(detail, sizeof detail, "%s; this build speaks %s", why, SpokenInterfaces());
  else
    std::snprintf(detail, sizeof detail, "%s", why != nullptr ? why : "");
  TraceOpen(VI_NULL, name, nullptr, status, detail, startUs);
}

// Handles: sessions, resource managers and event contexts share one space.
std::mutex tableLock;
std::map<ViObject, SessionPtr> sessions;
std::map<ViObject, ViEventType> eventContexts;
ViObject nextHandle = 0x1000;

ViObject NewHandleLocked() {
  do {
    if (++nextHandle == 0) nextHandle = 0x1000;
  } while (sessions.count(nextHandle) != 0 || eventContexts.count(nextHandle) != 0);
  return nextHandle;
}

// How long viClose waits for a call in progress on another thread before it
// cuts the connection; with the transport's own close it stays within a second.
constexpr int64_t kCloseWaitMs = 300;

bool TryLockFor(std::unique_lock<std::mutex> &lock, int64_t ms) {
  const int64_t deadline = qxplat::MonotonicMs() + ms;
  while (!lock.try_lock()) {
    if (qxplat::MonotonicMs() >= deadline) return false;
    qxplat::SleepMs(2);
  }
  return true;
}

// Waits for a call in progress on another thread to give up, asking the
// transport to end it and, failing that, cutting the connection.
void CloseInstrument(Session &s) {
  s.closing = true;
  std::unique_lock io(s.io, std::try_to_lock);
  if (!io.owns_lock()) {
    s.ops->interrupt(s);
    if (!TryLockFor(io, kCloseWaitMs)) {
      {
        // A SOCKET reconnect on the other thread swaps the socket under this lock.
        std::scoped_lock relink(s.relinkLock);
        ConnInterrupt(s.conn);
      }
      io.lock();
    }
  }
  s.ops->close(s);
}

// Takes the object out of the table (a manager with its sessions) and
// closes what it held. Everything that may fail to allocate comes first.
ViStatus CloseObject(ViObject vi) {
  SessionPtr s;
  std::vector<SessionPtr> children;
  {
    std::scoped_lock guard(tableLock);
    if (eventContexts.erase(vi) != 0) return VI_SUCCESS;
    auto it = sessions.find(vi);
    if (it == sessions.end()) return VI_ERROR_INV_OBJECT;
    s = it->second;
    if (s->kind == SessionKind::ResourceManager) children.reserve(s->children.size());
    sessions.erase(it);
    if (s->kind == SessionKind::ResourceManager) {
      for (ViSession child : s->children) {
        auto c = sessions.find(child);
        if (c == sessions.end()) continue;
        children.push_back(c->second);
        sessions.erase(c);
      }
    } else if (auto rm = sessions.find(s->rm); rm != sessions.end()) {
      auto &list = rm->second->children;
      list.erase(std::remove(list.begin(), list.end(), vi), list.end());
    }
  }
  for (const SessionPtr &child : children) CloseInstrument(*child);
  if (s->kind == SessionKind::Instrument) CloseInstrument(*s);
  return VI_SUCCESS;
}

}  // namespace

const char *SpokenInterfaces() {
  static const std::string spoken = [] {
    std::string list;
    for (const Route &route : kRoutes)
      if (route.ops != nullptr) list += (list.empty() ? "" : ", ") + std::string(route.ops->name);
    return list;
  }();
  return spoken.c_str();
}

SessionPtr FindSession(ViObject vi) {
  std::scoped_lock guard(tableLock);
  auto it = sessions.find(vi);
  return it == sessions.end() ? nullptr : it->second;
}

SessionPtr FindInstrument(ViObject vi) {
  SessionPtr s = FindSession(vi);
  return s != nullptr && s->kind == SessionKind::Instrument ? s : nullptr;
}

bool IsEventContext(ViObject object) {
  std::scoped_lock guard(tableLock);
  return eventContexts.count(object) != 0;
}

ViEvent NewEventContext(ViEventType type) {
  std::scoped_lock guard(tableLock);
  const ViEvent context = NewHandleLocked();
  eventContexts.emplace(context, type);
  return context;
}

namespace {

// Runs an I/O operation on the instrument session `vi`, one at a time;
// bufferOk false (a buffer the call needs is missing) is VI_ERROR_USER_BUF.
template <class Body>
ViStatus WithIo(ViObject vi, bool bufferOk, Body body) {
  SessionPtr s = FindInstrument(vi);
  if (s == nullptr) return VI_ERROR_INV_OBJECT;
  if (!bufferOk) return VI_ERROR_USER_BUF;
  std::scoped_lock io(s->io);
  if (s->closing) return VI_ERROR_INV_OBJECT;
  return body(*s);
}

}  // namespace

namespace op {

ViStatus OpenDefaultRM(ViSession *vi) {
  qxtrace::StartFromEnvironment();
  if (vi == nullptr) return VI_ERROR_USER_BUF;
  auto s = std::make_shared<Session>();
  s->kind = SessionKind::ResourceManager;
  InitAttributeValues(*s);
  std::scoped_lock guard(tableLock);
  s->handle = NewHandleLocked();
  s->rm = s->handle;
  sessions.emplace(s->handle, s);
  *vi = s->handle;
  return VI_SUCCESS;
}

ViStatus Open(ViSession sesn, ViConstRsrc name, ViAccessMode mode, ViUInt32 timeout, ViSession *vi) {
  if (vi != nullptr) *vi = VI_NULL;
  SessionPtr rm = FindSession(sesn);
  if (rm == nullptr || rm->kind != SessionKind::ResourceManager) return VI_ERROR_INV_OBJECT;
  if (vi == nullptr) return VI_ERROR_USER_BUF;
  constexpr ViAccessMode kKnownModes = VI_EXCLUSIVE_LOCK | VI_SHARED_LOCK | VI_LOAD_CONFIG;
  if ((mode & ~kKnownModes) != 0 || (mode & VI_EXCLUSIVE_LOCK && mode & VI_SHARED_LOCK)) return VI_ERROR_INV_ACC_MODE;
  const int64_t startUs = qxtrace::On() ? qxtrace::NowUs() : 0;
  auto s = std::make_shared<Session>();
  const char *why = nullptr;
  ViStatus status = ParseResourceName(name, &s->rsrc, &why);
  Opening how;
  if (status == VI_SUCCESS) {
    status = ChooseOpening(s->rsrc, &how);
    if (status != VI_SUCCESS)
      why = status == VI_ERROR_NSUP_OPER ? "its LAN device name selects a transport this build does not have"
                                         : "no transport serves this resource";
  }
  if (status != VI_SUCCESS) {
    if (qxtrace::On()) TraceRefusedOpen(name, status, why, startUs);
    return status;
  }
  s->ops = how.ops;
  s->rm = sesn;
  InitAttributeValues(*s);
  {
    std::scoped_lock guard(tableLock);
    s->handle = NewHandleLocked();  // reserved below by the session entry
  }
  const int64_t deadline = qxplat::DeadlineAfter(timeout > 0 ? static_cast<int64_t>(timeout) : kDefaultConnectMs);
  status = how.connect(*s, deadline);
  if (status == VI_SUCCESS) {
    ApplyLinkOptions(*s);
    status = s->ops->open(*s, mode, timeout, deadline);
  }
  if (qxtrace::On()) TraceOpen(s->handle, name, s->rsrc.canonical.c_str(), status, nullptr, startUs);
  if (status < VI_SUCCESS) {
    s->ops->close(*s);
    return status;
  }
  {
    std::scoped_lock guard(tableLock);
    auto rmEntry = sessions.find(sesn);
    if (rmEntry != sessions.end()) {
      std::vector<ViSession> &children = rmEntry->second->children;
      children.reserve(children.size() + 1);  // nothing may fail after the entry exists
      sessions.emplace(s->handle, s);
      children.push_back(s->handle);
      *vi = s->handle;
      return status;
    }
  }
  s->ops->close(*s);  // the manager was closed meanwhile
  return VI_ERROR_INV_OBJECT;
}

ViStatus Close(ViObject vi) {
  if (vi == VI_NULL) return VI_WARN_NULL_OBJECT;
  if (!qxtrace::On()) return CloseObject(vi);
  const int64_t startUs = qxtrace::NowUs();
  const ViStatus status = CloseObject(vi);
  char result[kStatusNameSize];
  FormatStatus(status, result);
  qxtrace::Line(vi, "viClose -> %s (%.1f ms)", result, qxtrace::MsSince(startUs));
  return status;
}

ViStatus SetAttribute(ViObject vi, ViAttr attrName, ViAttrState attrValue) {
  SessionPtr s = FindSession(vi);
  if (s == nullptr) return IsEventContext(vi) ? VI_ERROR_ATTR_READONLY : VI_ERROR_INV_OBJECT;
  return qxvisa::SetAttribute(*s, attrName, attrValue);
}

ViStatus GetAttribute(ViObject vi, ViAttr attrName, void *attrValue) {
  SessionPtr s = FindSession(vi);
  if (s != nullptr) return qxvisa::GetAttribute(*s, attrName, attrValue);
  std::scoped_lock guard(tableLock);
  auto it = eventContexts.find(vi);
  if (it == eventContexts.end()) return VI_ERROR_INV_OBJECT;
  if (attrName != VI_ATTR_EVENT_TYPE) return VI_ERROR_NSUP_ATTR;
  if (attrValue == nullptr) return VI_ERROR_USER_BUF;
  *static_cast<ViEventType *>(attrValue) = it->second;
  return VI_SUCCESS;
}

ViStatus Read(ViSession vi, ViBuf buf, ViUInt32 cnt, ViUInt32 *retCnt) {
  if (retCnt != nullptr) *retCnt = 0;
  return WithIo(vi, buf != nullptr || cnt == 0, [&](Session &s) {
    const int64_t startUs = qxtrace::On() ? qxtrace::NowUs() : 0;
    ViUInt32 got = 0;
    const ViStatus status = s.ops->read(s, buf, cnt, &got);
    if (retCnt != nullptr) *retCnt = got;
    if (qxtrace::On()) TraceRead(s, buf, cnt, got, status, startUs);
    return status;
  });
}

ViStatus Write(ViSession vi, ViConstBuf buf, ViUInt32 cnt, ViUInt32 *retCnt) {
  if (retCnt != nullptr) *retCnt = 0;
  return WithIo(vi, buf != nullptr || cnt == 0, [&](Session &s) {
    const int64_t startUs = qxtrace::On() ? qxtrace::NowUs() : 0;
    ViUInt32 done = 0;
    const ViStatus status = s.ops->write(s, buf, cnt, &done);
    if (retCnt != nullptr) *retCnt = done;
    if (qxtrace::On()) TraceWrite(s, buf, cnt, done, status, startUs);
    return status;
  });
}

ViStatus ReadSTB(ViSession vi, ViUInt16 *status) {
  return WithIo(vi, status != nullptr, [&](Session &s) {
    const int64_t startUs = qxtrace::On() ? qxtrace::NowUs() : 0;
    const ViStatus result = s.ops->readStb(s, status);
    if (qxtrace::On()) {
      char stb[24] = "";
      if (result == VI_SUCCESS) std::snprintf(stb, sizeof stb, "0x%02X", static_cast<unsigned>(*status));
      TraceSession(s, "viReadSTB", result, stb, startUs);
    }
    return result;
  });
}

ViStatus Clear(ViSession vi) {
  return WithIo(vi, true, [](Session &s) {
    const int64_t startUs = qxtrace::On() ? qxtrace::NowUs() : 0;
    const ViStatus status = s.ops->clear(s);
    if (qxtrace::On()) TraceSession(s, "viClear", status, nullptr, startUs);
    return status;
  });
}

// Formatted-I/O buffers: we have no formatted I/O, so the sizes are only
// recorded for VI_ATTR_RD_BUF_SIZE / VI_ATTR_WR_BUF_SIZE.
ViStatus SetBuf(ViSession vi, ViUInt16 mask, ViUInt32 size) {
  SessionPtr s = FindInstrument(vi);
  if (s == nullptr) return VI_ERROR_INV_OBJECT;
  constexpr ViUInt16 kKnownMasks = VI_READ_BUF | VI_WRITE_BUF | VI_IO_IN_BUF | VI_IO_OUT_BUF;
  if (mask == 0 || (mask & ~kKnownMasks) != 0) return VI_ERROR_INV_MASK;
  if ((mask & VI_READ_BUF) != 0) s->values[kAttrRdBufSize].store(size);
  if ((mask & VI_WRITE_BUF) != 0) s->values[kAttrWrBufSize].store(size);
  return VI_SUCCESS;
}

}  // namespace op
}  // namespace qxvisa
