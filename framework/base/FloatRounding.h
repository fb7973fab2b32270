#pragma once
#include <cmath>
#include <cstdint>

// Float-to-int rounding to the nearest integer, halves to even (0.5 -> 0,
// 1.5 -> 2, -2.5 -> -2). A bare cast of an out-of-range float is undefined,
// so the results there are fixed: values beyond the int32 range clamp to
// INT32_MIN or INT32_MAX (infinities included) and NaN gives 0.
// nearbyint rounds halves to even in the default rounding mode, which the
// program never changes.
inline int32_t RoundHalfEvenToInt(float value) {
  if (std::isnan(value)) return 0;
  const float rounded = std::nearbyint(value);
  // 2^31 is exactly representable; every float below it fits in an int32.
  if (rounded >= 2147483648.0f) return INT32_MAX;
  if (rounded <= -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(rounded);
}
