#include <cmath>
#include <vector>

#include "framework/imaging/SineTable.h"
#include "tests/ui/kit/CursorTesting.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr PixelARGB kGrey = 0xFF808080u;
// The grey moved toward (240, 240, 255) by 129/256.
constexpr PixelARGB kTintedGrey = 0xFFB8B8C0u;

class OutlineDrawingTest : public CursorTest {
 protected:
  // What the bead makes of a pixel of colour p at distance e from its
  // centre line, sloping along (nx, ny), fully covered.
  PixelARGB Lit(PixelARGB tinted, float e, float nx, float ny) {
    const SSineCosine slope = TableSineCosine(e * (kPi / 2.0f) / 2.25f);
    return backbone.renderer.ApplyPaintLighting({slope.sine * nx, slope.sine * ny, -slope.cosine},
                                                tinted, nullptr, 255, 0, nullptr);
  }
  PixelARGB At(CImage* image, int x, int y) {
    CImNav nav(image);
    return nav.GetRow(y)[x];
  }
  // The outline of the tool at the window point, worked out and drawn
  // over grey.
  std::unique_ptr<CImage> Drawn(OutlineTool& shown, float x, float y) {
    canvas.SetCurrentTool(&shown);
    shown.Hover(x, y);
    EXPECT_EQ(cursors->UpdateOutline(nullptr, 0), CTN2CursorManager::kOutlineShown);
    auto image = Plain(kGrey);
    cursors->DrawOutline({0, 0, kWidth, kHeight}, image.get());
    EXPECT_EQ(cursors->GetOutlineDrawn(), 1);
    return image;
  }
};

// Each shape at three sizes: the ring's centre line is lit flat and fully
// covered, the bead's edge is left alone, and nothing away from the ring
// changes.
TEST_F(OutlineDrawingTest, EachShapeLaysItsBeadOnItsRingAtEverySize) {
  struct Shape {
    int toolId;
    float aspect;
    // The half-axes drawn, along x and along y, for a nib of 2 r.
    float alongX;
    float alongY;
  };
  const Shape shapes[] = {{tool_id::kEraser, 1.0f, 0.9f, 0.9f},
                          {tool_id::kOilBrush, 0.5f, 0.9f, 0.45f},
                          {tool_id::kAirbrush, 1.0f, 0.9f, 0.9f}};
  for (const Shape& shape : shapes) {
    for (const float radius : {20.0f, 40.0f, 100.0f}) {
      OutlineTool shown(shape.toolId);
      shown.nib = 2.0f * radius;
      shown.aspect = shape.aspect;
      auto image = Drawn(shown, 200.0f, 150.0f);
      const int ax = static_cast<int>(std::lround(radius * shape.alongX));
      const int ay = static_cast<int>(std::lround(radius * shape.alongY));
      SCOPED_TRACE(testing::Message() << "tool " << shape.toolId << " radius " << radius);
      // On the centre line at the ends of the axes.
      EXPECT_EQ(At(image.get(), 200 + ax, 150), Lit(kTintedGrey, 0.0f, 0.0f, 0.0f));
      EXPECT_EQ(At(image.get(), 200 - ax, 150), Lit(kTintedGrey, 0.0f, 0.0f, 0.0f));
      EXPECT_EQ(At(image.get(), 200, 150 + ay), Lit(kTintedGrey, 0.0f, 0.0f, 0.0f));
      // A pixel past the half-width, outside and inside.
      EXPECT_EQ(At(image.get(), 200 + ax + 3, 150), kGrey);
      EXPECT_EQ(At(image.get(), 200 + ax - 3, 150), kGrey);
      EXPECT_EQ(At(image.get(), 200, 150), kGrey);
      // The middle of the bead is fully covered.
      EXPECT_EQ(At(image.get(), 200 + ax + 1, 150), Lit(kTintedGrey, 1.0f, 1.0f, 0.0f));
    }
  }
}

