#pragma once
#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "paint/blend/VectorLanesSse42.h"
#include "paint/cells/PaintCell.h"
#include "paint/cells/PaintCellBilerpSteps.h"

// The second words (depth, wet, shine and metallic) of CPaintCell::Bilerp
// four cells at a time, the same bits as the one-cell form gives.
namespace paint_cell_row_bilerp_detail {

// Four 32-bit lanes as the split steps take them.
struct SFourLanes : SSse42Lanes {
  static Register Abs(Register a) { return _mm_abs_epi32(a); }
};

inline __m128i DepthSteps(__m128i a, __m128i b, __m128i f) {
  return paint_cell_bilerp_steps::DepthSteps<SFourLanes>(a, b, f);
}
inline __m128i LerpSteps(__m128i p, __m128i q, __m128i t) {
  return paint_cell_bilerp_steps::LerpSteps<SFourLanes>(p, q, t);
}

}  // namespace paint_cell_row_bilerp_detail

// The second words of the four cells around each of four positions.
struct SCornerWords {
  __m128i topLeft, topRight, bottomLeft, bottomRight;
};

// The blended second words at the positions' weights toward the right and
// the bottom (0..255 in each lane).
inline __m128i BilerpSecondWords(const SCornerWords& c, __m128i wx, __m128i wy) {
  using namespace paint_cell_row_bilerp_detail;
  const __m128i low16 = _mm_set1_epi32(0xFFFF);
  const __m128i shineBits = _mm_set1_epi32(0xFE);
  const __m128i byte = _mm_set1_epi32(0xFF);
  const __m128i one = _mm_set1_epi32(1);
  const auto depthOf = [&](__m128i w) { return _mm_and_si128(w, low16); };
  const auto shineOf = [&](__m128i w) { return _mm_and_si128(_mm_srli_epi32(w, 16), shineBits); };
  const auto metalOf = [](__m128i w) { return _mm_srli_epi32(w, 24); };
  const auto wetOf = [&](__m128i w) { return _mm_and_si128(_mm_srli_epi32(w, 16), one); };
  const __m128i depth =
      DepthSteps(DepthSteps(depthOf(c.topLeft), depthOf(c.topRight), wx),
                 DepthSteps(depthOf(c.bottomLeft), depthOf(c.bottomRight), wx), wy);
  const __m128i shine = LerpSteps(LerpSteps(shineOf(c.topLeft), shineOf(c.topRight), wx),
                                  LerpSteps(shineOf(c.bottomLeft), shineOf(c.bottomRight), wx), wy);
  const __m128i metal = LerpSteps(LerpSteps(metalOf(c.topLeft), metalOf(c.topRight), wx),
                                  LerpSteps(metalOf(c.bottomLeft), metalOf(c.bottomRight), wx), wy);
  const __m128i gx = _mm_sub_epi32(byte, wx);
  const __m128i gy = _mm_sub_epi32(byte, wy);
  const auto weighed = [](__m128i wet, __m128i a, __m128i b) {
    return _mm_mullo_epi32(wet, _mm_mullo_epi32(a, b));
  };
  const __m128i wet = _mm_add_epi32(
      _mm_add_epi32(weighed(wetOf(c.topLeft), gx, gy), weighed(wetOf(c.topRight), wx, gy)),
      _mm_add_epi32(weighed(wetOf(c.bottomLeft), gx, wy), weighed(wetOf(c.bottomRight), wx, wy)));
  // The sums stay below 2^17: a signed comparison is as good as unsigned.
  const __m128i wetFlag = _mm_and_si128(_mm_cmpgt_epi32(wet, _mm_set1_epi32(0x8000)), one);
  const __m128i wetShine = _mm_or_si128(_mm_and_si128(shine, shineBits), wetFlag);
  return _mm_or_si128(_mm_or_si128(depth, _mm_slli_epi32(wetShine, 16)),
                      _mm_slli_epi32(_mm_and_si128(metal, byte), 24));
}

// The second words of four cells, one apiece.
inline __m128i SecondWordsOf(const CPaintCell& a, const CPaintCell& b, const CPaintCell& c,
                             const CPaintCell& d) {
  return _mm_setr_epi32(static_cast<int>(a.GetSecondWord()), static_cast<int>(b.GetSecondWord()),
                        static_cast<int>(c.GetSecondWord()), static_cast<int>(d.GetSecondWord()));
}

// The four words into the second words of out[0..3] whose `blend` is set.
inline void StoreSecondWords(__m128i words, const uint8_t* blend, CPaintCell* out) {
  uint32_t flags;
  std::memcpy(&flags, blend, sizeof flags);
  if (flags == 0x01010101u) {
    // All four: each word beside its cell's colour, two cells a store.
    auto* cells = reinterpret_cast<__m128i*>(out);
    const auto laid = [](__m128i colours, __m128i pair) {
      return _mm_blend_epi16(colours, pair, 0xCC);
    };
    _mm_storeu_si128(cells, laid(_mm_loadu_si128(cells), _mm_unpacklo_epi32(words, words)));
    _mm_storeu_si128(cells + 1, laid(_mm_loadu_si128(cells + 1), _mm_unpackhi_epi32(words, words)));
    return;
  }
  alignas(16) uint32_t lanes[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(lanes), words);
  for (int k = 0; k < 4; ++k) {
    if (!blend[k]) continue;
    out[k].depth = static_cast<uint16_t>(lanes[k]);
    out[k].wetShine = static_cast<uint8_t>(lanes[k] >> 16);
    out[k].metallic = static_cast<uint8_t>(lanes[k] >> 24);
  }
}
