#pragma once
// CPaintCell::Bilerp of a block of four cells held in two registers, its
// channels as 16-bit lanes: the same steps as the byte-by-byte form, for the
// sweep's samples over paint that is not even.
#include <emmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "framework/imaging/PackedLerp.h"
#include "paint/cells/PaintCell.h"

namespace cell_block_blend_detail {

// Where a cell of the pair has no alpha, its red, green and blue become its
// partner's (the first's, then the second's from the first as it then is):
// the bilinear pixel's borrowing, on a cell's eight bytes as words.
inline void BorrowColours(__m128i& first, __m128i& second) {
  const __m128i rgb = _mm_setr_epi16(-1, -1, -1, 0, 0, 0, 0, 0);
  auto transparent = [&](__m128i cell) {
    return _mm_and_si128(_mm_cmpeq_epi16(_mm_shufflelo_epi16(cell, _MM_SHUFFLE(3, 3, 3, 3)),
                                         _mm_setzero_si128()),
                         rgb);
  };
  const __m128i firstBorrows = transparent(first);
  first = _mm_or_si128(_mm_andnot_si128(firstBorrows, first), _mm_and_si128(firstBorrows, second));
  const __m128i secondBorrows = transparent(second);
  second = _mm_or_si128(_mm_andnot_si128(secondBorrows, second), _mm_and_si128(secondBorrows, first));
}

}  // namespace cell_block_blend_detail

// A block of four cells blended at places within it: what the places
// share, the cells' channels as words with the colours borrowed across
// each row, is taken once, as the sweep's samples over one block are
// several.
class CCellBlockBlend {
 public:
  // The block's cells (x, y) and (x + 1, y) in upper, (x, y + 1) and
  // (x + 1, y + 1) in lower.
  CCellBlockBlend(__m128i upper, __m128i lower) {
    using cell_block_blend_detail::BorrowColours;
    static_assert(sizeof(CPaintCell) == 8 && offsetof(CPaintCell, depth) == 4 &&
                  offsetof(CPaintCell, wetShine) == 6);
    m_upper = upper;
    m_lower = lower;
    // Colour, shine (without its wet flag) and metallic move as bytes. The
    // depth's bytes go along unused.
    const __m128i shine = _mm_set1_epi64x(static_cast<long long>(0xFFFEFFFFFFFFFFFFull));
    const __m128i zero = _mm_setzero_si128();
    const __m128i up = _mm_and_si128(upper, shine), low = _mm_and_si128(lower, shine);
    m_topLeft = _mm_unpacklo_epi8(up, zero);
    m_topRight = _mm_unpackhi_epi8(up, zero);
    m_bottomLeft = _mm_unpacklo_epi8(low, zero);
    m_bottomRight = _mm_unpackhi_epi8(low, zero);
    BorrowColours(m_topLeft, m_topRight);
    BorrowColours(m_bottomLeft, m_bottomRight);
    // Four transparent cells give no colour at all.
    const __m128i alphas = _mm_and_si128(_mm_or_si128(upper, lower), _mm_set1_epi64x(0xFF000000));
    m_clear = _mm_movemask_epi8(_mm_cmpeq_epi8(alphas, zero)) == 0xFFFF;
  }

  // CPaintCell::Bilerp of the block at fx and fy, 0..255: the top pair and
  // the bottom pair by fx, then the two by fy.
  [[gnu::always_inline]] CPaintCell At(int fx, int fy) const {
    using cell_block_blend_detail::BorrowColours;
    using packed_lerp_detail::LerpWords;
    using paint_cell_detail::DepthStep;
    // The depth and the wet flag on their own: words 2 and 6 of a row, and
    // bit 0 of words 3 and 7. Taken from the rows at each place, as stored
    // apart they would go through memory.
    auto wordOf = [](int bits) { return static_cast<uint32_t>(bits); };
    const uint32_t top = DepthStep(wordOf(_mm_extract_epi16(m_upper, 2)),
                                   wordOf(_mm_extract_epi16(m_upper, 6)), fx);
    const uint32_t bottom = DepthStep(wordOf(_mm_extract_epi16(m_lower, 2)),
                                      wordOf(_mm_extract_epi16(m_lower, 6)), fx);
    const uint32_t ufx = static_cast<uint32_t>(fx), ufy = static_cast<uint32_t>(fy);
    const uint32_t gx = 255u - ufx, gy = 255u - ufy;
    const uint32_t wet = (wordOf(_mm_extract_epi16(m_upper, 3)) & 1u) * gx * gy +
                         (wordOf(_mm_extract_epi16(m_upper, 7)) & 1u) * ufx * gy +
                         (wordOf(_mm_extract_epi16(m_lower, 3)) & 1u) * gx * ufy +
                         (wordOf(_mm_extract_epi16(m_lower, 7)) & 1u) * ufx * ufy;
    const __m128i rounding = _mm_set1_epi16(127);
    const __m128i x = _mm_set1_epi16(static_cast<int16_t>(fx));
    __m128i upperRow = LerpWords(m_topLeft, m_topRight, x, rounding);
    __m128i lowerRow = LerpWords(m_bottomLeft, m_bottomRight, x, rounding);
    BorrowColours(upperRow, lowerRow);
    const __m128i blended =
        LerpWords(upperRow, lowerRow, _mm_set1_epi16(static_cast<int16_t>(fy)), rounding);
    const uint64_t bytes =
        static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_packus_epi16(blended, blended)));
    CPaintCell cell;
    std::memcpy(&cell, &bytes, sizeof cell);
    if (m_clear) cell.colour = 0;
    cell.depth = static_cast<uint16_t>(DepthStep(top, bottom, fy));
    cell.wetShine = static_cast<uint8_t>((cell.wetShine & 0xFEu) | (wet > 0x8000u ? 1u : 0u));
    return cell;
  }

 private:
  __m128i m_upper, m_lower;
  __m128i m_topLeft, m_topRight, m_bottomLeft, m_bottomRight;
  bool m_clear;
};

// The block's cells (x, y) and (x + 1, y) in upper, (x, y + 1) and (x + 1,
// y + 1) in lower blended at one place; fx and fy 0..255.
inline CPaintCell BlendCellBlock(__m128i upper, __m128i lower, int fx, int fy) {
  return CCellBlockBlend(upper, lower).At(fx, fy);
}
