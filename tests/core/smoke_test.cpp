/*
 * Pins the widths of four VISA types at compile time and VI_SUCCESS at zero.
 */
#include <gtest/gtest.h>

#include "core/vkcore.h"

TEST(Build, TypesHaveStandardWidths) {
  static_assert(sizeof(ViInt32) == 4);
  static_assert(sizeof(ViInt64) == 8);
  static_assert(sizeof(ViBoolean) == 2);
  static_assert(sizeof(ViSession) == 4);
  EXPECT_EQ(VI_SUCCESS, 0);
}
