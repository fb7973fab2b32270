#pragma once
#include <cstdint>
#include <random>
#include <vector>

#include "tests/framework/imaging/PixelRows.h"

// Rows of random element values, the same for the same seed.
template <class T>
PixelRows<T> RandomRows(int width, int height, uint32_t seed) {
  std::mt19937 random(seed);
  PixelRows<T> rows(height, std::vector<T>(width));
  for (auto& row : rows) {
    for (T& value : row) value = static_cast<T>(random());
  }
  return rows;
}

// Random colours under alphas that take every path of the transparency
// rules: transparent (with colour bits left in), opaque and partial.
inline PixelRows<uint32_t> MixedAlphaRows(int width, int height, uint32_t seed) {
  std::mt19937 random(seed);
  PixelRows<uint32_t> rows(height, std::vector<uint32_t>(width));
  for (auto& row : rows) {
    for (uint32_t& pixel : row) {
      const uint32_t kind = random() % 4;
      const uint32_t alpha = kind < 2 ? 0 : kind == 2 ? 255 : random() & 0xFF;
      pixel = alpha << 24 | (random() & 0x00FFFFFFu);
    }
  }
  return rows;
}
