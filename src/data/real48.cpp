/*
 * Encodes a double as the six-byte real that Real48ToDouble reads, rounding the 39-bit fraction to
 * the nearest value.
 */
#include "data/real48.h"

#include <cmath>
#include <cstring>

void DoubleToReal48(double value, unsigned char out[6]) {
  std::memset(out, 0, 6);
  // Zero and NaN both leave all six bytes zero.
  if (value == 0.0 || std::isnan(value)) return;
  const bool negative = value < 0;
  double a = std::fabs(value);
  int exp2 = 0;
  // a = m * 2^exp2 with m in [1, 2)
  double m = std::frexp(a, &exp2);  // m in [0.5, 1)
  m *= 2;
  exp2 -= 1;
  // Example: 1.5 gives m 1.5 and exp2 0, so the fraction is 2^38 and the exponent byte is 129.
  uint64_t fraction = uint64_t(std::llround((m - 1.0) * double(uint64_t(1) << 39)));
  if (fraction >> 39) {  // rounding carried into the implicit bit
    fraction = 0;
    ++exp2;
  }
  int e = exp2 + 129;
  if (e <= 0) return;  // too small: 0
  if (e > 255 || std::isinf(a)) {
    e = 255;
    fraction = (uint64_t(1) << 39) - 1;
  }
  out[0] = static_cast<unsigned char>(e);
  for (int i = 1; i <= 4; ++i) {
    out[i] = static_cast<unsigned char>(fraction & 0xFF);
    fraction >>= 8;
  }
  out[5] = static_cast<unsigned char>((fraction & 0x7F) | (negative ? 0x80 : 0));
}
