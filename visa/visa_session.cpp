// The VISA calls: sessions by handle, the one dispatch point from resource
// name to transport, attributes and the event queue. Each call checks its
// handle, finds the session and hands it to its transport.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>

#include "platform/platform.h"
#include "visa/visa_internal.h"

namespace qxvisa {
namespace {

// Which transport serves a resource: interface keyword, class and, for
// INSTR, the LAN device name prefix (empty: any). ops nullptr: a transport
// we do not have yet (HiSLIP), refused as not found.
struct Route {
  const char *keyword;
  RsrcClass rsrcClass;
  const char *devicePrefix;
  const TransportOps *ops;
};

constexpr Route kRoutes[] = {
    {"TCPIP", RsrcClass::Socket, "", &kSocketOps},
    {"TCPIP", RsrcClass::Instr, "hislip", nullptr},
    {"TCPIP", RsrcClass::Instr, "", &kVxi11Ops},
    {"QXMEM", RsrcClass::Socket, "", &kSocketOps},
    {"QXMEM", RsrcClass::Instr, "", &kScriptInstrOps},
};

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

SessionPtr Find(ViObject vi) {
  std::scoped_lock guard(tableLock);
  auto it = sessions.find(vi);
  return it == sessions.end() ? nullptr : it->second;
}

SessionPtr FindInstrument(ViObject vi) {
  SessionPtr s = Find(vi);
  return s != nullptr && s->kind == SessionKind::Instrument ? s : nullptr;
}

constexpr int64_t kCloseWaitMs = 2000;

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
      qxplat::ShutdownSocket(s.conn.sock);
      io.lock();
    }
  }
  s.ops->close(s);
}

ViStatus CloseObject(ViObject vi) {
  SessionPtr s;
  std::vector<SessionPtr> children;
  {
    std::scoped_lock guard(tableLock);
    if (eventContexts.erase(vi) != 0) return VI_SUCCESS;
    auto it = sessions.find(vi);
    if (it == sessions.end()) return VI_ERROR_INV_OBJECT;
    s = it->second;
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

bool ValidMechanism(ViUInt16 mechanism) { return mechanism == VI_QUEUE; }

bool ServiceRequestType(ViEventType type) { return type == VI_EVENT_SERVICE_REQ || type == VI_ALL_ENABLED_EVENTS; }

// Takes service requests that already arrived, without waiting.
void CollectNow(Session &s) {
  if (s.ops->collectSrq != nullptr) s.ops->collectSrq(s, qxplat::MonotonicMs());
}

}  // namespace

void QueueEvent(Session &s, ViEventType type) {
  if (s.eventQueue.size() >= Value(s, kAttrMaxQueueLength)) {
    s.eventOverflow = true;
    return;
  }
  s.eventQueue.push_back(type);
}

bool IsEventContext(ViObject object) {
  std::scoped_lock guard(tableLock);
  return eventContexts.count(object) != 0;
}

}  // namespace qxvisa

using namespace qxvisa;

extern "C" ViStatus viOpenDefaultRM(ViSession *vi) {
  if (vi == nullptr) return VI_ERROR_USER_BUF;
  auto s = std::make_shared<Session>();
  s->kind = SessionKind::ResourceManager;
  InitAttributeValues(*s);
  std::scoped_lock guard(tableLock);
  s->handle = NewHandleLocked();
  s->rm = s->handle;
  sessions[s->handle] = s;
  *vi = s->handle;
  return VI_SUCCESS;
}

