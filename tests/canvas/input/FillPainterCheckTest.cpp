// Painter's checks of the fill tool: a click on the canvas's window on the
// headless display, through the canvas's own stroke input, its one undo
// record, and the layers it reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "tests/canvas/input/CanvasPainterTesting.h"
#include "tests/paint/undo/UndoTesting.h"
#include "tests/tools/PaintToolTesting.h"
#include "tools/FillTool.h"

namespace {

constexpr PixelARGB kInk = 0xFF000000u;
constexpr PixelARGB kPaint = 0xFF2060A0u;

// Distance here is the larger of the two axis offsets from (50, 40), so the ring is a square three
// cells thick, at distances 23 to 25: (50, 16) is on it, (50, 18) just inside.
bool OnRing(int x, int y) {
  const int d = std::max(std::abs(x - 50), std::abs(y - 40));
  return d <= 25 && d > 22;
}

class FillPainterCheck : public CanvasPainterFixture {
 protected:
  void TearDown() override {
    // The fill tool is a member of this class and is destroyed before the base's members, so the
    // hub must stop naming it first.
    hub.currentTool = &oil;
    CanvasPainterFixture::TearDown();
  }
  void UseFill() {
    fill.SettingsChanged();
    // The hub has to name the tool before the message goes out, as the message carries no tool
    // itself.
    hub.currentTool = &fill;
    ASSERT_EQ(canvas.OnMessage(CCanvas::kMessageToolChanged, nullptr, 0, 1), 0);
  }
  // A press and release on the cell.
  void Click(tCPointF cell) {
    PenDrag({cell, cell}, 0.7f, 0.7f);
    ASSERT_EQ(canvas.GetStrokeActive(), 0);
  }
  void PaintRing(CLayer* layer) {
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (OnRing(x, y)) PutCell(*layer->GetPaintCellMap(), x, y, CPaintCell{kInk, 0, 0, 0});
  }
  static uint64_t Packed(const CPaintCell* c) {
    // Colour in the high 32 bits, the second word in the low ones. A cell that is not there packs
    // to 0, the same as a blank one.
    return c ? (uint64_t{c->colour} << 32) | c->GetSecondWord() : 0;
  }
  std::vector<uint64_t> Snapshot(CLayer* layer) {
    std::vector<uint64_t> all;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) all.push_back(Packed(CellAt(*layer->GetPaintCellMap(), x, y)));
    return all;
  }
  PixelARGB Colour(CLayer* layer, int x, int y) {
    const CPaintCell* cell = CellAt(*layer->GetPaintCellMap(), x, y);
    return cell ? cell->colour : 0;
  }

  CColourSource colour{kPaint};
  CFillTool fill;
};

TEST_F(FillPainterCheck, AClickInsideARingFillsItInOneUndoRecordThatRestoresEveryCell) {
  CLayer* layer = CurrentPaintLayer();
  ASSERT_NE(layer, nullptr);
  PaintRing(layer);
  const std::vector<uint64_t> before = Snapshot(layer);
  UseFill();
  Click({50.5f, 40.5f});

  int filled = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const int d = std::max(std::abs(x - 50), std::abs(y - 40));
      const PixelARGB got = Colour(layer, x, y);
      if (OnRing(x, y)) {
        ASSERT_EQ(got, kInk) << x << "," << y;
      } else if (d <= 22) {
        // Alpha is masked off; only the colour is compared.
        ASSERT_EQ(got & 0xFFFFFFu, kPaint & 0xFFFFFFu) << x << "," << y;
        ++filled;
      } else {
        ASSERT_EQ(got >> 24, 0u) << "outside untouched: " << x << "," << y;
      }
    }
  // Offsets -22 to 22 make 45 cells a side, 2025 in all.
  EXPECT_EQ(filled, 45 * 45);
  EXPECT_FALSE(layer->GetPaintCellMap()->IsTransitUsed());
  EXPECT_EQ(undo.GetLevelCount(), 1);
  EXPECT_EQ(undo.GetLastKind(), 0);

  undo.Replay(1);
  EXPECT_EQ(Snapshot(layer), before) << "undone bit for bit";
}

TEST_F(FillPainterCheck, AllLayersMergedBoundTheFillWhileOnlyTheCurrentLayerTakesPaint) {
  // The ring lies on the bottom layer; an empty layer above is current.
  CLayer* bottom = CurrentPaintLayer();
  PaintRing(bottom);
  CLayerManager* layers = canvas.GetLayerManager();
  // Inserted one above the current index; the check below shows that the new layer has become
  // current.
  ASSERT_EQ(layers->AddLayer(1, 0, 0, layers->ClampCurrentIndex() + 1, 0), 0);
  CLayer* top = CurrentPaintLayer();
  ASSERT_NE(top, bottom);
  const std::vector<uint64_t> bottomBefore = Snapshot(bottom);
  UseFill();

  // All layers: the ring bounds the region on the top layer.
  fill.SetProperty(CFillTool::kCurrentLayerOnlyId, 0.0f);
  Click({50.5f, 40.5f});
  EXPECT_EQ(Colour(top, 50, 40) & 0xFFFFFFu, kPaint & 0xFFFFFFu);
  // (50, 16) is a ring cell on the bottom layer, at distance 24.
  EXPECT_EQ(Colour(top, 50, 16) >> 24, 0u) << "the ring's cells are not filled";
  EXPECT_EQ(Colour(top, 2, 2) >> 24, 0u) << "nor what lies outside";
  EXPECT_EQ(Snapshot(bottom), bottomBefore);
  // Takes back the first fill, so the top layer is empty again and that paint can't bound the
  // second fill.
  undo.Replay(1);

  // The current layer alone is empty: the whole layer fills.
  fill.SetProperty(CFillTool::kCurrentLayerOnlyId, 1.0f);
  Click({50.5f, 40.5f});
  // The two cells left blank before are now filled, as the ring on the bottom layer no longer
  // counts.
  EXPECT_EQ(Colour(top, 50, 16) & 0xFFFFFFu, kPaint & 0xFFFFFFu);
  EXPECT_EQ(Colour(top, 2, 2) & 0xFFFFFFu, kPaint & 0xFFFFFFu);
  EXPECT_EQ(Snapshot(bottom), bottomBefore);
}

}  // namespace
