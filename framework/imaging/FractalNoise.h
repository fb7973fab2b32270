#pragma once
#include <cstdint>

struct tCRandom;

// Five octaves of ValueNoise2D at a 16.16 position, the coarsest weighted 16,
// each finer one half as much.

// The octave sum scaled to 0 to 67,456 (slightly above 16 bits).
int FractalValueNoise(const tCRandom* seed, int32_t x, int32_t y);
// The octave sum mapped through a fixed 17-level banded ramp: a 16-bit value
// from 0 to 65280, eased between neighbouring levels.
int FractalNoiseColour(const tCRandom* seed, int32_t x, int32_t y);
