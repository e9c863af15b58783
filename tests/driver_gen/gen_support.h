// The generator-area tests use the common area fixture.
#ifndef QUENRIX_TESTS_DRIVER_GEN_GEN_SUPPORT_H
#define QUENRIX_TESTS_DRIVER_GEN_GEN_SUPPORT_H

#include "common/area_session.h"

namespace gentest {
using namespace qxareatest;
using EmulatorSession = qxareatest::AreaSession;
}  // namespace gentest

#endif  // QUENRIX_TESTS_DRIVER_GEN_GEN_SUPPORT_H
