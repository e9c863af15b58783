// The measurement tests use the common area fixture.
#ifndef QUENRIX_TESTS_DRIVER_MEAS_MEAS_SUPPORT_H
#define QUENRIX_TESTS_DRIVER_MEAS_MEAS_SUPPORT_H

#include "common/area_session.h"

namespace meastest {
using namespace qxareatest;
using MeasSession = qxareatest::AreaSession;
}  // namespace meastest

#endif  // QUENRIX_TESTS_DRIVER_MEAS_MEAS_SUPPORT_H
