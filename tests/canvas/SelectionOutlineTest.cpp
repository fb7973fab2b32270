#include <gtest/gtest.h>

#include "canvas/SelectionMask.h"
#include "canvas/SelectionViewMapping.h"
#include "framework/base/Result.h"
#include "framework/imaging/RectHelpers.h"
#include "paint/Layer.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/canvas/SelectionTesting.h"
#include "tests/paint/PaintMapTesting.h"

namespace {

constexpr uint32_t kNoSelectionVisible = 0xFF0010B2u;

// A 16 x 12 canvas at zoom 1, its cell (0, 0) at window pixel (10, 20) of
// a 64 x 48 window.
class SelectionOutline : public SelectionFixture {
 protected:
  void SetUp() override { Show(64, 48, 1.0f, {10, 20}); }
  int Build() { return BuildSelectionOutline(&canvas, &window); }
  tCRect Outline() { return GetSelectionOutlineRect(&window); }
  platform::headless::HeadlessPlatform headless;
  void Advance(int milliseconds) { headless.GetClock().AdvanceMilliseconds(milliseconds); }
};

TEST_F(SelectionOutline, HighBytesOfHalfOrMoreSetNoBit) {
  struct SCase {
    int high;
    int notices;
  };
  for (const SCase c : {SCase{128, 0}, SCase{255, 1}}) {
    SCOPED_TRACE(c.high);
    backdrop.messages.clear();
    SetHighs([&](int, int) { return c.high; });
    canvas.SetSelectionMode(1);
    ASSERT_EQ(Build(), 0);
    EXPECT_EQ(SetBitCount(), 0);
    EXPECT_TRUE(RectIsEmptyOrInverted(Outline()));
    EXPECT_EQ(window.GetSelectionOutlineValid(), 1);
    EXPECT_EQ(backdrop.Count(kNoSelectionVisible), c.notices);
    EXPECT_EQ(canvas.GetSelectionOutlineEmpty(), c.notices);
  }
}

TEST_F(SelectionOutline, ThinningKeepsTheBorderOfEachArea) {
  // One cell; a filled 3 x 3 block; a 4 x 2 bar whose cells all lie on
  // the border.
  struct SCase {
    tCRect cells;
    int bits;
  };
  for (const SCase c : {SCase{{4, 5, 5, 6}, 1}, SCase{{2, 2, 5, 5}, 8}, SCase{{0, 0, 4, 2}, 8}}) {
    SCOPED_TRACE(c.cells.left);
    Select(c.cells);
    ASSERT_EQ(Build(), 0);
    const tCRect shown = c.cells + tCPoint{10, 20};
    EXPECT_EQ(Outline(), shown);
    EXPECT_EQ(SetBitCount(), c.bits);
    for (int x = shown.left; x < shown.right; ++x)
      EXPECT_TRUE(Bit(x, shown.top) && Bit(x, shown.bottom - 1));
    for (int y = shown.top; y < shown.bottom; ++y)
      EXPECT_TRUE(Bit(shown.left, y) && Bit(shown.right - 1, y));
  }
}

TEST_F(SelectionOutline, AWrongSizedBitmapIsRefusedAndNothingIsKept) {
  Select({2, 2, 5, 5});
  ASSERT_EQ(Build(), 0);
  const tCRect kept = Outline();
  // A size the base backdrop takes alone leaves the bitmap of the old size.
  ASSERT_EQ(window.CBackdrop::SetSize(96, 48, 0), 0);
  EXPECT_EQ(Build(), kResultBadParameter);
  EXPECT_EQ(Outline(), kept);
  EXPECT_EQ(BuildSelectionOutline(nullptr, &window), 0);
  EXPECT_EQ(BuildSelectionOutline(&canvas, nullptr), 0);
  // A new size of its own makes the bitmap anew with an empty rectangle.
  ASSERT_EQ(window.SetSize(96, 50, 0), 0);
  EXPECT_EQ(window.GetSelectionOutlineBitmap()->GetWidth(), 3);
  EXPECT_EQ(window.GetSelectionOutlineBitmap()->GetHeight(), 50);
  EXPECT_EQ(Outline(), tCRect());
}

TEST_F(SelectionOutline, ARebuildRepaintsTheNewAndTheOldRectangle) {
  Select({1, 1, 3, 3});
  ASSERT_EQ(Build(), 0);
  window.rects.clear();
  Select({8, 6, 10, 9});
  ASSERT_EQ(Build(), 0);
  EXPECT_EQ(window.rects, (std::vector<tCRect>{{18, 26, 20, 29}, {11, 21, 13, 23}}));
}

TEST_F(SelectionOutline, TheRefreshRepaintsBoxesOfBitsMovedByTheDragOffset) {
  Select({2, 3, 7, 5});
  ASSERT_EQ(Build(), 0);
  window.rects.clear();
  g_selectionOutlineOffset = {10, 0};
  ASSERT_EQ(InvalidateSelectionOutline(&canvas, &window, 0, 0), 0);
  EXPECT_EQ(window.rects, (std::vector<tCRect>{{22, 23, 27, 25}}));
}

TEST_F(SelectionOutline, TheRefreshCutsLargeOutlinesIntoBlocks) {
  Show(400, 300, 20.0f, {0, 0});
  // Cells (0, 0) to (7, 4) at zoom 20: 160 x 100 pixels, two blocks of
  // 100 x 100 across; a corner cell left out shows in the first block.
  SetHighs([](int x, int y) { return x < 8 && y < 5 && !(x == 0 && y == 0) ? 0 : 255; });
  canvas.SetSelectionMode(1);
  ASSERT_EQ(Build(), 0);
  const tCRect outline = Outline();
  window.rects.clear();
  ASSERT_EQ(InvalidateSelectionOutline(&canvas, &window, 0, 0), 0);
  ASSERT_EQ(window.rects.size(), 2u);
  EXPECT_EQ(window.rects[0].left, outline.left);
  EXPECT_EQ(window.rects[0].right, outline.left + 100);
  EXPECT_EQ(window.rects[1].left, outline.left + 100);
  EXPECT_EQ(window.rects[1].right, outline.right);
}

TEST_F(SelectionOutline, AThrottledRefreshWaitsAsLongAsTheLastOneTook) {
  Select({2, 3, 7, 5});
  ASSERT_EQ(Build(), 0);
  g_outlineRefreshCost = 20;
  g_outlineRefreshTimer.Start();
  window.rects.clear();
  Advance(19);
  ASSERT_EQ(InvalidateSelectionOutline(&canvas, &window, 1, 0), 0);
  EXPECT_TRUE(window.rects.empty());
  Advance(1);
  ASSERT_EQ(InvalidateSelectionOutline(&canvas, &window, 1, 0), 0);
  EXPECT_FALSE(window.rects.empty());
  // The fake clock stood still, so that refresh cost nothing.
  EXPECT_EQ(g_outlineRefreshCost, 0);
  // No selection in force, or outline drawing by the brush: nothing.
  window.rects.clear();
  canvas.SetSelectionMode(0);
  ASSERT_EQ(InvalidateSelectionOutline(&canvas, &window, 0, 0), 0);
  EXPECT_TRUE(window.rects.empty());
}

// The window image drawn into by DrawSelectionOverlay.
class SelectionDrawing : public SelectionOutline {
 protected:
  void SetUp() override {
    SelectionOutline::SetUp();
    Repaper();
  }
  void Repaper() {
    image = std::make_unique<CImage>(64, 48);
    CImNavT<uint32_t> pixels(image.get());
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) pixels.GetRow(y)[x] = kPaper;
  }
  uint32_t At(int x, int y) {
    CImNavT<uint32_t> pixels(image.get());
    return pixels.GetRow(y)[x];
  }
  int Draw() {
    return DrawSelectionOverlay(&canvas, &window, PaintedSelectionTool(&canvas), {0, 0, 64, 48},
                                image.get());
  }

