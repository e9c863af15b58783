// The process-wide session table: 50 slots, handle synthesis and reuse, the
// registry lock and the per-session lock, and the repeated-capability table
// a session owns. A record lives while calls use it: every lock pins it, a
// close takes it out of the table at once (its handle is invalid from then
// on) and the last call to unlock frees it.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "core/vkcore.h"
#include "platform/trace.h"
#include "visa/visa.h"

namespace {

constexpr ViUInt32 kSimulatedHandleBits = 0xF0000000u;
constexpr ViUInt32 kHandleMapSize = 128;  // a power of two, over twice the slots

constexpr char kMaxSessionsText[] =
    "Maximum number of sessions (50) reached. Make sure you are closing the opened sessions. Alternatively, use the "
    "InitWithOptions optionString parameter to enter 'ReuseSession = 1'";

struct Registry {
  std::recursive_mutex lock;
  VkCoreSession *slots[VK_MAX_SESSIONS] = {};
  // Shadow of each occupied slot's handle (0 when empty).
  ViUInt32 handles[VK_MAX_SESSIONS] = {};
  // Handle -> lowest slot holding it (slot + 1, 0 free), rebuilt whenever a
  // handle changes, so the lookup on every call's path needs no scan.
  ViUInt8 handleMap[kHandleMapSize] = {};
  ViInt32 count = -1;  // -1: the slots have never been cleared
  // Closed records that calls in progress still pin; freed by the last unpin.
  VkCoreSession *retired = nullptr;
};

Registry &TheRegistry() {
  static Registry registry;
  return registry;
}

using RegistryGuard = std::scoped_lock<std::recursive_mutex>;

// What one lock of the calling thread did, so that its unlock undoes exactly
// that: the record it pinned (found again after the handle is gone; none when
// the lock failed) and whether it took the record's mutex. Every lock leaves
// an entry and every unlock takes the innermost one of its handle, so that a
// failed inner lock never releases what an outer one holds. Locks nest a few
// levels deep; locks beyond the entries fail and are only counted.
struct HeldLock {
  ViSession vi;
  VkCoreSession *record;
  bool locked;
};
constexpr int kMaxHeldLocks = 64;

struct HeldLocks {
  HeldLock entries[kMaxHeldLocks];
  int count = 0;
  int overflow = 0;
};

thread_local HeldLocks heldLocks;

ViUInt32 MapStart(ViUInt32 handle) { return (handle * 2654435761u) >> 25; }  // top 7 bits: 0..127

// The lowest occupied slot holding the handle, -1 if none.
ViInt32 FindSlot(const Registry &r, ViUInt32 handle) {
  if (handle == 0) return -1;
  for (ViUInt32 b = MapStart(handle);; b = (b + 1) & (kHandleMapSize - 1)) {
    ViUInt8 entry = r.handleMap[b];
    if (entry == 0) return -1;
    if (r.handles[entry - 1] == handle) return entry - 1;
  }
}

// Slots are entered in index order, so the first slot of a handle is the one mapped.
void RebuildHandleMap(Registry &r) {
  std::memset(r.handleMap, 0, sizeof r.handleMap);
  for (ViInt32 i = 0; i < VK_MAX_SESSIONS; ++i) {
    if (r.handles[i] == 0 || FindSlot(r, r.handles[i]) >= 0) continue;
    ViUInt32 b = MapStart(r.handles[i]);
    while (r.handleMap[b] != 0) b = (b + 1) & (kHandleMapSize - 1);
    r.handleMap[b] = static_cast<ViUInt8>(i + 1);
  }
}

static_assert(kHandleMapSize >= 2 * VK_MAX_SESSIONS && (kHandleMapSize & (kHandleMapSize - 1)) == 0);

bool HandleInUse(const Registry &r, ViUInt32 handle) { return FindSlot(r, handle) >= 0; }

// A closed record that a call in progress still holds keeps its handle: the
// call must not find another session under it.
bool HandleRetired(const Registry &r, ViUInt32 handle) {
  for (const VkCoreSession *s = r.retired; s; s = s->nextRetired)
    if (s->handle == handle) return true;
  return false;
}

// Largest handle in use + 1 with the top four bits set. Should that wrap, the
// lowest simulated value still free is used instead, so no open handle is given
// out twice.
ViUInt32 SynthesiseHandle(const Registry &r) {
  ViUInt32 largest = 0;
  for (ViInt32 i = 0; i < VK_MAX_SESSIONS; ++i)
    if (r.slots[i] && r.handles[i] > largest) largest = r.handles[i];
  for (const VkCoreSession *s = r.retired; s; s = s->nextRetired) largest = std::max(largest, s->handle);
  ViUInt32 handle = (largest + 1u) | kSimulatedHandleBits;
  for (ViUInt32 next = kSimulatedHandleBits + 1u; (HandleInUse(r, handle) || HandleRetired(r, handle)) && next != 0;
       ++next)
    handle = next;
  return handle;
}

// Reuse: a record whose resource name equals the name exactly. The whole
// name counts: two names that agree in their first 63 characters are two
// resources.
VkCoreSession *FindReusable(const Registry &r, const char *resourceName) {
  if (r.count == -1) return nullptr;
  for (VkCoreSession *s : r.slots)
    if (s && s->resourceName && std::strcmp(s->resourceName, resourceName) == 0) return s;
  return nullptr;
}

// An external session of handle 0 could never be looked up again; in
// simulation VISA is not there to refuse it, so the table does.
ViStatus RefuseNullExternal(ViSession *handle) {
  *handle = 0;
  return VkCoreInt_RecordErrorF(VI_NULL, VI_ERROR_INV_OBJECT, 0,
                                "The externally entered VISA session is invalid. Session value: %ld (0x%lx).", 0L, 0UL);
}

ViStatus ReuseSession(Registry &r, VkCoreSession *s, ViBoolean simulate, ViBoolean external, ViSession *handle) {
  if (external) {
    ViSession rm = 0;
    ViSession caller = *handle;
    ViStatus status = VkCoreInt_OpenVisa(s->resourceName, simulate, VI_TRUE, &caller, &rm);
    if (status < 0) {
      *handle = 0;
      return status;
    }
    if (caller == 0) return RefuseNullExternal(handle);
    s->handle = caller;
    s->rmSession = rm;
    r.handles[s->slot] = caller;
    RebuildHandleMap(r);
  }
  *handle = s->handle;
  return VI_SUCCESS;
}

// Clears the slots on first use, counts the occupied ones and finds the lowest
// empty slot (-1 when full).
ViInt32 CountSlots(Registry &r) {
  if (r.count == -1) {
    for (ViInt32 i = 0; i < VK_MAX_SESSIONS; ++i) {
      r.slots[i] = nullptr;
      r.handles[i] = 0;
    }
    RebuildHandleMap(r);
  }
  ViInt32 count = 0;
  ViInt32 empty = -1;
  for (ViInt32 i = 0; i < VK_MAX_SESSIONS; ++i) {
    if (r.slots[i])
      ++count;
    else if (empty < 0)
      empty = i;
  }
  r.count = count;
  return empty;
}

// A VISA session this creation opened itself is closed again when the table
// refuses it, since the caller never sees its handle.
void CloseOpened(ViBoolean simulate, ViBoolean external, ViSession handle, ViSession rm) {
  if (simulate || external) return;
  viClose(handle);
  if (rm != handle) viClose(rm);
}


size_t StorageSize(const VkCoreAttribute &a) {
  switch (a.type) {
    case VK_VAL_INT32:
    case VK_VAL_BOOLEAN:
      return 4;
    case VK_VAL_STRING:
    case VK_VAL_RAWSTRING:
      return a.defString ? std::strlen(a.defString) + 1 : 1;
    default:
      return 8;
  }
}

// The session's own copy of the driver's table, each record with zero-filled
// value storage.
ViStatus CopyAttributes(VkCoreSession *s, const VkCoreAttribute *const *list, ViInt32 count) {
  if (count <= 0 || !list) return VI_SUCCESS;
  s->attrs = static_cast<VkCoreAttribute *>(std::calloc(static_cast<size_t>(count), sizeof(VkCoreAttribute)));
  if (!s->attrs)
    return VkCoreInt_RecordErrorF(s->handle, VK_ERROR_ALLOCATION, 0, "%s", "Allocation of memory for Attributes list");
  s->attrCount = count;
  for (ViInt32 i = 0; i < count; ++i) {
    VkCoreAttribute &a = s->attrs[i];
    if (list[i]) a = *list[i];
    a.value = nullptr;
    a.capacity = 0;
    size_t size = StorageSize(a);
    a.value = std::calloc(1, size);
    if (!a.value)
      return VkCoreInt_RecordErrorF(s->handle, VK_ERROR_ALLOCATION, 0, "%s", "Allocation of memory for Attribute values");
    if (a.type == VK_VAL_STRING || a.type == VK_VAL_RAWSTRING) a.capacity = static_cast<ViInt32>(size);
  }
  s->attrIndex = VkCoreInt_BuildAttrIndex(s->attrs, s->attrCount);
  return VI_SUCCESS;
}

void FreeRepCaps(VkCoreSession *s) {
  for (ViInt32 i = 0; s->repCaps && i < s->repCapCount; ++i) {
    VkCoreRepCap &e = s->repCaps[i];
    std::free(e.name);
    std::free(e.selectors);
    std::free(e.commands);
    VkCoreInt_FreeRepCapIndex(e.index);
  }
  std::free(s->repCaps);
  s->repCaps = nullptr;
  s->repCapCount = 0;
}

void FreeRecord(VkCoreSession *s) {
  FreeRepCaps(s);
  for (ViInt32 i = 0; s->attrs && i < s->attrCount; ++i) std::free(s->attrs[i].value);
  std::free(s->attrs);
  std::free(s->usedAttrs);
  std::free(s->usedIds);
  VkCoreInt_FreeAttrIndex(s->attrIndex);
  std::free(s->resourceName);
  delete s->lock;
  std::free(s);
}

void Retire(Registry &r, VkCoreSession *s) {
  s->closed = VI_TRUE;
  s->nextRetired = r.retired;
  r.retired = s;
}

void Unretire(Registry &r, VkCoreSession *s) {
  for (VkCoreSession **at = &r.retired; *at; at = &(*at)->nextRetired) {
    if (*at == s) {
      *at = s->nextRetired;
      return;
    }
  }
}

// Registry lock held. The last pin of a closed record frees it.
void Unpin(Registry &r, VkCoreSession *s) {
  if (--s->pins > 0 || !s->closed) return;
  Unretire(r, s);
  FreeRecord(s);
}

// Registry lock held. Undoes what the calling thread's locks of the record
// still hold, innermost first, so that a close inside a call leaves no mutex
// held and no pin behind.
void ReleaseHeldLocks(VkCoreSession *s) {
  HeldLocks &held = heldLocks;
  for (int i = held.count - 1; i >= 0; --i) {
    HeldLock &e = held.entries[i];
    if (e.record != s) continue;
    if (e.locked) s->lock->unlock();
    --s->pins;
    e = {e.vi, nullptr, false};  // its unlock now changes nothing
  }
}

// The innermost lock of the calling thread on the handle, -1 if none.
int FindHeldLock(ViSession vi) {
  const HeldLocks &held = heldLocks;
  for (int i = held.count - 1; i >= 0; --i)
    if (held.entries[i].vi == vi) return i;
  return -1;
}

void DropHeldLock(int index) {
  HeldLocks &held = heldLocks;
  for (int i = index + 1; i < held.count; ++i) held.entries[i - 1] = held.entries[i];
  --held.count;
}

char *Duplicate(const char *text) {
  if (!text) text = "";
  size_t size = std::strlen(text) + 1;
  char *copy = static_cast<char *>(std::malloc(size));
  if (copy) std::memcpy(copy, text, size);
  return copy;
}

bool CopyRepCap(VkCoreRepCap &e, const VkCoreRepCapDef &def) {
  e.name = Duplicate(def.name);
  e.selectors = Duplicate(def.selectors);
  e.commands = Duplicate(def.commands);
  if (!e.name || !e.selectors || !e.commands) return false;
  e.index = VkCoreInt_BuildRepCapIndex(&e);  // none: the lists are scanned as text
  return true;
}

VkCoreSession *SessionOrNull(ViSession vi) {
  VkCoreSession *s = nullptr;
  VkCore_GetSession(vi, &s);
  return s;
}

ViBoolean BooleanOrTrue(ViSession vi, VkCoreAttribute *VkCoreSession::*field) {
  VkCoreSession *s = SessionOrNull(vi);
  if (!s) return VI_TRUE;
  const VkCoreAttribute *a = s->*field;
  if (!a || !a->value) return VI_TRUE;  // not looked up yet: never skip a check, never do I/O
  return *static_cast<const ViBoolean *>(a->value);
}

}  // namespace

