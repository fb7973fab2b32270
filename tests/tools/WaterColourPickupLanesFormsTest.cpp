// The watercolour pickup's cells eight at a time held to the cell-by-cell
// form: seeded canvas cells clear, barely painted, wet and dry, brush rows
// marked and not, of every alpha, places sharing brush cells as a scaled
// nib box's do, masks scaled and one to one with their last column and
// row, hard nibs, coverage that no longer reaches, pulls up to and past
// the whole way, both blending models, and pieces of every length; of the
// cells over one brush cell only the first that can gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "framework/imaging/ProcessorFeatures.h"
#include "paint/blend/PaintCellLerp.h"
#include "paint/blend/PaintColourMixer.h"
#include "tools/WaterColourPickupLanes.h"
#include "tools/WetMaskAcross.h"

namespace {

constexpr int kBoxSide = 260;

// A colour whose alpha is mostly at the ends a stroke's paint reaches.
PixelARGB PaintColour(std::mt19937& seed) {
  const PixelARGB rgb = static_cast<PixelARGB>(seed()) & 0xFFFFFFu;
  const uint32_t alphas[] = {0u, 1u, 2u, 3u, 0x99u, 0xFFu, static_cast<uint32_t>(seed() & 0xFFu)};
  return alphas[seed() % 7] << 24 | rgb;
}

CPaintCell SeededCell(std::mt19937& seed, PixelARGB paint, bool marks) {
  CPaintCell cell{};
  // Now and then the paint colour itself, which the pull leaves as it is.
  cell.colour =
      seed() % 6 == 0 ? (PaintColour(seed) & 0xFF000000u) | (paint & 0xFFFFFFu) : PaintColour(seed);
  cell.depth = static_cast<uint16_t>(seed());
  const uint32_t wetShine = seed() & 0xFFu;
  // Brush cells mostly unmarked; canvas cells wet or dry with any shine.
  cell.wetShine = static_cast<uint8_t>(marks ? (seed() % 3 == 0 ? wetShine : 0u) : wetShine);
  cell.metallic = static_cast<uint8_t>(seed());
  return cell;
}

// A seeded row: mask, brush row, the box's places and mask columns.
struct SPickupBed {
  std::vector<uint16_t> mask;
  std::vector<CPaintCell> brush;
  std::vector<SNibPlace> places;
  std::vector<int32_t> maskIndex, maskWeight, unused;
  CWetMaskAcross across;
  SWetPickupRow row{};

