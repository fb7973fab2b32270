#pragma once
#include <cstdint>

// Scale steps and sample positions are 16.16 fixed point. They are kept in
// 64 bits: for sides below 32767 that gives exactly the 32-bit figures, and
// larger sides cannot overflow.
constexpr int64_t ScaleStep(int sourceSide, int destinationSide) {
  return (int64_t{sourceSide} << 16) / destinationSide;
}

// A step of 2.0 or more: the axis shrinks to half or less.
inline constexpr int64_t kHalvingStep = 131072;

// The position of the first destination pixel of a filtered scale: for steps
// of one half or more the right end of the pixel's span less one source
// pixel, for smaller steps (enlarging more than twice) its centre less half
// a pixel. Later positions add one step each.
constexpr int64_t FirstSamplePosition(int64_t step) {
  return (step > 32768 ? step - 32768 : 0) - 32768;
}

// The integer part and the 8-bit weight of a position.
constexpr int64_t PositionIndex(int64_t position) { return position >> 16; }
constexpr uint32_t PositionWeight(int64_t position) {
  return static_cast<uint32_t>(position >> 8) & 0xFFu;
}
