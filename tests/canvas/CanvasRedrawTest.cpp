/*
 * Checks which parts of the window the canvas asks to repaint and what it renders into its
 * composite. Show places the canvas in a widget under a parent that records invalidated
 * rectangles, so a test empties that record, triggers one redraw and inspects what arrived. For
 * turned views the tests do the rotation themselves and compare points with the strips produced.
 * The last tests read pixels instead, rendering a single layer into the composite or into a
 * separate image.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/base/Result.h"
#include "framework/imaging/Region.h"
#include "framework/widgets/Widget.h"
#include "tests/paint/MessageLog.h"
#include "tests/canvas/RendererTesting.h"

namespace {

// The main window's stand-in: it records what its children invalidate.
class RecordingParent : public CWidget {
 public:
  void InvalidateRect(const tCRect& rect, int present) override {
    rects.push_back(rect);
    // The base class still gets the call, so recording does not replace the usual invalidation.
    CWidget::InvalidateRect(rect, present);
  }
  std::vector<tCRect> rects;
};

// A widget that draws itself, so that its invalidations reach the parent.
class ViewWidget : public CWidget {
 public:
  int32_t GetTypeCode() const override { return 0x56494557; }
};

// Right and bottom edges are exclusive, so strips that touch do not both claim the pixels on their
// common border.
bool Covers(const std::vector<tCRect>& rects, int x, int y) {
  for (const tCRect& r : rects)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  return false;
}

class CanvasRedraw : public RendererFixture {
 protected:
  void Show(int width, int height) {
    MakeCanvas(width, height);
    parent.SetSize(1000, 800, 0);
    view = new ViewWidget();
    view->SetSize(1000, 800, 0);
    parent.AddChild(view, 0);
    canvas.SetWidget(view);
    canvas.SetViewOrigin(100, 50, 0);
    // Sizing, adding the widget and moving the view may invalidate too; emptying the record last
    // keeps that out of the tests.
    parent.rects.clear();
  }

  MessageLog backdrop{MessageLog::Role::kBackdrop};
  RecordingParent parent;
  ViewWidget* view = nullptr;
};

TEST_F(CanvasRedraw, ARectangleOfTheViewIsRepaintedWhereTheViewShowsIt) {
  Show(800, 600);
  canvas.RedrawRect({0, 0, 10, 10}, 0);
  EXPECT_EQ(parent.rects, (std::vector<tCRect>{{100, 50, 110, 60}}));
  parent.rects.clear();
  canvas.SetFlips(1, 0);
  canvas.RedrawRect({0, 0, 10, 10}, 0);
  // The view spans window columns 100 to 900. Mirrored, its first ten columns lie at the right
  // end, from 900 - 10 = 890 to 900.
  EXPECT_EQ(parent.rects, (std::vector<tCRect>{{890, 50, 900, 60}}));
  parent.rects.clear();
  canvas.SetFlips(0, 0);
  canvas.RedrawRect({900, 700, 950, 750}, 0);
  EXPECT_TRUE(parent.rects.empty()) << "wholly outside the view";
}

TEST_F(CanvasRedraw, ATurnedRectangleIsCoveredByStripsOutsideAndInside) {
  Show(400, 300);
  ASSERT_EQ(canvas.SetRotation(0.125f, 0), 0);
  // The view covers (100, 50) to (500, 350), so its centre is (300, 200) and this rectangle lies
  // around it. An eighth of a turn is 45 degrees, which leaves no edge upright or level.
  const tCRect rect(250, 150, 330, 210);
  CRegion outer;
  CRegion inner;
  ASSERT_EQ(canvas.BuildRotatedRegion(rect, &outer, 0), 0);
  // With the last argument 0 the strips must cover the whole turned rectangle and may reach beyond
  // it; with 1 they must stay within it.
  ASSERT_EQ(canvas.BuildRotatedRegion(rect, &inner, 1), 0);
  tCArray<tCRect> outerRects;
  tCArray<tCRect> innerRects;
  ASSERT_EQ(outer.GetRects(outerRects), 0);
  ASSERT_EQ(inner.GetRects(innerRects), 0);
  EXPECT_LE(outerRects.GetCount(), 10);
  EXPECT_GT(innerRects.GetCount(), 0);
  std::vector<tCRect> strips(outerRects.GetData(), outerRects.GetData() + outerRects.GetCount());
  std::vector<tCRect> inside(innerRects.GetData(), innerRects.GetData() + innerRects.GetCount());
  // Every point of the rectangle, turned about the view centre, is covered;
  // every point of the inner strips turns back into the rectangle.
  const tCPoint c = canvas.GetViewRect().Centre();
  const float s = std::sin(0.125f * CCanvas::kTurn);
  const float k = std::cos(0.125f * CCanvas::kTurn);
  for (int y = rect.top; y < rect.bottom; y += 3) {
    for (int x = rect.left; x < rect.right; x += 3) {
      const float dx = x - c.x;
      const float dy = y - c.y;
      EXPECT_TRUE(Covers(strips, static_cast<int>(c.x + dx * k - dy * s),
                         static_cast<int>(c.y + dx * s + dy * k)))
          << x << ", " << y;
    }
  }
  for (const tCRect& r : inside) {
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) {
        const float dx = x + 0.5f - c.x;
        const float dy = y + 0.5f - c.y;
        // This is the opposite turn to the one above, with the signs of s swapped. It starts from
        // pixel centres, and the check allows one pixel for rounding at the slanted edges.
        const float bx = c.x + dx * k + dy * s;
        const float by = c.y - dx * s + dy * k;
        EXPECT_TRUE(bx >= rect.left - 1 && bx <= rect.right + 1 && by >= rect.top - 1 &&
                    by <= rect.bottom + 1)
            << x << ", " << y;
      }
    }
  }
}

TEST_F(CanvasRedraw, RepaintingAfterAChangeInATurnedViewMarksOnlyStripsAroundIt) {
  Show(400, 300);
  ASSERT_EQ(canvas.SetRotation(0.125f, 0), 0);
  Paint(Layer(0), {40, 40, 60, 50}, Cell(0xFF204080u, 500));
  // Resetting first leaves the rectangle marked next as the only dirty area, whatever setting up
  // and painting had marked.
  canvas.ResetDirtySpans();
  canvas.MarkDirtyRect(40, 40, 60, 50);
  parent.rects.clear();
  // The corner (59, 49) is the last painted cell, while MarkDirtyRect was given (60, 50), one past
  // it.
  ASSERT_EQ(canvas.RenderAndInvalidate({40, 40, 59, 49}, 0), 0);
  ASSERT_FALSE(parent.rects.empty());
  EXPECT_LE(parent.rects.size(), 10u);
  long area = 0;
  for (const tCRect& r : parent.rects) area += long(r.right - r.left) * (r.bottom - r.top);
  // The box around the turned 20 x 10 cells is about 23 x 23.
  EXPECT_LT(area, 23 * 23);
  const tCPointF middle = canvas.CanvasToWindow({50, 45});
  EXPECT_TRUE(Covers(parent.rects, static_cast<int>(middle.x), static_cast<int>(middle.y)));
  // The composite holds the new paint; the layer's changed area grew.
  EXPECT_NE(Pixel(50, 45), Pixel(5, 5));
  EXPECT_EQ(Layer(0)->GetDirtyRect().right >= 60, true);
}

TEST_F(CanvasRedraw, WithoutARendererNothingIsRepainted) {
  Show(100, 80);
  backbone.renderer = nullptr;
  EXPECT_EQ(canvas.RenderAndInvalidate({0, 0, 9, 9}, 0), kResultCreateFailed);
  EXPECT_TRUE(parent.rects.empty());
}

TEST_F(CanvasRedraw, RenderingALayerMakesItVisibleAndOpaqueOnlyForTheRender) {
  MakeCanvas(20, 20);
  // Without lighting the paint's colour reaches the composite unchanged, so it can be compared
  // exactly.
  renderer.lightingEnabled = 0;
  CLayer* layer = Layer(0);
  Paint(layer, {0, 0, 20, 20}, Cell(0xFF806040u, 300));
  layer->SetVisible(0);
  layer->SetOpacity(0.5f);
  canvas.GetLayerManager()->RefreshLayerStates();
  ASSERT_EQ(canvas.RenderLayerToComposite(0, 0, 0), 0);
  // A hidden layer would leave the paper here and half opacity would mix the two, so the exact
  // paint colour shows that both were overridden. The checks that follow show them put back.
  EXPECT_EQ(Pixel(3, 3), 0xFF806040u);
  EXPECT_EQ(layer->IsVisible(), 0);
  EXPECT_EQ(layer->GetOpacity(), 0.5f);

  CImage alone(20, 20);
  const CCanvas::SLayerRenderRequest request{0, &alone, 0};
  // Columns -30 to -10 miss the canvas altogether, which counts as success with nothing to draw.
  EXPECT_EQ(canvas.RenderLayerAlone(request, {-30, 0, -10, 10}), 0) << "left of the canvas";
  ASSERT_EQ(canvas.RenderLayerAlone(request, {2, 2, 8, 8}), 0);
  EXPECT_EQ(CImNav(&alone).GetRow(4)[4], 0xFF806040u);
  EXPECT_EQ(layer->IsVisible(), 0);
  EXPECT_EQ(layer->GetOpacity(), 0.5f);
}

TEST_F(CanvasRedraw, AFlatLayerIsCopiedOverThePaper) {
  MakeCanvas(20, 20);
  CLayer* layer = Layer(0);
  // Only columns 0 to 9 are painted, so (3, 3) tests the paint and (15, 3) the bare paper.
  Paint(layer, {0, 0, 10, 20}, Cell(0xFF102030u));
  SetPaper(0xFFE0D0C0u, 255, 0.0f);
  ASSERT_EQ(canvas.RenderLayerToComposite(0, 0, 0), 0);
  EXPECT_EQ(Pixel(3, 3), 0xFF102030u) << "opaque paint stays";
  EXPECT_EQ(Pixel(15, 3), 0xFFE0D0C0u) << "the paper shows through nothing";
}

}  // namespace
