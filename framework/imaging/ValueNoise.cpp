/*
 * Computes smooth pseudo-random values by hashing the lattice points around a position and
 * blending the 16-bit digests with smoothed weights. The two-dimensional form goes through the
 * column object, so a single lookup and a run of lookups down one column give identical results.
 */
#include "framework/imaging/ValueNoise.h"

#include "framework/base/Random.h"
#include "framework/imaging/LatticeNoise.h"
#include "framework/imaging/ValueNoiseColumn.h"

int ValueNoise1D(const tCRandom* seed, int32_t v) {
  const uint32_t s = seed->s0;
  // The shift rounds down, so v = -1 is cell -1 with fraction 0xFFFF. The unsigned i + 1 then
  // wraps to 0, and the noise runs on smoothly across zero.
  const uint32_t i = static_cast<uint32_t>(v >> 16);
  const uint32_t a = HashDigest16(LatticeColumnHash(s, i));
  const uint32_t b = HashDigest16(LatticeColumnHash(s, i + 1u));
  return static_cast<int>(Lerp16(a, b, SmoothWeight(static_cast<uint32_t>(v) & 0xFFFFu)));
}

// The seed is read only here, so it need not outlive the constructor.
CValueNoiseColumn::CValueNoiseColumn(const tCRandom* seed, int32_t x)
    : m_left(LatticeColumnHash(seed->s0, static_cast<uint32_t>(x >> 16))),
      m_right(LatticeColumnHash(seed->s0, static_cast<uint32_t>(x >> 16) + 1u)),
      m_weight(SmoothWeight(static_cast<uint32_t>(x) & 0xFFFFu)) {}

namespace {

// The noise at row y of the column whose two hashes and weight across are
// given.
[[gnu::always_inline]] inline int ColumnNoise(uint32_t left, uint32_t right, uint32_t weight,
                                              int32_t y) {
  const uint32_t yi = static_cast<uint32_t>(y >> 16);
  const uint32_t wy = SmoothWeight(static_cast<uint32_t>(y) & 0xFFFFu);
  const uint32_t top = LatticeRowFactor(yi);
  const uint32_t bottom = LatticeRowFactor(yi + 1u);
  auto corner = [](uint32_t column, uint32_t row) {
    return HashDigest16(LatticeCornerHash(column, row));
  };
  // Down each edge first, then across. Every blend drops its low bits, so another order could
  // change results; CValueNoiseRows blends in this order too.
  const uint32_t a = Lerp16(corner(left, top), corner(left, bottom), wy);
  const uint32_t b = Lerp16(corner(right, top), corner(right, bottom), wy);
  return static_cast<int>(Lerp16(a, b, weight));
}

}  // namespace

int CValueNoiseColumn::At(int32_t y) const { return ColumnNoise(m_left, m_right, m_weight, y); }

int ValueNoise2D(const tCRandom* seed, int32_t x, int32_t y) {
  return CValueNoiseColumn(seed, x).At(y);
}
