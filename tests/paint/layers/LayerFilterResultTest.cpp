// A filter's work image written back into the layer's cells.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "framework/base/JobGroup.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/ImNavBase.h"
#include "framework/imaging/Image.h"
#include "paint/cells/PaintCellNav.h"
#include "paint/layers/LayerMessages.h"
#include "plugins/FilterRunRecord.h"
#include "tests/paint/layers/LayerStackFixture.h"

namespace {

// A canvas with a selection mask (nothing selected until a test says) and
// a composite image of the stack's size.
class ResultCanvas : public FakeLayerCanvas {
 public:
  ResultCanvas() : mask(16, 16), composite(16, 16) { Select(0xFFFF); }
  CImage16* GetSelectionMask() override { return &mask; }
  CImage* GetCompositeImage() const override { return const_cast<CImage*>(&composite); }
  // The same mask value everywhere.
  void Select(uint16_t value) {
    CImNav16 nav(&mask);
    for (int y = 0; y < nav.GetHeight(); ++y)
      for (int x = 0; x < nav.GetWidth(); ++x) nav.GetRow(y)[x] = value;
  }
  CImage16 mask;
  CImage composite;
};

class LayerFilterResultTest : public LayerStackTest {
 protected:
  LayerFilterResultTest() {
    manager.SetCanvas(&resultCanvas);
    Build({kPaint});
  }
  void Cell(int x, int y, uint32_t colour, uint16_t depth = 0) {
    PutCell(*Paint(0)->GetPaintCellMap(), x, y, {colour, depth, 0, 0});
  }
  CPaintCell At(int x, int y) {
    CPaintCellNav nav(Paint(0)->GetPaintCellMap());
    const CPaintCell* cell = nav.PeekCell(x, y);
    return cell ? *cell : CPaintCell{};
  }
  // The work image prepared from the layer, every pixel then set to the
  // bytes red, green, blue, alpha of the ARGB colour.
  void Result(uint32_t argb, int is24Bit = 0) {
    ASSERT_EQ(manager.PrepareFilterImages(0, 0, is24Bit, 1), 0);
    CImageBase* work = manager.GetFilterWorkImage();
    CImNavBase nav(work);
    const int bytes = work->GetBytesPerElement();
    const uint8_t pixel[4] = {uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb),
                              uint8_t(argb >> 24)};
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) std::memcpy(nav.GetRowBytesAt(y) + x * bytes, pixel, bytes);
  }
  int Apply(int handling = 0, int selection = 0, int planar = 0) {
    SFilterRunRecord record;
    record.layerIndex = 0;
    record.handling = handling;
    record.selection = selection;
    record.maskResult = 1;
    record.planar = planar;
    return manager.ApplyFilterResult(record);
  }
  ResultCanvas resultCanvas;
};

TEST_F(LayerFilterResultTest, TheOutputHandlingTreatsTheResult) {
  struct Case {
    int handling;
    uint32_t result;
    uint32_t expected;
  };
  for (const Case& c : {
           // Opaque with whatever colour it carries.
           Case{9, 0x00000000u, 0xFF000000u},
           Case{6, 0x80FF0000u, 0xFF800000u},
           Case{8, 0x80FF0000u, 0xFFFF7F7Fu},
           Case{7, 0x00123456u, 0xFF808080u},
           Case{10, 0x00000000u, 0xFFFFFFFAu},
           Case{0, 0x80112233u, 0x80112233u},
       }) {
    SCOPED_TRACE(c.handling);
    Result(c.result);
    ASSERT_EQ(Apply(c.handling), 0);
    EXPECT_EQ(At(5, 5).colour, c.expected);
    EXPECT_EQ(manager.GetFilterWorkImage(), nullptr);
  }
}

