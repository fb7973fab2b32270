/*
 * Computes smooth pseudo-random values from a seed and a 16.16 position. The high halves of the
 * coordinates choose a lattice cell, whose four corners are hashed, and the low halves blend
 * between them. The fractal form sums five such lookups.
 */
#include "framework/imaging/LinearValueNoise.h"

#include "framework/base/Random.h"

namespace {

constexpr uint32_t kGolden = 0x9E3779B9u;

uint32_t ColumnHash(uint32_t seed, uint32_t x) {
  return (x * 214013u + seed + kGolden) * (x + kGolden) * 0xD5B132B9u;
}

uint32_t RowHash(uint32_t y) { return (y * 214013u + kGolden) * (y + kGolden); }

// Gives the same value as HashDigest16 of LatticeHash for this seed and corner.
uint32_t Corner(uint32_t seed, uint32_t x, uint32_t y) {
  const uint32_t column = ColumnHash(seed, x);
  const uint32_t t = column ^ (RowHash(y) * column);
  return (t ^ (t >> 16)) & 0xFFFFu;
}

// The step is a 32-bit product: a negative difference wraps and the
// logical shift keeps the wrapped bits, which the mask then trims.
uint32_t Blend(uint32_t p, uint32_t q, uint32_t f) { return (p + (((q - p) * f) >> 16)) & 0xFFFFu; }

}  // namespace

int LinearValueNoise2D(const tCRandom* seed, uint32_t a, uint32_t b) {
  const uint32_t s = seed->s0;
  const uint32_t x0 = a >> 16, y0 = b >> 16;
  const uint32_t fa = a & 0xFFFFu, fb = b & 0xFFFFu;
  // Blends down both sides, then across. From 10 to 4 at fraction 0x8000 the wrapped step is
  // 0xFFFD, and the mask leaves 7.
  const uint32_t left = Blend(Corner(s, x0, y0), Corner(s, x0, y0 + 1), fb);
  const uint32_t right = Blend(Corner(s, x0 + 1, y0), Corner(s, x0 + 1, y0 + 1), fb);
  return static_cast<int>(Blend(left, right, fa));
}

int FractalLinearValueNoise(const tCRandom* seed, int32_t a, int32_t b) {
  uint32_t sum = 0;
  for (int octave = 4; octave >= 0; --octave) {
    // Doubling the sum before each octave yields the weights 16, 8, 4, 2 and 1.
    sum = sum * 2u +
          static_cast<uint32_t>(LinearValueNoise2D(seed, static_cast<uint32_t>(a >> octave),
                                                   static_cast<uint32_t>(b >> octave)));
  }
  return static_cast<int>((sum * 17u) >> 9);
}
