#pragma once
#include <cstdint>

struct tCRandom;

// Lattice value noise over 16.16 fixed-point positions (integer part = the
// lattice cell, arithmetic shift); the seed is the first word of the source.
// Results lie from 0 to 65535, each between the corner values around it.

// One-dimensional: corners hashed by column only.
int ValueNoise1D(const tCRandom* seed, int32_t v);
// Two-dimensional: interpolated down each column, then across.
int ValueNoise2D(const tCRandom* seed, int32_t x, int32_t y);
