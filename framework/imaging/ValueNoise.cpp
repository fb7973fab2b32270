#include "framework/imaging/ValueNoise.h"

#include "framework/base/Random.h"
#include "framework/imaging/LatticeNoise.h"

int ValueNoise1D(const tCRandom* seed, int32_t v) {
  const uint32_t s = seed->s0;
  const uint32_t i = static_cast<uint32_t>(v >> 16);
  const uint32_t a = HashDigest16(LatticeColumnHash(s, i));
  const uint32_t b = HashDigest16(LatticeColumnHash(s, i + 1u));
  return static_cast<int>(Lerp16(a, b, SmoothWeight(static_cast<uint32_t>(v) & 0xFFFFu)));
}

int ValueNoise2D(const tCRandom* seed, int32_t x, int32_t y) {
  const uint32_t s = seed->s0;
  const uint32_t xi = static_cast<uint32_t>(x >> 16);
  const uint32_t yi = static_cast<uint32_t>(y >> 16);
  const uint32_t wx = SmoothWeight(static_cast<uint32_t>(x) & 0xFFFFu);
  const uint32_t wy = SmoothWeight(static_cast<uint32_t>(y) & 0xFFFFu);
  auto corner = [s](uint32_t i, uint32_t j) { return HashDigest16(LatticeHash(s, i, j)); };
  const uint32_t a = Lerp16(corner(xi, yi), corner(xi, yi + 1u), wy);
  const uint32_t b = Lerp16(corner(xi + 1u, yi), corner(xi + 1u, yi + 1u), wy);
  return static_cast<int>(Lerp16(a, b, wx));
}
