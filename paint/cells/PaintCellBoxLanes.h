#pragma once
#include <smmintrin.h>

#include <cstdint>

#include "paint/cells/PaintCell.h"
#include "paint/cells/PaintCellBoxSum.h"

// SPaintCellBoxSum in two registers of 32-bit lanes, a cell added in a few
// steps instead of eight: blue, green and red times alpha and alpha, then
// depth, wet, shine and metallic. A lane of a box of n cells sums at most
// n x 65535, so the sums are those of SPaintCellBoxSum for boxes of up to
// kMostCells cells. Needs SSE4.1.
struct SPaintCellBoxLanes {
  static constexpr uint64_t kMostCells = 65537;

  __m128i colour = _mm_setzero_si128();
  __m128i second = _mm_setzero_si128();

  [[gnu::always_inline]] void Add(const CPaintCell& cell) {
    const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&cell));
    const __m128i channels = _mm_cvtepu8_epi32(bytes);
    const __m128i weighted =
        _mm_mullo_epi32(channels, _mm_shuffle_epi32(channels, _MM_SHUFFLE(3, 3, 3, 3)));
    // Alpha itself in the last lane.
    colour = _mm_add_epi32(colour, _mm_blend_epi16(weighted, channels, 0xC0));
    const __m128i spread = _mm_shuffle_epi8(
        bytes, _mm_setr_epi8(4, 5, -1, -1, 6, -1, -1, -1, 6, -1, -1, -1, 7, -1, -1, -1));
    second = _mm_add_epi32(second, _mm_and_si128(spread, _mm_setr_epi32(0xFFFF, 1, 0xFE, 0xFF)));
  }

  SPaintCellBoxSum Sum() const {
    SPaintCellBoxSum sum;
    sum.blue = static_cast<uint32_t>(_mm_cvtsi128_si32(colour));
    sum.green = static_cast<uint32_t>(_mm_extract_epi32(colour, 1));
    sum.red = static_cast<uint32_t>(_mm_extract_epi32(colour, 2));
    sum.alpha = static_cast<uint32_t>(_mm_extract_epi32(colour, 3));
    sum.depth = static_cast<uint32_t>(_mm_cvtsi128_si32(second));
    sum.wet = static_cast<uint32_t>(_mm_extract_epi32(second, 1));
    sum.shine = static_cast<uint32_t>(_mm_extract_epi32(second, 2));
    sum.metallic = static_cast<uint32_t>(_mm_extract_epi32(second, 3));
    return sum;
  }
};