TEST_F(OutlineDrawingTest, TheBeadsEdgeBlendsByItsCoverage) {
  OutlineTool shown(tool_id::kEraser);
  shown.nib = 40.0f;
  auto image = Drawn(shown, 200.0f, 150.0f);
  // Two pixels out from the ring of 18: coverage round(0.25 x 255) = 64,
  // which blends by 64 / 256.
  const PixelARGB lit = Lit(kTintedGrey, 2.0f, 1.0f, 0.0f);
  PixelARGB expected = 0xFF000000u;
  for (int shift = 0; shift <= 16; shift += 8) {
    const uint32_t p = (kGrey >> shift) & 0xFF;
    const uint32_t l = (lit >> shift) & 0xFF;
    const uint32_t c = l >= p ? p + ((l - p) * 64 + 127) / 256 : p - ((p - l) * 64 + 127) / 256;
    expected |= c << shift;
  }
  EXPECT_EQ(At(image.get(), 220, 150), expected);
}

TEST_F(OutlineDrawingTest, APixelAlreadyOfTheTintIsOnlyLit) {
  OutlineTool shown(tool_id::kEraser);
  shown.nib = 40.0f;
  canvas.SetCurrentTool(&shown);
  shown.Hover(200.0f, 150.0f);
  ASSERT_EQ(cursors->UpdateOutline(nullptr, 0), CTN2CursorManager::kOutlineShown);
  auto image = Plain(0xFFF0F0FFu);
  cursors->DrawOutline({0, 0, kWidth, kHeight}, image.get());
  EXPECT_EQ(At(image.get(), 218, 150), Lit(0xFFF0F0FFu, 0.0f, 0.0f, 0.0f));
}

TEST_F(OutlineDrawingTest, OnlyTheRegionBeingDrawnChanges) {
  OutlineTool shown(tool_id::kEraser);
  shown.nib = 40.0f;
  canvas.SetCurrentTool(&shown);
  shown.Hover(200.0f, 150.0f);
  ASSERT_EQ(cursors->UpdateOutline(nullptr, 0), CTN2CursorManager::kOutlineShown);
  auto whole = Plain(kGrey);
  cursors->DrawOutline({0, 0, kWidth, kHeight}, whole.get());
  auto part = Plain(kGrey);
  const tCRect region(210, 130, 230, 160);
  cursors->DrawOutline(region, part.get());
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const bool inside =
          x >= region.left && x < region.right && y >= region.top && y < region.bottom;
      ASSERT_EQ(At(part.get(), x, y), inside ? At(whole.get(), x, y) : kGrey) << x << "," << y;
    }
  // A region away from the ring leaves the image as it was.
  auto away = Plain(kGrey);
  cursors->DrawOutline({0, 0, 50, 50}, away.get());
  for (PixelARGB p : Pixels(away.get())) ASSERT_EQ(p, kGrey);
}

TEST_F(OutlineDrawingTest, ThePreciseStyleDrawsOnlyTheSelectionsShapes) {
  OutlineTool shown(tool_id::kEraser);
  shown.nib = 40.0f;
  canvas.SetCurrentTool(&shown);
  shown.Hover(200.0f, 150.0f);
  ASSERT_EQ(cursors->UpdateOutline(nullptr, 0), CTN2CursorManager::kOutlineShown);
  cursors->SetCursorStyle(CTN2CursorManager::kPreciseStyle);
  auto image = Plain(kGrey);
  cursors->DrawOutline({0, 0, kWidth, kHeight}, image.get());
  EXPECT_EQ(cursors->GetOutlineDrawn(), 0);
  for (PixelARGB p : Pixels(image.get())) ASSERT_EQ(p, kGrey);
  // The marquee is drawn all the same.
  cursors->BeginEllipseMarquee({100, 100}, {140, 120}, 0);
  cursors->UpdateEllipseMarquee({100, 100}, {140, 120}, 0);
  cursors->DrawOutline({0, 0, kWidth, kHeight}, image.get());
  EXPECT_EQ(cursors->GetOutlineDrawn(), 1);
  // Through the sides of the dragged rectangle.
  EXPECT_EQ(At(image.get(), 140, 110), Lit(kTintedGrey, 0.0f, 0.0f, 0.0f));
  EXPECT_EQ(At(image.get(), 120, 100), Lit(kTintedGrey, 0.0f, 0.0f, 0.0f));
}

