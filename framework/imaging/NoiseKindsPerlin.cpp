/*
 * Builds patterns by summing, folding and nesting samples of one gradient noise. The cloud sum
 * also drives the marble stripes, while the two caustic kinds compare three samples and turn small
 * differences into bright lines. Intermediate sums are plain ints that may leave the 16-bit range
 * until a final shift, fold or clamp.
 */
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "framework/base/FloatRounding.h"
#include "framework/imaging/NoiseKindFunctions.h"
#include "framework/imaging/PerlinNoise.h"

namespace {

// The four finer octaves of the gradient noise, weighted 8, 4, 2 and 1.
int FinerOctaves(float x, float y) {
  return 8 * PerlinNoise(2.0f * x, 2.0f * y) + 4 * PerlinNoise(4.0f * x, 4.0f * y) +
         2 * PerlinNoise(8.0f * x, 8.0f * y) + PerlinNoise(16.0f * x, 16.0f * y);
}

// Kinds 19 and 20: the distance of a to b measured against a third value g,
// which cuts the bright lines of the caustic pattern.
int CausticDifference(int a, int b, int g) {
  // With a = 10, b = 4 and g = 6 the result is a - g = 4. It can be negative, so callers take the
  // absolute value before Bright.
  if (b < a && g >= b) return a - g;
  if (b >= a && g >= a) return b - g;
  return a - b;
}

// Expects a difference of 0 or more; the cut-off matters because the tripled caustic difference
// can pass 65535.
int Bright(int difference) { return difference < 65536 ? 65535 - difference : 0; }

}  // namespace

int NoisePerlin(float x, float y) { return PerlinNoise(x, y); }

// The weights add up to 31 but the shift divides by 32, so five octaves at 65535 give 63487.
int NoisePerlinClouds(float x, float y) { return (16 * PerlinNoise(x, y) + FinerOctaves(x, y)) >> 5; }

int NoisePerlinTurbulence(float x, float y) {
  const int l = PerlinNoise(x, y) + (FinerOctaves(x, y) >> 4) - 65535;
  // The complement of a negative l is -l - 1, so -1 and 0 both fold to 0 and the result is never
  // negative.
  return l < 0 ? ~l : l;
}

int NoisePerlinMarbleStripe(float x, float y) {
  const float c = static_cast<float>(NoisePerlinClouds(x, y));
  // The x term alone repeats about every 126 units; the cloud value shifts the phase and bends the
  // stripes.
  return RoundHalfEvenToInt(static_cast<float>(
      std::cos(static_cast<double>(c / 2550.0f + x / 20.0f)) * 32767.0 + 32767.0));
}

int NoisePerlinPerlin(float x, float y) {
  const float c = static_cast<float>(PerlinNoise(2.0f * y, 2.0f * x));
  return PerlinNoise(static_cast<float>(PerlinNoise(x, y)) / 50.0f, c / 57.0f);
}

int NoiseCaustics(float x, float y) {
  const float c = y + 100000.0f;
  const int a = PerlinNoise(x, c);
  const int b = PerlinNoise(x + y, c - x);
  const int g = PerlinNoise(2.0f * c, 2.0f * x);
  return Bright(3 * std::abs(CausticDifference(a, b, g)));
}

int NoiseSineCaustics(float x, float y) {
  auto egg = [](int px, int py) {
    // Together with the 0.02 inside NoiseEggCarton, px is divided by 2500, so one wave spans about
    // 15708 noise levels.
    return NoiseEggCarton(static_cast<float>(px) / 50.0f, static_cast<float>(py) / 57.0f);
  };
  const float e = y + 100000.0f;
  const int a = egg(PerlinNoise(x, y), PerlinNoise(y, x));
  const int b = egg(PerlinNoise(x + y, e - x), PerlinNoise(e - x, x + y));
  const int g = PerlinNoise(2.0f * e, 2.0f * x);
  return Bright(std::abs(CausticDifference(a, b, g)));
}