extern "C" ViStatus viOpen(ViSession sesn, ViConstRsrc name, ViAccessMode mode, ViUInt32 timeout, ViSession *vi) {
  if (vi != nullptr) *vi = VI_NULL;
  SessionPtr rm = Find(sesn);
  if (rm == nullptr || rm->kind != SessionKind::ResourceManager) return VI_ERROR_INV_OBJECT;
  if (vi == nullptr) return VI_ERROR_USER_BUF;
  constexpr ViAccessMode kKnownModes = VI_EXCLUSIVE_LOCK | VI_SHARED_LOCK | VI_LOAD_CONFIG;
  if ((mode & ~kKnownModes) != 0 || (mode & VI_EXCLUSIVE_LOCK && mode & VI_SHARED_LOCK)) return VI_ERROR_INV_ACC_MODE;
  auto s = std::make_shared<Session>();
  ViStatus status = ParseResourceName(name, &s->rsrc);
  if (status != VI_SUCCESS) return status;
  const Route *route = FindRoute(s->rsrc);
  if (route == nullptr || route->ops == nullptr) return VI_ERROR_RSRC_NFOUND;
  if (s->rsrc.keyword == "QXMEM") {
    s->conn.script = FindScript(std::stoi(s->rsrc.host));
    if (s->conn.script == nullptr) return VI_ERROR_RSRC_NFOUND;
  }
  s->ops = route->ops;
  s->rm = sesn;
  InitAttributeValues(*s);
  {
    std::scoped_lock guard(tableLock);
    s->handle = NewHandleLocked();  // reserved below by the session entry
  }
  status = s->ops->open(*s, mode, timeout);
  if (status < VI_SUCCESS) {
    s->ops->close(*s);
    return status;
  }
  {
    std::scoped_lock guard(tableLock);
    auto rmEntry = sessions.find(sesn);
    if (rmEntry != sessions.end()) {
      sessions[s->handle] = s;
      rmEntry->second->children.push_back(s->handle);
      *vi = s->handle;
      return status;
    }
  }
  s->ops->close(*s);  // the manager was closed meanwhile
  return VI_ERROR_INV_OBJECT;
}

extern "C" ViStatus viClose(ViObject vi) {
  if (vi == VI_NULL) return VI_WARN_NULL_OBJECT;
  return CloseObject(vi);
}

extern "C" ViStatus viSetAttribute(ViObject vi, ViAttr attrName, ViAttrState attrValue) {
  SessionPtr s = Find(vi);
  if (s == nullptr) return IsEventContext(vi) ? VI_ERROR_ATTR_READONLY : VI_ERROR_INV_OBJECT;
  return SetAttribute(*s, attrName, attrValue);
}

extern "C" ViStatus viGetAttribute(ViObject vi, ViAttr attrName, void *attrValue) {
  SessionPtr s = Find(vi);
  if (s != nullptr) return GetAttribute(*s, attrName, attrValue);
  std::scoped_lock guard(tableLock);
  auto it = eventContexts.find(vi);
  if (it == eventContexts.end()) return VI_ERROR_INV_OBJECT;
  if (attrName != VI_ATTR_EVENT_TYPE) return VI_ERROR_NSUP_ATTR;
  if (attrValue == nullptr) return VI_ERROR_USER_BUF;
  *static_cast<ViEventType *>(attrValue) = it->second;
  return VI_SUCCESS;
}

extern "C" ViStatus viRead(ViSession vi, ViBuf buf, ViUInt32 cnt, ViUInt32 *retCnt) {
  if (retCnt != nullptr) *retCnt = 0;
  SessionPtr s = FindInstrument(vi);
  if (s == nullptr) return VI_ERROR_INV_OBJECT;
  if (buf == nullptr && cnt > 0) return VI_ERROR_USER_BUF;
  std::scoped_lock io(s->io);
  if (s->closing) return VI_ERROR_INV_OBJECT;
  ViUInt32 got = 0;
  const ViStatus status = s->ops->read(*s, buf, cnt, &got);
  if (retCnt != nullptr) *retCnt = got;
  return status;
}

extern "C" ViStatus viWrite(ViSession vi, ViConstBuf buf, ViUInt32 cnt, ViUInt32 *retCnt) {
  if (retCnt != nullptr) *retCnt = 0;
  SessionPtr s = FindInstrument(vi);
  if (s == nullptr) return VI_ERROR_INV_OBJECT;
  if (buf == nullptr && cnt > 0) return VI_ERROR_USER_BUF;
  std::scoped_lock io(s->io);
  if (s->closing) return VI_ERROR_INV_OBJECT;
  ViUInt32 done = 0;
  const ViStatus status = s->ops->write(*s, buf, cnt, &done);
  if (retCnt != nullptr) *retCnt = done;
  return status;
}

