/*
 * Samples value noise at fixed-point positions, either directly, displaced by other noise, or
 * multiplied and folded into stripes. Fixed turns float coordinates into the integers the noise
 * functions take, and its scale sets how fine the pattern is. The kinds read the shared random
 * source without stepping it themselves, so a position repeats its value while the seed stays put.
 * Much of the arithmetic is unsigned on purpose, because it relies on wrapping.
 */
#include <algorithm>
#include <cstdint>

#include "framework/base/FloatRounding.h"
#include "framework/imaging/FractalNoise.h"
#include "framework/imaging/LatticeNoise.h"
#include "framework/imaging/NoiseKindFunctions.h"
#include "framework/imaging/NoiseRandom.h"
#include "framework/imaging/ValueNoise.h"

namespace {

int32_t Fixed(float scale, float value) { return RoundHalfEvenToInt(scale * value); }

// Kinds 6 and 7: value noise whose position is pushed by two smoothed value
// noises of the diagonals; the result at (factor, pan) is left to the kind.
struct SSwirlPush {
  int32_t h;
  int32_t m;
};

SSwirlPush SwirlPush(float x, float y, float factor) {
  const tCRandom* seed = GetNoiseRandom();
  const float u = x + y;
  const float v = y - x;
  const int h = ValueNoise1D(
      seed, ValueNoise2D(seed, Fixed(factor, u + 30000.0f), Fixed(factor, v + 30000.0f)));
  // Swapping the diagonals makes this push differ from h. The extra half unit keeps them apart
  // even where x is 0 and both diagonals are equal.
  const int m = ValueNoise1D(
      seed, ValueNoise2D(seed, Fixed(factor, v + 30000.5f), Fixed(factor, u + 30000.5f)));
  return {h, m};
}

// Sums are formed unsigned and converted back here, since overflow in a signed addition would be
// undefined.
int32_t Wrapped(uint32_t value) { return static_cast<int32_t>(value); }

}  // namespace

int NoiseSimple(float x, float y) {
  return ValueNoise2D(GetNoiseRandom(), Fixed(1024.0f, x), Fixed(1024.0f, y));
}

int NoiseCloud(float x, float y) {
  return FractalValueNoise(GetNoiseRandom(), Fixed(5024.0f, x), Fixed(5024.0f, y));
}

int NoiseTurbulence(float x, float y) {
  // A cloud level of 50000 gives 34464; 20000 gives -25536, which wraps and is complemented to
  // 25535.
  const uint32_t r = 2u * static_cast<uint32_t>(NoiseCloud(x, y)) - 65536u;
  // Negative r (and r beyond 16 bits) folds back by complement.
  return static_cast<int>(r > 65536u ? ~r : r);
}

int NoiseMarble(float x, float y) {
  return FractalNoiseColour(GetNoiseRandom(), Fixed(5024.0f, x), Fixed(5024.0f, y));
}

int NoiseSwirls(float x, float y) {
  const SSwirlPush push = SwirlPush(x, y, 502.0f);
  return ValueNoise2D(GetNoiseRandom(),
                      Wrapped(static_cast<uint32_t>(Fixed(524.0f, x)) + 3u * push.h),
                      Wrapped(static_cast<uint32_t>(Fixed(524.0f, y)) + 3u * push.m));
}

int NoiseBunched(float x, float y) {
  const SSwirlPush push = SwirlPush(x, y, 102.0f);
  // The position enters only through the pushes, so samples with equal pushes get equal values.
  return ValueNoise2D(GetNoiseRandom(), 30 * push.h, 30 * push.m);
}

int NoiseWeave(float x, float y) {
  const tCRandom* seed = GetNoiseRandom();
  // The scales differ about twentyfold, so this noise changes quickly along x and slowly along y,
  // like a thread; the next one is turned by a right angle.
  const uint32_t across = static_cast<uint32_t>(ValueNoise2D(seed, Fixed(4096.0f, x), Fixed(205.0f, y)));
  const uint32_t down = static_cast<uint32_t>(ValueNoise2D(seed, Fixed(4096.0f, y), Fixed(205.0f, x)));
  // The product of two 16-bit levels can pass the signed range but still fits in 32 unsigned bits.
  return static_cast<int>(across * down >> 16);
}

// Eight bands of value noise, each split into stripes whose edges are eased
// with a cubic; the stripe pair of a band comes from the lattice hash.
int NoiseZebresque(float x, float y) {
  const uint32_t seed = GetNoiseRandom()->s0;
  const int32_t c = Fixed(104.0f, x);
  const int32_t d = Fixed(104.0f, y);
  const uint32_t uc = static_cast<uint32_t>(c);
  // Adding noise to the scaled y makes the band borders wavy. The 20-bit mask leaves eight bands
  // of 0x20000, each holding eight stripes of 0x4000.
  const uint32_t e = (static_cast<uint32_t>(ValueNoise2D(GetNoiseRandom(), c, d)) + 8u * static_cast<uint32_t>(d)) & 0xFFFFFu;
  const uint32_t g = (e >> 17) << 3;
  const uint32_t m = HashDigest16(LatticeHash(seed, g + ((uc >> 14) & 0x3Fu), 0)) & 7u;
  // Adding 1 to 4 modulo 8 means r never equals m: m = 6 with hash bits 3 gives 10 & 7 = 2.
  const uint32_t r = ((HashDigest16(LatticeHash(seed, m + g + 32u, 0)) & 3u) + m + 1u) & 7u;
  const uint32_t u = std::min(m, r);
  const uint32_t t = std::max(m, r);
  const uint32_t q = uc & 0x3FFFu;
  const uint32_t q2 = q * q >> 14;
  // In units of 0x4000, 3 * q2 - q3 is the curve 3s^2 - 2s^3. At q = 8192 both terms are 4096,
  // giving 8192, exactly half way.
  const uint32_t q3 = q * q2 >> 13;
  const uint32_t base = (g + u) * 0x4000u;
  const uint32_t v = (uc & 0x8000u) ? base + 3u * q2 - q3 : base + q3 - 3u * q2 + 0x4000u;
  // An odd stripe distance is rounded down, so w is a multiple of 0x8000, the period of the fold
  // below. That makes the mirrored part meet the rest without a jump at both ends.
  const uint32_t w = ((t - u) & ~1u) << 14;
  // The unsigned difference tests v <= e < v + w in one step, since an e below v wraps to a large
  // number. Inside that span e is mirrored.
  const uint32_t a = e - v < w ? 2u * v + w - e : e;
  uint32_t folded = a & 0x7FFFu;
  // The upper half of the period runs back down: 0x5000 becomes 0x2FFF.
  if (folded > 0x3FFFu) folded = 0x7FFFu - folded;
  return static_cast<int>(SmoothWeight(2u * folded));
}
