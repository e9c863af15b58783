// The list-mode tests use the common area fixture.
#ifndef QUENRIX_TESTS_DRIVER_LIST_LIST_SUPPORT_H
#define QUENRIX_TESTS_DRIVER_LIST_LIST_SUPPORT_H

#include "common/area_session.h"
#include "common/test_names.h"

namespace listtest {
using namespace qxareatest;
using ListSession = qxareatest::AreaSession;
}  // namespace listtest

#endif  // QUENRIX_TESTS_DRIVER_LIST_LIST_SUPPORT_H
