#pragma once
// The six-byte real of the station and coastline files: byte 0 the exponent biased by 129
// (0 = the value 0), bit 7 of byte 5 the sign, the other 39 bits (byte 5 bits 0-6, then bytes
// 4, 3, 2, 1) the fraction of a mantissa with an implicit leading 1.
#include <bit>
#include <cstdint>
#include <cstring>

// Every six-byte real is a normal double: its exponent (-128..126) and 39-bit fraction fit, so
// the double is assembled bit by bit. Inline, because the station and coastline files hold
// hundreds of thousands of them.
inline double Real48ToDouble(const unsigned char b[6]) {
  if (b[0] == 0) return 0.0;
  uint32_t low;  // bytes 1..4, least significant first
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&low, b + 1, 4);
  } else {
    low = uint32_t(b[1]) | uint32_t(b[2]) << 8 | uint32_t(b[3]) << 16 | uint32_t(b[4]) << 24;
  }
  const uint64_t fraction = uint64_t(b[5] & 0x7F) << 32 | low;
  const uint64_t bits =
      (uint64_t(b[5] & 0x80) << 56) | (uint64_t(int(b[0]) - 129 + 1023) << 52) | (fraction << 13);
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}
// The same for a six-byte real followed by at least two more readable bytes (inside a larger
// buffer): one 8-byte load instead of single bytes.
inline double Real48ToDoublePadded(const unsigned char* b) {
  if constexpr (std::endian::native != std::endian::little) {
    return Real48ToDouble(b);
  } else {
    uint64_t x;
    std::memcpy(&x, b, 8);
    const uint64_t e = x & 0xFF;
    if (e == 0) return 0.0;
    const uint64_t bits = ((x << 16) & (uint64_t(1) << 63)) | ((e - 129 + 1023) << 52) |
                          (((x >> 8) & ((uint64_t(1) << 39) - 1)) << 13);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
}

// Encodes `value` to the nearest six-byte real. Values too small for the format become 0;
// values too large (or not finite) become the largest representable value of their sign.
void DoubleToReal48(double value, unsigned char out[6]);