  // In a box's own columns the places and mask columns go up from a seeded
  // start as a scaled box's (78 of 152) or a one-to-one box's do, the mask
  // columns again from 0 past their last.
  SPickupBed(std::mt19937& seed, bool scaled, int side, bool lastMaskRow, bool realBlending,
             bool boxColumns) {
    row.paint = 0xFF000000u | (static_cast<PixelARGB>(seed()) & 0xFFFFFFu);
    // The mask's last row lies at the end of its storage, so that a read
    // past it would leave the image.
    mask.resize(static_cast<size_t>(side) * side);
    for (uint16_t& v : mask) {
      const uint16_t picks[] = {0, 0, 1, 65535, static_cast<uint16_t>(seed())};
      v = picks[seed() % 5];
    }
    const int top = lastMaskRow ? side - 1 : static_cast<int>(seed() % (side - 1));
    row.cover.maskTop = mask.data() + static_cast<size_t>(top) * side;
    row.cover.maskBelow = top + 1 < side ? row.cover.maskTop + side : nullptr;
    row.cover.maskSide = side;
    row.cover.maskWeight = static_cast<int>(seed() % 256);
    row.cover.scaled = scaled;
    const uint32_t scales[] = {65536u, 65535u, 40000u, 1u, 0u};
    row.cover.scale = scales[seed() % 5];
    row.cover.hard = seed() % 8 == 0;
    for (int x = 0; x < side; ++x) brush.push_back(SeededCell(seed, row.paint, true));
    row.brush = brush.data();
    row.brushSide = side;
    int index = static_cast<int>(seed() % side);
    const int start = index, step = scaled ? 78 : 152;
    for (int c = 0; c < kBoxSide; ++c) {
      if (boxColumns) {
        const int column = start + c * step / 152;
        places.push_back({std::min(column, side - 1), static_cast<int>(seed() % (side << 16))});
        maskIndex.push_back(column % side);
        maskWeight.push_back(static_cast<int32_t>(seed() % 256));
        continue;
      }
      // Runs of places sharing a brush cell, and the row's ends often.
      const int pick = static_cast<int>(seed() % 8);
      if (pick == 0) index = side - 1;
      if (pick == 1) index = 0;
      if (pick >= 5) index = static_cast<int>(seed() % side);
      places.push_back({index, static_cast<int>(seed() % (side << 16))});
      maskIndex.push_back(pick == 2 ? side - 1 : static_cast<int>(seed() % side));
      maskWeight.push_back(static_cast<int32_t>(seed() % 256));
    }
    unused.assign(kBoxSide, 0);
    row.places = places.data();
    row.columns = {maskIndex.data(), maskWeight.data(), unused.data(), unused.data(),
                   unused.data()};
    // The lanes read the two rows' steps across, as the passes measure them.
    if (scaled) {
      across.Measure(mask.data(), side, side, side, row.columns, kBoxSide);
      row.cover.acrossTop = across.Rows().Row(top);
      row.cover.acrossBelow = row.cover.maskBelow ? across.Rows().Row(top + 1) : nullptr;
    }
    const float pulls[] = {0.0f, 10.0f / 255.0f, 0.02f, 0.5f, 0.999f, 1.0f, 1.5f};
    row.pull =
        pulls[seed() % 7] * (seed() % 4 == 0 ? static_cast<float>(seed() % 100) / 100.0f : 1.0f);
    row.pullWeight = paint_cell_lerp::Weight256(paint_cell_lerp::ClampAmount(row.pull));
    const float rates[] = {20.0f / 65535.0f, 180.0f / 65535.0f, 0.0f, 90.5f / 65535.0f};
    row.rate = rates[seed() % 4];
    row.metal = static_cast<int>(seed() % 256);
    row.realBlending = realBlending;
  }
};

TEST(WaterColourPickupLanesForms, PickupGivesTheCellByCellCellsAndValues) {
  if (!ProcessorHasAvx2()) GTEST_SKIP() << "no AVX2 here";
  std::mt19937 seed(113);
  struct SShape {
    bool scaled;
    int side;
    bool lastMaskRow;
    bool realBlending;
    bool boxColumns = false;
  };
  const SShape shapes[] = {{true, 80, false, false},       {true, 80, true, false},
                           {false, 44, false, false},      {false, 12, true, false},
                           {true, 2, true, false},         {false, 80, false, true},
                           {true, 80, false, false, true}, {false, 44, true, false, true},
                           {true, 9, false, false, true},  {false, 10, false, false, true}};
  for (const SShape& shape : shapes) {
    g_paintColourMixer.SetRealBlending(shape.realBlending);
    for (int k = 0; k < 600; ++k) {
      const SPickupBed bed(seed, shape.scaled, shape.side, shape.lastMaskRow, shape.realBlending,
                           shape.boxColumns);
      const int count =
          k < kWetPickupCells ? 1 + k : 1 + static_cast<int>(seed() % kWetPickupCells);
      const int first = static_cast<int>(seed() % (kBoxSide - count + 1));
      // The piece ends its storage, so that a read past it would leave it.
      std::vector<CPaintCell> canvas;
      for (int i = 0; i < count; ++i) canvas.push_back(SeededCell(seed, bed.row.paint, false));
      SWetPickups plain, lanes;
      PickUpWetCells(bed.row, canvas.data(), first, count, &plain);
      PickUpWetCellsAvx2(bed.row, canvas.data(), first, count, &lanes);
      for (int w = 0; w < kWetPickupWords; ++w) {
        ASSERT_EQ(plain.found[w], lanes.found[w]) << "side " << shape.side << " case " << k;
      }
      int given = 0;
      for (const uint64_t word : plain.found) given += __builtin_popcountll(word);
      for (int g = 0; g < given; ++g) {
        ASSERT_EQ(plain.colour[g], lanes.colour[g])
            << "side " << shape.side << " case " << k << " cell given " << g;
        ASSERT_EQ(plain.metallic[g], lanes.metallic[g])
            << "side " << shape.side << " case " << k << " cell given " << g;
      }
    }
  }
  g_paintColourMixer.SetRealBlending(0);
}

}  // namespace
