/*
 * Checks the region found by the magic wand against a simple breadth-first flood on random but
 * repeatable paintings. Paint fills the current layer, then Wand and Flood start from the same
 * cell and return one 16-bit value per cell in the same row order, to be compared one by one.
 * Flood takes its match values from the tool's own WandMatch, so a difference points to how the
 * region spreads and not to how colours are compared.
 */
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "framework/base/Random.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "paint/Layer.h"
#include "paint/cells/PaintCellMap.h"
#include "tests/canvas/SelectionTesting.h"
#include "tests/paint/PaintMapTesting.h"
#include "tools/base/ColourMatch.h"
#include "tools/base/SelectionTool.h"

namespace {

// Tiles are 128 cells wide, so 300 columns span three of them, while paint up to column 239
// reaches only the first two.
constexpr int kWidth = 300;
constexpr int kHeight = 200;
// Paint stops short of the canvas's right and bottom, so that the wand
// also crosses tiles that were never made.
constexpr int kPaintedWidth = 240;
constexpr int kPaintedHeight = 150;

// Seeded paintings of patches in a few colours with noise, holes and
// faint cells; the wand's region on them is compared with a plain flood
// that takes each cell's match in full and joins cells through their
// eight neighbours.
class CanvasSelectionWandRegion : public SelectionFixture {
 protected:
  CanvasSelectionWandRegion() : SelectionFixture(kWidth, kHeight) {
    EXPECT_EQ(Stack().AddLayer(1, 0, CLayerBase::kKindPaint, 0, 0), 0);
    selector.SetSelectionCanvas(&canvas);
    // Flood reads the current layer's cells alone, so the wand has to be held to them too.
    selector.SetProperty(CSelectionTool::kCurrentLayerOnlyId, 1.0f);
  }
  CLayer* Layer() { return dynamic_cast<CLayer*>(Stack().GetCurrentLayer()); }

  void Paint(uint32_t seed) {
    static constexpr PixelARGB kPalette[] = {0xFF2040A0u, 0xFF2848A8u, 0xFFC08020u, 0x80204098u};
    tCRandom random(seed, 77u);
    constexpr int kPatch = 6;
    std::vector<int> patches;
    for (int i = 0; i < (kPaintedWidth / kPatch + 1) * (kPaintedHeight / kPatch + 1); ++i)
      patches.push_back(random.NextInt() % 5);
    CPaintCellMap& map = *Layer()->GetPaintCellMap();
    for (int y = 0; y < kPaintedHeight; ++y)
      for (int x = 0; x < kPaintedWidth; ++x) {
        const int patch =
            patches[static_cast<size_t>((y / kPatch) * (kPaintedWidth / kPatch + 1) + x / kPatch)];
        // One roll decides hole, noise and faintness, so the sequence depends on the seed alone. A
        // roll of 23 leaves a hole, 17 makes a faint cell.
        const int roll = random.NextInt();
        CPaintCell cell{};
        // One patch in five and a few scattered cells stay empty.
        if (patch < 4 && roll % 23 != 0) {
          // A roll of 5 gives 0x050505, which turns 0xFF2040A0 into 0xFF2545A5. No channel gains
          // more than 7, too little to carry into the next one for these colours.
          const auto noise = (static_cast<uint32_t>(roll) * 0x10101u) & 0x070707u;
          cell.colour = kPalette[patch] + noise;
          // Now and then a fainter cell of the same colour.
          if (roll % 17 == 0) cell.colour = (cell.colour & 0x00FFFFFFu) | 0x60000000u;
        }
        // Empty cells are written too, so nothing of the previous painting remains.
        PutCell(map, x, y, cell);
      }
  }

  std::vector<uint16_t> Wand(tCPoint seed) {
    CImage16 scratch(kWidth, kHeight);
    CImNav16 pixels(&scratch);
    // Cells the wand does not reach must read 0, as they do in Flood.
    pixels.Fill(0);
    EXPECT_EQ(selector.MagicWand({static_cast<float>(seed.x), static_cast<float>(seed.y)}, &pixels),
              0);
    std::vector<uint16_t> values;
    for (int y = 0; y < kHeight; ++y)
      values.insert(values.end(), pixels.GetRow(y), pixels.GetRow(y) + kWidth);
    return values;
  }

  std::vector<uint16_t> Flood(tCPoint seed) {
    CPaintCellMap* map = Layer()->GetPaintCellMap();
    const PixelARGB reference = ReferenceColourAt(map, seed.x, seed.y);
    const auto at = [](int x, int y) { return static_cast<size_t>(y * kWidth + x); };
    std::vector<uint16_t> values(static_cast<size_t>(kWidth * kHeight), 0);
    std::vector<bool> seen(values.size(), false);
    std::deque<tCPoint> open{seed};
    seen[at(seed.x, seed.y)] = true;
    while (!open.empty()) {
      const tCPoint p = open.front();
      open.pop_front();
      const uint16_t match = selector.WandMatch(reference, ReferenceColourAt(map, p.x, p.y));
      // A cell without a match ends the spread there: it keeps 0 and its neighbours are not queued
      // from it.
      if (match == 0) continue;
      values[at(p.x, p.y)] = match;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int x = p.x + dx;
          const int y = p.y + dy;
          if (x < 0 || y < 0 || x >= kWidth || y >= kHeight || seen[at(x, y)]) continue;
          // Marking a cell when it is queued, not when it is taken out, keeps it from being queued
          // again by another neighbour.
          seen[at(x, y)] = true;
          open.push_back({x, y});
        }
    }
    return values;
  }

  CSelectionTool selector;
};

TEST_F(CanvasSelectionWandRegion, TheRegionIsTheMatchingCellsJoinedToTheClickThroughAnyNeighbour) {
  // The seeds include the last painted cell, (239, 149), and two canvas corners beyond the paint,
  // where the click falls on an empty cell.
  const tCPoint seeds[] = {{3, 3}, {120, 75}, {239, 149}, {0, 199}, {299, 0}, {150, 130}};
  const float tolerances[] = {0.0f, 0.03f, 0.1f, 0.35f, 1.0f};
  for (const uint32_t painting : {1u, 2u, 3u}) {
    Paint(painting);
    for (const tCPoint seed : seeds)
      for (const float tolerance : tolerances)
        for (const int antiAlias : {0, 1}) {
          SCOPED_TRACE(testing::Message()
                       << "painting " << painting << ", seed " << seed.x << ", " << seed.y
                       << ", tolerance " << tolerance << ", anti-aliased " << antiAlias);
          selector.SetProperty(CSelectionTool::kToleranceId, tolerance);
          selector.SetProperty(CSelectionTool::kAntiAliasId, static_cast<float>(antiAlias));
          const std::vector<uint16_t> wand = Wand(seed);
          const std::vector<uint16_t> flood = Flood(seed);
          size_t differing = 0;
          // Differences are counted first, so a wrong region gives one failure and not up to
          // 60000.
          for (size_t i = 0; i < wand.size(); ++i) differing += wand[i] != flood[i];
          ASSERT_EQ(differing, 0u);
        }
  }
}

}  // namespace
