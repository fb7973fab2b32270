/*
 * Scales a point onto a fixed-point lattice, takes a gradient value from each of the four corners
 * around it and merges them with three interpolations. FillPerlinGradientTable has to run before
 * PerlinNoise for the result to vary, as both work on the same table. The seed is read anew on
 * each call, so changing it changes later results.
 */
#include "framework/imaging/PerlinNoise.h"

#include <cmath>

#include "framework/base/FloatRounding.h"
#include "framework/base/Random.h"
#include "framework/imaging/LatticeNoise.h"
#include "framework/imaging/NoiseRandom.h"

namespace {

PerlinGradientTable g_gradients{};
tCRandom g_gradientRandom(10000, 0);

// Dot product of the corner's gradient with the offset, re-centred on 0x7FFF.
uint32_t Corner(uint32_t seed, uint32_t i, uint32_t j, int32_t dx, int32_t dy) {
  const uint32_t h = LatticeHash(seed, i, j);
  // Folds the hash's upper half into the 12 bits that index the 4096 entries.
  const SPerlinGradient& g = g_gradients[(h ^ (h >> 16)) & 0xFFFu];
  // With table entries and offsets within 32767 in size, the sum is at most 2147352578 and fits
  // int32_t.
  return static_cast<uint32_t>(((g.gx * dx + g.gy * dy) >> 15) + 0x7FFF);
}

}  // namespace

PerlinGradientTable& GetPerlinGradientTable() { return g_gradients; }

void FillPerlinGradientTable() {
  if (g_gradients[0].gx != 0 || g_gradients[0].gy != 0) return;
  // Restarts the source, so a refill draws the same gradients again.
  g_gradientRandom = tCRandom(10000, 0);
  for (SPerlinGradient& g : g_gradients) {
    const float theta = g_gradientRandom.NextFloat() * 6.2831854820251465f;
    g.gx = RoundHalfEvenToInt(static_cast<float>(std::sin(static_cast<double>(theta)) * 32767.0));
    g.gy = RoundHalfEvenToInt(static_cast<float>(std::cos(static_cast<double>(theta)) * 32767.0));
  }
}

int PerlinNoise(float x, float y) {
  const uint32_t seed = GetNoiseRandom()->s0;
  const int32_t px = RoundHalfEvenToInt(x * 204.0f);
  const int32_t py = RoundHalfEvenToInt(y * 204.0f);
  // The flooring shift pairs with the mask below: px 40800 gives cell 1 and offset 8032, px -1
  // gives cell -1 and offset 32767.
  const uint32_t xi = static_cast<uint32_t>(px >> 15);
  const uint32_t yi = static_cast<uint32_t>(py >> 15);
  const int32_t fx = px & 0x7FFF;
  const int32_t fy = py & 0x7FFF;
  const uint32_t wx = SmoothWeight(static_cast<uint32_t>(2 * fx));
  const uint32_t wy = SmoothWeight(static_cast<uint32_t>(2 * fy));
  const uint32_t top =
      Lerp16(Corner(seed, xi, yi, fx, fy), Corner(seed, xi + 1u, yi, fx - 0x7FFF, fy), wx);
  const uint32_t bottom = Lerp16(Corner(seed, xi, yi + 1u, fx, fy - 0x7FFF),
                                 Corner(seed, xi + 1u, yi + 1u, fx - 0x7FFF, fy - 0x7FFF), wx);
  return static_cast<int>(Lerp16(top, bottom, wy));
}
