#pragma once
#include <cstdint>

struct tCRandom;

// Lattice value noise over unsigned 16.16 positions whose corners hash
// column and row apart and blend linearly: 0 to 65535. The seed is the
// first word of the source, as for ValueNoise2D.
int LinearValueNoise2D(const tCRandom* seed, uint32_t a, uint32_t b);
// Five octaves of it at the position shifted right by 4 down to 0
// (arithmetic shifts), the coarsest weighted 16: 0 to 67,454.
int FractalLinearValueNoise(const tCRandom* seed, int32_t a, int32_t b);
