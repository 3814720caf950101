/*
 * Checks the six-byte real conversion: fixed byte patterns decode exactly, -2.5 encodes back to
 * its pattern, a spread of values round-trips closely, and zero encodes with a zero exponent byte.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "data/real48.h"

TEST(Real48, KnownBytesAndRoundTrip) {
  // 1.0: exponent 129, fraction 0; -2.5: exponent 130, fraction 0.25 -> top bit pattern 0x20.
  const unsigned char one[6] = {0x81, 0, 0, 0, 0, 0};
  // 0xA0 is the sign bit 0x80 plus fraction bits 0x20, so the value is -(1.25 x 2^(130-129)) =
  // -2.5.
  const unsigned char minus25[6] = {0x82, 0, 0, 0, 0, 0xA0};
  EXPECT_DOUBLE_EQ(Real48ToDouble(one), 1.0);
  EXPECT_DOUBLE_EQ(Real48ToDouble(minus25), -2.5);
  unsigned char buf[6];
  DoubleToReal48(-2.5, buf);
  EXPECT_EQ(0, memcmp(buf, minus25, 6));
  for (double v : {0.0, -99.0, 1013.25, 54.123456789, -7.75, 1e-30, 3437.7926, 0.1}) {
    DoubleToReal48(v, buf);
    // The tolerance scales with the value, so 0.0 must come back exactly.
    EXPECT_NEAR(Real48ToDouble(buf), v, std::fabs(v) * 1e-11) << v;
  }
  DoubleToReal48(0.0, buf);
  EXPECT_EQ(buf[0], 0);
}
