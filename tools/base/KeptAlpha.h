#pragma once
#include <algorithm>
#include <cstdint>

#include "paint/cells/PaintCell.h"
#include "tools/base/GrainSample.h"

// Painting on a layer that keeps its transparency: a cell's alpha is put
// back after the paint went in, and paint that would have thinned the cell
// shows the paper through it instead.

// The colour c with alpha a laid over the backdrop colour with alpha p,
// straight alpha; only red, green and blue are used. The weighted sum is
// taken in 64 bits: in 32 bits it overflows for middling alphas.
inline uint32_t ComposeOverPaper(uint32_t c, uint32_t a, uint32_t backdrop, uint32_t p) {
  if (a == 0) return backdrop;
  if (a == 255 || p == 0) return c;
  const bool sameColour = (c & 0xFFFFFFu) == (backdrop & 0xFFFFFFu);
  if (sameColour) return backdrop;
  uint32_t out = 0;
  if (p == 255) {
    const int k = static_cast<int>((a * 0x40807Fu) >> 22);
    for (int shift = 0; shift < 24; shift += 8) {
      const int from = static_cast<int>((backdrop >> shift) & 0xFFu);
      const int to = static_cast<int>((c >> shift) & 0xFFu);
      out |= static_cast<uint32_t>(GrainStep(from, to, k)) << shift;
    }
    return out;
  }
  const uint32_t total = 0xFFFFu - (((0xFFFFu - 257u * p) * (0xFFFFu - 257u * a)) >> 16);
  const uint64_t wP = ((0xFFFFu - 257u * a) * (257u * p)) >> 16;
  const uint64_t q = 0x1010101u / total;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint64_t sum =
        257ull * a * ((c >> shift) & 0xFFu) + wP * ((backdrop >> shift) & 0xFFu);
    out |= static_cast<uint32_t>(std::min<uint64_t>((sum * q) >> 24, 255)) << shift;
  }
  return out;
}

// The cell had oldAlpha before it was painted; paper is the paper's RGB.
inline void KeepCellAlpha(CPaintCell* cell, uint32_t oldAlpha, uint32_t paper) {
  const uint32_t newAlpha = cell->colour >> 24;
  if (newAlpha >= oldAlpha) {
    cell->colour = (oldAlpha << 24) | (cell->colour & 0xFFFFFFu);
    return;
  }
  const uint32_t f = ((oldAlpha - newAlpha) * 255u) / (255u - newAlpha);
  cell->colour = (oldAlpha << 24) | ComposeOverPaper(cell->colour, newAlpha, paper, f);
}
