#pragma once
#include <cstdint>

#include "framework/imaging/PixelARGB.h"

// The two pixel helpers of the drawn widgets (image, composite, mask,
// rounded-rectangle and transition).

// An 8-bit alpha at an opacity of 0 to 255: (alpha x (opacity + 1)) >> 8.
inline uint32_t ScaleAlpha(uint32_t alpha, int opacity) {
  return ((alpha * static_cast<uint32_t>(opacity + 1)) >> 8) & 0xFF;
}

// The alpha of a paint colour at a scale of 0 to 255, taken from the top
// byte of (colour >> 8) x (scale + 1) as the widgets paint it.
inline uint32_t ScaleColourAlpha(uint32_t colour, uint32_t scale) {
  return ((colour >> 8) * (scale + 1)) >> 24;
}

// The pixel with its alpha scaled that way, its colour unchanged.
inline PixelARGB WithColourAlphaScaled(PixelARGB pixel, uint32_t scale) {
  return ScaleColourAlpha(pixel, scale) << 24 | (pixel & 0x00FFFFFFu);
}

// P and Q mixed with premultiplied channels at an 8-bit weight: 0 gives P,
// 255 gives Q; a transparent end takes the colour of the other.
PixelARGB MixPremultiplied(PixelARGB p, PixelARGB q, int weight);
