#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/tools/base/StrokeTesting.h"
#include "tools/base/StrokeGeometry.h"

namespace {

std::vector<float> Gaps(const std::vector<tCPointF>& centres) {
  std::vector<float> gaps;
  for (size_t i = 1; i < centres.size(); ++i) gaps.push_back(Distance(centres[i], centres[i - 1]));
  return gaps;
}

float Mean(const std::vector<float>& values) {
  float sum = 0.0f;
  for (float v : values) sum += v;
  return sum / static_cast<float>(values.size());
}

class StrokeSteppingTest : public StrokeTest {
 protected:
  // A straight stroke to the right in input segments of the given length.
  void StraightStroke(float segment, int count) {
    Start(100, 100);
    for (int i = 1; i <= count; ++i) Move(100.0f + segment * i, 100);
  }
  // The two heads as a step between them leaves them, with the axes turned
  // by the given angle.
  void HeadsTurnedBy(float degrees) {
    tool.PlaceHead(&canvas, PenAt(100, 100));
    const float a = degrees * 3.14159265f / 180.0f;
    SStrokeInputState& older = tool.Head(false);
    SStrokeInputState& newer = tool.Head(true);
    older.point = PenAt(100, 100);
    newer.point = PenAt(110, 100);
    older.dir = {1, 0};
    newer.dir = {std::cos(a), std::sin(a)};
    older.perp = LeftNormal(older.dir);
    newer.perp = LeftNormal(newer.dir);
    newer.leftEdge = {100, 90};
    newer.rightEdge = {100, 110};
  }
};

TEST_F(StrokeSteppingTest, SpacingIsCarriedAcrossInputSegments) {
  tool.fixedSpacing = 10.0f;
  StraightStroke(4.0f, 40);
  const std::vector<float> gaps = Gaps(tool.steps);
  ASSERT_GE(gaps.size(), 8u);
  for (float gap : gaps) EXPECT_NEAR(gap, 10.0f, 1e-3f);
}

TEST_F(StrokeSteppingTest, ZoomingInShrinksTheSpacingDownToAFloor) {
  struct Case {
    int id;
    float zoom;
    float gap;
  } cases[] = {{CRecordingTool::kId, 20.0f, 0.5f},
               {CToolBase::kOilBrushId, 20.0f, 1.1f},
               {CRecordingTool::kId, 2.0f, 2.0f}};
  for (const Case& c : cases) {
    CRecordingTool brush(c.id);
    brush.fixedSpacing = 4.0f;
    canvas.zoom = c.zoom;
    brush.StrokeStart(&canvas, target, PenAt(100, 100));
    for (int i = 1; i <= 12; ++i) {
      Advance(20);
      SStrokePoint p = PenAt(100.0f + 3.0f * i, 100);
      brush.StrokePoint(&canvas, target, &p, 1);
    }
    // Steps near the queue's end sit a little off, the curve there being
    // bent toward its clamped end point; on average they keep the spacing.
    const std::vector<float> gaps = Gaps(brush.steps);
    ASSERT_GE(gaps.size(), 4u) << c.id << " " << c.zoom;
    EXPECT_NEAR(Mean(gaps), c.gap, 0.05f * c.gap) << c.id << " " << c.zoom;
  }
}

TEST_F(StrokeSteppingTest, ASpacingThatIsNoDistanceStillAdvances) {
  for (float hostile : {-5.0f, 1e-9f, std::numeric_limits<float>::quiet_NaN()}) {
    CRecordingTool brush;
    brush.fixedSpacing = hostile;
    brush.StrokeStart(&canvas, target, PenAt(100, 100));
    for (int i = 1; i <= 5; ++i) {
      Advance(20);
      SStrokePoint p = PenAt(100.0f + 2.0f * i, 100);
      brush.StrokePoint(&canvas, target, &p, 1);
    }
    brush.StrokeEnd(&canvas, target, PenAt(110, 100));
    const std::vector<float> gaps = Gaps(brush.steps);
    ASSERT_GE(gaps.size(), 10u) << hostile;
    EXPECT_NEAR(Mean(gaps), 0.1f, 0.005f) << hostile;
  }
}

TEST_F(StrokeSteppingTest, TurnsAreFilledByOneQuadTwoQuadsOrAFan) {
  struct Case {
    float degrees;
    size_t pieces;
  } cases[] = {{0.0f, 1}, {15.0f, 1}, {25.0f, 2}, {40.0f, 4}, {120.0f, 4}};
  for (const Case& c : cases) {
    tool.pieces.clear();
    HeadsTurnedBy(c.degrees);
    tCRect dirty;
    ASSERT_EQ(tool.ContinueStroke(target, &dirty), 0);
    EXPECT_EQ(tool.pieces.size(), c.pieces) << c.degrees;
    // Every piece chains on from the one before.
    for (size_t i = 1; i < tool.pieces.size(); ++i) {
      EXPECT_EQ(tool.pieces[i].oldLeft, tool.pieces[i - 1].newLeft) << c.degrees;
    }
    // The last cross-section lies across the new direction.
    const auto& last = tool.pieces.back();
    const tCPointF axis = Normalised(last.newRight - last.newLeft);
    EXPECT_NEAR(axis.x, tool.GetNewHead().perp.x, 1e-5f) << c.degrees;
    EXPECT_FALSE(RectIsEmptyOrInverted(dirty)) << c.degrees;
  }
  // Two quads: the first through the bisector at the middle of the step.
  tool.pieces.clear();
  HeadsTurnedBy(25.0f);
  tCRect dirty;
  tool.ContinueStroke(target, &dirty);
  const auto& middle = tool.pieces[0];
  const tCPointF centre = (middle.newLeft + middle.newRight) * 0.5f;
  EXPECT_NEAR(centre.x, 105.0f, 1e-4f);
  const tCPointF axis = Normalised(middle.newRight - middle.newLeft);
  EXPECT_NEAR(std::atan2(-axis.x, axis.y) * 180.0f / 3.14159265f, 12.5f, 1e-3f);
}

TEST_F(StrokeSteppingTest, OppositeAxesArePaintedAsAJumpNotDividedByZero) {
  HeadsTurnedBy(180.0f);
  const int reversed = tool.GetNibReversed();
  tCRect dirty;
  ASSERT_EQ(tool.ContinueStroke(target, &dirty), 0);
  EXPECT_EQ(Kinds(), (std::vector<int>{kSegmentClosingCap, kSegmentOpeningCap}));
  EXPECT_NE(tool.GetNibReversed(), reversed);
  for (const auto& piece : tool.pieces) {
    EXPECT_TRUE(std::isfinite(piece.newLeft.x) && std::isfinite(piece.newRight.y));
  }
}

TEST_F(StrokeSteppingTest, AFixedNibAngleIgnoresTheDirectionOfTravel) {
  tool.fixedSpacing = 5.0f;
  // A quarter turn on top of the fixed three quarters: the axis points
  // down the canvas whatever the pen does.
  tool.SetFixedNibAngle(1, 0.25f);
  Start(100, 100);
  for (int i = 1; i <= 10; ++i) Move(100, 100.0f + 6.0f * i);
  ASSERT_FALSE(BodyCentres().empty());
  for (const auto& piece : tool.pieces) {
    if (piece.kind != kSegmentBody) continue;
    const tCPointF axis = Normalised(piece.newRight - piece.newLeft);
    EXPECT_NEAR(axis.x, 0.0f, 1e-5f);
    EXPECT_NEAR(axis.y, 1.0f, 1e-5f);
  }
}

TEST_F(StrokeSteppingTest, NoStepIsTakenUntilFourPointsWait) {
  tool.fixedSpacing = 1.0f;
  Start(100, 100);
  Move(110, 100);
  Move(120, 100);
  EXPECT_TRUE(tool.pieces.empty());
  EXPECT_EQ(tool.ComputeSegmentGeometry(&canvas), 0);
  Move(130, 100);
  EXPECT_FALSE(tool.pieces.empty());
}

TEST_F(StrokeSteppingTest, SlowCurveStrokesStepAtSegmentEndsInTime) {
  tool.fixedSpacing = 50.0f;
  tool.curveStepping = 1;
  Start(100, 100);
  for (int i = 1; i <= 2; ++i) Move(100.0f + 2.0f * i, 100);
  ASSERT_TRUE(tool.steps.empty());
  // More than 3 ms after the last step a step falls at the segment's end
  // although the spacing was not reached.
  Move(106, 100);
  EXPECT_FALSE(tool.steps.empty());
  const size_t steps = tool.steps.size();
  tool.suppressTimedSteps = 1;
  for (int i = 4; i <= 8; ++i) Move(100.0f + 2.0f * i, 100);
  EXPECT_EQ(tool.steps.size(), steps);
}

}  // namespace
