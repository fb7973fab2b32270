#pragma once
#include <cstdint>

// The drawing aids' 8-bit interpolation. A channel moves toward another by
// a weight on the 0..256 scale, rounded half away from the start value.
inline int MixChannel(int a, int b, int weight) {
  return b >= a ? a + (((b - a) * weight + 127) >> 8) : a - (((a - b) * weight + 127) >> 8);
}

// A 0..255 weight stretched onto 0..257, so that 255 reaches the target.
inline int StretchWeight(int weight) {
  return static_cast<int>((static_cast<int64_t>(weight) * 4227199) >> 22);
}

// The three colour bytes moved toward the target's; the alpha byte kept.
inline uint32_t MixColour(uint32_t colour, uint32_t target, int weight) {
  uint32_t result = colour & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const int a = static_cast<int>((colour >> shift) & 0xFFu);
    const int b = static_cast<int>((target >> shift) & 0xFFu);
    result |= static_cast<uint32_t>(MixChannel(a, b, weight)) << shift;
  }
  return result;
}
