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
#include "tests/paint/blend/PaintCellLerpSeeds.h"

namespace {

using namespace lerp_seeds;

TEST(PaintCellLerpLanesTest, FourLanesGiveTheMixersBytes) {
  CPaintColourMixer plain;
  plain.SetRealBlending(0);
  std::mt19937 seed(4242);
  for (int round = 0; round < 200000; ++round) {
    CPaintCell cells[4], toward[4], expected[4];
    float amounts[4];
    for (int i = 0; i < 4; ++i) {
      cells[i] = SeededCell(seed);
      toward[i] = SeededToward(seed, cells[i]);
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