extern "C" ViStatus viReadSTB(ViSession vi, ViUInt16 *status) {
  SessionPtr s = FindInstrument(vi);
  if (s == nullptr) return VI_ERROR_INV_OBJECT;
  if (status == nullptr) return VI_ERROR_USER_BUF;
  std::scoped_lock io(s->io);
  if (s->closing) return VI_ERROR_INV_OBJECT;
  return s->ops->readStb(*s, status);
}

extern "C" ViStatus viClear(ViSession vi) {
  SessionPtr s = FindInstrument(vi);
  if (s == nullptr) return VI_ERROR_INV_OBJECT;
  std::scoped_lock io(s->io);
  if (s->closing) return VI_ERROR_INV_OBJECT;
  return s->ops->clear(*s);
}

// Formatted-I/O buffers: we have no formatted I/O, so the sizes are only
// recorded for VI_ATTR_RD_BUF_SIZE / VI_ATTR_WR_BUF_SIZE.
extern "C" ViStatus viSetBuf(ViSession vi, ViUInt16 mask, ViUInt32 size) {
  SessionPtr s = FindInstrument(vi);
  if (s == nullptr) return VI_ERROR_INV_OBJECT;
  constexpr ViUInt16 kKnownMasks = VI_READ_BUF | VI_WRITE_BUF | VI_IO_IN_BUF | VI_IO_OUT_BUF;
  if (mask == 0 || (mask & ~kKnownMasks) != 0) return VI_ERROR_INV_MASK;
  if ((mask & VI_READ_BUF) != 0) s->values[kAttrRdBufSize].store(size);
  if ((mask & VI_WRITE_BUF) != 0) s->values[kAttrWrBufSize].store(size);
  return VI_SUCCESS;
}

extern "C" ViStatus viEnableEvent(ViSession vi, ViEventType eventType, ViUInt16 mechanism, ViEventFilter context) {
  (void)context;  // reserved by VISA, VI_NULL
  SessionPtr s = FindInstrument(vi);
  if (s == nullptr) return VI_ERROR_INV_OBJECT;
  if (eventType != VI_EVENT_SERVICE_REQ || s->ops->enableSrq == nullptr) return VI_ERROR_INV_EVENT;
  if (mechanism == VI_HNDLR || mechanism == VI_SUSPEND_HNDLR) return VI_ERROR_HNDLR_NINSTALLED;
  if (!ValidMechanism(mechanism)) return VI_ERROR_INV_MECH;
  std::scoped_lock io(s->io);
  if (s->closing) return VI_ERROR_INV_OBJECT;
  {
    std::scoped_lock events(s->eventLock);
    if (s->srqQueueEnabled) return VI_SUCCESS_EVENT_EN;
  }
  CollectNow(*s);  // requests from before the enable are not queued
  if (!s->srqTransportOn) {
    const ViStatus status = s->ops->enableSrq(*s, true);
    if (status != VI_SUCCESS) return status;
    s->srqTransportOn = true;
  }
  std::scoped_lock events(s->eventLock);
  s->srqQueueEnabled = true;
  return VI_SUCCESS;
}

