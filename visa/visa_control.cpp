// The VISA calls beyond reading and writing that a transport offers or not:
// trigger, remote/local control and locks. A transport without one answers
// VI_ERROR_NSUP_OPER.
#include <algorithm>
#include <cstring>
#include <string>

#include "visa/visa_internal.h"

namespace qxvisa {
namespace {

// Longest lock key a caller may ask for or get back (the key buffer holds
// VI_FIND_BUFLEN characters with its terminator).
constexpr size_t kMaxKeyLength = VI_FIND_BUFLEN - 1;

template <class Body>
ViStatus WithSession(ViSession vi, Body body) {
  SessionPtr s = FindInstrument(vi);
  if (s == nullptr) return VI_ERROR_INV_OBJECT;
  std::scoped_lock io(s->io);
  if (s->closing) return VI_ERROR_INV_OBJECT;
  return body(*s);
}

}  // namespace

namespace op {

ViStatus AssertTrigger(ViSession vi, ViUInt16 protocol) {
  return WithSession(vi, [&](Session &s) {
    if (s.ops->trigger == nullptr) return VI_ERROR_NSUP_OPER;
    if (protocol != VI_TRIG_PROT_DEFAULT) return VI_ERROR_INV_PROT;
    return s.ops->trigger(s);
  });
}

ViStatus GpibControlREN(ViSession vi, ViUInt16 mode) {
  return WithSession(vi, [&](Session &s) {
    if (s.ops->remoteLocal == nullptr) return VI_ERROR_NSUP_OPER;
    if (mode > VI_GPIB_REN_ADDRESS_GTL) return VI_ERROR_INV_MODE;
    return s.ops->remoteLocal(s, mode);
  });
}

ViStatus Lock(ViSession vi, ViAccessMode lockType, ViUInt32 timeout, ViConstKeyId requestedKey, ViKeyId accessKey) {
  return WithSession(vi, [&](Session &s) {
    if (s.ops->lock == nullptr) return VI_ERROR_NSUP_OPER;
    if (lockType != VI_EXCLUSIVE_LOCK && lockType != VI_SHARED_LOCK) return VI_ERROR_INV_LOCK_TYPE;
    const bool shared = lockType == VI_SHARED_LOCK;
    if (shared && accessKey == nullptr) return VI_ERROR_USER_BUF;
    const std::string key = shared && requestedKey != nullptr ? requestedKey : "";
    if (key.size() > kMaxKeyLength) return VI_ERROR_INV_ACCESS_KEY;
    std::string granted;
    const ViStatus status = s.ops->lock(s, lockType, timeout, key, &granted);
    if (status >= VI_SUCCESS && accessKey != nullptr) {
      const size_t n = std::min(granted.size(), kMaxKeyLength);
      std::memcpy(accessKey, granted.data(), n);
      accessKey[n] = '\0';
    }
    return status;
  });
}

ViStatus Unlock(ViSession vi) {
  return WithSession(vi, [&](Session &s) {
    if (s.ops->unlock == nullptr) return VI_ERROR_NSUP_OPER;
    return s.ops->unlock(s);
  });
}

}  // namespace op
}  // namespace qxvisa
