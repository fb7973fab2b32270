#pragma once
#include <array>

// b / 255.0f for every byte b: the same floats as the division, without a
// division in the per-cell and per-bristle loops.
inline constexpr auto kShareOf255 = [] {
  std::array<float, 256> table{};
  for (int b = 0; b < 256; ++b) table[static_cast<size_t>(b)] = static_cast<float>(b) / 255.0f;
  return table;
}();
