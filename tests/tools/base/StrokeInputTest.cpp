#include <gtest/gtest.h>

#include <cmath>

#include "tests/tools/base/StrokeTesting.h"

namespace {

// A sample taken at once after the previous one.
SStrokePoint Sample(float x, float y, int fromPen, float pressure = 0.5f) {
  SStrokePoint p = PenAt(x, y, pressure);
  p.flags = fromPen;
  return p;
}

TEST_F(StrokeTest, ATapPaintsOneDotAtTheLargestPressure) {
  ASSERT_EQ(Start(100, 100, 0.3f), 0);
  SStrokePoint same = PenAt(100, 100, 0.6f);
  ASSERT_EQ(tool.StrokePoint(&canvas, target, &same, 1), 0);
  const int updatesBefore = tool.nibUpdates;
  ASSERT_EQ(End(100, 100, 0.2f), 0);
  ASSERT_EQ(Kinds(), std::vector<int>{kSegmentDot});
  EXPECT_FLOAT_EQ(tool.pieces[0].at.pressure, 0.6f);
  EXPECT_FLOAT_EQ(tool.pieces[0].strokeLength, 10000.0f);
  EXPECT_EQ(tool.nibUpdates - updatesBefore, 2);
  EXPECT_EQ(tool.GetStrokeCount(), 1u);
  EXPECT_EQ(tool.GetQueuedPointCount(), 0);
  // The dot was drawn once, at the end.
  EXPECT_EQ(canvas.renders.size(), 1u);
}

TEST_F(StrokeTest, AClickWithoutFurtherSamplesPaintsItsDotAtTheFirstPressure) {
  ASSERT_EQ(Start(100, 100, 0.4f), 0);
  ASSERT_EQ(End(100, 100, 0.2f), 0);
  ASSERT_EQ(Kinds(), std::vector<int>{kSegmentDot});
  EXPECT_FLOAT_EQ(tool.pieces[0].at.pressure, 0.4f);
}

TEST_F(StrokeTest, TheFirstStepIsRaisedToTheLargestPressureSoFar) {
  tool.fixedSpacing = 5.0f;
  Start(100, 100, 0.2f);
  Move(110, 100, 0.6f);
  Move(120, 100, 0.4f);
  ASSERT_TRUE(tool.pieces.empty());
  Move(130, 100, 0.4f);
  ASSERT_FALSE(tool.pieces.empty());
  EXPECT_EQ(tool.pieces[0].kind, kSegmentStartCap);
  EXPECT_FLOAT_EQ(tool.pieces[0].at.pressure, 0.6f);
  // The sample that painted the first step was raised with the queue.
  EXPECT_FLOAT_EQ(tool.LastSamplePressure(), 0.6f);
  // Once painting began the pressures are the pen's again.
  for (int i = 0; i < 6; ++i) Move(140.0f + 10.0f * i, 100, 0.3f);
  EXPECT_NEAR(tool.pieces.back().at.pressure, 0.3f, 0.01f);
}

TEST_F(StrokeTest, SamplesAreFilteredByTimeAndDistance) {
  tool.fixedSpacing = 1000.0f;  // nothing is painted, so the queue shows what was taken
  canvas.zoom = 4.0f;
  struct Case {
    const char* name;
    int waitMilliseconds;
    SStrokePoint sample;
    int live;
    bool taken;
  } cases[] = {
      {"pen, 10 ms, 3 px", 10, Sample(3, 0, 1), 1, false},
      {"pen, 10 ms, 6 px", 10, Sample(6, 0, 1), 1, true},
      {"mouse, 10 ms, 30 px", 10, Sample(30, 0, 0), 1, false},
      {"mouse, 20 ms, 30 px", 20, Sample(30, 0, 0), 1, true},
      {"not live, at once, 6 px", 0, Sample(6, 0, 1), 0, true},
      {"pen, 20 ms, 0.4 px at zoom 4", 20, Sample(0.4f, 0, 1), 1, false},
      {"pen, 20 ms, 0.6 px at zoom 4", 20, Sample(0.6f, 0, 1), 1, true},
  };
  for (const Case& c : cases) {
    tool.StrokeStart(&canvas, target, PenAt(0, 0));
    Advance(c.waitMilliseconds);
    SStrokePoint s = c.sample;
    tool.StrokePoint(&canvas, target, &s, c.live);
    EXPECT_EQ(tool.GetQueuedPointCount(), c.taken ? 2 : 1) << c.name;
    tool.StrokeEnd(&canvas, target, s);
  }
  // A mouse sample goes in averaged with the one before it.
  tool.StrokeStart(&canvas, target, PenAt(0, 0));
  Advance(20);
  SStrokePoint mouse = Sample(30, 10, 0);
  tool.StrokePoint(&canvas, target, &mouse, 1);
  EXPECT_FLOAT_EQ(tool.GetQueuedPoint(1).x, 15.0f);
  EXPECT_FLOAT_EQ(tool.GetQueuedPoint(1).y, 5.0f);
}

TEST_F(StrokeTest, CloseSamplesAreKeptByToolsThatStepAlongTheCurveInTime) {
  tool.fixedSpacing = 1000.0f;
  tool.curveStepping = 1;
  Start(0, 0);
  Move(0.5f, 0);
  EXPECT_EQ(tool.GetQueuedPointCount(), 2);
  tool.suppressTimedSteps = 1;
  Move(1.0f, 0);
  EXPECT_EQ(tool.GetQueuedPointCount(), 2);
}

TEST_F(StrokeTest, NoMoreThanFortyPointsWait) {
  // A slow engine: every piece takes 100 ms, so one call paints one step
  // and the backlog grows.
  tool.fixedSpacing = 5.0f;
  tool.clock = &headless.GetClock();
  tool.pieceMilliseconds = 100;
  Start(0, 0);
  int most = 0;
  for (int i = 1; i <= 150; ++i) {
    Move(10.0f * i, 0);
    most = std::max(most, tool.GetQueuedPointCount());
  }
  EXPECT_EQ(most, CToolBase::kMaxQueuedPoints);
  // With the engine fast again the backlog is painted and samples queue.
  tool.pieceMilliseconds = 0;
  Move(1600, 0);
  EXPECT_LE(tool.GetQueuedPointCount(), 3);
  End(1610, 0);
}

TEST_F(StrokeTest, APathThatTurnsBackMarksTheNewPoint) {
  tool.fixedSpacing = 1000.0f;
  struct Case {
    float x;
    int mark;
  } cases[] = {{112, 1}, {110, 0}, {130, 0}};
  for (const Case& c : cases) {
    Start(100, 100);
    Move(110, 100);
    Move(120, 100);
    Move(c.x, 100);
    const int last = tool.GetQueuedPointCount() - 1;
    EXPECT_EQ(tool.GetQueuedPoint(last).jumpMark, c.mark) << c.x;
    End(c.x, 100);
  }
}

TEST_F(StrokeTest, StencilsReplaceASampleByTheirPathQueuedUnfiltered) {
  tool.fixedSpacing = 1000.0f;
  Start(0, 10, 0.2f);
  canvas.stencilPath = {{1, 10}, {1.5f, 10}, {30, 10}};
  SStrokePoint s = PenAt(30, 12, 0.8f);
  ASSERT_EQ(tool.StrokePoint(&canvas, target, &s, 1), 0);
  // Close and quick as they are, all three were queued; the stepping then
  // walked past the first queued point.
  ASSERT_EQ(tool.GetQueuedPointCount(), 3);
  EXPECT_FLOAT_EQ(tool.GetQueuedPoint(0).x, 1.0f);
  EXPECT_FLOAT_EQ(tool.GetQueuedPoint(1).x, 1.5f);
  EXPECT_FLOAT_EQ(tool.GetQueuedPoint(2).x, 30.0f);
  // Nothing is filtered only while the path is expanded.
  canvas.stencilPath.clear();
  SStrokePoint close = PenAt(30.5f, 10);
  tool.StrokePoint(&canvas, target, &close, 1);
  EXPECT_EQ(tool.GetQueuedPointCount(), 3);
}

// The factors by which the oil brush thins the last steps of a stroke.
TEST_F(StrokeTest, TheOilBrushTapersItsLastStepsAndOtherToolsDoNot) {
  struct Case {
    int id;
    int squareEnds;
  } cases[] = {{CToolBase::kOilBrushId, 0}, {CToolBase::kOilBrushId, 1}, {CRecordingTool::kId, 0}};
  for (const Case& c : cases) {
    const int id = c.id;
    const bool tapers = c.id == CToolBase::kOilBrushId && !c.squareEnds;
    CRecordingTool brush(id);
    brush.squareEnds = c.squareEnds;
    brush.fixedSpacing = 4.0f;
    brush.StrokeStart(&canvas, target, PenAt(0, 0));
    for (int i = 1; i <= 20; ++i) {
      Advance(20);
      SStrokePoint p = PenAt(10.0f * i, 0);
      brush.StrokePoint(&canvas, target, &p, 1);
    }
    const size_t before = brush.pieces.size();
    brush.StrokeEnd(&canvas, target, PenAt(200, 0));
    std::vector<float> ratios;
    for (size_t i = before; i < brush.pieces.size(); ++i) {
      ratios.push_back(brush.pieces[i].at.pressure / 0.5f);
    }
    ASSERT_GE(ratios.size(), 3u) << id;
    if (!tapers) {
      for (float r : ratios) EXPECT_FLOAT_EQ(r, 1.0f) << id;
      EXPECT_EQ(brush.pieces.back().kind, kSegmentEndCap);
      continue;
    }
    // The drain's last steps, then the tail and the final step, whose
    // factor was stepped with the tail's constant.
    const auto first = std::find_if(ratios.begin(), ratios.end(), [](float r) { return r < 1.0f; });
    ASSERT_NE(first, ratios.end());
    EXPECT_FLOAT_EQ(*first, 0.95f);
    for (auto r = first + 1; r != ratios.end(); ++r) {
      const float c = r + 1 == ratios.end() ? 0.0499f : 0.04995f;
      EXPECT_NEAR(*r, r[-1] * (r[-1] + c), 1e-6f) << (r - first);
    }
    // A tapered end: both edges 0.7 half-widths ahead of the last point.
    const auto& end = brush.pieces.back();
    EXPECT_EQ(end.kind, kSegmentEndCap);
    const float half = brush.GetNibSize(1.0f) / 2.0f;
    EXPECT_NEAR(end.newLeft.x - end.at.x, 0.7f * half, 1e-3f);
  }
}

TEST_F(StrokeTest, TheStrokeCounterWrapsAndReseedsTheRandomSource) {
  tool.SetStrokeCount(0x7FFFFFFFu);
  Start(10, 10);
  End(10, 10);
  EXPECT_EQ(tool.GetStrokeCount(), 0u);
  EXPECT_EQ(tool.GetRandom().s0, 0u);
  Start(10, 10);
  End(10, 10);
  EXPECT_EQ(tool.GetRandom().s0, 1u);
  EXPECT_EQ(tool.GetRandom().s1, 0u);
}

TEST_F(StrokeTest, BuiltStrokesArePaintedToTheEndWithoutFilters) {
  tool.fixedSpacing = 5.0f;
  tool.StrokeStart(&canvas, target, PenAt(0, 0));
  for (int i = 1; i <= 10; ++i) tool.QueueStrokePoint(&canvas, target, PenAt(3.0f * i, 0));
  EXPECT_TRUE(tool.pieces.empty());
  ASSERT_EQ(tool.FinishQueuedStroke(&canvas, target, PenAt(30, 0)), 0);
  ASSERT_GE(tool.pieces.size(), 4u);
  EXPECT_EQ(tool.pieces.front().kind, kSegmentStartCap);
  EXPECT_EQ(tool.pieces.back().kind, kSegmentEndCap);
  EXPECT_EQ(tool.GetQueuedPointCount(), 0);
}

TEST_F(StrokeTest, HoveringTurnsTheHeadTowardTheMovement) {
  tool.PlaceHead(&canvas, PenAt(10, 10));
  tool.PlaceHead(&canvas, PenAt(10, 20));
  EXPECT_NEAR(tool.GetNewHead().dir.y, 1.0f, 1e-5f);
  EXPECT_NEAR(tool.GetNewHead().perp.x, -1.0f, 1e-5f);
  EXPECT_FLOAT_EQ(tool.GetNewHead().point.y, 20.0f);
  // Less than a screen pixel at zoom 2 leaves the direction.
  canvas.zoom = 2.0f;
  tool.PlaceHead(&canvas, PenAt(10.3f, 20));
  EXPECT_NEAR(tool.GetNewHead().dir.y, 1.0f, 1e-5f);
}

}  // namespace

