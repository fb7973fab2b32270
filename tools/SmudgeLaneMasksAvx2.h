#pragma once
#include <immintrin.h>

#include "paint/blend/PaintCellLerpLanesAvx2.h"

// For the smudge passes' AVX2 files alone: AllOpaque and AllHoldPaint over
// the lanes of a mask alone. The lane moves work lane by lane, so the lanes
// whose results are not kept, such as those past a run's end or those a
// pass leaves as they are, need not hold paint.
namespace smudge {

inline bool OpaqueIn(__m256i lanes, const paint_cell_lerp::lanes8::SEightCells& a,
                     const paint_cell_lerp::lanes8::SEightCells& b) {
  return _mm256_testc_si256(
             _mm256_and_si256(a.colours, b.colours),
             _mm256_and_si256(lanes, _mm256_set1_epi32(static_cast<int>(0xFF000000u)))) != 0;
}

inline bool HoldPaintIn(__m256i lanes, const paint_cell_lerp::lanes8::SEightCells& a,
                        const paint_cell_lerp::lanes8::SEightCells& b) {
  const __m256i least = _mm256_min_epu32(a.colours, b.colours);
  const __m256i bare =
      _mm256_cmpeq_epi32(_mm256_min_epu32(least, _mm256_set1_epi32(0x00FFFFFF)), least);
  return _mm256_testz_si256(bare, lanes) != 0;
}

}  // namespace smudge