ViStatus VkCore_GetSession(ViSession vi, VkCoreSession **session) {
  if (session) *session = nullptr;
  if (vi == 0) return VK_ERROR_INVALID_SESSION;
  Registry &r = TheRegistry();
  RegistryGuard guard(r.lock);
  ViInt32 slot = FindSlot(r, vi);
  if (slot < 0 || !r.slots[slot]) return VK_ERROR_INVALID_SESSION;
  if (session) *session = r.slots[slot];
  return VI_SUCCESS;
}

namespace {

enum class LockKind {
  Call,     // pinned, and the mutex taken while multi-thread locking is on
  Close,    // the same, but a call in progress on another thread has its I/O aborted
  PinOnly,  // pinned only: the calls that take no lock
};

// Takes the handle's record for the calling thread as `kind` says.
ViStatus LockSession(ViSession vi, LockKind kind) {
  HeldLocks &held = heldLocks;
  if (held.count >= kMaxHeldLocks) {
    ++held.overflow;
    return VK_ERROR_ALLOCATION;
  }
  const int index = held.count++;
  held.entries[index] = {vi, nullptr, false};
  Registry &r = TheRegistry();
  VkCoreSession *s = nullptr;
  bool locking = false;
  {
    RegistryGuard guard(r.lock);
    ViStatus status = VkCore_GetSession(vi, &s);
    if (status != VI_SUCCESS) return status;
    // Calls that take no lock go on as long as the record is in the table:
    // their caller looks the session up again after the pin.
    if (kind == LockKind::Close) s->closing = VI_TRUE;
    else if (kind == LockKind::Call && s->closing) return VK_ERROR_INVALID_SESSION;
    locking = s->multiThreadLocking == 1 && kind != LockKind::PinOnly;
    if (locking && !s->lock) {
      s->lock = new (std::nothrow) std::recursive_mutex;
      if (!s->lock) return VK_ERROR_ALLOCATION;
    }
    ++s->pins;
    held.entries[index] = {vi, s, locking};
  }
  if (!locking) return VI_SUCCESS;
  // Waited for outside the registry lock, so other sessions go on meanwhile;
  // the pin keeps the record (and its mutex) alive while this thread waits.
  const bool aborting = kind == LockKind::Close;
  if (!aborting || !s->lock->try_lock()) {
    if (aborting) {
      if (qxtrace::On()) qxtrace::Line(vi, "close: a call is in progress on another thread; its I/O is aborted");
      VkCore_AbortSessionIo(vi);
    }
    s->lock->lock();
  }
  RegistryGuard guard(r.lock);
  if (!s->closed && (aborting || !s->closing)) return VI_SUCCESS;
  // The session closed, or began to, while this thread waited.
  held.entries[index] = {vi, nullptr, false};
  s->lock->unlock();
  Unpin(r, s);
  return VK_ERROR_INVALID_SESSION;
}

}  // namespace

