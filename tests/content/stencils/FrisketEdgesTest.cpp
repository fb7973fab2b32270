#include <gtest/gtest.h>

#include <cmath>

#include "tests/content/stencils/ManagerTesting.h"

namespace {

using EdgesTest = StencilManagerTest;

// A ruler lying along x through the canvas point; its body is 65 cells
// thick at scale 1.
CFrisketWidget* Ruler(StencilManagerTest& test, tCPointF centre, float rotation = 0.0f) {
  return test.Add(nullptr, CFrisketWidget::kShapeRuler, CFrisketWidget::kModeRuler, centre,
                  rotation);
}

TEST_F(EdgesTest, AStrokeStartingInARulerNearItsLongSideStartsJustOutsideThatSide) {
  CFrisketWidget* ruler = Ruler(*this, {100.0f, 80.0f});
  ASSERT_NE(ruler, nullptr);
  ASSERT_EQ(canvas.GetStencilsActive(), 1);
  const struct {
    float y;
    float outsideBelow;
    float outsideAbove;
  } cases[] = {{56.0f, 0.0f, 48.5f}, {104.0f, 112.5f, 1e9f}};
  for (const auto& c : cases) {
    tCPointF point{110.0f, c.y};
    manager.PushOutOfEdges(&point);
    // Across the nearer long side, not along the ruler to its end.
    EXPECT_NEAR(point.x, 110.0f, 1.5f) << c.y;
    if (c.y < 80.0f)
      EXPECT_LE(point.y, c.outsideAbove) << c.y;
    else
      EXPECT_GE(point.y, c.outsideBelow) << c.y;
    // Edge pixels lie half a pixel on from the window point.
    const int x = static_cast<int>(point.x + 0.5f), y = static_cast<int>(point.y + 0.5f);
    EXPECT_LT(Edge(x, y), 128) << c.y;
    EXPECT_GE(Edge(x, c.y < 80 ? y + 1 : y - 1), 128) << c.y;
  }
}

TEST_F(EdgesTest, PushingOutLeavesAPointOutsideOrWithNowhereToGoWhereItWas) {
  // A guide of a mask whose value is 127 everywhere: nothing is inside.
  ASSERT_NE(Add(SolidMask(40, 40, 127), 0, CFrisketWidget::kModeGuide, {100, 80}), nullptr);
  tCPointF point{100.0f, 80.0f};
  manager.PushOutOfEdges(&point);
  EXPECT_EQ(point, (tCPointF{100.0f, 80.0f}));
  // A guide over the whole window: no point lies outside it.
  ASSERT_NE(Add(SolidMask(400, 400), 0, CFrisketWidget::kModeGuide, {100, 80}), nullptr);
  manager.PushOutOfEdges(&point);
  EXPECT_EQ(point, (tCPointF{100.0f, 80.0f}));
}

TEST_F(EdgesTest, AStrokeAgainstARulerSlidesAlongItsEdge) {
  ASSERT_NE(Ruler(*this, {100.0f, 80.0f}), nullptr);
  tCArray<tCPointF> points;
  manager.BeginStroke();
  ASSERT_EQ(manager.ConstrainPoint({60.0f, 40.0f}, &points), 0);
  ASSERT_EQ(points.GetCount(), 1);
  EXPECT_EQ(points[0], (tCPointF{60.0f, 40.0f}));
  // Aimed into the ruler, down and to the right: the points stay above its
  // top side and move right along it.
  float lastX = 60.0f;
  for (int step = 1; step <= 6; ++step) {
    const tCPointF aim{60.0f + 10.0f * step, 40.0f + 12.0f * step};
    ASSERT_EQ(manager.ConstrainPoint(aim, &points), 0);
    ASSERT_GT(points.GetCount(), 0);
    for (int i = 0; i < points.GetCount(); ++i) {
      EXPECT_LT(points[i].y, 48.5f) << step;
      EXPECT_LT(Edge(static_cast<int>(points[i].x + 0.5f), static_cast<int>(points[i].y + 0.5f)),
                128);
    }
    EXPECT_GE(points[points.GetCount() - 1].x, lastX);
    lastX = points[points.GetCount() - 1].x;
  }
  EXPECT_GT(lastX, 100.0f);
}

TEST_F(EdgesTest, FollowingFromOutsideTheWindowAddsNothing) {
  ASSERT_NE(Ruler(*this, {100.0f, 80.0f}), nullptr);
  tCPointF outside{-50.0f, -50.0f};
  manager.PushOutOfEdges(&outside);
  tCArray<tCPointF> points;
  EXPECT_EQ(manager.FollowEdge({10.0f, 10.0f}, &points), 0);
  EXPECT_EQ(points.GetCount(), 0);
}

TEST(RefineEdgePoint, AFlatNeighbourhoodGivesThePixelCentreAndAnEdgeMovesTheFraction) {
  const struct {
    int left, centre, right;
    float x;
  } cases[] = {{40, 40, 40, 3.5f}, {0, 0, 0, 3.5f}, {250, 40, 40, 3.5f + 0.0f}};
  for (const auto& c : cases) {
    std::unique_ptr<CImage8> image(MakeMask(7, 7, [&](int x, int) {
      return x < 3 ? c.left : x == 3 ? c.centre : c.right;
    }));
    tCPointF point{3.0f, 3.0f};
    CTN3FrisketManager::RefineEdgePoint(&point, image.get());
    EXPECT_FLOAT_EQ(point.y, 3.5f);
    if (c.left == c.centre) EXPECT_FLOAT_EQ(point.x, c.x);
    else EXPECT_LT(point.x, 3.5f);
  }
  // Inside a ruler the point stays where it is.
  std::unique_ptr<CImage8> inside(SolidMask(5, 5, 128));
  tCPointF point{2.25f, 2.75f};
  CTN3FrisketManager::RefineEdgePoint(&point, inside.get());
  EXPECT_EQ(point, (tCPointF{2.25f, 2.75f}));
}

}  // namespace

namespace {

// A stroke that starts inside a turned ruler starts outside its nearer
// side, stays outside while it is aimed into the ruler, and reaches a
// point it is aimed at beyond it.
TEST_F(EdgesTest, AStrokeStartingInATurnedRulerStaysOutsideUntilItIsFree) {
  ASSERT_NE(Ruler(*this, {100.0f, 80.0f}, 0.95f), nullptr);
  auto outside = [this](tCPointF p) {
    return Edge(static_cast<int>(p.x + 0.5f), static_cast<int>(p.y + 0.5f)) < 128;
  };
  tCArray<tCPointF> points;
  manager.BeginStroke();
  ASSERT_EQ(manager.ConstrainPoint({110.0f, 70.0f}, &points), 0);
  ASSERT_EQ(points.GetCount(), 1);
  EXPECT_TRUE(outside(points[0]));
  EXPECT_LT(points[0].y, 50.0f);
  for (int step = 1; step <= 5; ++step) {
    const tCPointF aim{110.0f, 70.0f - 8.0f * step};
    ASSERT_EQ(manager.ConstrainPoint(aim, &points), 0);
    ASSERT_GT(points.GetCount(), 0);
    for (int i = 0; i < points.GetCount(); ++i) EXPECT_TRUE(outside(points[i])) << step;
  }
  // Away from the ruler the stroke goes straight to where it is aimed.
  ASSERT_EQ(manager.ConstrainPoint({110.0f, 10.0f}, &points), 0);
  ASSERT_EQ(points.GetCount(), 1);
  EXPECT_EQ(points[0], (tCPointF{110.0f, 10.0f}));
}

}  // namespace
