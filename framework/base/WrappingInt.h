#pragma once
#include <cstdint>

// Two's-complement wrap-around on int32 values. Coordinates can come from
// files, and signed overflow is undefined in C++; these give the wrapped
// result the 32-bit arithmetic of the coordinate types is defined with.
inline int32_t WrappingAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t WrappingSub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t WrappingMul(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
inline int32_t WrappingNeg(int32_t a) { return static_cast<int32_t>(0u - static_cast<uint32_t>(a)); }
