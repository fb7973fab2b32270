#include "content/stencils/CoverageRow.h"

#include <immintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

#include "framework/imaging/FixedPoint.h"
#include "framework/imaging/ImNav.h"

namespace {

constexpr int kLanes = 8;

// LerpByWeight without branches, which a mask's edges would make
// unpredictable.
inline int Lerp(int p, int q, int t) {
  const int d = q - p;
  const int sign = d >> 31;
  const int step = (((d ^ sign) - sign) * t + 127) >> 8;
  return p + ((step ^ sign) - sign);
}

// The same on eight 16-bit lanes: the step is taken of |q - p| and given
// back its sign, exactly as the scalar rule rounds.
inline __m128i LerpLanes(__m128i p, __m128i q, __m128i t) {
  const __m128i d = _mm_sub_epi16(q, p);
  const __m128i step =
      _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_abs_epi16(d), t), _mm_set1_epi16(127)), 8);
  return _mm_add_epi16(p, _mm_sign_epi16(step, d));
}

// The 16-bit reads at the offsets (plus below), one per lane.
// The 16-bit reads at the offsets (plus below), one per lane.
template <int... kLane>
inline __m128i GatherPairs(const uint8_t* pixels, const int32_t* offsets, ptrdiff_t below,
                           std::integer_sequence<int, kLane...>) {
  __m128i lanes = _mm_setzero_si128();
  auto pairAt = [&](int i) {
    uint16_t pair;
    std::memcpy(&pair, pixels + offsets[i] + below, 2);
    return static_cast<int>(pair);
  };
  ((lanes = _mm_insert_epi16(lanes, pairAt(kLane), kLane)), ...);
  return lanes;
}

}  // namespace

void RaiseRowToSamples(const CImNav8& level, int u, int v, int du, int dv, uint16_t* row,
                       int count) {
  const uint8_t* pixels = level.GetPixels();
  const ptrdiff_t rowBytes = level.GetRowBytes();
  const unsigned lastColumn = static_cast<unsigned>(level.GetWidth() - 1);
  const unsigned lastRow = static_cast<unsigned>(level.GetHeight() - 1);
  auto inside = [&](int su, int sv) {
    return static_cast<unsigned>(FixedIndex(su)) < lastColumn &&
           static_cast<unsigned>(FixedIndex(sv)) < lastRow;
  };
  auto scalar = [&](int su, int sv) {
    if (!inside(su, sv)) return static_cast<int>(level.SampleBilinear(su, sv));
    const uint8_t* top =
        pixels + static_cast<ptrdiff_t>(FixedIndex(sv)) * rowBytes + FixedIndex(su);
    const int fx = static_cast<int>(FixedWeight(su));
    return Lerp(Lerp(top[0], top[1], fx), Lerp(top[rowBytes], top[rowBytes + 1], fx),
                static_cast<int>(FixedWeight(sv)));
  };
  const __m128i lowBytes = _mm_set1_epi16(0xFF);
  // The first four lanes' distances from the run's first sample.
  const __m128i steps = _mm_setr_epi32(0, 1, 2, 3);
  const __m128i uLanes = _mm_mullo_epi32(steps, _mm_set1_epi32(du));
  const __m128i vLanes = _mm_mullo_epi32(steps, _mm_set1_epi32(dv));
  int x = 0;
  for (; x + kLanes <= count; x += kLanes) {
    // A run whose first and last samples lie inside lies inside whole: the
    // walk is a straight line.
    const int lastU = u + (kLanes - 1) * du;
    const int lastV = v + (kLanes - 1) * dv;
    if (!inside(u, v) || !inside(lastU, lastV)) {
      for (int i = 0; i < kLanes; ++i, u += du, v += dv) {
        uint16_t& element = row[x + i];
        element =
            static_cast<uint16_t>((element & 0xFF00) | std::max(element & 0xFF, scalar(u, v)));
      }
      continue;
    }
    // Each row's two neighbours in one 16-bit read: left in the low byte.
    auto positions = [](int start, int step, __m128i lanes, int half) {
      return _mm_add_epi32(_mm_set1_epi32(start + half * 4 * step), lanes);
    };
    alignas(16) int32_t offsets[kLanes];
    for (int half = 0; half < 2; ++half) {
      const __m128i columns = _mm_srai_epi32(positions(u, du, uLanes, half), 16);
      const __m128i rows = _mm_srai_epi32(positions(v, dv, vLanes, half), 16);
      _mm_store_si128(
          reinterpret_cast<__m128i*>(offsets + 4 * half),
          _mm_add_epi32(_mm_mullo_epi32(rows, _mm_set1_epi32(static_cast<int>(rowBytes))),
                        columns));
    }
    // Lane by lane into registers: a vector read of eight small stores
    // would wait for all of them.
    const __m128i upperBoth =
        GatherPairs(pixels, offsets, 0, std::make_integer_sequence<int, kLanes>());
    const __m128i lowerBoth =
        GatherPairs(pixels, offsets, rowBytes, std::make_integer_sequence<int, kLanes>());
    const int firstU = u, firstV = v;
    u += kLanes * du;
    v += kLanes * dv;
    // The weights, bits 8 to 15 of each lane's position.
    auto weights = [&](int start, int step, __m128i lanes) {
      const __m128i base = positions(start, step, lanes, 0);
      const __m128i next = positions(start, step, lanes, 1);
      return _mm_and_si128(
          _mm_packus_epi32(_mm_and_si128(_mm_srli_epi32(base, 8), _mm_set1_epi32(0xFF)),
                           _mm_and_si128(_mm_srli_epi32(next, 8), _mm_set1_epi32(0xFF))),
          lowBytes);
    };
    const __m128i wx = weights(firstU, du, uLanes);
    const __m128i upper =
        LerpLanes(_mm_and_si128(upperBoth, lowBytes), _mm_srli_epi16(upperBoth, 8), wx);
    const __m128i lower =
        LerpLanes(_mm_and_si128(lowerBoth, lowBytes), _mm_srli_epi16(lowerBoth, 8), wx);
    const __m128i coverage = LerpLanes(upper, lower, weights(firstV, dv, vLanes));
    __m128i* out = reinterpret_cast<__m128i*>(row + x);
    const __m128i old = _mm_loadu_si128(out);
    const __m128i low = _mm_max_epu16(_mm_and_si128(old, lowBytes), coverage);
    _mm_storeu_si128(out, _mm_or_si128(_mm_andnot_si128(lowBytes, old), low));
  }
  for (; x < count; ++x, u += du, v += dv) {
    uint16_t& element = row[x];
    element = static_cast<uint16_t>((element & 0xFF00) | std::max(element & 0xFF, scalar(u, v)));
  }
}
