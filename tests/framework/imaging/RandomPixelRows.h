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