  static constexpr uint32_t kPaper = 0xFF808080u;
  std::unique_ptr<CImage> image;
  CSelectionTool selectionTool;
};

TEST_F(SelectionDrawing, AntsAreTwoGreysWithinTheirRangesOverTheBitsOnly) {
  Select({2, 2, 12, 9});
  ASSERT_EQ(Build(), 0);
  for (uint32_t phase : {0u, 37u, 64u, 100u, 127u, 1000u}) {
    SCOPED_TRACE(phase);
    g_outlineAntsPhase = phase;
    ASSERT_EQ(Draw(), 0);
    for (int y = 0; y < 48; ++y) {
      for (int x = 0; x < 64; ++x) {
        const uint32_t p = At(x, y);
        if (!Bit(x, y)) {
          ASSERT_EQ(p, kPaper) << x << "," << y;
          continue;
        }
        const int level = static_cast<int>(p & 0xFF);
        ASSERT_EQ(p, 0xFF000000u | level * 0x010101u);
        ASSERT_TRUE((level >= 32 && level <= 96) || (level >= 160 && level <= 224)) << level;
      }
    }
  }
  EXPECT_EQ(g_selectionOverlayShown, 0);
}

TEST_F(SelectionDrawing, TheDragOffsetMovesTheAnts) {
  Select({2, 2, 6, 6});
  ASSERT_EQ(Build(), 0);
  g_selectionOutlineOffset = {10, 0};
  ASSERT_EQ(Draw(), 0);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x)
      ASSERT_EQ(At(x, y) != kPaper, x >= 10 && Bit(x - 10, y)) << x << "," << y;
  g_selectionOutlineOffset = {};
}

