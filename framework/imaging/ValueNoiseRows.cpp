#include "framework/imaging/ValueNoiseRows.h"

#include <smmintrin.h>

#include <cstddef>

#include "framework/base/Random.h"
#include "framework/imaging/LatticeNoise.h"

void CValueNoiseRows::Take(const tCRandom* seed, int32_t x, const int32_t* rows, int count) {
  const uint32_t column = static_cast<uint32_t>(x >> 16);
  const uint32_t left = LatticeColumnHash(seed->s0, column);
  const uint32_t right = LatticeColumnHash(seed->s0, column + 1u);
  m_left.resize(static_cast<size_t>(count));
  m_right.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const uint32_t yi = static_cast<uint32_t>(rows[i] >> 16);
    const uint32_t wy = SmoothWeight(static_cast<uint32_t>(rows[i]) & 0xFFFFu);
    const uint32_t top = LatticeRowFactor(yi), bottom = LatticeRowFactor(yi + 1u);
    auto edge = [&](uint32_t hash) {
      return Lerp16(HashDigest16(LatticeCornerHash(hash, top)),
                    HashDigest16(LatticeCornerHash(hash, bottom)), wy);
    };
    m_left[static_cast<size_t>(i)] = edge(left);
    m_right[static_cast<size_t>(i)] = edge(right);
  }
  m_seed = seed->s0;
  m_column = column;
  m_taken = true;
}

bool CValueNoiseRows::Holds(const tCRandom* seed, int32_t x) const {
  return m_taken && m_seed == seed->s0 && m_column == static_cast<uint32_t>(x >> 16);
}

void CValueNoiseRows::At(int32_t x, int* values) const {
  const uint32_t weight = SmoothWeight(static_cast<uint32_t>(x) & 0xFFFFu);
  // Lerp16 four rows at a time: the 32-bit products wrap as the scalar's do.
  const __m128i w = _mm_set1_epi32(static_cast<int>(weight));
  const __m128i low16 = _mm_set1_epi32(0xFFFF);
  size_t i = 0;
  for (; i + 4 <= m_left.size(); i += 4) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&m_left[i]));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&m_right[i]));
    const __m128i step = _mm_srli_epi32(_mm_mullo_epi32(_mm_sub_epi32(b, a), w), 16);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(values + i),
                     _mm_and_si128(_mm_add_epi32(a, step), low16));
  }
  for (; i < m_left.size(); ++i) {
    values[i] = static_cast<int>(Lerp16(m_left[i], m_right[i], weight));
  }
}
