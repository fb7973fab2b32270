/*
 * Folds five octaves of value noise into one integer sum, which is then either scaled linearly or
 * eased through a table of levels.
 */
#include "framework/imaging/FractalNoise.h"

#include <array>

#include "framework/imaging/ValueNoise.h"

namespace {

// 31 x 65535 at most.
uint32_t OctaveSum(const tCRandom* seed, int32_t x, int32_t y) {
  uint32_t sum = 0;
  for (int octave = 4; octave >= 0; --octave)
    sum += static_cast<uint32_t>(ValueNoise2D(seed, x >> octave, y >> octave)) << octave;
  return sum;
}

constexpr std::array<uint32_t, 17> kColourLevels = {255, 180, 165, 170, 128, 120, 128, 160, 255,
                                                    115, 118, 0,   70,  160, 180, 245, 255};

}  // namespace

int FractalValueNoise(const tCRandom* seed, int32_t x, int32_t y) {
  return static_cast<int>(OctaveSum(seed, x, y) * 17u >> 9);
}

int FractalNoiseColour(const tCRandom* seed, int32_t x, int32_t y) {
  const uint32_t sum = OctaveSum(seed, x, y);
  // The largest sum, 2031585, gives segment 15, so segment + 1 stays within the table.
  const uint32_t segment = sum >> 17;
  const uint32_t t = (sum >> 1) & 0xFFFFu;
  // Smoothstep, 3t^2 - 2t^3 in 16-bit fractions: a sum of 196608 gives segment 1 and t = w =
  // 32768, halfway from 180 to 165, so 44160.
  const uint32_t w = (((t * t >> 16) * (0x18000u - t)) * 2u) >> 16;
  return static_cast<int>(((65536u - w) * kColourLevels[segment] + w * kColourLevels[segment + 1]) >> 8);
}
