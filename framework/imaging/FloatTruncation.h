#pragma once
#include <cmath>
#include <cstdint>

// Float-to-int truncation toward zero with the out-of-range results of
// RoundHalfEvenToInt: a bare cast of a float beyond the int32 range is
// undefined, so values there clamp to INT32_MIN or INT32_MAX (infinities
// included) and NaN gives 0.
inline int32_t TruncateToInt(float value) {
  if (std::isnan(value)) return 0;
  // 2^31 is exactly representable; every float below it fits in an int32.
  if (value >= 2147483648.0f) return INT32_MAX;
  if (value <= -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(value);
}
