#pragma once
#include <cstdint>

#include "framework/imaging/FixedPoint.h"

// The drawing aids' 8-bit colour interpolation, on LerpByWeight: weights
// on the 0..256 scale, or 0..255 ones stretched first.

// A 0..255 weight stretched so that 255 reaches the target.
inline int StretchedWeight(int weight) { return static_cast<int>(StretchWeight(static_cast<uint32_t>(weight))); }

// The three colour bytes moved toward the target's; the alpha byte kept.
inline uint32_t MixColour(uint32_t colour, uint32_t target, int weight) {
  uint32_t result = colour & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t a = (colour >> shift) & 0xFFu;
    const uint32_t b = (target >> shift) & 0xFFu;
    result |= LerpByWeight(a, b, static_cast<uint32_t>(weight)) << shift;
  }
  return result;
}
