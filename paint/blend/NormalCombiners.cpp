/*
 * Settles clear and solid colours by plain copying, so that only partial coverage reaches the
 * gamma-table mix; each combiner writes through out and returns that same pointer.
 */
#include "paint/blend/NormalCombiners.h"

#include "paint/blend/PaintLinearMix.h"

thread_local constinit tColourCombiner CurrentNormalCombiner = NormalOpaque;

PixelARGB* NormalCopy(PixelARGB* out, PixelARGB, PixelARGB top, const SPaintGammaTable*) {
  *out = top;
  return out;
}

PixelARGB* NormalOpaque(PixelARGB* out, PixelARGB base, PixelARGB top,
                        const SPaintGammaTable* table) {
  // Times 257 stretches 0..255 to exactly 0..0xFFFF, so alpha 255 meets the equality test below.
  const uint32_t t = AlphaOf(top) * 257u;
  if (t == 0) {
    *out = base;
  } else if (t == 0xFFFFu) {
    *out = top;
  } else {
    *out = 0xFF000000u | LinearLerpRgb(base, top, t, table);
  }
  return out;
}

PixelARGB* NormalOver(PixelARGB* out, PixelARGB base, PixelARGB top, const SPaintGammaTable* table) {
  const uint32_t t = AlphaOf(top) * 257u;
  const uint32_t b = AlphaOf(base) * 257u;
  if (t == 0) {
    *out = base;
  } else if (t == 0xFFFFu || b == 0) {
    *out = top;
  } else if (b == 0xFFFFu) {
    *out = 0xFF000000u | LinearLerpRgb(base, top, t, table);
  } else {
    const uint32_t ra = UnionAlpha16(b, t);
    // What the top leaves of the base: two alphas of 128 give t = b = 32896 and wb = 16383. The
    // product stays below 2^32 even at 0x10000 x 0xFFFF.
    const uint32_t wb = ((0x10000u - t) * b) >> 16;
    *out = ((ra >> 8) << 24) | LinearOverRgb(base, top, t, wb, ra, table);
  }
  return out;
}
