// The driver's own status texts, consulted after the core's and VISA's.
#include <iterator>

#include "driver/driver.h"

constexpr VkCoreStatusText QxStatusTexts[] = {
    {(ViStatus)0xBFFC2001, "Max Time Exceeded"},
    {(ViStatus)0xBFFC2002, "Response incorrect; report problem to Velmora support!"},
    {(ViStatus)0xBFFC2003, "Instrument in incorrect state"},
    {(ViStatus)0xBFFC4004, "Reliability Indicator error"},
};

constexpr ViInt32 QxStatusTextCount = static_cast<ViInt32>(std::size(QxStatusTexts));

static_assert(QxStatusTextCount == 4, "the driver adds four status codes");
