// The scatter's cell moves in lanes against the cell-by-cell move under
// plain blending, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ProcessorFeatures.h"
#include "paint/cells/PaintCellMap.h"
#include "paint/blend/PaintColourMixer.h"
#include "tools/SmudgeCellRules.h"
#include "tools/SmudgeFleck.h"
#include "tools/SmudgeFleckAmounts.h"
#include "tools/SmudgeLerpLanes.h"
#include "tools/base/StrokeFalloffTable.h"

namespace {

// The fleck stamp of the shape values v and h, over the whole navigator.
void FillFleckStamp(CImNav16& stamp, float v, float h) {
  for (int j = 0; j < smudge::kFleckStampSide; ++j) {
    for (int i = 0; i < smudge::kFleckStampSide; ++i) {
      stamp.GetRow(j)[i] = static_cast<uint16_t>(smudge::FleckStampValue(i, j, v, h));
    }
  }
}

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

// A fleck's run against the walk that weighs each cell by FleckAmount and
// moves it where that is above 0 and its paint differs: flecks turned every
// way and near the nib's rim, weights from none to whole, runs starting
// anywhere on a row and ending inside an eight, paint missing (all-zero),
// paint equal to the cells throughout, but for one or here and there, and
// the layer's transparency kept; the cells past the run stay as they were.
TEST(SmudgeLerpLanesTest, AFlecksRunMovesItsCellsAsTheCellByCellWalkDoes) {
  if (!ProcessorHasAvx2()) GTEST_SKIP() << "no AVX2";
  BuildStrokeFalloffTable();
  const int blending = g_paintColourMixer.GetRealBlending();
  g_paintColourMixer.SetRealBlending(0);
  const smudge::CCellLerp lerp;
  CImage16 image;
  ASSERT_EQ(image.Resize(smudge::kFleckStampSide, smudge::kFleckStampSide), 0);
  CImNav16 stamp(&image);
  FillFleckStamp(stamp, 0.6f, 0.4f);
  const smudge::CPaddedStamp padded(stamp);
  std::mt19937 seed(79);
  const auto draw = [&] { return static_cast<float>(seed() >> 8) / 16777216.0f; };
  const uint32_t alphas[] = {0, 1, 128, 255, 255};
  const auto cellOf = [&] {
    return CPaintCell{alphas[seed() % 5] << 24 | static_cast<uint32_t>(seed() & 0xFFFFFFu),
                      static_cast<uint16_t>(seed() % 2 ? seed() % 64 : seed()),
                      static_cast<uint8_t>(seed()), static_cast<uint8_t>(seed())};
  };
  // Pressures past 1 make whole moves at the stamp's heart.
  const float pressures[] = {0.4f, 1.0f, 2.5f};
  const float edges[] = {1.0f, 0.3f, 0.0f};
  smudge::SKeptAlpha kept{{}, nullptr};
  kept.paper = 0xF0E8D0u;
  for (int round = 0; round < 4000; ++round) {
    const smudge::SScatterSizes sizes =
        smudge::ScatterSizesOf({100.3f, 90.7f}, 40.0f + static_cast<float>(round % 4) * 35.0f,
                               pressures[round % 3], 0.5f, 0.6f, edges[round / 3 % 3], 0.5f);
    const smudge::SFleckDraws draws{draw(), draw(), draw(), draw(), draw()};
    const smudge::SFleck fleck = smudge::PlaceFleck(sizes, draws, 2000, 2000);
    const tCRect& box = fleck.destination;
    const int y = box.top - 1 + static_cast<int>(seed() % (box.bottom - box.top + 2));
    const int column = box.left - 3 + static_cast<int>(seed() % (box.right - box.left + 3));
    const int count = 1 + static_cast<int>(seed() % 21);
    const bool bare = round % 7 == 0, alike = round % 11 == 1;
    // Or alike but for one cell, anywhere in an eight.
    const int lone = round % 11 == 2 ? static_cast<int>(seed() % count) : -1;
    kept.on = round % 3 == 0;
    const CPaintCell beyond{0x80402010u, 7, 6, 5};
    CPaintCell lanes[21], walked[21], toward[21];
    std::fill(std::begin(lanes), std::end(lanes), beyond);
    for (int i = 0; i < count; ++i) {
      lanes[i] = walked[i] = cellOf();
      const bool same = alike || (lone >= 0 ? i != lone : seed() % 5 == 0);
      toward[i] = bare ? CPaintCell{} : (same ? lanes[i] : cellOf());
    }
    const smudge::SChangedRun run = smudge::FleckRunAvx2(lanes, bare ? nullptr : toward, sizes,
                                                         fleck, padded, column, y, count, kept);
    smudge::SChangedRun expected;
    for (int i = 0; i < count; ++i) {
      const float amount = smudge::FleckAmount(sizes, fleck, stamp, column + i, y);
      if (!(amount > 0.0f) || smudge::SameCell(walked[i], toward[i])) continue;
      const uint32_t a0 = walked[i].colour >> 24;
      lerp.ByDepth(walked[i], toward[i], amount);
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

// A fleck's whole box in lanes against the walk that moves the cells of its
// rows one by one, each reading its source as it then is: flecks of every
// size across tile borders and clipped at the layer's edges, moving up,
// down and along their own row, sources where the layer has no tile, and
// the layer's transparency kept or not; every cell of the layer and each
// row's changed columns as the walk leaves them.
TEST(SmudgeLerpLanesTest, AFlecksBoxMovesItsCellsAsTheRowByRowWalkDoes) {
  if (!ProcessorHasAvx2()) GTEST_SKIP() << "no AVX2";
  BuildStrokeFalloffTable();
  const int blending = g_paintColourMixer.GetRealBlending();
  g_paintColourMixer.SetRealBlending(0);
  const smudge::CCellLerp lerp;
  CImage16 image;
  ASSERT_EQ(image.Resize(smudge::kFleckStampSide, smudge::kFleckStampSide), 0);
  CImNav16 stamp(&image);
  FillFleckStamp(stamp, 0.3f, 0.6f);
  const smudge::CPaddedStamp padded(stamp);
  constexpr int kWidth = 300, kHeight = 260, kTile = CPaintCellMap::kTileSize;
  CPaintCellMap lanes(kWidth, kHeight), walked(kWidth, kHeight);
  std::mt19937 seed(83);
  const uint32_t alphas[] = {0, 1, 128, 255, 255};
  // The top right tile is left out: flecks read it as all-zero cells.
  const auto missing = [&](int x, int y) { return x >= 2 * kTile && y < kTile; };
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (missing(x, y)) continue;
      const CPaintCell cell{alphas[seed() % 5] << 24 | static_cast<uint32_t>(seed() & 0xFFFFFFu),
                            static_cast<uint16_t>(seed() % 2 ? seed() % 64 : seed()),
                            static_cast<uint8_t>(seed()), static_cast<uint8_t>(seed())};
      *smudge::TileRowAt(lanes, x, y, 1) = cell;
      *smudge::TileRowAt(walked, x, y, 1) = cell;
    }
  }
  const auto draw = [&] { return static_cast<float>(seed() >> 8) / 16777216.0f; };
  const float nibs[] = {12.0f, 40.0f, 75.0f, 150.0f};
  smudge::SKeptAlpha kept{{}, nullptr};
  kept.paper = 0xF0E8D0u;
  int alongRow = 0, walkedUp = 0;
  for (int round = 0; round < 600; ++round) {
    const tCPointF at{draw() * kWidth, draw() * kHeight};
    const smudge::SScatterSizes sizes = smudge::ScatterSizesOf(
        at, nibs[round % 4], round % 5 == 0 ? 2.5f : 0.8f, 0.5f, 0.4f, round % 3 * 0.5f, draw());
    const smudge::SFleck fleck =
        smudge::PlaceFleck(sizes, {draw(), draw(), draw(), draw(), draw()}, kWidth, kHeight);
    const tCRect& to = fleck.destination;
    const tCRect& from = fleck.source;
    // The box's terms: its sources off its rows or to their right, and
    // every destination tile there.
    if (!fleck.moves || (from.top == to.top && from.left <= to.left) ||
        missing(to.right - 1, to.top)) {
      continue;
    }
    alongRow += from.top == to.top;
    const bool upward = fleck.to.y > fleck.from.y;
    walkedUp += upward;
    kept.on = round % 2 == 0;
    smudge::SFleckRows rows(sizes.side);
    smudge::FleckChords(sizes, fleck, rows.chords.data());
    smudge::FleckBoxAvx2(lanes, sizes, fleck, padded, upward, kept, rows);
    const int h = to.bottom - to.top;
    for (int n = 0; n < h; ++n) {
      const int j = upward ? h - 1 - n : n;
      const int y = to.top + j, sy = from.top + j;
      int first = -1, last = -1;
      for (int i = rows.chords[j].first; i < rows.chords[j].end; ++i) {
        const int x = to.left + i, sx = from.left + i;
        const float amount = smudge::FleckAmount(sizes, fleck, stamp, x, y);
        const CPaintCell* source = smudge::TileRowAt(walked, sx, sy, 0);
        const CPaintCell paint = source ? *source : CPaintCell{};
        CPaintCell& cell = *smudge::TileRowAt(walked, x, y, 0);
        if (!(amount > 0.0f) || smudge::SameCell(cell, paint)) continue;
        const uint32_t a0 = cell.colour >> 24;
        lerp.ByDepth(cell, paint, amount);
        kept.Apply(&cell, a0);
        if (first < 0) first = x;
        last = x;
      }
      if (first < 0) {
        EXPECT_LT(rows.last[j], rows.first[j]) << "round " << round << " row " << y;
      } else {
        EXPECT_EQ(rows.first[j], first) << "round " << round << " row " << y;
        EXPECT_EQ(rows.last[j], last) << "round " << round << " row " << y;
      }
    }
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        if (missing(x, y)) continue;
        ASSERT_TRUE(smudge::SameCell(*smudge::TileRowAt(lanes, x, y, 0),
                                     *smudge::TileRowAt(walked, x, y, 0)))
            << "round " << round << " at " << x << "," << y;
      }
    }
  }
  EXPECT_GT(alongRow, 0);
  EXPECT_GT(walkedUp, 0);
  g_paintColourMixer.SetRealBlending(blending);
}

}  // namespace