TEST_F(OutlineDrawingTest, TheLassoOfASquareIsABeadAlongItsSides) {
  const tCPointF square[] = {{50, 50}, {150, 50}, {150, 120}, {50, 120}, {50, 50}};
  cursors->BeginLasso(square[0]);
  for (int i = 1; i < 5; ++i) cursors->AppendLassoPoint(square[i], 0);
  auto image = Plain(kGrey);
  cursors->DrawOutline({0, 0, kWidth, kHeight}, image.get());
  EXPECT_EQ(cursors->GetOutlineDrawn(), 1);
  const PixelARGB flat = Lit(kTintedGrey, 0.0f, 0.0f, 0.0f);
  EXPECT_EQ(At(image.get(), 100, 50), flat);
  EXPECT_EQ(At(image.get(), 150, 85), flat);
  EXPECT_EQ(At(image.get(), 100, 120), flat);
  // A horizontal side turns its normal across the rows only.
  EXPECT_EQ(At(image.get(), 100, 51), Lit(kTintedGrey, 1.0f, 0.0f, 1.0f / 2.25f));
  // The right side slopes along its normal (1, 0).
  EXPECT_EQ(At(image.get(), 151, 85), Lit(kTintedGrey, 1.0f, 1.0f, 0.0f));
  EXPECT_EQ(At(image.get(), 154, 85), kGrey);
  EXPECT_EQ(At(image.get(), 100, 85), kGrey);
  // Ending the lasso invalidates its sides and leaves nothing to draw.
  view->rects.clear();
  cursors->EndLasso(0);
  const std::vector<bool> covered = Invalidated();
  for (const tCPoint p : {tCPoint(100, 50), tCPoint(150, 85), tCPoint(50, 85), tCPoint(100, 120)})
    EXPECT_TRUE(covered[p.y * kWidth + p.x]) << p.x << "," << p.y;
  auto after = Plain(kGrey);
  cursors->DrawOutline({0, 0, kWidth, kHeight}, after.get());
  for (PixelARGB p : Pixels(after.get())) ASSERT_EQ(p, kGrey);
}

TEST_F(OutlineDrawingTest, TheMarqueeAndLassoOperationsKeepTheirPath) {
  // A marquee taller than wide is turned a quarter.
  cursors->BeginEllipseMarquee({100, 100}, {110, 160}, 0);
  EXPECT_EQ(cursors->GetOutline().suspended, 1);
  cursors->UpdateEllipseMarquee({100, 100}, {110, 160}, 0);
  EXPECT_FLOAT_EQ(cursors->GetOutline().angle, kPi / 2.0f);
  EXPECT_FLOAT_EQ(cursors->GetOutline().radius, 30.0f / 0.9f);
  EXPECT_FLOAT_EQ(cursors->GetOutline().radius2, 5.0f / 0.9f);
  // Moving it to the same corners invalidates nothing but shows it.
  view->rects.clear();
  cursors->UpdateEllipseMarquee({100, 100}, {110, 160}, 0);
  EXPECT_TRUE(view->rects.empty());
  EXPECT_EQ(cursors->GetOutline().suspended, 0);
  // A marquee of no size is a small ring.
  cursors->UpdateEllipseMarquee({100, 100}, {100, 100}, 0);
  EXPECT_FLOAT_EQ(cursors->GetOutline().radius, 2.0f / 0.9f);

  cursors->BeginLasso({10, 10});
  cursors->MoveLassoEnd({20, 30}, 0);
  ASSERT_EQ(cursors->GetLassoPath().GetCount(), 2);
  EXPECT_EQ(cursors->GetLassoPath()[1], tCPointF(20, 30));
  cursors->MoveLassoPoint(-1, {0, 0}, 0);
  cursors->MoveLassoPoint(2, {0, 0}, 0);
  EXPECT_EQ(cursors->GetLassoPath()[0], tCPointF(10, 10));
  cursors->MoveLassoPoint(0, {12, 14}, 0);
  EXPECT_EQ(cursors->GetLassoPath()[0], tCPointF(12, 14));
  cursors->EndLasso(0);
  EXPECT_EQ(cursors->GetLassoPath().GetCount(), 0);
  EXPECT_EQ(cursors->GetOutline().shape, outline_shape::kLasso);
  view->rects.clear();
  cursors->EndLasso(0);
  EXPECT_TRUE(view->rects.empty());
}

