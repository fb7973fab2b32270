#pragma once
#include <cstdint>

#include "framework/imaging/FixedPoint.h"

// The integer steps toward a target that every paint kernel uses. The
// rounding is part of the stored result: callers that expand these inline
// must give the same values bit for bit.

// a moved toward b by t/256 (t 0..256), the step rounded with +127 >> 8.
// Also used on 16-bit depths, where the products still fit in 32 bits.
constexpr uint32_t Lerp8(uint32_t a, uint32_t b, uint32_t t) { return LerpByWeight(a, b, t); }

// a moved toward b by t/65536 (t 0..65536), the step rounded with +0x7FFF >> 16.
constexpr uint32_t Lerp16(uint32_t a, uint32_t b, uint32_t t) {
  return b < a ? a - (((a - b) * t + 0x7FFFu) >> 16) : a + (((b - a) * t + 0x7FFFu) >> 16);
}

// a moved toward b by t/256 (t 0..256) with the step truncated: the mixer's
// and the cell interpolation's colour step.
constexpr uint32_t LerpTruncated(uint32_t a, uint32_t b, uint32_t t) {
  return b < a ? a - (((a - b) * t) >> 8) : a + (((b - a) * t) >> 8);
}

// An 8-bit amount 0..255 widened to a weight 0..256 (255 -> 256, 128 -> 129).
constexpr uint32_t WidenAmount(uint32_t amount) { return (amount * 0x810101u) >> 23; }

// Lerp8 with an 8-bit amount 0..255.
constexpr uint32_t Lerp8Full(uint32_t a, uint32_t b, uint32_t t) {
  return Lerp8(a, b, WidenAmount(t));
}
