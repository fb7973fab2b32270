#pragma once
#include <cstdint>

// How a noise value a is laid over a 16-bit destination value d with a
// weight b from 0 to 65536 (all products unsigned 32-bit).
using NoiseBlendFunction = void (*)(uint16_t* d, uint32_t a, uint32_t b);

enum NoiseBlendMode : int32_t {
  kNoiseBlendMix = 0,
  kNoiseBlendAdd = 1,
  kNoiseBlendSubtract = 2,
  kNoiseBlendMultiply = 3,
  kNoiseBlendDifference = 4,
  kNoiseBlendInvertedDifference = 5,
  kNoiseBlendAverage = 6,
  kNoiseBlendLighten = 7,
  kNoiseBlendDarken = 8,
  kNoiseBlendOverlay = 9,
  kNoiseBlendNone = 10,
  // No blend either; choosing it draws a random secondary kind.
  kNoiseBlendRandomKind = 11,
};

// Modes 0 to 9 their functions, 10 and 11 none, any other value replace
// (d = a, the weight unused).
NoiseBlendFunction SelectNoiseBlend(int32_t mode);
