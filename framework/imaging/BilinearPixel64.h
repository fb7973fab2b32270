#pragma once
#include <cstdint>

// A 64-bit pixel: four unsigned 16-bit channels, alpha in bits 48 to 63,
// then red, green and blue, straight colour. The wide resampling kernels
// widen each 8-bit channel v to v * 257 before they interpolate.
using Pixel64 = uint64_t;

namespace bilinear_pixel64_detail {

constexpr uint64_t kAlphaMask = 0xFFFF000000000000ull;
constexpr uint64_t kColourMask = ~kAlphaMask;

constexpr bool IsTransparent(Pixel64 p) { return (p & kAlphaMask) == 0; }

// a + floor((b - a) * w / 65536) on one channel, exact in 64 bits.
constexpr uint64_t LerpChannel(uint64_t a, uint64_t b, uint64_t w) {
  const int64_t difference = static_cast<int64_t>(b) - static_cast<int64_t>(a);
  // An arithmetic shift floors, also for a negative product.
  return static_cast<uint64_t>(static_cast<int64_t>(a) +
                               ((difference * static_cast<int64_t>(w)) >> 16)) &
         0xFFFFu;
}

constexpr Pixel64 LerpChannels(Pixel64 p, Pixel64 q, uint32_t w) {
  Pixel64 result = 0;
  for (int shift = 0; shift < 64; shift += 16) {
    result |= LerpChannel((p >> shift) & 0xFFFFu, (q >> shift) & 0xFFFFu, w) << shift;
  }
  return result;
}

// A transparent pixel of a row takes its neighbour's colour, keeping its
// alpha of 0, so that it adds only its weight to the alpha.
constexpr void BorrowColours(Pixel64& first, Pixel64& second) {
  if (IsTransparent(first)) first = second & kColourMask;
  if (IsTransparent(second)) second = first & kColourMask;
}

}  // namespace bilinear_pixel64_detail

// The four-pixel blend of the wide kernels: p00, p10 the top row (left,
// right), p01, p11 the bottom row, wx and wy 16-bit weights toward the right
// and the bottom. Fully transparent pixels never darken the colour. A row
// counts as transparent by the alphas of its two input pixels, not by its
// interpolated alpha.
constexpr Pixel64 BilinearPixel64(Pixel64 p00, Pixel64 p10, Pixel64 p01, Pixel64 p11, uint16_t wx,
                                  uint16_t wy) {
  using namespace bilinear_pixel64_detail;
  const bool topTransparent = IsTransparent(p00) && IsTransparent(p10);
  const bool bottomTransparent = IsTransparent(p01) && IsTransparent(p11);
  if (topTransparent && bottomTransparent) return 0;
  BorrowColours(p00, p10);
  BorrowColours(p01, p11);
  Pixel64 top = LerpChannels(p00, p10, wx);
  Pixel64 bottom = LerpChannels(p01, p11, wx);
  if (topTransparent)
    top = (top & kAlphaMask) | (bottom & kColourMask);
  else if (bottomTransparent)
    bottom = (bottom & kAlphaMask) | (top & kColourMask);
  return LerpChannels(top, bottom, wy);
}