TEST_F(OutlineDrawingTest, TheCanvasRubberBandsAreTheMarqueeAndTheLasso) {
  CCanvasLassoPath* band = canvas.GetLassoPath();
  const PixelARGB flat = Lit(kTintedGrey, 0.0f, 0.0f, 0.0f);
  // The ellipse a drag shapes, shown at once and taken off at its end.
  band->BeginLasso({100, 100});
  band->ShowRubberEllipse({100, 100}, {140, 120}, 0);
  auto image = Plain(kGrey);
  cursors->DrawOutline({0, 0, kWidth, kHeight}, image.get());
  EXPECT_EQ(At(image.get(), 140, 110), flat);
  view->rects.clear();
  band->EndRubberEllipse({100, 100}, {140, 120}, 0);
  EXPECT_EQ(band->GetLassoCount(), 0);
  EXPECT_TRUE(Invalidated()[110 * kWidth + 140]) << "the ring's place is repainted";
  auto after = Plain(kGrey);
  cursors->DrawOutline({0, 0, kWidth, kHeight}, after.get());
  for (PixelARGB p : Pixels(after.get())) ASSERT_EQ(p, kGrey);
  // Ending a marquee that was never shown repaints nothing.
  view->rects.clear();
  band->EndRubberEllipse({}, {}, 0);
  EXPECT_TRUE(view->rects.empty());

  // A polygon's rubber line follows the pointer; its points read back
  // with the index held to the path.
  band->BeginLasso({50, 50});
  band->AppendLassoPoint({150, 50}, 0);
  band->AppendLassoPoint({150, 60}, 0);
  band->AddLassoPoint({150, 120}, 0);
  band->SetLassoPoint(0, {60, 50}, 0);
  ASSERT_EQ(band->GetLassoCount(), 3);
  EXPECT_EQ(band->GetLassoPoint(-3), tCPointF(60, 50));
  EXPECT_EQ(band->GetLassoPoint(7), tCPointF(150, 120));
  auto line = Plain(kGrey);
  cursors->DrawOutline({0, 0, kWidth, kHeight}, line.get());
  EXPECT_EQ(At(line.get(), 150, 85), flat);
  EXPECT_EQ(At(line.get(), 100, 50), flat);
  EXPECT_EQ(At(line.get(), 55, 50), kGrey) << "the first point moved on";
  band->EndLasso(0);
  EXPECT_EQ(band->GetLassoCount(), 0);
  EXPECT_EQ(band->GetLassoPoint(0), tCPointF());
}

TEST_F(OutlineDrawingTest, ALassoBeingDraggedStaysWhileThePointerMovesOn) {
  const auto drawnAt = [&](int x, int y) {
    auto image = Plain(kGrey);
    cursors->DrawOutline({0, 0, kWidth, kHeight}, image.get());
    return At(image.get(), x, y) != kGrey;
  };
  const platform::WindowHandle window = GetMainWindow()->GetHandle();
  backend().InjectMouseButton(window, 0, true, 50, 50);
  cursors->BeginLasso({50, 50});
  cursors->AppendLassoPoint({150, 50}, 0);
  ASSERT_TRUE(drawnAt(100, 50));
  cursors->UpdateCursor(view, nullptr, 0);
  EXPECT_TRUE(drawnAt(100, 50)) << "the drag goes on";
  // Once the button is up the pointer's own image takes its place.
  backend().InjectMouseButton(window, 0, false, 150, 50);
  cursors->UpdateCursor(view, nullptr, 0);
  EXPECT_FALSE(drawnAt(100, 50));
}

TEST_F(OutlineDrawingTest, TheCanvasViewDrawsTheOutlineAfterItsOwnDrawing) {
  OutlineTool shown(tool_id::kEraser);
  shown.nib = 40.0f;
  canvas.SetCurrentTool(&shown);
  shown.Hover(200.0f, 150.0f);
  // As the stroke loop reports a pass that painted nothing.
  canvas.UpdateCursor(shown.GetNewHead().point, 1);
  EXPECT_EQ(cursors->GetCursorCode(), cursor_code::kOutline);
  auto image = Plain(kGrey);
  ASSERT_EQ(CCanvas::DrawView(reinterpret_cast<intptr_t>(&canvas), view, {0, 0, kWidth, kHeight},
                              image.get(), 255),
            0);
  EXPECT_EQ(cursors->GetOutlineDrawn(), 1);
}

}  // namespace
