#pragma once
#include <smmintrin.h>

#include <cstdint>

#include "paint/cells/PaintCell.h"

// SPaintCellBoxSum in two registers of 32-bit lanes, a cell added in a few
// steps instead of eight: blue, green and red times alpha and alpha, then
// depth, wet, shine and metallic. A lane of a box of n cells sums at most
// n x 65535, so the sums are those of SPaintCellBoxSum, and so is their
// average, for boxes of up to kMostCells cells. Needs SSE4.1.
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

  // SPaintCellBoxSum::Average of the same sums over a box of n positions
  // (n up to kMostCells), its seven quotients taken two at a time in
  // doubles. A quotient of 32-bit values is exact after truncation: the
  // double's rounding error stays below 2^32 / d x 2^-53, less than the
  // 1 / d by which a quotient that is not whole lies below the next one.
  CPaintCell Average(uint64_t n) const {
    // The two low lanes as doubles: 2^52 plus each, less 2^52.
    const auto low = [](__m128i lanes) {
      const __m128i exponent = _mm_set1_epi32(0x43300000);
      return _mm_sub_pd(_mm_castsi128_pd(_mm_unpacklo_epi32(lanes, exponent)), _mm_set1_pd(0x1p52));
    };
    const auto high = [&low](__m128i lanes) { return low(_mm_unpackhi_epi64(lanes, lanes)); };
    const auto quotients = [](__m128d a, __m128d b) { return _mm_cvttpd_epi32(_mm_div_pd(a, b)); };
    const auto count = static_cast<double>(n);
    CPaintCell out{};
    const auto alphaSum = static_cast<uint32_t>(_mm_extract_epi32(colour, 3));
    if (alphaSum != 0) {
      // Blue and green by the alpha sum, then red by it and the alpha by n.
      const auto alpha = static_cast<double>(alphaSum);
      const __m128i channels =
          _mm_unpacklo_epi64(quotients(low(colour), _mm_set1_pd(alpha)),
                             quotients(high(colour), _mm_setr_pd(alpha, count)));
      const __m128i words = _mm_packus_epi32(channels, channels);
      out.colour = static_cast<PixelARGB>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
    }
    // Depth and shine, then metallic, by n: by a power of two as a product
    // by its reciprocal, which is exact, as the quotient is, and spares the
    // divider.
    const auto byCount = [&](__m128d sums) {
      if ((n & (n - 1)) == 0) return _mm_cvttpd_epi32(_mm_mul_pd(sums, _mm_set1_pd(1.0 / count)));
      return quotients(sums, _mm_set1_pd(count));
    };
    const __m128i spread = _mm_shuffle_epi32(second, _MM_SHUFFLE(3, 3, 2, 0));
    const __m128i depthShine = byCount(low(spread));
    const __m128i metal = byCount(high(spread));
    const auto wet = static_cast<uint32_t>(_mm_extract_epi32(second, 1));
    out.depth = static_cast<uint16_t>(_mm_cvtsi128_si32(depthShine));
    out.wetShine =
        static_cast<uint8_t>((_mm_extract_epi32(depthShine, 1) & 0xFE) | (wet > (n >> 1) ? 1 : 0));
    out.metallic = static_cast<uint8_t>(_mm_cvtsi128_si32(metal));
    return out;
  }
};

// Boxes of up to kFewBoxCells positions, as shrinks by up to sixteen on
// each axis make them, hold sums below 2^24 in every lane.
constexpr uint64_t kFewBoxCells = 256;

// SPaintCellBoxLanes::Average of such a box, its seven quotients from two
// divisions of four floats. Floats hold integers below 2^24 exactly, and
// the quotient of two is exact once truncated: its rounding error stays
// below x / d x 2^-24 < 1 / d, less than a quotient that is not whole lies
// below the next one.
inline CPaintCell AverageOfFew(const SPaintCellBoxLanes& sums, uint64_t n) {
  const __m128 count = _mm_set1_ps(static_cast<float>(n));
  CPaintCell out{};
  if (_mm_extract_epi32(sums.colour, 3) != 0) {
    // Blue, green and red by the alpha sum, the alpha by n.
    const __m128 alpha = _mm_cvtepi32_ps(_mm_shuffle_epi32(sums.colour, _MM_SHUFFLE(3, 3, 3, 3)));
    const __m128i channels =
        _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(sums.colour), _mm_blend_ps(alpha, count, 0x8)));
    const __m128i words = _mm_packus_epi32(channels, channels);
    out.colour = static_cast<PixelARGB>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
  }
  // Depth, shine and metallic by n; the wet count is compared.
  const __m128i quotients = _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(sums.second), count));
  const auto wet = static_cast<uint32_t>(_mm_extract_epi32(sums.second, 1));
  out.depth = static_cast<uint16_t>(_mm_cvtsi128_si32(quotients));
  out.wetShine =
      static_cast<uint8_t>((_mm_extract_epi32(quotients, 2) & 0xFE) | (wet > (n >> 1) ? 1 : 0));
  out.metallic = static_cast<uint8_t>(_mm_extract_epi32(quotients, 3));
  return out;
}
