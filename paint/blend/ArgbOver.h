/*
 * Composites one pixel over another, settling the cheap cases first: a clear or opaque side, equal
 * colours, then an opaque base. What remains is a weighted mean divided by the union alpha.
 */
#pragma once
#include <cstdint>

#include "framework/imaging/FixedPoint.h"
#include "framework/imaging/PixelARGB.h"
#include "paint/blend/PaintLerp.h"
#include "paint/blend/PaintLinearMix.h"

// The integer straight-alpha over of src onto dst in plain (not linear)
// 8-bit colour. All products stay within unsigned 32 bits.
inline PixelARGB ArgbOver(PixelARGB dst, PixelARGB src) {
  const uint32_t srcAlpha = AlphaOf(src);
  if (srcAlpha == 0) return dst;
  if (srcAlpha == 255) return src;
  const uint32_t dstAlpha = AlphaOf(dst);
  if (dstAlpha == 0) return src;
  const uint32_t sa = srcAlpha * 257u;
  const uint32_t da = dstAlpha * 257u;
  const uint32_t ra = UnionAlpha16(da, sa);
  if (RgbOf(dst) == RgbOf(src)) return ((ra >> 8) << 24) | RgbOf(dst);
  if (dstAlpha == 255) {
    const uint32_t t = StretchWeight(srcAlpha);
    PixelARGB result = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
      result |= Lerp8(ChannelAt(dst, shift), ChannelAt(src, shift), t) << shift;
    }
    return result;
  }
  // The base's weight is what the source leaves of it: both alphas 128 give 32639 * 32896 >> 16 =
  // 16383.
  const uint32_t wd = ((0xFFFFu - sa) * da) >> 16;
  // A reciprocal replaces three divisions; 0x01010101 * 255 is 0xFFFFFFFF, so a sum of 255 * ra
  // still fits.
  const uint32_t k = 0x01010101u / ra;
  PixelARGB result = (ra >> 8) << 24;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t sum = ChannelAt(src, shift) * sa + ChannelAt(dst, shift) * wd;
    result |= ((k * sum) >> 24) << shift;
  }
  return result;
}
