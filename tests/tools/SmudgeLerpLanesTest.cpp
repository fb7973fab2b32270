// The scatter's cell moves in lanes against the cell-by-cell move under
// plain blending, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

#include "framework/imaging/ProcessorFeatures.h"
#include "paint/blend/PaintColourMixer.h"
#include "tools/SmudgeCellRules.h"
#include "tools/SmudgeLerpLanes.h"

namespace {

// Bare, thin and opaque paint, equal colours, depths on both sides of 32
// and at it, wet and dry, and amounts from none past whole, NaN among them.
TEST(SmudgeLerpLanesTest, TheLanesMoveCellsByDepthAsTheCellByCellMoveDoes) {
  if (!ProcessorHasAvx2()) GTEST_SKIP() << "no AVX2";
  const int blending = g_paintColourMixer.GetRealBlending();
  g_paintColourMixer.SetRealBlending(0);
  const smudge::CCellLerp lerp;
  ASSERT_FALSE(lerp.IsReal());
  uint32_t seed = 77;
  const auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  const uint16_t depths[] = {0, 1, 31, 32, 33, 200, 65535};
  const uint32_t alphas[] = {0, 1, 128, 254, 255};
  const float special[] = {0.0f, 1.0f, -0.5f, 1.5f, std::nanf(""), 0.999f, 0.001f};
  const auto cellOf = [&] {
    const uint32_t rgb = next() % 4 == 0 ? 0x204060u : next() & 0xFFFFFFu;
    return CPaintCell{alphas[next() % 5] << 24 | rgb,
                      next() % 2 ? depths[next() % 7] : static_cast<uint16_t>(next()),
                      static_cast<uint8_t>(next()), static_cast<uint8_t>(next())};
  };
  for (int round = 0; round < 20000; ++round) {
    CPaintCell lanes[8], one[8], toward[8];
    float amounts[8];
    CPaintCell* cells[8];
    for (int i = 0; i < 8; ++i) {
      lanes[i] = one[i] = cellOf();
      toward[i] = next() % 5 == 0 ? lanes[i] : cellOf();
      if (next() % 6 == 0) {
        toward[i].colour = (toward[i].colour & 0xFF000000u) | (lanes[i].colour & 0xFFFFFFu);
      }
      amounts[i] =
          next() % 4 == 0 ? special[next() % 7] : static_cast<float>(next() % 100000) / 99999.0f;
      cells[i] = &lanes[i];
    }
    smudge::PlainLerpByDepthEight(cells, toward, amounts);
    for (int i = 0; i < 8; ++i) {
      lerp.ByDepth(one[i], toward[i], amounts[i]);
      ASSERT_TRUE(smudge::SameCell(lanes[i], one[i]))
          << "round " << round << " lane " << i << ": " << std::hex << lanes[i].colour << " "
          << lanes[i].GetSecondWord() << " against " << one[i].colour << " "
          << one[i].GetSecondWord();
    }
  }
  g_paintColourMixer.SetRealBlending(blending);
}

// A run of side-by-side cells against the walk that moves each one where
// its amount is above 0 and its paint differs: runs that end inside an
// eight, paint missing (all-zero), and the layer's transparency kept; the
// cells past the run stay as they were.
TEST(SmudgeLerpLanesTest, ARunMovesItsCellsAsTheCellByCellWalkDoes) {
  if (!ProcessorHasAvx2()) GTEST_SKIP() << "no AVX2";
  const int blending = g_paintColourMixer.GetRealBlending();
  g_paintColourMixer.SetRealBlending(0);
  const smudge::CCellLerp lerp;
  std::mt19937 seed(79);
  const uint32_t alphas[] = {0, 1, 128, 255, 255};
  const auto cellOf = [&] {
    return CPaintCell{alphas[seed() % 5] << 24 | static_cast<uint32_t>(seed() & 0xFFFFFFu),
                      static_cast<uint16_t>(seed() % 2 ? seed() % 64 : seed()),
                      static_cast<uint8_t>(seed()), static_cast<uint8_t>(seed())};
  };
  smudge::SKeptAlpha kept{{}, nullptr};
  kept.paper = 0xF0E8D0u;
  for (int round = 0; round < 4000; ++round) {
    const int count = 1 + static_cast<int>(seed() % 21);
    const bool bare = round % 7 == 0;
    kept.on = round % 3 == 0;
    const CPaintCell beyond{0x80402010u, 7, 6, 5};
    CPaintCell lanes[21], walked[21], toward[21];
    float amounts[21];
    std::fill(std::begin(lanes), std::end(lanes), beyond);
    for (int i = 0; i < count; ++i) {
      lanes[i] = walked[i] = cellOf();
      toward[i] = bare ? CPaintCell{} : (seed() % 5 == 0 ? lanes[i] : cellOf());
      amounts[i] = seed() % 5 == 0 ? 0.0f : static_cast<float>(seed() % 100001) / 80000.0f;
    }
    const smudge::SChangedRun run =
        smudge::PlainLerpByDepthRunAvx2(lanes, bare ? nullptr : toward, amounts, count, kept);
    smudge::SChangedRun expected;
    for (int i = 0; i < count; ++i) {
      if (!(amounts[i] > 0.0f) || smudge::SameCell(walked[i], toward[i])) continue;
      const uint32_t a0 = walked[i].colour >> 24;
      lerp.ByDepth(walked[i], toward[i], amounts[i]);
      kept.Apply(&walked[i], a0);
      if (expected.first < 0) expected.first = i;
      expected.last = i;
    }
    EXPECT_EQ(run.first, expected.first) << "round " << round;
    EXPECT_EQ(run.last, expected.last) << "round " << round;
    for (int i = 0; i < 21; ++i) {
      ASSERT_TRUE(smudge::SameCell(lanes[i], i < count ? walked[i] : beyond))
          << "round " << round << " cell " << i;
    }
  }
  g_paintColourMixer.SetRealBlending(blending);
}

}  // namespace
