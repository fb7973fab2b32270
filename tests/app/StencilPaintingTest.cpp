// Pen strokes of the oil brush through the canvas's stroke session with the
// stencil manager's stencils over the window.
#include <gtest/gtest.h>

#include "content/stencils/FrisketManager.h"
#include "content/stencils/FrisketWidget.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "tests/app/BackbonePainterTesting.h"

namespace {

constexpr PixelARGB kRed = 0xFFE02020u;

// Puts a stencil manager over the painting fixture's canvas, with a widget of its own under the
// backdrop to hold the stencils. Strokes go through the canvas, which consults the stencils once
// the manager is attached to it.
class StencilPainting : public BackbonePainterTest {
 protected:
  void SetUp() override {
    BackbonePainterTest::SetUp();
    NewPainting(800, 600);
    ASSERT_EQ(backbone.SendToBackbone(CDWKBackbone::kMessagePickTool, nullptr, 4900), 0);
    ASSERT_EQ(backbone.SendToBackbone(0xF1000002u, nullptr, kRed), 0);
    container = new CWidget();
    container->SetSize(1000, 800, 0);
    container->SetVisible(1, 0);
    backdrop->AddChild(container, 0);
    manager.SetCanvas(canvas);
    manager.SetContainer(container);
  }
  // The manager is a member and is destroyed only after TearDown has returned, so it lets go of
  // the canvas and the container before the base fixture takes its own state down.
  void TearDown() override {
    manager.SetCanvas(nullptr);
    manager.SetContainer(nullptr);
    BackbonePainterTest::TearDown();
  }

  // A stencil centred on the canvas cell.
  CFrisketWidget* Add(CImage8* mask, int shape, int mode, tCPointF centre, float turns = 0.0f) {
    auto* stencil = new CFrisketWidget;
    stencil->SetHost(&manager);
    if (mask)
      stencil->SetMaskImage(mask);
    else
      stencil->SetShape(shape);
    stencil->SetMode(mode, 0);
    // Stencil positions count from the middle of the canvas, not from its corner: on the 800 x 600
    // painting the cell {400, 300} becomes {0, 0}.
    const tCPointF position =
        centre - tCPointF{canvas->GetWidth() / 2.0f, canvas->GetHeight() / 2.0f};
    // A stencil the manager did not accept still belongs to this function and is deleted here; an
    // accepted one must not be deleted by the caller.
    if (manager.AddStencil(stencil, 1.0f, turns, position) != 0) {
      delete stencil;
      return nullptr;
    }
    return stencil;
  }
  // Goes by the alpha byte alone, so a cell of any colour counts as painted once it is not fully
  // transparent.
  bool Painted(int x, int y) { return (Cell(x, y).colour >> 24) != 0; }

  CWidget* container = nullptr;
  CTN3FrisketManager manager;
};

CImage8* Square(int side) {
  auto* mask = new CImage8(side, side);
  CImNav8(mask).Fill(255);
  return mask;
}

TEST_F(StencilPainting, AStrokeAcrossAStencilLeavesTheCellsItCoversAsTheyWere) {
  ASSERT_NE(Add(Square(120), 0, CFrisketWidget::kModeStencil, {400, 300}), nullptr);
  ASSERT_EQ(canvas->GetStencilMaskActive(), 1);
  DragThrough({{150, 300}, {250, 300}, {350, 300}, {450, 300}, {550, 300}, {650, 300}}, 0.8f,
              0.8f);
  EXPECT_TRUE(Painted(200, 300));
  EXPECT_TRUE(Painted(600, 300));
  // The square of side 120 centred on column 400 covers columns 340 to 460. The samples run from
  // 345 to 450, clear of its edges, while 200 and 600 above lie well outside.
  for (int x = 345; x < 455; x += 5) EXPECT_FALSE(Painted(x, 300)) << x;
}

TEST_F(StencilPainting, AStrokeStartedOnARulerRunsAlongItsEdge) {
  // A ruler along row 300: its body spans rows 268 to 332.
  ASSERT_NE(Add(nullptr, CFrisketWidget::kShapeRuler, CFrisketWidget::kModeRuler, {400, 300}),
            nullptr);
  ASSERT_EQ(canvas->GetStencilsActive(), 1);
  // Pressed inside near its upper side and dragged along inside it.
  DragThrough({{300, 285}, {350, 290}, {400, 290}, {450, 290}, {500, 290}}, 0.8f, 0.8f);
  // Row 262 lies six rows above the body. Of the nine samples from 320 to 480 at least seven must
  // be painted, which leaves room for gaps in the brush's mark.
  int above = 0;
  for (int x = 320; x <= 480; x += 20) above += Painted(x, 262);
  EXPECT_GE(above, 7);
  // These rows stay four inside the body on both sides. The pointer itself moved through here, so
  // paint in them would mean the stroke was not carried to the edge.
  for (int x = 300; x <= 500; x += 10)
    for (int y = 272; y <= 328; y += 8) EXPECT_FALSE(Painted(x, y)) << x << " " << y;
}

}  // namespace
