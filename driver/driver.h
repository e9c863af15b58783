// The driver layer's data and shared helpers: the attribute table (grouped by
// area, one file per area), the repeated-capability list, the driver's status
// texts and the identity the core is started with.
#ifndef QUENRIX_DRIVER_DRIVER_H
#define QUENRIX_DRIVER_DRIVER_H

#include "core/vkcore.h"
#include "driver/status_codes.h"
#include "quenrix.h"

// The driver's attribute list: the inherent records first, then the areas in
// table order (attr_table.h). Built once; the references stay valid for the
// process.
const VkCoreAttribute *const *QxAttributeList(ViInt32 *count);

// The six repeated capabilities, registered in this order.
extern const VkCoreRepCapDef QxRepCaps[];
extern const ViInt32 QxRepCapCount;

// The driver's own status texts, generated from its codes (status_codes.h).
extern const VkCoreStatusText QxStatusTexts[];
extern const ViInt32 QxStatusTextCount;

#endif  // QUENRIX_DRIVER_DRIVER_H
