#pragma once
#include <cstdint>

// A pixel of the marching ants: an opaque grey of the dark dash (32..96)
// or of the light one (160..224).
inline bool IsAntPixel(uint32_t pixel) {
  const uint32_t r = pixel >> 16 & 0xFF, g = pixel >> 8 & 0xFF, b = pixel & 0xFF;
  const bool dark = r >= 32 && r <= 96;
  const bool light = r >= 160 && r <= 224;
  return r == g && g == b && (pixel >> 24) == 0xFF && (dark || light);
}
