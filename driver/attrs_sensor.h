// The attribute rows of the external power sensor, in table order, with the
// area's own tables. Data only; the exports are in area_sensor.cpp (start,
// abort, stop and the status query in meas_common.cpp).
#ifndef QUENRIX_DRIVER_ATTRS_SENSOR_H
#define QUENRIX_DRIVER_ATTRS_SENSOR_H

#include "driver/attr_rows.h"
#include "driver/value_tables.h"

// Decimal places of the sensor's results: PD0 whole dB up to PD3 thousandths.
constexpr VkCoreDiscreteEntry kQxSensorResolutionValues[] = {{0, "PD0"}, {1, "PD1"}, {2, "PD2"}, {3, "PD3"}};
constexpr VkCoreDiscreteTable kQxSensorResolution = qxrow::Discrete(kQxSensorResolutionValues);

constexpr VkCoreRangeTable kQxSensorAttenuationRange = {-50, 50, "dB"};

namespace qxrow {

constexpr VkCoreAttribute kSensorRows[] = {
    Event(1150133, "Sensor Measurement Zeroing", "CAL:MOLV:MEAS{instance}:EPS:ZERO"),
    Int(1150134, "Sensor Measurement Repetition Mode", kRW, "CONF:MOLV:MEAS{instance}:EPS:REP", 0, &kQxRepetition),
    Int(1150135, "Sensor Measurement Count", kRW, "CONF:MOLV:MEAS{instance}:EPS:SCO", 10, &kQxStatisticCountRange),
    Real(1150136, "Sensor Measurement Frequency", kRW, "CONF:MOLV:MEAS{instance}:EPS:FREQ", 800000000),
    Bool(1150137, "Sensor Measurement Attenuation State", kRW, "CONF:MOLV:MEAS{instance}:EPS:ATT:STAT", VI_FALSE),
    Real(1150138, "Sensor Measurement Attenuation", kRW, "CONF:MOLV:MEAS{instance}:EPS:ATT", 0, &kQxSensorAttenuationRange),
    Int(1150139, "Sensor Measurement Resolution", kRW, "CONF:MOLV:MEAS{instance}:EPS:RES", 2, &kQxSensorResolution),
    Int(1150170, "Power Sensor Measurement Timeout", kRW, "CONF:MOLV:MEAS{instance}:EPS:TOUT", 1),
    Event(1150140, "Sensor Measurement Init", "INIT:MOLV:MEAS{instance}:EPS"),
    Event(1150141, "Sensor Measurement Abort", "ABOR:MOLV:MEAS{instance}:EPS"),
    Event(1150142, "Sensor Measurement Stop", "STOP:MOLV:MEAS{instance}:EPS"),
    Text(1150237, "Sensor Measurement IDN", kR, "FETC:MOLV:MEAS{instance}:EPS:IDN?", "idn"),
};

}  // namespace qxrow

#endif  // QUENRIX_DRIVER_ATTRS_SENSOR_H
