#include "paint/blend/ChunkLightAvx512.h"

#include <immintrin.h>

namespace {

constexpr int kGroups = kChunkLightPixels / 16;

template <int Stride>
[[gnu::always_inline]] inline __m512i ColoursOfGroup(const uint32_t* top, int group) {
  if constexpr (Stride == 1) {
    return _mm512_loadu_si512(top + 16 * group);
  } else {
    const __m512i evens =
        _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
    return _mm512_permutex2var_epi32(_mm512_loadu_si512(top + 32 * group), evens,
                                     _mm512_loadu_si512(top + 32 * group + 16));
  }
}

// The pixels of four registers, sixteen each.
struct SPixels {
  __m512i group[kGroups];
};

// The byte of each pixel that ChannelIndexes picks, ordered so that the
// unpacking of the looked-up planes gives each group's floats in pixel
// order: byte 16 L + 4 k + e is that of pixel 16 k + 4 L + e, taken from
// the first two registers for k 0 and 1 and from the last two for 2 and 3,
// whose bytes the same picks reach.
struct SChannelPicks {
  alignas(64) uint8_t of[3][64];
};
constexpr SChannelPicks MadeChannelPicks() {
  SChannelPicks made{};
  for (int c = 0; c < 3; ++c) {
    for (int q = 0; q < 64; ++q) {
      const int lane = q / 16, k = q % 16 / 4, e = q % 4;
      made.of[c][q] = static_cast<uint8_t>((16 * (k % 2) + 4 * lane + e) * 4 + c);
    }
  }
  return made;
}
constexpr SChannelPicks kChannelPicks = MadeChannelPicks();

// Channel byte c (0 blue, 2 red) of the 64 pixels.
[[gnu::always_inline]] inline __m512i ChannelIndexes(const SPixels& pixels, int c) {
  const __m512i pick = _mm512_load_si512(kChannelPicks.of[c]);
  const __mmask64 fromLast = 0xFF00FF00FF00FF00ull;
  return _mm512_mask_blend_epi8(fromLast,
                                _mm512_permutex2var_epi8(pixels.group[0], pick, pixels.group[1]),
                                _mm512_permutex2var_epi8(pixels.group[2], pick, pixels.group[3]));
}

// The light of 64 channel bytes, a group's sixteen floats a register.
struct SGroupLight {
  __m512 group[kGroups];
};

[[gnu::always_inline]] inline SGroupLight LightOf(const __m512i (&planes)[4][4], __m512i indexes) {
  const __mmask64 upper = _mm512_movepi8_mask(indexes);
  __m512i bytes[4];
#pragma GCC unroll 4
  for (int j = 0; j < 4; ++j) {
    bytes[j] =
        _mm512_mask_blend_epi8(upper, _mm512_permutex2var_epi8(planes[j][0], indexes, planes[j][1]),
                               _mm512_permutex2var_epi8(planes[j][2], indexes, planes[j][3]));
  }
  const __m512i lowPairs = _mm512_unpacklo_epi8(bytes[0], bytes[1]);
  const __m512i highPairs = _mm512_unpackhi_epi8(bytes[0], bytes[1]);
  const __m512i lowUpper = _mm512_unpacklo_epi8(bytes[2], bytes[3]);
  const __m512i highUpper = _mm512_unpackhi_epi8(bytes[2], bytes[3]);
  return {{_mm512_castsi512_ps(_mm512_unpacklo_epi16(lowPairs, lowUpper)),
           _mm512_castsi512_ps(_mm512_unpackhi_epi16(lowPairs, lowUpper)),
           _mm512_castsi512_ps(_mm512_unpacklo_epi16(highPairs, highUpper)),
           _mm512_castsi512_ps(_mm512_unpackhi_epi16(highPairs, highUpper))}};
}

template <int Stride>
int LookUp(const SLightPlanes& table, const uint32_t* top, bool luminosity, const uint32_t* row,
           const SChunkLightArrays& arrays) {
  __m512i planes[4][4];
#pragma GCC unroll 4
  for (int j = 0; j < 4; ++j) {
#pragma GCC unroll 4
    for (int r = 0; r < 4; ++r) planes[j][r] = _mm512_load_si512(table.plane[j] + 64 * r);
  }
  SPixels tops, bases;
#pragma GCC unroll 4
  for (int k = 0; k < kGroups; ++k) {
    tops.group[k] = ColoursOfGroup<Stride>(top, k);
    bases.group[k] = _mm512_loadu_si512(row + 16 * k);
  }
  const SPixels& first = luminosity ? bases : tops;
  const SPixels& second = luminosity ? tops : bases;
  // A group of clear tops, as they are before the layer's opacity scales
  // them, gives way to the next.
  int at[kGroups];
  int painted = 0;
#pragma GCC unroll 4
  for (int k = 0; k < kGroups; ++k) {
    at[k] = painted;
    arrays.at[k] = painted;
    if (_mm512_test_epi32_mask(tops.group[k], _mm512_set1_epi32(static_cast<int>(0xFF000000u)))) {
      painted += 16;
    }
  }
  // Red is byte 2, blue byte 0.
#pragma GCC unroll 4
  for (int channel = 0; channel < 3; ++channel) {
    const SGroupLight light = LightOf(planes, ChannelIndexes(first, 2 - channel));
#pragma GCC unroll 4
    for (int k = 0; k < kGroups; ++k) {
      _mm512_storeu_ps(arrays.light[channel] + at[k], light.group[k]);
    }
  }
  // YOf's order: red and green summed, then blue.
  const SGroupLight red = LightOf(planes, ChannelIndexes(second, 2));
  const SGroupLight green = LightOf(planes, ChannelIndexes(second, 1));
  const SGroupLight blue = LightOf(planes, ChannelIndexes(second, 0));
#pragma GCC unroll 4
  for (int k = 0; k < kGroups; ++k) {
    const __m512 y =
        _mm512_add_ps(_mm512_add_ps(_mm512_mul_ps(_mm512_set1_ps(0.2126f), red.group[k]),
                                    _mm512_mul_ps(_mm512_set1_ps(0.7152f), green.group[k])),
                      _mm512_mul_ps(_mm512_set1_ps(0.0722f), blue.group[k]));
    _mm512_storeu_ps(arrays.lightnessY + at[k], y);
  }
  return painted;
}

}  // namespace

int LookUpChunkLightAvx512(const SLightPlanes& planes, const uint32_t* top, int stride,
                           bool luminosity, const uint32_t* row, const SChunkLightArrays& arrays) {
  return stride == 2 ? LookUp<2>(planes, top, luminosity, row, arrays)
                     : LookUp<1>(planes, top, luminosity, row, arrays);
}
