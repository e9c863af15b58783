// The core's part of the I/O trace: the program's callback sink. The lines
// of the status check and of the session start are written where they happen.
#include "core/vkcore.h"
#include "platform/trace.h"

void VkCore_SetTraceCallback(VkTraceCallback callback, void *user) {
  qxtrace::StartFromEnvironment();
  qxtrace::SetCallback(callback, user);
}