TEST_F(LayerFilterResultTest, ABlackMatteIsTakenBackOutByTheCellsCoverage) {
  Cell(1, 1, 0x80FFFFFFu);
  Cell(2, 2, 0xFF00FF00u);
  Result(0x40404040u);
  ASSERT_EQ(Apply(2), 0);
  // (0 x 128 - 64 x 255) / (128 - 255) = 128.
  EXPECT_EQ(At(1, 1).colour, 0xFF808080u);
  EXPECT_EQ(At(2, 2).colour, 0xFF404040u);
  // An empty cell of a tile that holds paint: alpha 0 gives the colour.
  EXPECT_EQ(At(3, 3).colour, 0xFF404040u);
}

TEST_F(LayerFilterResultTest, AResultWithoutTransparencyMakesTheUnselectedLayerOpaque) {
  Cell(1, 1, 0x40000000u);
  Result(0xFF204080u, 1);
  ASSERT_EQ(Apply(), 0);
  int opaque = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) opaque += At(x, y).colour == 0xFF204080u;
  EXPECT_EQ(opaque, 256);
}

TEST_F(LayerFilterResultTest, AResultWithoutTransparencyChangesOnlyColoursInTheSelection) {
  Cell(1, 1, 0x40000000u);
  resultCanvas.Select(0);
  Result(0xFF204080u, 1);
  ASSERT_EQ(Apply(0, 1), 0);
  EXPECT_EQ(At(1, 1).colour, 0x40204080u);
  EXPECT_EQ(At(2, 2).colour >> 24, 0u);
}

TEST_F(LayerFilterResultTest, AHalfSelectionMovesColourHalfWayAndHalvesTheDepth) {
  // The high byte 127: s = 128.
  resultCanvas.Select(0x7FFF);
  Result(0xFFFFFFFFu);
  // Depth comes after the preparation, which reads flat paint only here.
  Cell(4, 4, 0xFF000000u, 100);
  ASSERT_EQ(Apply(0, 1), 0);
  EXPECT_EQ(At(4, 4).colour, 0xFF808080u);
  EXPECT_EQ(At(4, 4).depth, 49);
  // An empty cell takes the colour with half its coverage.
  EXPECT_EQ(At(9, 9).colour, 0x80FFFFFFu);
}

TEST_F(LayerFilterResultTest, LockedTransparencyKeepsCoverageWithThePaperShowingThrough) {
  Cell(3, 3, 0xFF336699u);
  Paint(0)->SetTransparencyLock(1);
  Result(0x40000000u);
  ASSERT_EQ(Apply(), 0);
  // A quarter black over three quarters of the paper 0xFFFFFA.
  EXPECT_EQ(At(3, 3).colour, 0xFFBFBFBBu);
  // An empty cell stays empty.
  EXPECT_EQ(At(6, 6).colour >> 24, 0u);
}

TEST_F(LayerFilterResultTest, PlanarResultsOfBothFormsGiveTheSameColours) {
  for (int is24Bit : {0, 1}) {
    SCOPED_TRACE(is24Bit);
    ASSERT_EQ(manager.PrepareFilterImages(0, 0, is24Bit, 1), 0);
    {
      CImNavBase nav(manager.GetFilterWorkImage());
      uint8_t* planes = nav.GetRowBytesAt(0);
      const int size = 16 * 16;
      for (int i = 0; i < size; ++i) {
        planes[i] = static_cast<uint8_t>(i);
        planes[size + i] = 0x22;
        planes[2 * size + i] = 0x33;
        if (!is24Bit) planes[3 * size + i] = 0xFF;
      }
    }
    ASSERT_EQ(Apply(0, 0, 1), 0);
    EXPECT_EQ(At(0, 0).colour, 0xFF002233u);
    EXPECT_EQ(At(5, 3).colour, 0xFF352233u);
  }
}

TEST_F(LayerFilterResultTest, AResultOfAnotherSizeChangesNothing) {
  Result(0xFFFFFFFFu);
  Paint(0)->Resize(20, 20);
  Cell(2, 2, 0xFF112233u);
  EXPECT_EQ(Apply(), 0);
  EXPECT_EQ(At(2, 2).colour, 0xFF112233u);
  EXPECT_NE(manager.GetFilterWorkImage(), nullptr);
  SFilterRunRecord outside;
  outside.layerIndex = 3;
  EXPECT_EQ(manager.ApplyFilterResult(outside), 0);
}

