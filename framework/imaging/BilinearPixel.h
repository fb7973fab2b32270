#pragma once
#include <cstdint>

#include "framework/imaging/FixedPoint.h"
#include "framework/imaging/PackedLerp.h"
#include "framework/imaging/PixelARGB.h"

namespace bilinear_pixel_detail {

// Each of the four 8-bit channels moved from p toward q by the weight t.
inline PixelARGB LerpChannels(PixelARGB p, PixelARGB q, uint32_t t) {
  PixelARGB result = 0;
  // Unrolled: the four steps then run side by side.
#pragma GCC unroll 4
  for (int shift = 0; shift < 32; shift += 8) {
    result |= LerpByWeight((p >> shift) & 0xFFu, (q >> shift) & 0xFFu, t) << shift;
  }
  return result;
}

inline bool IsTransparent(PixelARGB p) { return (p >> 24) == 0; }
inline PixelARGB ColourOnly(PixelARGB p) { return p & 0x00FFFFFFu; }

// A transparent pixel takes its partner's colour, so that it adds only its
// weight to the alpha and never darkens the colour.
inline void BorrowColours(PixelARGB& first, PixelARGB& second) {
  if (IsTransparent(first)) first = ColourOnly(second);
  if (IsTransparent(second)) second = ColourOnly(first);
}

}  // namespace bilinear_pixel_detail

// The four-pixel blend of the 32-bit samplers and resamplers: tl, tr are the
// top row, bl, br the bottom row, fx and fy the weights (0..255) toward the
// right and the bottom. Four transparent pixels give 0.
inline PixelARGB BilinearPixel(PixelARGB tl, PixelARGB tr, PixelARGB bl, PixelARGB br, int fx,
                               int fy) {
  using namespace bilinear_pixel_detail;
  // Four equal non-zero alphas (most of any picture) neither borrow nor
  // replace: the plain step on all four bytes at once gives the same bits.
  const PixelARGB alpha = tl & 0xFF000000u;
  if (alpha && (tr & 0xFF000000u) == alpha && (bl & 0xFF000000u) == alpha &&
      (br & 0xFF000000u) == alpha) {
    return BilinearBytesPacked(tl, tr, bl, br, static_cast<uint32_t>(fx),
                               static_cast<uint32_t>(fy));
  }
  if (IsTransparent(tl) && IsTransparent(tr) && IsTransparent(bl) && IsTransparent(br)) return 0;
  // With four equal non-zero alphas nothing below borrows or replaces, so
  // this is the plain bilinear step on every channel.
  BorrowColours(tl, tr);
  BorrowColours(bl, br);
  PixelARGB top = LerpChannels(tl, tr, static_cast<uint32_t>(fx));
  PixelARGB bottom = LerpChannels(bl, br, static_cast<uint32_t>(fx));
  BorrowColours(top, bottom);
  return LerpChannels(top, bottom, static_cast<uint32_t>(fy));
}
