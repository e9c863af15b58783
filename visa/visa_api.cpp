// The C calls of visa.h: each runs its operation through AtBoundary, the
// one guard that keeps exceptions inside the layer (a failed allocation is
// VI_ERROR_ALLOC, anything else VI_ERROR_SYSTEM_ERROR).
#include "visa/visa_internal.h"

using qxvisa::AtBoundary;
namespace op = qxvisa::op;

// Gives the C entry points their bodies. Each one wraps the operation of the same name in
// qxvisa::op in a lambda, hands that to AtBoundary and returns the resulting status. Handles,
// pointers and counts are passed on unchanged, so argument checks belong to the operations, not
// here. The lambdas capture the parameters by reference, which ties them to the duration of the
// call: they must not be kept or run later. A new call needs the same wrapper, since C callers
// cannot handle a C++ exception.
extern "C" ViStatus viOpenDefaultRM(ViSession *vi) {
  return AtBoundary([&] { return op::OpenDefaultRM(vi); });
}

extern "C" ViStatus viOpen(ViSession sesn, ViConstRsrc name, ViAccessMode mode, ViUInt32 timeout, ViSession *vi) {
  return AtBoundary([&] { return op::Open(sesn, name, mode, timeout, vi); });
}

// Takes a ViObject, so an event context from viWaitOnEvent fits the parameter as well as a session
// does.
extern "C" ViStatus viClose(ViObject vi) {
  return AtBoundary([&] { return op::Close(vi); });
}

extern "C" ViStatus viSetAttribute(ViObject vi, ViAttr attrName, ViAttrState attrValue) {
  return AtBoundary([&] { return op::SetAttribute(vi, attrName, attrValue); });
}

extern "C" ViStatus viGetAttribute(ViObject vi, ViAttr attrName, void *attrValue) {
  return AtBoundary([&] { return op::GetAttribute(vi, attrName, attrValue); });
}

// desc is a plain pointer despite the brackets, so the size of the caller's array is not known
// here.
extern "C" ViStatus viStatusDesc(ViObject vi, ViStatus status, ViChar desc[]) {
  return AtBoundary([&] { return op::StatusDesc(vi, status, desc); });
}

extern "C" ViStatus viRead(ViSession vi, ViBuf buf, ViUInt32 cnt, ViUInt32 *retCnt) {
  return AtBoundary([&] { return op::Read(vi, buf, cnt, retCnt); });
}

extern "C" ViStatus viWrite(ViSession vi, ViConstBuf buf, ViUInt32 cnt, ViUInt32 *retCnt) {
  return AtBoundary([&] { return op::Write(vi, buf, cnt, retCnt); });
}

extern "C" ViStatus viReadSTB(ViSession vi, ViUInt16 *status) {
  return AtBoundary([&] { return op::ReadSTB(vi, status); });
}

extern "C" ViStatus viClear(ViSession vi) {
  return AtBoundary([&] { return op::Clear(vi); });
}

extern "C" ViStatus viSetBuf(ViSession vi, ViUInt16 mask, ViUInt32 size) {
  return AtBoundary([&] { return op::SetBuf(vi, mask, size); });
}

extern "C" ViStatus viEnableEvent(ViSession vi, ViEventType eventType, ViUInt16 mechanism, ViEventFilter context) {
  return AtBoundary([&] { return op::EnableEvent(vi, eventType, mechanism, context); });
}

extern "C" ViStatus viDisableEvent(ViSession vi, ViEventType eventType, ViUInt16 mechanism) {
  return AtBoundary([&] { return op::DisableEvent(vi, eventType, mechanism); });
}

extern "C" ViStatus viDiscardEvents(ViSession vi, ViEventType eventType, ViUInt16 mechanism) {
  return AtBoundary([&] { return op::DiscardEvents(vi, eventType, mechanism); });
}

extern "C" ViStatus viWaitOnEvent(ViSession vi, ViEventType inEventType, ViUInt32 timeout, ViEventType *outEventType,
                                  ViEvent *outContext) {
  return AtBoundary([&] { return op::WaitOnEvent(vi, inEventType, timeout, outEventType, outContext); });
}

extern "C" ViStatus viAssertTrigger(ViSession vi, ViUInt16 protocol) {
  return AtBoundary([&] { return op::AssertTrigger(vi, protocol); });
}

extern "C" ViStatus viGpibControlREN(ViSession vi, ViUInt16 mode) {
  return AtBoundary([&] { return op::GpibControlREN(vi, mode); });
}

// No length goes along with accessKey; the 256-character minimum stated in visa.h is a contract
// the caller has to keep.
extern "C" ViStatus viLock(ViSession vi, ViAccessMode lockType, ViUInt32 timeout, ViConstKeyId requestedKey,
                           ViKeyId accessKey) {
  return AtBoundary([&] { return op::Lock(vi, lockType, timeout, requestedKey, accessKey); });
}

extern "C" ViStatus viUnlock(ViSession vi) {
  return AtBoundary([&] { return op::Unlock(vi); });
}
