#pragma once
#include <immintrin.h>

#include <cstdint>

#include "paint/blend/PaintCellLerpLanesAvx2.h"
#include "tools/SmudgeCellRules.h"

// For the smudge passes' AVX2 files alone.
namespace smudge {

// The kept transparency of the cells of an eight that a lane move
// changed (changed: cell bits, as CellBits gives them), from the colours
// they had before it in the lanes' order.
inline void KeepAlphaOfChanged(const SKeptAlpha& kept, CPaintCell* cells, unsigned changed,
                               __m256i coloursBefore) {
  if (!kept.on) return;
  alignas(32) uint32_t before[8];
  _mm256_store_si256(reinterpret_cast<__m256i*>(before), coloursBefore);
  for (int l = 0; l < 8; ++l) {
    const int cell = paint_cell_lerp::lanes8::kEightLaneCell[l];
    if (changed >> cell & 1u) kept.Apply(cells + cell, before[l] >> 24);
  }
}

}  // namespace smudge
