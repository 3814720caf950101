/*
 * Checks that Nearest rounds exact halves to the even neighbour, negatives included.
 */
#include <gtest/gtest.h>

#include "app/formatting.h"

TEST(Formatting, NearestHalvesToEven) {
  EXPECT_EQ(Nearest(2.5), 2);
  EXPECT_EQ(Nearest(3.5), 4);
  EXPECT_EQ(Nearest(-2.5), -2);
}
