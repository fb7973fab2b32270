/*
 * Caches two-dimensional value noise for a list of rows inside one lattice column. Take blends
 * down the left and right edges for each row and remembers the seed and column; Holds tells
 * whether that cache still fits, and At blends the cached edges across for a given x. The work
 * runs four rows at a time with SSE4.1, and a scalar tail handles the remainder, so both paths
 * must give bit-identical values.
 */
#include "framework/imaging/ValueNoiseRows.h"

#include <smmintrin.h>

#include <cstddef>

#include "framework/base/Random.h"
#include "framework/imaging/LatticeNoise.h"

namespace {

// The 32-bit steps of the lattice noise on four words at once, wrapping as
// the scalar's do.
__m128i Times(__m128i a, __m128i b) { return _mm_mullo_epi32(a, b); }
__m128i Every(uint32_t value) { return _mm_set1_epi32(static_cast<int>(value)); }

// Must agree with LatticeRowFactor bit for bit, since the last rows of a list go through that
// function.
__m128i RowFactors(__m128i j) {
  return Times(_mm_add_epi32(Times(j, Every(214013u)), Every(0x9E3779B9u)),
               _mm_add_epi32(j, Every(0x9E3779B9u)));
}
// Folds the upper half onto the lower: 0x12345678 gives 0x1234 xor 0x5678 = 0x444C.
__m128i Digests16(__m128i h) {
  return _mm_and_si128(_mm_xor_si128(h, _mm_srli_epi32(h, 16)), Every(0xFFFFu));
}
// A falling blend works through wrapping: a = 100, b = 50, w = 0x8000 gives a shifted product of
// 0xFFE7, which is -25 in 16 bits, and the mask drops the carry to leave 75.
__m128i Lerps16(__m128i a, __m128i b, __m128i w) {
  return _mm_and_si128(_mm_add_epi32(a, _mm_srli_epi32(Times(_mm_sub_epi32(b, a), w), 16)),
                       Every(0xFFFFu));
}

}  // namespace

void CValueNoiseRows::Take(const tCRandom* seed, int32_t x, const int32_t* rows, int count) {
  const uint32_t column = static_cast<uint32_t>(x >> 16);
  const uint32_t left = LatticeColumnHash(seed->s0, column);
  const uint32_t right = LatticeColumnHash(seed->s0, column + 1u);
  // Both vectors get the same length, which At takes as its row count; count must not be negative,
  // and 0 makes At write nothing.
  m_left.resize(static_cast<size_t>(count));
  m_right.resize(static_cast<size_t>(count));
  uint32_t* lefts = m_left.data();
  uint32_t* rights = m_right.data();
  // Four rows at a time.
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128i at = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows + i));
    // An arithmetic shift, so negative rows round down as in the scalar code.
    const __m128i yi = _mm_srai_epi32(at, 16);
    const __m128i t = _mm_and_si128(at, Every(0xFFFFu));
    // The smooth weight t * t * (3 - 2t) in 16-bit fractions: t = 0x8000 gives 0x4000 * 0x20000 >>
    // 16 = 0x8000. At t = 0xFFFF the product is 0xFFFFFFFC, which still fits but needs the logical
    // shift.
    const __m128i wy = _mm_srli_epi32(
        Times(_mm_srli_epi32(Times(t, t), 16), _mm_sub_epi32(Every(0x30000u), _mm_add_epi32(t, t))),
        16);
    const __m128i top = RowFactors(yi), bottom = RowFactors(_mm_add_epi32(yi, Every(1u)));
    auto edge = [&](uint32_t hash) {
      const __m128i h = Every(hash);
      auto corner = [&](__m128i row) { return Digests16(_mm_xor_si128(h, Times(row, h))); };
      return Lerps16(corner(top), corner(bottom), wy);
    };
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lefts + i), edge(left));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(rights + i), edge(right));
  }
  // The zero to three rows left over: with count = 10 the vector loop covers 0 to 7 and this one 8
  // and 9.
  for (; i < count; ++i) {
    const uint32_t yi = static_cast<uint32_t>(rows[i] >> 16);
    const uint32_t wy = SmoothWeight(static_cast<uint32_t>(rows[i]) & 0xFFFFu);
    const uint32_t top = LatticeRowFactor(yi), bottom = LatticeRowFactor(yi + 1u);
    auto edge = [&](uint32_t hash) {
      return Lerp16(HashDigest16(LatticeCornerHash(hash, top)),
                    HashDigest16(LatticeCornerHash(hash, bottom)), wy);
    };
    lefts[i] = edge(left);
    rights[i] = edge(right);
  }
  m_seed = seed->s0;
  m_column = column;
  m_taken = true;
}

// The rows aren't compared, so a caller whose rows change must call Take again even when this
// returns true.
bool CValueNoiseRows::Holds(const tCRandom* seed, int32_t x) const {
  return m_taken && m_seed == seed->s0 && m_column == static_cast<uint32_t>(x >> 16);
}

// Only the fraction of x is used and the column isn't checked, so ask Holds first. values needs
// room for as many entries as Take was given rows.
void CValueNoiseRows::At(int32_t x, int* values) const {
  const uint32_t weight = SmoothWeight(static_cast<uint32_t>(x) & 0xFFFFu);
  // Lerp16 four rows at a time: the 32-bit products wrap as the scalar's do.
  // The rows are read through locals: the stores could otherwise change
  // the vectors' ends for all the compiler knows.
  const __m128i w = _mm_set1_epi32(static_cast<int>(weight));
  const uint32_t* lefts = m_left.data();
  const uint32_t* rights = m_right.data();
  const size_t count = m_left.size();
  size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lefts + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rights + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(values + i), Lerps16(a, b, w));
  }
  for (; i < count; ++i) values[i] = static_cast<int>(Lerp16(lefts[i], rights[i], weight));
}
