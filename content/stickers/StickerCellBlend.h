/*
 * Over settles the cases that need no mixing first, then takes channels through the gamma tables
 * and back. An opaque cell needs only Lerp; a partly clear one needs an average weighted by both
 * coverages and divided by the combined coverage.
 */
#pragma once
#include <algorithm>
#include <cstdint>

#include "framework/imaging/PixelARGB.h"
#include "paint/light/PaintGammaTable.h"

// A sticker pixel laid over a sticker layer's cell colour in linear light
// (gamma 1.7) with 16-bit weights: what the layer's cells hold is the
// stickers so blended, bottom to top, over cleared cells.
namespace sticker_blend {

// Subtracts the smaller value from the larger to keep unsigned arithmetic from wrapping. Full
// weight reaches b: a difference of 100 gives (6553500 + 32767) >> 16 = 100.
inline uint32_t Lerp(uint32_t a, uint32_t b, uint32_t weight) {
  return b >= a ? a + (((b - a) * weight + 0x7FFFu) >> 16)
                : a - (((a - b) * weight + 0x7FFFu) >> 16);
}

inline uint32_t Channel(PixelARGB pixel, int shift) { return (pixel >> shift) & 0xFFu; }

inline PixelARGB Over(PixelARGB cell, PixelARGB source) {
  const uint32_t sourceAlpha = source >> 24;
  if (sourceAlpha == 0) return cell;
  const uint32_t a = sourceAlpha * 257u;
  const uint32_t d = (cell >> 24) * 257u;
  if (a == 0xFFFFu || d == 0) return source;
  const bool sameColour = ((cell ^ source) & 0x00FFFFFFu) == 0;
  const SPaintGammaTable& gamma = g_paintGammaTable;
  if (d == 0xFFFFu) {
    if (sameColour) return cell;
    PixelARGB out = 0xFF000000u;
    for (const int shift : {16, 8, 0}) {
      const uint32_t mixed = Lerp(gamma.toLinear[Channel(cell, shift)],
                                  gamma.toLinear[Channel(source, shift)], a);
      out |= static_cast<PixelARGB>(gamma.fromLinear[mixed]) << shift;
    }
    return out;
  }
  // With both alphas 128, a and d are 32896, b is 49280 (alpha 192) and h is 16383, so a and h
  // together nearly equal the divisor b.
  const uint32_t b = 0xFFFFu - (0xFFFFu - d) * (0xFFFFu - a) / 0x10000u;
  const PixelARGB alpha = static_cast<PixelARGB>(b >> 8) << 24;
  if (sameColour) return (cell & 0x00FFFFFFu) | alpha;
  const uint32_t h = ((0x10000u - a) * d) >> 16;
  PixelARGB out = alpha;
  for (const int shift : {16, 8, 0}) {
    const uint32_t sum = gamma.toLinear[Channel(source, shift)] * a +
                         gamma.toLinear[Channel(cell, shift)] * h;
    const uint32_t mixed = std::min(sum / b, 4095u);
    out |= static_cast<PixelARGB>(gamma.fromLinear[mixed]) << shift;
  }
  return out;
}

}  // namespace sticker_blend
