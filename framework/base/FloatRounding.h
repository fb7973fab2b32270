#pragma once
#include <cmath>
#include <cstdint>

// Float-to-int conversions with fixed results where a bare cast would be
// undefined: values beyond the int32 range clamp to INT32_MIN or INT32_MAX
// (infinities included) and NaN gives 0.

// Truncation toward zero.
inline int32_t TruncateToInt(float value) {
  if (std::isnan(value)) return 0;
  // 2^31 is exactly representable; every float below it fits in an int32.
  if (value >= 2147483648.0f) return INT32_MAX;
  if (value <= -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// The same for a result computed in double precision, without first
// rounding it to a float.
inline int32_t TruncateToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483648.0) return INT32_MAX;
  if (value <= -2147483649.0) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// Truncation toward zero to 64 bits, for callers that keep the low 32 bits
// of a real as an unsigned value; beyond the int64 range it clamps the same
// way and NaN gives 0.
inline int64_t TruncateToInt64(float value) {
  if (std::isnan(value)) return 0;
  // 2^63 is exactly representable; every float below it fits in an int64.
  if (value >= 9223372036854775808.0f) return INT64_MAX;
  if (value <= -9223372036854775808.0f) return INT64_MIN;
  return static_cast<int64_t>(value);
}

// Rounding to the nearest integer, halves to even (0.5 -> 0, 1.5 -> 2,
// -2.5 -> -2). nearbyint rounds halves to even in the default rounding
// mode, which the program never changes.
inline int32_t RoundHalfEvenToInt(float value) { return TruncateToInt(std::nearbyint(value)); }

// Rounding to the nearest integer, halves away from zero (0.5 -> 1,
// -0.5 -> -1).
inline int32_t RoundToInt(float value) { return TruncateToInt(std::round(value)); }
inline int32_t RoundToInt(double value) { return TruncateToInt(std::round(value)); }

// Rounding to the nearest unsigned 32-bit integer, halves away from zero,
// for counts such as milliseconds that outside input may give: negative
// values and NaN give 0, values at or above 2^32 - 1 give 2^32 - 1.
inline uint32_t RoundToUInt32(double value) {
  if (std::isnan(value) || value <= 0.0) return 0;
  if (value >= 4294967295.0) return UINT32_MAX;
  return static_cast<uint32_t>(std::round(value));
}
