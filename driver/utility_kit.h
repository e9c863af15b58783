// Building blocks of the entry and utility exports: the parameter report at a
// fixed position and null-pointer checks listed in parameter order. The guard
// at the C boundary (QxExport) is in shapes.h.
#ifndef QUENRIX_DRIVER_UTILITY_KIT_H
#define QUENRIX_DRIVER_UTILITY_KIT_H

#include <initializer_list>

#include "core/vkcore.h"
#include "driver/shapes.h"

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