ViStatus VkCore_LockSession(ViSession vi) { return LockSession(vi, LockKind::Call); }

ViStatus VkCore_LockSessionToClose(ViSession vi) { return LockSession(vi, LockKind::Close); }

ViStatus VkCore_PinSession(ViSession vi) { return LockSession(vi, LockKind::PinOnly); }

ViStatus VkCore_UnlockSession(ViSession vi) {
  Registry &r = TheRegistry();
  RegistryGuard guard(r.lock);
  const ViStatus status = VkCore_GetSession(vi, nullptr);
  if (heldLocks.overflow > 0) {
    --heldLocks.overflow;
    return status;
  }
  const int index = FindHeldLock(vi);
  if (index < 0) return status;  // nothing held: changes nothing
  const HeldLock held = heldLocks.entries[index];
  DropHeldLock(index);
  if (held.record) {
    if (held.locked) held.record->lock->unlock();
    Unpin(r, held.record);
  }
  return status;
}

ViStatus VkCore_CreateSession(const char *resourceName, const VkCoreAttribute *const *attrList, ViInt32 attrCount,
                              ViBoolean simulate, ViBoolean reuse, ViBoolean external, ViSession *handle) {
  if (!handle) return VK_ERROR_NULL_POINTER;
  if (!resourceName) resourceName = "";
  Registry &r = TheRegistry();
  RegistryGuard guard(r.lock);
  if (reuse) {
    if (VkCoreSession *s = FindReusable(r, resourceName)) return ReuseSession(r, s, simulate, external, handle);
  }
  ViSession vi = *handle;
  ViSession rm = 0;
  if (simulate && !external) {
    vi = SynthesiseHandle(r);
    rm = vi;
  } else {
    ViStatus status = VkCoreInt_OpenVisa(resourceName, simulate, external, &vi, &rm);
    if (status < 0) {
      *handle = 0;
      return status;
    }
  }
  if (external && vi == 0) return RefuseNullExternal(handle);
  ViInt32 empty = CountSlots(r);
  if (r.count >= VK_MAX_SESSIONS || empty < 0) {
    VkCoreInt_RecordError(VI_NULL, VK_ERROR_MAX_SESSIONS, 0, kMaxSessionsText);
    CloseOpened(simulate, external, vi, rm);
    *handle = 0;
    return VK_ERROR_MAX_SESSIONS;
  }
  VkCoreSession *s = static_cast<VkCoreSession *>(std::calloc(1, sizeof(VkCoreSession)));
  if (!s) {
    CloseOpened(simulate, external, vi, rm);
    *handle = 0;
    return VK_ERROR_ALLOCATION;
  }
  ++r.count;
  r.slots[empty] = s;
  r.handles[empty] = vi;
  RebuildHandleMap(r);
  s->slot = empty;
  s->handle = vi;
  s->rmSession = rm;
  *handle = vi;
  VkCore_CopyString(s->resourceDescriptor, sizeof s->resourceDescriptor, resourceName);
  s->resourceName = Duplicate(resourceName);
  if (!s->resourceName)
    return VkCoreInt_RecordErrorF(s->handle, VK_ERROR_ALLOCATION, 0, "%s", "Allocation of memory for the resource name");
  VkCoreInt_ApplySessionDefaults(s);
  s->reuseSession = reuse;
  s->useExternalSession = external;
  return CopyAttributes(s, attrList, attrCount);
}

