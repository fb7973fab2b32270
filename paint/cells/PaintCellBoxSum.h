#pragma once
#include <cstdint>

#include "paint/cells/PaintCell.h"

// a / b by a 32-bit division when both fit, which takes the processor a
// fraction of a 64-bit one; the quotient is the same.
inline uint64_t BoxQuotient(uint64_t a, uint64_t b) {
  if ((a | b) >> 32) return a / b;
  return static_cast<uint32_t>(a) / static_cast<uint32_t>(b);
}

// The running sums of a box average of cells. 64-bit: a box of 257 x 257
// opaque cells already passes 32 bits.
struct SPaintCellBoxSum {
  uint64_t alpha = 0;
  uint64_t red = 0;
  uint64_t green = 0;
  uint64_t blue = 0;
  uint64_t depth = 0;
  uint64_t wet = 0;
  uint64_t shine = 0;
  uint64_t metallic = 0;

  // Colour alone, weighted by its alpha.
  void AddColour(PixelARGB colour) {
    const uint64_t a = colour >> 24;
    alpha += a;
    red += ((colour >> 16) & 0xFFu) * a;
    green += ((colour >> 8) & 0xFFu) * a;
    blue += (colour & 0xFFu) * a;
  }
  void Add(const CPaintCell& cell) {
    AddColour(cell.colour);
    depth += cell.depth;
    wet += cell.GetWet();
    shine += cell.GetShine();
    metallic += cell.metallic;
  }

  // The colour over a box of n positions: coverage averaged over all of
  // them, the colour weighted by coverage so that transparent cells do not
  // darken it; 0 when nothing is covered.
  PixelARGB AverageColour(uint64_t n) const {
    if (!alpha) return 0;
    return static_cast<PixelARGB>(
        (BoxQuotient(alpha, n) << 24) | (BoxQuotient(red, alpha) << 16) |
        (BoxQuotient(green, alpha) << 8) | BoxQuotient(blue, alpha));
  }
  // The whole cell; wet when a majority of the box is.
  CPaintCell Average(uint64_t n) const {
    CPaintCell out{AverageColour(n), static_cast<uint16_t>(BoxQuotient(depth, n)), 0,
                   static_cast<uint8_t>(BoxQuotient(metallic, n))};
    out.SetShine(static_cast<uint32_t>(BoxQuotient(shine, n)));
    out.SetWet(wet > (n >> 1) ? 1u : 0u);
    return out;
  }
};
