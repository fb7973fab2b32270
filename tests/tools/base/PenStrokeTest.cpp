// The painter's view: pen steps through the headless backend's tablet,
// read by the tablet manager and painted by a tool whose engine records the
// pieces of outline it is given.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/app/App.h"
#include "framework/app/PenInputSettings.h"
#include "framework/app/TabletManager.h"
#include "framework/app/WinWindow.h"
#include "framework/widgets/Backdrop.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/tools/base/StrokeTesting.h"
#include "tools/base/StrokeGeometry.h"

namespace {

using PenStep = platform::headless::HeadlessBackend::PenStep;

constexpr float kPi = 3.14159265f;
constexpr int kEscape = 27;

// A quarter circle of radius 100 around (200, 150), a pen step every
// given number of degrees.
std::vector<PenStep> Arc(float degreesPerStep) {
  std::vector<PenStep> steps;
  for (float d = 0.0f; d <= 90.0f + 1e-3f; d += degreesPerStep) {
    const float a = d * kPi / 180.0f;
    steps.push_back({static_cast<int>(std::lround(200.0f + 100.0f * std::cos(a))),
                     static_cast<int>(std::lround(150.0f - 100.0f * std::sin(a))), 0.6f});
  }
  return steps;
}

float TurnDegrees(tCPointF a, tCPointF b) {
  const float cross = a.x * b.y - a.y * b.x;
  const float dot = a.x * b.x + a.y * b.y;
  return std::fabs(std::atan2(cross, dot)) * 180.0f / kPi;
}

class PenStrokeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    backend().AttachPen(true);
    ASSERT_EQ(app.CreateMainWindowSized(new CBackdrop(), -1, 400, 300, "Test", 1), 0);
    ASSERT_EQ(app.PostInit(), 0);
    platform::headless::RunUntilIdle(1000);
  }
  void TearDown() override {
    backend().InjectKey(GetMainWindow()->GetHandle(), kEscape, false);
    app.DestroyTabletManager();
    if (GetMainWindow()) GetMainWindow()->Destroy();
    platform::headless::RunUntilIdle(1000);
    ResetPenInputSettings();
    SetPenInverted(0);
  }
  platform::headless::HeadlessBackend& backend() { return headless.GetBackend(); }
  CTabletManager& tablet() { return *app.GetTabletManager(); }

  // The pen touches at the step and the sample is read as the canvas
  // reads it; the clock moves on by the pen's pace first.
  SStrokePoint Touch(const PenStep& step, int milliseconds) {
    headless.GetClock().AdvanceMilliseconds(milliseconds);
    backend().InjectPen(GetMainWindow()->GetHandle(), step);
    SPenSample sample;
    EXPECT_EQ(tablet().ReadPointer(&sample), 0);  // a pen sample, in window pixels
    return SStrokePoint(sample, 0);
  }
  void Drag(const std::vector<PenStep>& steps, int millisecondsPerStep) {
    tablet().SetStrokeActive(1);
    SStrokePoint sample = Touch(steps.front(), 0);
    ASSERT_EQ(tool.StrokeStart(&canvas, target, sample), 0);
    for (size_t i = 1; i < steps.size(); ++i) {
      sample = Touch(steps[i], millisecondsPerStep);
      ASSERT_EQ(tool.StrokePoint(&canvas, target, &sample, 1), 0);
    }
    ASSERT_EQ(tool.StrokeEnd(&canvas, target, sample), 0);
    tablet().FlushPenInput();
  }
  // Pieces every spacing along a smooth curve, between a start and an end
  // cap.
  void ExpectEvenSmoothStroke(float most) {
    ASSERT_GE(tool.pieces.size(), 10u);
    EXPECT_EQ(tool.pieces.front().kind, kSegmentStartCap);
    EXPECT_EQ(tool.pieces.back().kind, kSegmentEndCap);
    for (size_t i = 1; i + 1 < tool.pieces.size(); ++i) {
      EXPECT_EQ(tool.pieces[i].kind, kSegmentBody) << i;
    }
    const float spacing = tool.GetDabSpacing(tool.GetNibSize(1.0f));
    const auto& steps = tool.steps;
    for (size_t i = 1; i < steps.size(); ++i) {
      EXPECT_NEAR(Distance(steps[i], steps[i - 1]), spacing, 0.25f * spacing) << i;
    }
    // What is painted follows the smoothed steps: the pen's whole pixels
    // do not show as kinks.
    std::vector<tCPointF> centres;
    for (const auto& piece : tool.pieces) {
      if (piece.kind == kSegmentBody) centres.push_back({piece.at.x, piece.at.y});
    }
    for (size_t i = 1; i + 1 < centres.size(); ++i) {
      EXPECT_LT(TurnDegrees(centres[i] - centres[i - 1], centres[i + 1] - centres[i]), most) << i;
    }
  }

  platform::headless::HeadlessPlatform headless;
  CApp app;
  CRecordingTool tool;
  CRecordingCanvas canvas;
  SStrokeTarget target;
};

