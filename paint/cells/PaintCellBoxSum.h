#pragma once
#include <cstdint>

#include "paint/cells/PaintCell.h"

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
    return static_cast<PixelARGB>(((alpha / n) << 24) | ((red / alpha) << 16) |
                                  ((green / alpha) << 8) | (blue / alpha));
  }
  // The whole cell; wet when a majority of the box is.
  CPaintCell Average(uint64_t n) const {
    CPaintCell out{AverageColour(n), static_cast<uint16_t>(depth / n), 0,
                   static_cast<uint8_t>(metallic / n)};
    out.SetShine(static_cast<uint32_t>(shine / n));
    out.SetWet(wet > (n >> 1) ? 1u : 0u);
    return out;
  }
};
