// The watercolour deposit's open coverage, shape and brush colour eight
// cells at a time held to the cell-by-cell forms: seeded masks, grain,
// brush cells and places, scaled and one to one, the last column and row,
// grain columns at the row's ends and its wrap, columns and places that
// run one after another as a one-to-one box lays them or step on as a
// scaled one's do, pieces of every length,
// shapes across the nib's inner quarter and the ring's bounds, and brush
// cells clear, of one alpha and of many, and the cells laid over canvas
// cells that already hold them and that do not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "framework/imaging/ProcessorFeatures.h"
#include "paint/cells/PaintCell.h"
#include "tools/WaterColourDepositLanes.h"
#include "tools/WetMaskAcross.h"

namespace {

constexpr int kMaskSide = 80;
constexpr int kBoxSide = 260;

// A mask value: mostly near a half or full, as the deposit meets them.
uint16_t MaskValue(std::mt19937& seed) {
  switch (seed() % 4) {
    case 0:
      return 0;
    case 1:
      return 65535;
    case 2:
      return static_cast<uint16_t>(32000 + seed() % 2000);
    default:
      return static_cast<uint16_t>(seed());
  }
}

// How the box's columns step along the mask: seeded, one a column, or as a
// box scaled from 152 to 78 steps, about half a mask column a box column.
enum class EColumns { kSeeded, kRunning, kScaled };

// A seeded box's columns and a row over a mask and grain of their own.
struct SCoverBed {
  std::vector<uint16_t> mask;
  std::vector<uint8_t> grain;
  std::vector<int32_t> maskIndex, maskWeight, grainLeft, grainRight, grainWeight;
  CWetMaskAcross across;
  SWetCoverRow row{};

  // Running columns go up from a seeded start, the mask's to its last and
  // again from 0, the grain's one a column round its wrap.
  SCoverBed(std::mt19937& seed, bool scaled, int side, int grainWidth, bool lastMaskRow,
            EColumns columns) {
    const bool runs = columns != EColumns::kSeeded;
    const int step = columns == EColumns::kScaled ? 78 : 152;
    // The mask's last row lies at the end of its storage, so that a read
    // past it would leave the image.
    mask.resize(static_cast<size_t>(side) * side);
    for (uint16_t& v : mask) v = MaskValue(seed);
    const int top = lastMaskRow ? side - 1 : static_cast<int>(seed() % (side - 1));
    row.maskTop = mask.data() + static_cast<size_t>(top) * side;
    row.maskBelow = top + 1 < side ? row.maskTop + side : nullptr;
    row.maskSide = side;
    row.maskWeight = static_cast<int>(seed() % 256);
    row.scaled = scaled;
    const uint32_t scales[] = {65536u, 65535u, 40000u, 0u};
    row.scale = scales[seed() % 4];
    row.hard = seed() % 8 == 0;
    const int maskStart = runs ? static_cast<int>(seed() % side) : 0;
    for (int c = 0; c < kBoxSide; ++c) {
      if (runs) {
        maskIndex.push_back((maskStart + c * step / 152) % side);
      } else {
        // The last column and the first often, where the pairs end.
        const int pick = static_cast<int>(seed() % 6);
        maskIndex.push_back(pick == 0 ? side - 1 : pick == 1 ? 0 : static_cast<int>(seed() % side));
      }
      maskWeight.push_back(static_cast<int32_t>(seed() % 256));
    }
    if (grainWidth > 0) {
      // Two rows only, the lower one last, so that a read past either end
      // leaves the grain.
      grain.resize(2 * static_cast<size_t>(grainWidth));
      for (uint8_t& g : grain) g = static_cast<uint8_t>(seed());
      row.grainTop = grain.data();
      row.grainBelow = grain.data() + grainWidth;
      row.grainWeight = static_cast<int>(seed() % 256);
      row.grainWidth = grainWidth;
      const int strengths[] = {300, -200, 256, 1};
      row.strength = strengths[seed() % 4];
      row.grainLow = static_cast<int>(seed() % 20000);
      row.grainSpan = static_cast<int>(seed() % 40000);
      const int grainStart = runs ? static_cast<int>(seed() % grainWidth) : 0;
      for (int c = 0; c < kBoxSide; ++c) {
        const int pick = runs ? -1 : static_cast<int>(seed() % 6);
        const int i0 = pick == -1  ? (grainStart + c) % grainWidth
                       : pick == 0 ? grainWidth - 1
                       : pick == 1 ? static_cast<int>(seed() % 3)
                                   : static_cast<int>(seed() % grainWidth);
        grainLeft.push_back(i0);
        grainRight.push_back(i0 == grainWidth - 1 ? 0 : i0 + 1);
        grainWeight.push_back(static_cast<int32_t>(seed() % 256));
      }
    } else {
      grainLeft.assign(kBoxSide, 0);
      grainRight.assign(kBoxSide, 0);
      grainWeight.assign(kBoxSide, 0);
    }
    // The lanes read the two rows' steps across, as the passes measure them.
    if (scaled) {
      across.Measure(mask.data(), side, side, side, Columns(), kBoxSide);
      row.acrossTop = across.Rows().Row(top);
      row.acrossBelow = row.maskBelow ? across.Rows().Row(top + 1) : nullptr;
    }
  }

