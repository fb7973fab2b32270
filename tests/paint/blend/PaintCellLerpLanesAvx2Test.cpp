// The eight-lane cell move against the mixer's LerpCells under plain
// blending, every byte of every cell, with the lanes' own loads and stores
// of a whole run and of its first cells.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "framework/imaging/ProcessorFeatures.h"
#include "paint/blend/PaintCellLerpLanesAvx2.h"
#include "paint/blend/PaintColourMixer.h"

namespace {

using namespace paint_cell_lerp::lanes8;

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

TEST(PaintCellLerpLanesAvx2Test, EightLanesGiveTheMixersBytes) {
  if (!ProcessorHasAvx2()) GTEST_SKIP() << "no AVX2 on this processor";
  CPaintColourMixer plain;
  plain.SetRealBlending(0);
  std::mt19937 seed(4243);
  for (int round = 0; round < 100000; ++round) {
    CPaintCell cells[8], toward[8], expected[8];
    alignas(32) float amounts[8];
    for (int i = 0; i < 8; ++i) {
      cells[i] = SeededCell(seed);
      toward[i] = seed() % 8 == 0 ? cells[i] : SeededCell(seed);
      if (seed() % 8 == 0)
        toward[i].colour = (toward[i].colour & 0xFF000000u) | (cells[i].colour & 0xFFFFFFu);
      amounts[i] = SeededAmount(seed);
      expected[i] = cells[i];
      plain.LerpCells(expected[i], toward[i], amounts[i]);
    }
    // The amounts in the lanes' order of cells.
    alignas(32) float laneAmounts[8];
    for (int l = 0; l < 8; ++l) laneAmounts[l] = amounts[kEightLaneCell[l]];
    const SEightCells moved = PlainLerpEight(LoadEight(cells), LoadEight(toward),
                                             Clamped(_mm256_load_ps(laneAmounts)));
    // A run of fewer cells stores only its own.
    const int count = static_cast<int>(seed() % 9);
    CPaintCell stored[8];
    for (int i = 0; i < 8; ++i) stored[i] = cells[i];
    StoreFirst(stored, moved, count);
    for (int i = 0; i < 8; ++i) {
      ASSERT_EQ(Bits(stored[i]), Bits(i < count ? expected[i] : cells[i]))
          << "round " << round << " cell " << i << " of " << count << " amount " << amounts[i]
          << " toward " << std::hex << Bits(toward[i]);
    }
  }
}

TEST(PaintCellLerpLanesAvx2Test, TheFirstCellsLoadAndTheRestReadAsBare) {
  if (!ProcessorHasAvx2()) GTEST_SKIP() << "no AVX2 on this processor";
  CPaintCell cells[8];
  for (int i = 0; i < 8; ++i) cells[i] = CPaintCell{0xFF000000u | static_cast<uint32_t>(i + 1), 7, 3, 9};
  for (int count = 0; count <= 8; ++count) {
    CPaintCell out[8] = {};
    StoreFirst(out, LoadFirst(cells, count), 8);
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(Bits(out[i]), i < count ? Bits(cells[i]) : 0u) << count << " cells, cell " << i;
    }
  }
}

}  // namespace