// The layer pod and the layers pane draw their thumbnails again only when
// told which layer's paint changed.
TEST_F(LayerFilterResultTest, AWrittenResultNamesItsLayerForTheThumbnails) {
  Build({kPaint});
  ASSERT_EQ(manager.PrepareFilterImages(1, 0, 0, 1), 0);
  SFilterRunRecord record;
  record.layerIndex = 1;
  ASSERT_EQ(manager.ApplyFilterResult(record), 0);
  EXPECT_EQ(backbone.Count(layer_message::kPaintReplaced), 1);
  EXPECT_TRUE((backbone.messages.back() == MessageLog::Message{layer_message::kPaintReplaced, 1}));

  // Nothing written, nothing to draw again.
  backbone.messages.clear();
  Result(0xFFFFFFFFu);
  Paint(0)->Resize(20, 20);
  EXPECT_EQ(Apply(), 0);
  EXPECT_EQ(backbone.Count(layer_message::kPaintReplaced), 0);
}

// A large layer is prepared and written back in bands of tile rows at once:
// the cells come out as from one band, tile for tile, also where a missing
// tile is created at the first visible pixel of its row.
TEST_F(LayerFilterResultTest, BandsOfTileRowsGiveTheCellsOfOnePass) {
  constexpr int kWide = 300;
  constexpr int kTall = 290;
  // The tile from (128, 128) on is missing; cells of alpha 0 keep a colour.
  const auto original = [](int x, int y) -> uint32_t {
    if (x >= 128 && x < 256 && y >= 128 && y < 256) return 0;
    if ((x + y) % 7 == 0) return 0x00ABCDEFu;
    return 0xFF000000u | uint32_t(x * 131 + y * 977) % 0xFFFFFFu;
  };
  const int heldWorkers = ProcessorCount;
  std::vector<CPaintCell> cells[2];
  for (int pass = 0; pass < 2; ++pass) {
    ProcessorCount = pass == 0 ? 1 : 4;
    Paint(0)->GetPaintCellMap()->ClearTiles();
    Paint(0)->Resize(kWide, kTall);
    for (int y = 0; y < kTall; ++y)
      for (int x = 0; x < kWide; ++x)
        if (original(x, y)) Cell(x, y, original(x, y));
    ASSERT_EQ(manager.PrepareFilterImages(0, 0, 0, 1), 0);
    {
      // Red and blue inverted; the missing tile's right half shows.
      CImNav nav(dynamic_cast<CImage*>(manager.GetFilterWorkImage()));
      ASSERT_TRUE(nav.IsValid());
      for (int y = 0; y < kTall; ++y) {
        for (int x = 0; x < kWide; ++x) {
          uint32_t& p = nav.GetRow(y)[x];
          p = original(x, y) == 0 && x >= 200 ? 0x80102030u : p ^ 0x00FF00FFu;
        }
      }
    }
    ASSERT_EQ(Apply(), 0);
    for (int y = 0; y < kTall; ++y)
      for (int x = 0; x < kWide; ++x) cells[pass].push_back(At(x, y));
  }
  ProcessorCount = heldWorkers;
  ASSERT_EQ(cells[0].size(), cells[1].size());
  EXPECT_EQ(std::memcmp(cells[0].data(), cells[1].data(), cells[0].size() * sizeof(CPaintCell)), 0);
  const auto cellAt = [&](int x, int y) { return cells[1][size_t(y) * kWide + x]; };
  EXPECT_EQ(cellAt(1, 0).colour, original(1, 0) ^ 0x00FF00FFu);
  EXPECT_EQ(cellAt(299, 289).colour, original(299, 289) ^ 0x00FF00FFu);
  // The tile is made in its first row at x = 200; later rows find it.
  EXPECT_EQ(cellAt(150, 128).colour, 0u);
  EXPECT_EQ(cellAt(150, 129).colour, 0x00FF00FFu);
  EXPECT_EQ(cellAt(210, 128).colour, 0x80302010u);
}

}  // namespace
