#pragma once
// The six-byte real of the station and coastline files: byte 0 the exponent biased by 129
// (0 = the value 0), bit 7 of byte 5 the sign, the other 39 bits (byte 5 bits 0-6, then bytes
// 4, 3, 2, 1) the fraction of a mantissa with an implicit leading 1.
#include <cstdint>

double Real48ToDouble(const unsigned char bytes[6]);
// Encodes `value` to the nearest six-byte real. Values too small for the format become 0;
// values too large (or not finite) become the largest representable value of their sign.
void DoubleToReal48(double value, unsigned char out[6]);
