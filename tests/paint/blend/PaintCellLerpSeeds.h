#pragma once
#include <cmath>
#include <cstdint>
#include <random>

#include "paint/cells/PaintCell.h"

// Seeded cells and amounts for holding the lane forms of the mixer's cell
// move to the mixer: alphas and amounts where the move takes another branch.
namespace lerp_seeds {

inline uint64_t Bits(const CPaintCell& c) {
  return uint64_t{c.colour} | (uint64_t{c.GetSecondWord()} << 32);
}

inline CPaintCell SeededCell(std::mt19937& seed) {
  static constexpr uint32_t kAlphas[] = {0, 1, 2, 127, 128, 254, 255};
  CPaintCell cell;
  const uint32_t pick = seed() % 10;
  const uint32_t alpha = pick < 7 ? kAlphas[pick] : seed() & 0xFFu;
  cell.colour = alpha << 24 | (seed() % 4 == 0 ? 0x00C03020u : seed() & 0xFFFFFFu);
  cell.depth = static_cast<uint16_t>(seed() % 3 == 0 ? seed() % 40 : seed());
  cell.wetShine = static_cast<uint8_t>(seed());
  cell.metallic = static_cast<uint8_t>(seed());
  return cell;
}

// The cell a move goes toward: now and then the same paint, or the same
// colour with another alpha.
inline CPaintCell SeededToward(std::mt19937& seed, const CPaintCell& cell) {
  CPaintCell toward = seed() % 8 == 0 ? cell : SeededCell(seed);
  if (seed() % 8 == 0) toward.colour = (toward.colour & 0xFF000000u) | (cell.colour & 0xFFFFFFu);
  return toward;
}

inline float SeededAmount(std::mt19937& seed) {
  static const float kAmounts[] = {0.0f,  1.0f,   -0.25f,        1.5f, std::nanf(""),
                                   1e-7f, 0.999f, 0.5f / 256.0f, 0.8f, 0.2f};
  const uint32_t pick = seed() % 14;
  if (pick < 10) return kAmounts[pick];
  return static_cast<float>(seed() % 1000001) / 1000000.0f;
}

}  // namespace lerp_seeds