namespace {

TEST_F(StrokeTest, DirtyRectanglesAreClampedToTheCanvas) {
  tool.PlaceHead(&canvas, PenAt(10, 10));
  tool.MarkDirtyRect({-5, 10, 2000, 20});
  tool.MarkDirtyRect({3, -40, 4, 5000});
  ASSERT_EQ(canvas.spans.size(), 2u);
  EXPECT_EQ(canvas.spans[0], (tCRect{0, 10, 999, 20}));
  EXPECT_EQ(canvas.spans[1], (tCRect{3, 0, 4, 999}));
}

TEST_F(StrokeTest, AutoCleanIsShownAndMarksTheSettingsChanged) {
  struct Backdrop : tCCmdTarget {
    int OnMessage(uint32_t code, tCCmdTarget*, int64_t payload, int) override {
      if (code == CToolBase::kMessageAutoClean) shown = *PointerOf<int>(payload);
      return 0;
    }
    int shown = -1;
  } backdrop;
  tCCmdTarget::SetBackdropTarget(&backdrop);
  tool.SetAutoClean(0);
  EXPECT_EQ(backdrop.shown, 0);
  tool.SetAutoClean(1);
  tCCmdTarget::SetBackdropTarget(nullptr);
  EXPECT_EQ(backdrop.shown, 1);
  EXPECT_EQ(tool.GetAutoClean(), 1);
  // A stroke after a settings change starts with clean paint.
  Start(10, 10);
  EXPECT_EQ(tool.GetNewHead().paint[0].colour, 0xFF6060FFu);
  End(10, 10);
}

}  // namespace

