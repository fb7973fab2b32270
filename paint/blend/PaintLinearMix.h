#pragma once
#include <cstdint>

#include "framework/imaging/PixelARGB.h"
#include "paint/blend/PaintLerp.h"
#include "paint/light/PaintGammaTable.h"

// The two linear-light mixes of red, green and blue that the cell
// operations and the normal combiners share. Both return the RGB bits only;
// the caller decides the alpha.

inline uint32_t ChannelAt(PixelARGB colour, int shift) { return (colour >> shift) & 0xFFu; }
inline uint32_t AlphaOf(PixelARGB colour) { return colour >> 24; }
inline PixelARGB RgbOf(PixelARGB colour) { return colour & 0x00FFFFFFu; }

// base moved toward top by the 16-bit weight t, each channel through the
// table: F[Lerp16(T[base], T[top], t)].
inline PixelARGB LinearLerpRgb(PixelARGB base, PixelARGB top, uint32_t t,
                               const SPaintGammaTable* table) {
  PixelARGB rgb = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t mixed = Lerp16(table->toLinear[ChannelAt(base, shift)],
                                  table->toLinear[ChannelAt(top, shift)], t);
    rgb |= static_cast<PixelARGB>(table->fromLinear[mixed]) << shift;
  }
  return rgb;
}

// The straight-alpha over in linear light: F[(T[top] x topWeight +
// T[base] x baseWeight) / unionAlpha]. With the callers' weights the
// quotient stays within 0..4095; the limit only guards the table.
inline PixelARGB LinearOverRgb(PixelARGB base, PixelARGB top, uint32_t topWeight,
                               uint32_t baseWeight, uint32_t unionAlpha,
                               const SPaintGammaTable* table) {
  PixelARGB rgb = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t sum = table->toLinear[ChannelAt(top, shift)] * topWeight +
                         table->toLinear[ChannelAt(base, shift)] * baseWeight;
    const uint32_t index = sum / unionAlpha;
    rgb |= static_cast<PixelARGB>(table->fromLinear[index < 4095u ? index : 4095u]) << shift;
  }
  return rgb;
}

// The union of two 16-bit alphas: 0xFFFF - ((0xFFFF - a) x (0xFFFF - b) >> 16).
inline uint32_t UnionAlpha16(uint32_t a, uint32_t b) {
  return 0xFFFFu - (((0xFFFFu - a) * (0xFFFFu - b)) >> 16);
}
