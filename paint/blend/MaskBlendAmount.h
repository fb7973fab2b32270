#pragma once
#include <cstdint>

// How far a cell moves toward another layer's cell under a 16-bit mask
// value, 0..255: 255 - (255 - low byte) x (255 - high byte) / 255, so that
// either byte alone can ask for the whole move.
constexpr uint32_t MaskBlendAmount(uint16_t value) {
  const uint32_t low = value & 0xFFu;
  const uint32_t high = value >> 8;
  return 255u - (255u - low) * (255u - high) / 255u;
}
