// The four-lane cell move against the mixer's LerpCells under plain
// blending: every byte of every cell the same, over seeded cells and the
// amounts and alphas where the move takes another branch.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "paint/blend/PaintCellLerpLanes.h"
#include "paint/blend/PaintColourMixer.h"

namespace {

uint64_t Bits(const CPaintCell& c) {
  return uint64_t{c.colour} | (uint64_t{c.GetSecondWord()} << 32);
}

CPaintCell SeededCell(std::mt19937& seed) {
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

float SeededAmount(std::mt19937& seed) {
  static const float kAmounts[] = {0.0f,  1.0f,   -0.25f,        1.5f, std::nanf(""),
                                   1e-7f, 0.999f, 0.5f / 256.0f, 0.8f, 0.2f};
  const uint32_t pick = seed() % 14;
  if (pick < 10) return kAmounts[pick];
  return static_cast<float>(seed() % 1000001) / 1000000.0f;
}

TEST(PaintCellLerpLanesTest, FourLanesGiveTheMixersBytes) {
  CPaintColourMixer plain;
  plain.SetRealBlending(0);
  std::mt19937 seed(4242);
  for (int round = 0; round < 200000; ++round) {
    CPaintCell cells[4], toward[4], expected[4];
    float amounts[4];
    for (int i = 0; i < 4; ++i) {
      cells[i] = SeededCell(seed);
      // Now and then the same paint, or the same colour with another alpha.
      toward[i] = seed() % 8 == 0 ? cells[i] : SeededCell(seed);
      if (seed() % 8 == 0)
        toward[i].colour = (toward[i].colour & 0xFF000000u) | (cells[i].colour & 0xFFFFFFu);
      amounts[i] = SeededAmount(seed);
      expected[i] = cells[i];
      plain.LerpCells(expected[i], toward[i], amounts[i]);
    }
    CPaintCell* moved[4] = {&cells[0], &cells[1], &cells[2], &cells[3]};
    const CPaintCell* to[4] = {&toward[0], &toward[1], &toward[2], &toward[3]};
    paint_cell_lerp::PlainLerpFour(moved, to, amounts);
    for (int i = 0; i < 4; ++i) {
      ASSERT_EQ(Bits(cells[i]), Bits(expected[i]))
          << "round " << round << " lane " << i << " amount " << amounts[i] << " toward "
          << std::hex << Bits(toward[i]);
    }
  }
}

}  // namespace
