#include "framework/imaging/ValueNoiseRows.h"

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
  for (size_t i = 0; i < m_left.size(); ++i) {
    values[i] = static_cast<int>(Lerp16(m_left[i], m_right[i], weight));
  }
}
