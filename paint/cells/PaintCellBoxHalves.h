#pragma once
#include <smmintrin.h>

#include <bit>
#include <cstdint>
#include <optional>

#include "paint/cells/PaintCell.h"
#include "paint/cells/PaintCellBoxLanes.h"

// The average of a box of 2 x 2 cells, upper[0..1] over lower[0..1], when
// all four share one alpha, as a shrink by exactly two meets it over most
// of a picture: SPaintCellBoxSum's average over four positions, with its
// divisions as shifts. With one alpha a, every colour sum is a times the
// sum of the channel and the alpha sum is 4a, so each colour quotient is
// the channel's sum over four. Nothing when the alphas differ. Needs
// SSE4.1.
inline std::optional<CPaintCell> HalvedBoxOfOneAlpha(const CPaintCell* upper,
                                                     const CPaintCell* lower) {
  const __m128i top = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper));
  const __m128i bottom = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower));
  // The alpha bytes (3 and 11) of both rows against the first's.
  const __m128i firstAlpha = _mm_shuffle_epi8(top, _mm_set1_epi8(3));
  const __m128i others =
      _mm_or_si128(_mm_xor_si128(top, firstAlpha), _mm_xor_si128(bottom, firstAlpha));
  if (!_mm_testz_si128(others, _mm_setr_epi8(0, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0)))
    return std::nullopt;
  // Each byte's sum over the four cells in 16-bit lanes.
  const __m128i zero = _mm_setzero_si128();
  const __m128i columns =
      _mm_add_epi16(_mm_unpacklo_epi8(top, zero), _mm_unpacklo_epi8(bottom, zero));
  const __m128i rights =
      _mm_add_epi16(_mm_unpackhi_epi8(top, zero), _mm_unpackhi_epi8(bottom, zero));
  const __m128i sums = _mm_add_epi16(columns, rights);
  // The wet bits (bit 0 of bytes 6 and 14) counted from the bytes' top bits.
  const auto wetBits = [](__m128i row) {
    return std::popcount(static_cast<uint32_t>(_mm_movemask_epi8(_mm_slli_epi16(row, 7))) &
                         0x4040u);
  };
  const int wet = wetBits(top) + wetBits(bottom);
  const __m128i quarters = _mm_srli_epi16(sums, 2);
  CPaintCell out{};
  if (_mm_extract_epi16(sums, 3) != 0)
    out.colour = static_cast<PixelARGB>(_mm_cvtsi128_si32(_mm_packus_epi16(quarters, quarters)));
  // The depth's two bytes were summed apart: its sum is high x 256 + low,
  // of which a quarter is high x 64 + low / 4.
  out.depth =
      static_cast<uint16_t>(_mm_extract_epi16(sums, 5) * 64 + _mm_extract_epi16(quarters, 4));
  const uint32_t shine = (static_cast<uint32_t>(_mm_extract_epi16(sums, 6)) - wet) >> 2;
  out.wetShine = static_cast<uint8_t>((shine & 0xFEu) | (wet > 2 ? 1u : 0u));
  out.metallic = static_cast<uint8_t>(_mm_extract_epi16(quarters, 7));
  return out;
}

// The average of a box of 2 x 2 cells whatever its alphas: by shifts where
// they are one, else summed. Needs SSE4.1.
inline CPaintCell HalvedBox(const CPaintCell* upper, const CPaintCell* lower) {
  if (const std::optional<CPaintCell> halved = HalvedBoxOfOneAlpha(upper, lower)) return *halved;
  SPaintCellBoxLanes sum;
  for (const CPaintCell* cell : {upper, upper + 1, lower, lower + 1}) sum.Add(*cell);
  return sum.Average(4);
}

// The boxes [from, count) of a halved row, box j from upper[2j..2j+1] over
// lower[2j..2j+1] into out[j], four at a time as HalvedBoxOfOneAlpha gives
// them (PaintCellBoxHalvesAvx2.cpp, only where the processor has AVX2).
// Returns where it stopped: at four boxes of which one has several
// alphas, or fewer than four before count.
int HalveBoxesOfOneAlphaAvx2(const CPaintCell* upper, const CPaintCell* lower, int from, int count,
                             CPaintCell* out);
