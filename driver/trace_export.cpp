// The public switch of the I/O trace: the program's callback. Whatever the
// callback, the trace changes nothing the calls do or return.
#include "driver/driver.h"
#include "driver/shapes.h"

QUENRIX_EXPORT(ViStatus) quenrix_SetTraceCallback(QuenrixTraceCallback callback, void *userData) {
  return QxExport(VI_NULL, "quenrix_SetTraceCallback", [&] {
    VkCore_SetTraceCallback(callback, userData);
    return VI_SUCCESS;
  });
}