TEST_F(SelectionDrawing, SuppressedOutlinesDrawNothing) {
  Select({2, 2, 6, 6});
  ASSERT_EQ(Build(), 0);
  canvas.SetSelectionOutlineSuppressed(1);
  ASSERT_EQ(Draw(), 0);
  EXPECT_EQ(At(12, 22), kPaper);
}

TEST_F(SelectionDrawing, TheBrushTintsTheUnselectedCanvas) {
  Select({2, 2, 6, 6});
  ASSERT_EQ(Build(), 0);
  selectionTool.SetShapeKind(CSelectionTool::kPaintedShape);
  tool = &selectionTool;
  g_selectionOverlayOpacity = 1.0f;
  ASSERT_EQ(Draw(), 0);
  EXPECT_EQ(At(10, 20), g_selectionOverlayColour) << "unselected cell, full opacity";
  EXPECT_EQ(At(13, 23), kPaper) << "selected cell";
  EXPECT_EQ(At(5, 5), kPaper) << "outside the canvas";
  EXPECT_EQ(g_selectionOverlayShown, 1);

  // Half opacity over grey: a = 127 moves each channel halfway to red.
  Repaper();
  g_selectionOverlayOpacity = 0.5f;
  ASSERT_EQ(Draw(), 0);
  EXPECT_EQ(At(10, 20), 0xFFBF4141u);
  // Taking the overlay away repaints the canvas and tells the stencils.
  tool = nullptr;
  backdrop.messages.clear();
  ASSERT_EQ(InvalidateSelectionOutline(&canvas, &window, 0, 0), 0);
  EXPECT_EQ(backdrop.Count(kMessageCanvasMaskChanged), 1);
  EXPECT_EQ(g_selectionOverlayShown, 0);
}

TEST_F(SelectionDrawing, AStrokeOfTheBrushIsCombinedByTheToolsMode) {
  // The current layer holds a stroke of full coverage over cell (3, 3),
  // which is outside the selection (C 255), and none over (5, 3), also
  // outside it.
  Select({4, 3, 5, 4});
  ASSERT_EQ(Build(), 0);
  ASSERT_EQ(Stack().AddLayer(1, 0, 0, 0, 0), 0);
  auto* layer = dynamic_cast<CLayer*>(Stack().GetLayer(0));
  ASSERT_NE(layer, nullptr);
  layer->Resize(canvas.GetWidth(), canvas.GetHeight());
  PutCell(*layer->GetPaintCellMap(), 0, 0, CPaintCell{0xFF000000u, 0, 0, 0});
  PutCoverage(*layer->GetPaintCellMap(), 3, 3, 0xFFFF);
  ASSERT_EQ(layer->GetPaintCellMap()->IsTransitUsed(), 1);
  selectionTool.SetShapeKind(CSelectionTool::kPaintedShape);
  tool = &selectionTool;
  g_selectionOverlayOpacity = 1.0f;
  // T = 255 over (3, 3), T = 0 over (5, 3); C = 255 at both.
  struct SCase {
    int mode;
    uint32_t stroked;
    uint32_t unstroked;
  };
  const uint32_t red = g_selectionOverlayColour;
  const SCase cases[] = {
      {0, red, kPaper},  // T
      {1, red, red},     // C + (255 - C) T / 255
      {2, kPaper, red},  // C - T, 0 unless T < C
      {3, kPaper, red},  // |C - T|
      {4, red, red},     // (255 - C) T C / 65025 + C
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.mode);
    Repaper();
    selectionTool.SetCombineMode(c.mode);
    ASSERT_EQ(Draw(), 0);
    EXPECT_EQ(At(13, 23), c.stroked);
    EXPECT_EQ(At(15, 23), c.unstroked);
    EXPECT_EQ(At(14, 23), kPaper) << "the selected cell";
  }
}

}  // namespace