// The one record of the settings' defaults. A new record starts with them and
// every session start writes them again, before the driver's start parameters
// and the option string change them.
void VkCoreInt_ApplySessionDefaults(VkCoreSession *s) {
  s->multiThreadLocking = VI_FALSE;
  s->interfaceKind = VK_INTF_LAN_INSTR;  // until VISA tells the start otherwise
  s->clearDeviceAtStart = VI_TRUE;
  s->opcWaitMode = VK_OPC_STB_POLLING;
  s->optionChecking = VI_TRUE;
  s->exactModelMatching = VI_FALSE;
  s->fastSweep = 0;
  s->selfTestTimeout = 600000;
  s->readDelay = 0;
  s->writeDelay = 0;
  s->ioSegmentSize = 100000;
  s->viReadStbVisaTimeout = 0;
  s->sendOpcQueryInCheckStatus = VI_FALSE;
  s->autoSystemErrorQuery = VI_FALSE;
  s->binaryRealFormat = 0;
  s->binaryIntegerFormat = 0;
  s->smartEnumMatching = VI_TRUE;
  s->reportAttrDataTypeMismatch = VI_FALSE;
  s->recogniseScalarNumberBinFormat = VI_TRUE;
  s->stbQueryFirst = VI_TRUE;
  s->assureResponseEndWithLf = VI_FALSE;
  s->allowK0Override = VI_TRUE;
}