  SWetDepositColumns Columns() const {
    return {maskIndex.data(), maskWeight.data(), grainLeft.data(), grainRight.data(),
            grainWeight.data()};
  }
};

TEST(WaterColourDepositLanesForms, OpenCoverageGivesTheCellByCellValues) {
  if (!ProcessorHasAvx2()) GTEST_SKIP() << "no AVX2 here";
  std::mt19937 seed(103);
  // Scaled or not, mask sides from the least the lanes take, grain widths
  // from the least the lanes take (0: none), a row on the mask's last, and
  // how the columns step.
  struct SShape {
    bool scaled;
    int side, grainWidth;
    bool lastMaskRow;
    EColumns columns;
  };
  constexpr EColumns kSeeded = EColumns::kSeeded, kRunning = EColumns::kRunning,
                     kScaled = EColumns::kScaled;
  const SShape shapes[] = {{true, 80, 0, false, kSeeded},     {true, 80, 256, false, kSeeded},
                           {true, 80, 4, true, kSeeded},      {false, 44, 0, false, kSeeded},
                           {false, 44, 5, true, kSeeded},     {false, 2, 64, true, kSeeded},
                           {true, 2, 0, true, kSeeded},       {false, 80, 4, false, kSeeded},
                           {false, 80, 256, false, kRunning}, {false, 44, 13, true, kRunning},
                           {true, 80, 9, false, kRunning},    {false, 9, 0, true, kRunning},
                           {true, 80, 0, false, kScaled},     {true, 80, 256, true, kScaled},
                           {true, 9, 0, false, kScaled},      {true, 10, 5, true, kScaled}};
  for (const SShape& shape : shapes) {
    for (int k = 0; k < 300; ++k) {
      const SCoverBed bed(seed, shape.scaled, shape.side, shape.grainWidth, shape.lastMaskRow,
                          shape.columns);
      const int count = k < kWetPieceCells ? 1 + k : 1 + static_cast<int>(seed() % kWetPieceCells);
      const int first = static_cast<int>(seed() % (kBoxSide - count + 1));
      uint32_t plain[kWetPieceCells], lanes[kWetPieceCells];
      OpenWetDeposit(bed.row, bed.Columns(), first, count, plain);
      OpenWetDepositAvx2(bed.row, bed.Columns(), first, count, lanes);
      for (int i = 0; i < count; ++i) {
        ASSERT_EQ(plain[i], lanes[i]) << "side " << shape.side << " grain " << shape.grainWidth
                                      << " case " << k << " cell " << i;
      }
    }
  }
}

TEST(WaterColourDepositLanesForms, ShapeGivesTheCellByCellBits) {
  if (!ProcessorHasAvx2()) GTEST_SKIP() << "no AVX2 here";
  std::mt19937 seed(109);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  for (int k = 0; k < 4000; ++k) {
    SWetShapeRow row{};
    // Whole and half positions put cells on the inner quarter's bound.
    const float halves[] = {8.0f, 20.0f, 75.5f, 1.5f + unit(seed) * 120.0f};
    row.half = halves[seed() % 4];
    row.half2 = row.half * row.half;
    row.first = static_cast<int>(seed() % 400);
    const int count = k < kWetPieceCells ? 1 + k : 1 + static_cast<int>(seed() % kWetPieceCells);
    const float reach = row.half * 1.2f;
    row.x = seed() % 3 == 0 ? static_cast<float>(row.first + static_cast<int>(seed() % count))
                            : static_cast<float>(row.first) + unit(seed) * count;
    row.dy = seed() % 3 == 0 ? 0.0f : (unit(seed) * 2.0f - 1.0f) * reach;
    row.A = seed() % 2 ? 0.5f : 0.5f * unit(seed);
    row.B = seed() % 2 ? 0.35f : 0.35f + 0.15f * unit(seed);
    row.hard = seed() % 10 == 0;
    uint32_t open[kWetPieceCells];
    // Some pieces with every other eight cells closed, which the lanes pass
    // over.
    const bool closedEights = seed() % 3 == 0;
    for (int i = 0; i < count; ++i) {
      // Open coverage about the ring's bounds and the extremes.
      const uint32_t picks[] = {0u, 32768u, 65535u, 32768u + static_cast<uint32_t>(seed() % 32768u),
                                40000u + static_cast<uint32_t>(seed() % 12000u)};
      open[i] = closedEights && (i / 8 + k) % 2 == 0 ? 0u : picks[seed() % 5];
    }
    SWetShapes plain, lanes;
    ShapeWetDeposit(row, open, count, &plain);
    ShapeWetDepositAvx2(row, open, count, &lanes);
    for (int i = 0; i < count; ++i) {
      if (open[i] == 0) continue;
      ASSERT_EQ(std::memcmp(&plain.e2[i], &lanes.e2[i], sizeof(float)), 0) << "case " << k;
      ASSERT_EQ(std::memcmp(&plain.edge[i], &lanes.edge[i], sizeof(float)), 0) << "case " << k;
      ASSERT_EQ(std::memcmp(&plain.body[i], &lanes.body[i], sizeof(float)), 0) << "case " << k;
      ASSERT_EQ(std::memcmp(&plain.mix[i], &lanes.mix[i], sizeof(float)), 0) << "case " << k;
    }
  }
}

// A brush cell's colour: clear (with or without a colour), of the one
// alpha most of a loaded brush has, or any.
PixelARGB BrushColour(std::mt19937& seed) {
  const PixelARGB rgb = static_cast<PixelARGB>(seed()) & 0xFFFFFFu;
  switch (seed() % 4) {
    case 0:
      return seed() % 2 ? rgb : 0u;
    case 1:
      return 0x99000000u | rgb;
    case 2:
      return 0xFF000000u | rgb;
    default:
      return static_cast<PixelARGB>(seed());
  }
}

TEST(WaterColourDepositLanesForms, BrushColourGivesTheCellByCellValues) {
  if (!ProcessorHasAvx2()) GTEST_SKIP() << "no AVX2 here";
  std::mt19937 seed(107);
  for (int k = 0; k < 2000; ++k) {
    const int side = seed() % 3 == 0 ? 80 : 2 + static_cast<int>(seed() % 79);
    // The tile's last row at the end of its storage, so that a read past
    // it would leave the tile.
    std::vector<CPaintCell> tile(static_cast<size_t>(side) * side);
    for (CPaintCell& cell : tile) {
      cell.colour = BrushColour(seed);
      cell.depth = static_cast<uint16_t>(seed());
      cell.wetShine = static_cast<uint8_t>(seed());
      cell.metallic = static_cast<uint8_t>(seed());
    }
    const int top = seed() % 4 == 0 ? side - 1 : static_cast<int>(seed() % side);
    SWetBrushRow row{};
    row.top = tile.data() + static_cast<size_t>(top) * side;
    row.below = top + 1 < side ? row.top + side : nullptr;
    row.side = side;
    row.weight = static_cast<int>(seed() % 256);
    std::vector<int32_t> index, weight, unused(kBoxSide, 0);
    for (int c = 0; c < kBoxSide; ++c) {
      const int pick = static_cast<int>(seed() % 5);
      index.push_back(pick == 0 ? side - 1 : static_cast<int>(seed() % side));
      weight.push_back(static_cast<int32_t>(seed() % 256));
    }
    const SWetDepositColumns columns{index.data(), weight.data(), unused.data(), unused.data(),
                                     unused.data()};
    const int count = k < kWetPieceCells ? 1 + k : 1 + static_cast<int>(seed() % kWetPieceCells);
    const int first = static_cast<int>(seed() % (kBoxSide - count + 1));
    // Open cells alone, in runs of eight and scattered, or every one.
    uint32_t open[kWetPieceCells];
    const int closing = static_cast<int>(seed() % 3);
    for (int i = 0; i < count; ++i) {
      const bool closed = closing == 1 ? (i / 8 + k) % 2 == 0 : closing == 2 && seed() % 4 == 0;
      open[i] = closed ? 0u : 32768u + static_cast<uint32_t>(seed() % 32769u);
    }
    PixelARGB plain[kWetPieceCells], lanes[kWetPieceCells];
    SampleWetBrush(row, columns, open, first, count, plain);
    SampleWetBrushAvx2(row, columns, open, first, count, lanes);
    for (int i = 0; i < count; ++i) {
      if (open[i] == 0) continue;
      ASSERT_EQ(plain[i], lanes[i]) << "side " << side << " case " << k << " cell " << i;
    }
  }
}

// The brush column of box column c as a box of 152 scaled to 78 (or one to
// one) lays its columns from start on, held at the row's last.
int BoxBrushColumn(int start, int c, bool scaled, int side) {
  return std::min(side - 1, start + c * (scaled ? 78 : 152) / 152);
}

TEST(WaterColourDepositLanesForms, LaidCellsGiveTheCellByCellCells) {
  if (!ProcessorHasAvx2()) GTEST_SKIP() << "no AVX2 here";
  std::mt19937 seed(127);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  // Seeded places first, then a box's own.
  for (int k = 0; k < 4500; ++k) {
    const bool boxColumns = k >= 3000;
    const int side = seed() % 3 == 0 ? 80 : 2 + static_cast<int>(seed() % 79);
    std::vector<CPaintCell> brush(static_cast<size_t>(side));
    for (CPaintCell& cell : brush) {
      cell.colour = BrushColour(seed);
      cell.depth = static_cast<uint16_t>(seed());
      cell.wetShine = static_cast<uint8_t>(seed());
      cell.metallic = static_cast<uint8_t>(seed());
    }
    const int count = k < kWetPieceCells ? 1 + k : 1 + static_cast<int>(seed() % kWetPieceCells);
    // Shapes as the deposit's steps give them, for open coverage about the
    // ring's bounds and cells inside and outside the nib's inner quarter.
    SWetShapeRow shapeRow{};
    shapeRow.half = 2.0f + unit(seed) * 60.0f;
    shapeRow.half2 = shapeRow.half * shapeRow.half;
    shapeRow.x = unit(seed) * static_cast<float>(count);
    shapeRow.dy = (unit(seed) * 2.0f - 1.0f) * shapeRow.half;
    shapeRow.A = seed() % 2 ? 0.5f : 0.5f * unit(seed);
    shapeRow.B = 0.35f;
    shapeRow.hard = seed() % 10 == 0;
    uint32_t open[kWetPieceCells];
    PixelARGB colours[kWetPieceCells];
    std::vector<SNibPlace> places;
    const int start = boxColumns ? static_cast<int>(seed() % side) : 0;
    for (int i = 0; i < count; ++i) {
      const uint32_t picks[] = {0u, 32768u, 65535u, 65536u,
                                32768u + static_cast<uint32_t>(seed() % 32768u)};
      open[i] = picks[seed() % 5];
      colours[i] = BrushColour(seed);
      const int seeded = seed() % 4 == 0 ? side - 1 : static_cast<int>(seed() % side);
      places.push_back({boxColumns ? BoxBrushColumn(start, i, k % 2 == 0, side) : seeded, 0});
    }
    SWetShapes shapes;
    ShapeWetDeposit(shapeRow, open, count, &shapes);
    // The piece ends its storage, so that a read past it would leave it.
    std::vector<CPaintCell> canvas(static_cast<size_t>(count));
    for (CPaintCell& cell : canvas) {
      cell.colour = BrushColour(seed);
      cell.depth = static_cast<uint16_t>(seed() % 2 ? 0 : seed());
      cell.wetShine = static_cast<uint8_t>(seed());
      cell.metallic = static_cast<uint8_t>(seed());
    }
    const SWetLayPiece piece{open,         &shapes,       seed() % 2 ? colours : nullptr,
                             brush.data(), places.data(), canvas.data(),
                             side};
    SWetLaid plain, lanes;
    LayWetDeposit(piece, count, &plain);
    // Cells that already hold what is laid on them, and cells one byte off.
    for (int i = 0; i < count; ++i) {
      if (open[i] == 0 || seed() % 3 == 0) continue;
      canvas[static_cast<size_t>(i)] = plain.laid[i];
      if (seed() % 2) canvas[static_cast<size_t>(i)].depth = 1;
    }
    LayWetDeposit(piece, count, &plain);
    LayWetDepositAvx2(piece, count, &lanes);
    for (int w = 0; w < kWetPieceCells / 64; ++w) {
      ASSERT_EQ(plain.changed[w], lanes.changed[w]) << "case " << k << " word " << w;
    }
    for (int i = 0; i < count; ++i) {
      if (open[i] == 0) continue;
      ASSERT_EQ(plain.laid[i].colour, lanes.laid[i].colour) << "case " << k << " cell " << i;
      ASSERT_EQ(plain.laid[i].GetSecondWord(), lanes.laid[i].GetSecondWord())
          << "case " << k << " cell " << i;
    }
  }
}

}  // namespace
