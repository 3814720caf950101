#pragma once
#include <cmath>
#include <cstdint>

// Rounding to a whole number throughout the program: to the nearest integer, halves to the
// even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
inline int64_t Nearest(double x) {
  if (!std::isfinite(x)) return 0;
  return static_cast<int64_t>(std::nearbyint(x));  // default rounding mode: ties to even
}
