#pragma once
#include <cstdint>

// Pixel steps shared by the preparation of a filter's images and the
// write-back of its result.
namespace filter_pixels {

// Red and blue trade places (ARGB to the filter's red-first order and back).
inline uint32_t SwapRedBlue(uint32_t c) {
  return (c & 0xFF00FF00u) | (c >> 16 & 0xFFu) | (c & 0xFFu) << 16;
}

// The straight-alpha over of the pixel on an opaque background: alpha 0
// gives the background, 255 the pixel, between them every channel moves
// from the background toward the pixel.
inline uint32_t OverOpaque(uint32_t p, uint32_t background) {
  const uint32_t a = p >> 24;
  if (a == 0 || (p & 0xFFFFFFu) == (background & 0xFFFFFFu)) return background | 0xFF000000u;
  if (a == 255) return p;
  const uint32_t k = (a * 0x40807Fu) >> 22;
  uint32_t out = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t c = p >> shift & 0xFFu;
    const uint32_t m = background >> shift & 0xFFu;
    const uint32_t v = m > c ? m - (((m - c) * k + 127) >> 8) : m + (((c - m) * k + 127) >> 8);
    out |= v << shift;
  }
  return out;
}

}  // namespace filter_pixels
