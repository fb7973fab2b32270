// The brush smoothing four cells to a register, on bytes, gives the bytes
// of the plain form, one cell to a register, for every shape of nib box and
// for bytes at the ends of their range.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "framework/imaging/ProcessorFeatures.h"
#include "paint/cells/PaintCell.h"
#include "tools/BrushTileSmoothing.h"

namespace {

// Room for the largest box, 80 cells, away from the edges.
constexpr int kStride = 90;

// A cell's byte: any, or one of the ends and their neighbours, where the
// rounding of the averages shows.
uint8_t CellByte(std::mt19937& seed, bool ends) {
  const uint8_t picks[] = {0, 1, 2, 127, 128, 253, 254, 255};
  return ends ? picks[seed() % 8] : static_cast<uint8_t>(seed());
}

TEST(BrushTileSmoothingForms, FourCellsToARegisterGiveThePlainFormsBytes) {
  if (!ProcessorHasAvx2()) GTEST_SKIP() << "no AVX2";
  std::mt19937 seed(103);
  // Odd and even sides, sides about a multiple of four, lines too short to
  // smooth, the largest box.
  const int shapes[][2] = {{44, 44}, {80, 80}, {12, 12}, {13, 7}, {3, 3}, {2, 5},  {5, 2},
                           {1, 1},   {4, 4},   {6, 3},   {7, 80}, {9, 9}, {80, 1}, {79, 79}};
  for (const auto& shape : shapes) {
    for (int fill = 0; fill < 6; ++fill) {
      const bool ends = fill % 2 == 1;
      std::vector<CPaintCell> cells(kStride * kStride);
      for (CPaintCell& cell : cells) {
        cell.colour = static_cast<uint32_t>(CellByte(seed, ends)) << 24 |
                      static_cast<uint32_t>(CellByte(seed, ends)) << 16 |
                      static_cast<uint32_t>(CellByte(seed, ends)) << 8 | CellByte(seed, ends);
        cell.depth = static_cast<uint16_t>(seed());
        cell.wetShine = static_cast<uint8_t>(seed());
        cell.metallic = CellByte(seed, ends);
      }
      std::vector<CPaintCell> plain = cells, lanes = cells;
      // A box inside the tile, as the nib box lies in the brush tile.
      const int corner = 3 * kStride + 5;
      SmoothBrushCells(plain.data() + corner, kStride, shape[0], shape[1]);
      SmoothBrushCellsAvx2(lanes.data() + corner, kStride, shape[0], shape[1]);
      for (size_t i = 0; i < cells.size(); ++i) {
        ASSERT_EQ(plain[i].colour, lanes[i].colour)
            << shape[0] << "x" << shape[1] << " fill " << fill << " at " << i;
        ASSERT_EQ(plain[i].GetSecondWord(), lanes[i].GetSecondWord())
            << shape[0] << "x" << shape[1] << " fill " << fill << " at " << i;
      }
    }
  }
}

}  // namespace