ViStatus VkCore_FreeSession(ViSession vi) {
  Registry &r = TheRegistry();
  RegistryGuard guard(r.lock);
  ViInt32 slot = FindSlot(r, vi);
  if (slot < 0 || !r.slots[slot]) return VI_SUCCESS;
  VkCoreSession *s = r.slots[slot];
  r.slots[slot] = nullptr;
  r.handles[slot] = 0;
  RebuildHandleMap(r);
  if (r.count > 0) --r.count;
  ReleaseHeldLocks(s);
  if (s->pins > 0) Retire(r, s);  // calls in progress on other threads still hold it
  else FreeRecord(s);
  return VI_SUCCESS;
}

bool VkCoreInt_ClaimVisaClose(ViSession vi, ViSession *instrument, ViSession *rm) {
  Registry &r = TheRegistry();
  RegistryGuard guard(r.lock);
  VkCoreSession *s = nullptr;
  *instrument = vi;
  *rm = VI_NULL;
  if (VkCore_GetSession(vi, &s) != VI_SUCCESS) return true;
  if (VkCore_Simulating(vi) || s->useExternalSession || s->visaClosed) return false;
  s->visaClosed = VI_TRUE;
  *rm = s->rmSession != s->handle ? s->rmSession : VI_NULL;
  s->rmSession = VI_NULL;
  return true;
}