TEST_F(PenStrokeTest, ASlowDragPaintsEvenPiecesAlongASmoothCurve) {
  Drag(Arc(1.0f), 10);
  ExpectEvenSmoothStroke(10.0f);
  EXPECT_FALSE(canvas.renders.empty());
  EXPECT_EQ(canvas.cursorUpdates.back(), 0);
}

TEST_F(PenStrokeTest, AQuickFlickPaintsEvenPiecesAlongASmoothCurve) {
  Drag(Arc(15.0f), 10);
  ExpectEvenSmoothStroke(10.0f);
}

TEST_F(PenStrokeTest, ThePathTurningBackIsCappedWhereItTurns) {
  std::vector<PenStep> steps;
  for (int x = 100; x <= 200; x += 8) steps.push_back({x, 150, 0.6f});
  for (int x = 192; x >= 100; x -= 8) steps.push_back({x, 150, 0.6f});
  Drag(steps, 20);
  const std::vector<int> kinds = [&] {
    std::vector<int> k;
    for (const auto& piece : tool.pieces) k.push_back(piece.kind);
    return k;
  }();
  const auto closing = std::find(kinds.begin(), kinds.end(), kSegmentClosingCap);
  ASSERT_NE(closing, kinds.end());
  ASSERT_NE(closing + 1, kinds.end());
  EXPECT_EQ(closing[1], kSegmentOpeningCap);
  EXPECT_EQ(kinds.front(), kSegmentStartCap);
  EXPECT_EQ(kinds.back(), kSegmentEndCap);
  // The turn lies near the far end of the path.
  EXPECT_GT(tool.pieces[closing - kinds.begin()].at.x, 180.0f);
}

TEST_F(PenStrokeTest, AClickPaintsOneDot) {
  Drag({{120, 80, 0.7f}, {120, 80, 0.7f}}, 5);
  ASSERT_EQ(tool.pieces.size(), 1u);
  EXPECT_EQ(tool.pieces[0].kind, kSegmentDot);
  EXPECT_NEAR(tool.pieces[0].at.pressure, 0.7f, 0.01f);
}

TEST_F(PenStrokeTest, EscapeHoldsTheBacklogOfASlowBrush) {
  // A slow engine builds a backlog: every piece takes 100 ms.
  tool.clock = &headless.GetClock();
  tool.pieceMilliseconds = 100;
  tool.fixedSpacing = 4.0f;
  tablet().SetStrokeActive(1);
  SStrokePoint sample = Touch({20, 150, 0.5f}, 0);
  tool.StrokeStart(&canvas, target, sample);
  for (int x = 40; x <= 380; x += 20) {
    sample = Touch({x, 150, 0.5f}, 20);
    tool.StrokePoint(&canvas, target, &sample, 1);
  }
  const int backlog = tool.GetQueuedPointCount();
  ASSERT_GT(backlog, 10);

  // Held, each call paints no more than the one step the loop begins with.
  tool.pieceMilliseconds = 0;
  backend().InjectKey(GetMainWindow()->GetHandle(), kEscape, true);
  for (int i = 0; i < 3; ++i) {
    const size_t before = tool.pieces.size();
    SStrokePoint same = sample;
    ASSERT_EQ(tool.StrokePoint(&canvas, target, &same, 1), 0);
    EXPECT_EQ(tool.pieces.size(), before + 1);
  }
  EXPECT_GE(tool.GetQueuedPointCount(), backlog - 2);

  // Released, the next sample resumes it.
  backend().InjectKey(GetMainWindow()->GetHandle(), kEscape, false);
  SStrokePoint same = sample;
  tool.StrokePoint(&canvas, target, &same, 1);
  EXPECT_LE(tool.GetQueuedPointCount(), 3);
  tool.StrokeEnd(&canvas, target, sample);
}

}  // namespace
