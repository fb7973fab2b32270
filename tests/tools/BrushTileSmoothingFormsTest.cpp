// The brush smoothing two cells to a register gives the bytes of the plain
// form, one cell to a register, for every shape of nib box.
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

TEST(BrushTileSmoothingForms, TwoCellsToARegisterGiveThePlainFormsBytes) {
  if (!ProcessorHasAvx2()) GTEST_SKIP() << "no AVX2";
  std::mt19937 seed(103);
  // Odd and even sides, lines too short to smooth, the largest box.
  const int shapes[][2] = {{44, 44}, {80, 80}, {12, 12}, {13, 7}, {3, 3}, {2, 5}, {5, 2}, {1, 1}};
  for (const auto& shape : shapes) {
    std::vector<CPaintCell> cells(kStride * kStride);
    for (CPaintCell& cell : cells) {
      cell.colour = static_cast<uint32_t>(seed());
      cell.depth = static_cast<uint16_t>(seed());
      cell.wetShine = static_cast<uint8_t>(seed());
      cell.metallic = static_cast<uint8_t>(seed());
    }
    std::vector<CPaintCell> plain = cells, lanes = cells;
    // A box inside the tile, as the nib box lies in the brush tile.
    const int corner = 3 * kStride + 5;
    SmoothBrushCells(plain.data() + corner, kStride, shape[0], shape[1]);
    SmoothBrushCellsAvx2(lanes.data() + corner, kStride, shape[0], shape[1]);
    for (size_t i = 0; i < cells.size(); ++i) {
      ASSERT_EQ(plain[i].colour, lanes[i].colour) << shape[0] << "x" << shape[1] << " at " << i;
      ASSERT_EQ(plain[i].GetSecondWord(), lanes[i].GetSecondWord())
          << shape[0] << "x" << shape[1] << " at " << i;
    }
  }
}

}  // namespace
