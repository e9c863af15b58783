// Building blocks of the entry and utility exports: the guard that keeps
// exceptions inside the library, the parameter report at a fixed position,
// and null-pointer checks listed in parameter order.
#ifndef QUENRIX_DRIVER_UTILITY_KIT_H
#define QUENRIX_DRIVER_UTILITY_KIT_H

#include <initializer_list>
#include <new>

#include "core/vkcore.h"

// Runs an export's body; an exception never crosses the C interface.
template <typename Body>
ViStatus QxGuarded(Body body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc &) {
    return VK_ERROR_ALLOCATION;
  } catch (...) {
    return VK_ERROR_CANNOT_RECOVER;
  }
}

// A parameter as it appears in the error report.
struct QxParam {
  ViInt32 position;  // 1-based place in the parameter list (the handle is 1)
  const char *name;  // display name
};

// Ties a non-zero status to the parameter; returns the status.
inline ViStatus QxReport(ViSession vi, ViStatus status, QxParam param) {
  if (status != VI_SUCCESS) VkCore_ReportParameterError(vi, status, VkCore_ParameterPosition(param.position), param.name);
  return status;
}

struct QxPointerCheck {
  const void *pointer;
  QxParam param;
};

// Checks the pointers in order; the first null one is reported and its status returned.
inline ViStatus QxCheckPointers(ViSession vi, std::initializer_list<QxPointerCheck> checks) {
  for (const QxPointerCheck &check : checks) {
    ViStatus status = InvalidNullPointer(vi, check.pointer);
    if (status != VI_SUCCESS) return QxReport(vi, status, check.param);
  }
  return VI_SUCCESS;
}

#endif  // QUENRIX_DRIVER_UTILITY_KIT_H
