// The attribute rows of the path-loss measurement, in table order, with the
// area's own tables. Data only; the exports are in area_pathloss.cpp (abort,
// stop, clear and the status query in meas_common.cpp).
#ifndef QUENRIX_DRIVER_ATTRS_PATHLOSS_H
#define QUENRIX_DRIVER_ATTRS_PATHLOSS_H

#include "driver/attr_rows.h"

constexpr VkCoreRangeTable kQxPathlossFilterTapsRange = {1, 21, ""};

namespace qxrow {

constexpr VkCoreAttribute kPathlossRows[] = {
    Bool(1150279, "Pathloss Trace Mode", kRW, "CONF:MOLV:MEAS{instance}:PLOS:TRAC", VI_FALSE),
    Int(1150280, "Pathloss Average Filter Taps", kRW, "CONF:MOLV:MEAS{instance}:PLOS:VIEW:AFT", 11, &kQxPathlossFilterTapsRange),
    Event(1150281, "Pathloss Stop", "STOP:MOLV:MEAS{instance}:PLOS"),
    Event(1150282, "Pathloss Abort", "ABOR:MOLV:MEAS{instance}:PLOS"),
    Event(1150283, "Pathloss Clear", "INIT:MOLV:MEAS{instance}:PLOS:CLE"),
};

}  // namespace qxrow

#endif  // QUENRIX_DRIVER_ATTRS_PATHLOSS_H