namespace {

TEST_F(StrokeTest, PlaybackQueuesWhatIsNotLiveAndFiltersOnlyByDistance) {
  tool.fixedSpacing = 1000.0f;
  Start(0, 0);
  // At once and close, but not live: queued as it stands.
  SStrokePoint p = Sample(0.2f, 0, 0);
  ASSERT_EQ(tool.PlayStrokePoint(&canvas, target, &p, 0), 0);
  EXPECT_EQ(tool.GetQueuedPointCount(), 2);
  EXPECT_FLOAT_EQ(tool.GetQueuedPoint(1).x, 0.2f);
  // Live playback drops what lies within one cell, whatever the zoom.
  canvas.zoom = 8.0f;
  p = Sample(0.9f, 0, 1);
  tool.PlayStrokePoint(&canvas, target, &p, 1);
  EXPECT_EQ(tool.GetQueuedPointCount(), 2);
  p = Sample(1.4f, 0, 0);
  tool.PlayStrokePoint(&canvas, target, &p, 1);
  EXPECT_EQ(tool.GetQueuedPointCount(), 3);
  EXPECT_FLOAT_EQ(tool.GetQueuedPoint(2).x, 1.4f);  // a mouse sample, not averaged
  EXPECT_TRUE(canvas.cursorUpdates.empty());
}

TEST_F(StrokeTest, TheAirbrushKeepsThreeHoverPointsQueued) {
  CRecordingTool airbrush(CToolBase::kAirbrushId);
  airbrush.fixedSpacing = 5.0f;
  for (int i = 0; i < 6; ++i) airbrush.PlaceHead(&canvas, PenAt(10.0f + 4.0f * i, 10));
  ASSERT_EQ(airbrush.GetQueuedPointCount(), 3);
  EXPECT_FLOAT_EQ(airbrush.GetQueuedPoint(2).x, 30.0f);
  EXPECT_GT(airbrush.GetNewHead().dir.x, 0.9f);
  // Tilted, its axis follows the pen's rotation instead.
  SStrokePoint tilted = PenAt(34, 10);
  tilted.tilt = 0.5f;
  airbrush.PlaceHead(&canvas, tilted);
  airbrush.PlaceHead(&canvas, tilted);
  EXPECT_NEAR(airbrush.GetNewHead().perp.x, -1.0f, 1e-5f);  // rotation 0: 1.75 turns
  EXPECT_NEAR(airbrush.GetNewHead().perp.y, 0.0f, 1e-5f);
}

}  // namespace
