#pragma once
#include <array>
#include <cstdint>

// Gradient noise over a lattice of 32768 units per cell (17.15 fixed point),
// with gradients from one process-wide table.

struct SPerlinGradient {
  int32_t gx;
  int32_t gy;
  friend bool operator==(const SPerlinGradient&, const SPerlinGradient&) = default;
};

inline constexpr int kPerlinGradientCount = 4096;
using PerlinGradientTable = std::array<SPerlinGradient, kPerlinGradientCount>;

// The shared table: all zero until filled, and then every gradient noise is
// 0x7FFF everywhere. UI thread only, no lock.
PerlinGradientTable& GetPerlinGradientTable();

// Fills the table with unit gradients scaled by 32767, drawn from the
// gradient random source seeded (10000, 0), unless its first entry is no
// longer (0, 0).
void FillPerlinGradientTable();

// The noise at (x, y), scaled by 204 onto the lattice; 0 to 65535, read with
// the noise random source's first seed as the hash seed.
int PerlinNoise(float x, float y);
