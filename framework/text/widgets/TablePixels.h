#pragma once
// Pixel helpers of the table's drawing and of the fields drawn on it.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "framework/imaging/Image.h"

inline uint32_t* PixelRow(uint8_t* pixels, const CImage& image, int y) {
  return reinterpret_cast<uint32_t*>(pixels) + static_cast<size_t>(y) * image.GetPitchElements();
}

// The colour with its alpha scaled by an opacity of 0 to 255.
inline uint32_t ScaledAlpha(uint32_t colour, int opacity) {
  return (colour & 0x00FFFFFFu) | ((((colour >> 8) * static_cast<uint32_t>(opacity + 1)) >> 24) << 24);
}

// The source laid over an opaque background.
inline uint32_t OverOpaque(uint32_t background, uint32_t source) {
  const uint32_t a = ((source >> 24) * 4227199u) >> 22;
  uint32_t result = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const int b = static_cast<int>(background >> shift & 0xFF);
    const int s = static_cast<int>(source >> shift & 0xFF);
    const int channel = b + (((s - b) * static_cast<int>(a) + 127) >> 8);
    result |= static_cast<uint32_t>(std::clamp(channel, 0, 255)) << shift;
  }
  return result;
}