ViStatus VkCore_BuildRepCapTable(ViSession vi, const VkCoreRepCapDef *list, ViInt32 count) {
  VkCoreSession *s = nullptr;
  ViStatus status = VkCore_GetSession(vi, &s);
  if (status != VI_SUCCESS) return status;
  if (s->repCaps) {
    if (!s->reuseSession) return VkCoreInt_RecordErrorF(vi, VK_ERROR_REPCAP_TABLE_EXISTS, 0, "%s", "");
    FreeRepCaps(s);
  }
  VkCoreAttribute *channelCount = nullptr;
  status = VkCore_FindAttribute(vi, VK_ATTR_CHANNEL_COUNT, &channelCount);
  if (status != VI_SUCCESS) return status;
  ViInt32 stored = count > 0 ? count : 0;
  VkCore_SetAttributeP2Value(vi, channelCount, &stored);  // no command: the value is only stored
  if (count <= 0) return VI_SUCCESS;
  if (!list) return VK_ERROR_NULL_POINTER;
  s->repCaps = static_cast<VkCoreRepCap *>(std::calloc(static_cast<size_t>(count), sizeof(VkCoreRepCap)));
  if (!s->repCaps) return VK_ERROR_ALLOCATION;
  s->repCapCount = count;
  for (ViInt32 i = 0; i < count; ++i) {
    if (!CopyRepCap(s->repCaps[i], list[i])) {
      FreeRepCaps(s);
      return VK_ERROR_ALLOCATION;
    }
  }
  return VI_SUCCESS;
}

ViStatus VkCore_FreeRepCapTable(ViSession vi) {
  VkCoreSession *s = nullptr;
  ViStatus status = VkCore_GetSession(vi, &s);
  if (status == VI_SUCCESS) FreeRepCaps(s);
  return status;
}

ViBoolean VkCore_Simulating(ViSession vi) { return BooleanOrTrue(vi, &VkCoreSession::simulateAttr); }

ViBoolean VkCore_RangeChecking(ViSession vi) { return BooleanOrTrue(vi, &VkCoreSession::rangeCheckAttr); }

ViBoolean VkCore_StatusChecking(ViSession vi) { return BooleanOrTrue(vi, &VkCoreSession::queryInstrStatusAttr); }