extern "C" ViStatus viDisableEvent(ViSession vi, ViEventType eventType, ViUInt16 mechanism) {
  SessionPtr s = FindInstrument(vi);
  if (s == nullptr) return VI_ERROR_INV_OBJECT;
  if (!ServiceRequestType(eventType)) return VI_ERROR_INV_EVENT;
  if (eventType == VI_EVENT_SERVICE_REQ && s->ops->enableSrq == nullptr) return VI_ERROR_INV_EVENT;
  if (mechanism != VI_QUEUE && mechanism != VI_ALL_MECH) {
    if ((mechanism & ~(VI_QUEUE | VI_HNDLR | VI_SUSPEND_HNDLR)) != 0 || mechanism == 0) return VI_ERROR_INV_MECH;
    if ((mechanism & VI_QUEUE) == 0) return VI_SUCCESS_EVENT_DIS;  // no handlers are ever enabled
  }
  std::scoped_lock io(s->io);
  if (s->closing) return VI_ERROR_INV_OBJECT;
  {
    std::scoped_lock events(s->eventLock);
    if (!s->srqQueueEnabled) return VI_SUCCESS_EVENT_DIS;
  }
  CollectNow(*s);  // what arrived while enabled stays queued
  {
    std::scoped_lock events(s->eventLock);
    s->srqQueueEnabled = false;
  }
  // The device stops calling us too, so that nothing piles up unread.
  s->srqTransportOn = false;
  return s->ops->enableSrq(*s, false);
}

extern "C" ViStatus viDiscardEvents(ViSession vi, ViEventType eventType, ViUInt16 mechanism) {
  SessionPtr s = FindInstrument(vi);
  if (s == nullptr) return VI_ERROR_INV_OBJECT;
  if (!ServiceRequestType(eventType)) return VI_ERROR_INV_EVENT;
  if (eventType == VI_EVENT_SERVICE_REQ && s->ops->enableSrq == nullptr) return VI_ERROR_INV_EVENT;
  constexpr ViUInt16 kDiscardable = VI_QUEUE | VI_SUSPEND_HNDLR;
  if (mechanism != VI_ALL_MECH && (mechanism == 0 || (mechanism & ~kDiscardable) != 0)) return VI_ERROR_INV_MECH;
  CollectNow(*s);
  std::scoped_lock events(s->eventLock);
  const bool wasEmpty = s->eventQueue.empty();
  if ((mechanism & VI_QUEUE) != 0) {
    s->eventQueue.clear();
    s->eventOverflow = false;
  }
  return wasEmpty ? VI_SUCCESS_QUEUE_EMPTY : VI_SUCCESS;
}

extern "C" ViStatus viWaitOnEvent(ViSession vi, ViEventType inEventType, ViUInt32 timeout, ViEventType *outEventType,
                                  ViEvent *outContext) {
  if (outEventType != nullptr) *outEventType = 0;
  if (outContext != nullptr) *outContext = VI_NULL;
  SessionPtr s = FindInstrument(vi);
  if (s == nullptr) return VI_ERROR_INV_OBJECT;
  if (!ServiceRequestType(inEventType)) return VI_ERROR_INV_EVENT;
  if (inEventType == VI_EVENT_SERVICE_REQ && s->ops->enableSrq == nullptr) return VI_ERROR_INV_EVENT;
  const int64_t deadline =
      timeout == VI_TMO_INFINITE ? qxplat::kNoDeadline : qxplat::MonotonicMs() + static_cast<int64_t>(timeout);
  for (bool waited = false;; waited = true) {
    {
      std::scoped_lock events(s->eventLock);
      if (!s->srqQueueEnabled && s->eventQueue.empty()) return VI_ERROR_NENABLED;
      if (!s->eventQueue.empty()) {
        const ViEventType type = s->eventQueue.front();
        s->eventQueue.pop_front();
        ViStatus status = s->eventQueue.empty() ? VI_SUCCESS : VI_SUCCESS_QUEUE_NEMPTY;
        if (s->eventOverflow) {
          status = VI_WARN_QUEUE_OVERFLOW;
          s->eventOverflow = false;
        }
        if (outEventType != nullptr) *outEventType = type;
        if (outContext != nullptr) {
          std::scoped_lock guard(tableLock);
          *outContext = NewHandleLocked();
          eventContexts[*outContext] = type;
        }
        return status;
      }
    }
    if (s->closing) return VI_ERROR_INV_OBJECT;
    if (waited && deadline != qxplat::kNoDeadline && qxplat::MonotonicMs() >= deadline) return VI_ERROR_TMO;
    s->ops->collectSrq(*s, deadline);
  }
}
