#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "framework/imaging/PixelARGB.h"

// A layer's opacity times the multiplier of enclosing pass-through groups
// as an alpha scale 0..256, rounded to the nearest (ties to even) in single
// precision. Limited to 256: above it the alpha scaling overflows 32 bits.
inline uint32_t OpacityOp(float opacity, float multiplier) {
  const float op = std::nearbyint(opacity * 256.0f * multiplier);
  if (!(op > 0.0f)) return 0;
  return op >= 256.0f ? 256u : static_cast<uint32_t>(op);
}

// The colour with its alpha scaled by op/256; the colour channels stay.
inline PixelARGB ScaleAlpha(PixelARGB colour, uint32_t op) {
  return (colour & 0x00FFFFFFu) | (((colour >> 8) * op) & 0xFF000000u);
}

// The seed of a dissolve row: the layer's width by the row, spread apart by
// the layer's position in the stack.
inline uint32_t DissolveRowSeed(int width, int y, int layerIndex) {
  return static_cast<uint32_t>(width) * static_cast<uint32_t>(y) +
         static_cast<uint32_t>(layerIndex) * 0x9E3779B9u;
}
