#pragma once
#include <cstdint>

// The frame menu's random tilt from a seed: one step of a linear
// congruential generator gives a fraction r of [0, 1], and the tilt lies
// within 0.05 turn either way of upright (r / 10 for r up to 0.5, else
// 1 - (1 - r) / 10), in turns.
inline float RandomTilt(uint32_t seed) {
  const uint32_t value = seed * 214013u + 0x9E3779B9u;
  const float r = static_cast<float>(value >> 16) / 65535.0f;
  return r <= 0.5f ? r / 10.0f : 1.0f - (1.0f - r) / 10.0f;
}
