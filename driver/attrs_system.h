// System records of the attribute table: the instrument's SCPI version, its
// error queue, preset and identification answer. None takes a repeated
// capability. In simulation the text records answer with their defaults.
#ifndef QUENRIX_DRIVER_ATTRS_SYSTEM_H
#define QUENRIX_DRIVER_ATTRS_SYSTEM_H

#include "driver/attr_rows.h"

namespace qxrow {

constexpr VkCoreAttribute kSystemRows[] = {
    Text(1150161, "System Version", kR, "SYST:VERSion?", "version"),
    Text(1150162, "System Error", kR, "SYST:ERRor?", "error"),
    Text(1150163, "System All Errors", kR, "SYST:ERR:ALL?", "error"),
    Event(1150164, "System Preset", "SYST:PRES"),
    Text(1150165, "ID Query Response", kR, "*IDN?", "IDN Query"),
};

}  // namespace qxrow

#endif  // QUENRIX_DRIVER_ATTRS_SYSTEM_H
