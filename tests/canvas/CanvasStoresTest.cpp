/*
 * Tests what a canvas keeps for a painting of a given size: its images, selection mask, layer
 * stack and the spans of rows and columns waiting to be redrawn. SetUpForSize is the centre of it;
 * it resets the view, replaces the stores and sends messages that a logging backbone collects.
 * Failures are provoked with an empty size and with allocations that run out, to see which stores
 * are left. Smaller tests cover tile indexing, the press-and-hold guard and points bent by
 * stencils.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "canvas/Canvas.h"
#include "canvas/PressAndHoldGuard.h"
#include "document/project/ProjectInfo.h"
#include "framework/widgets/Widget.h"
#include "paint/CanvasInfo.h"
#include "paint/Layer.h"
#include "paint/cells/PaintCellMap.h"
#include "tests/framework/base/AllocationFailure.h"
#include "tests/paint/MessageLog.h"

namespace {

CProjectInfo Painting(int width, int height) {
  CProjectInfo description;
  description.width = width;
  description.height = height;
  return description;
}

// A canvas set up for a painting with a backbone that hears everything.
class CanvasStores : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(canvas.Init(), 0);
    ASSERT_EQ(canvas.SetUpForSize(Painting(40, 30)), 0);
    // Setting up sends messages of its own, which would upset the tests that compare the whole
    // log.
    backbone.messages.clear();
  }
  // (first, last) of a row's span.
  std::pair<int, int> Span(int y) const {
    // Both ends are inclusive, and a row with nothing marked reads (INT_MAX, -1), so that the
    // first mark replaces both by a plain minimum and maximum.
    return {canvas.GetRowSpanFirst(y), canvas.GetRowSpanLast(y)};
  }

  // Declared before the canvas, the log is built first and destroyed last, so it is there for the
  // canvas's whole life.
  MessageLog backbone{MessageLog::Role::kBackbone};
  CCanvas canvas;
};

TEST(CanvasTiles, TheFlatIndexHasASpareColumnOfTiles) {
  struct Case {
    int width, height, x, y, index;
  };
  // A width of 200 takes 200 / 128 + 1 = 2 columns, so the second row of tiles starts at index 2.
  // A width of exactly 128 also takes 2, although its cells fill only one.
  for (const Case& c : std::vector<Case>{{200, 300, 127, 0, 0},
                                         {200, 300, 128, 0, 1},
                                         {200, 300, 0, 128, 2},
                                         {128, 128, 0, 128, 2}}) {
    CPaintCellMap map(c.width, c.height);
    EXPECT_EQ(map.GetTileIndex(c.x, c.y), c.index) << c.width << " " << c.x << "," << c.y;
  }
  EXPECT_EQ(CPaintCellMap(128, 10).GetTileCount(), 2);
}

TEST_F(CanvasStores, SettingUpMakesEveryStoreForTheSize) {
  // The mode is raised and the log emptied, so the single 0xFF001106 counted below can only come
  // from the set-up dropping the selection.
  canvas.SetSelectionMode(1);
  backbone.messages.clear();
  ASSERT_EQ(canvas.SetUpForSize(Painting(1001, 600)), 0);
  EXPECT_EQ(canvas.GetWidth(), 1001);
  EXPECT_EQ(canvas.GetHeight(), 600);
  EXPECT_EQ(canvas.GetCompositeImage()->GetWidth(), 1001);
  EXPECT_EQ(canvas.GetSelectionMask()->GetHeight(), 600);
  // The glow images are half the size, rounded down, plus two: 1001 / 2 + 2 = 502 and 600 / 2 + 2
  // = 302.
  EXPECT_EQ(canvas.GetGlowImageA()->GetWidth(), 502);
  EXPECT_EQ(canvas.GetGlowImageA()->GetHeight(), 302);
  EXPECT_EQ(canvas.GetGlowImageB()->GetWidth(), 502);
  EXPECT_EQ(canvas.GetBlankGrain()->GetWidth(), 4);
  // One empty layer, current and open in kind, with its scratch layer.
  CLayerManager& stack = *canvas.GetLayerManager();
  ASSERT_EQ(stack.GetLayerCount(), 1);
  EXPECT_EQ(stack.GetCurrentIndex(), 0);
  EXPECT_TRUE(stack.GetLayer(0)->IsFresh());
  EXPECT_EQ(stack.GetLayer(0)->GetWidth(), 1001);
  ASSERT_NE(stack.GetScratchLayer(), nullptr);
  EXPECT_EQ(stack.GetScratchLayer()->GetHeight(), 600);
  // The last row must have a span of its own, and it starts out empty.
  EXPECT_EQ(Span(599), std::make_pair(INT_MAX, -1));
  // The selection went with the old mask, announced once; the tracing
  // image is cleared and the view redrawn.
  EXPECT_EQ(canvas.GetSelectionMode(), 0);
  EXPECT_EQ(backbone.Count(0xFF001106u), 1);
  EXPECT_EQ(backbone.Count(0xFF00002Cu), 1);
  EXPECT_EQ(canvas.GetZoom(), 1.0f);
  EXPECT_EQ(canvas.GetViewRect(), tCRect(0, 0, 1001, 600));
}

TEST_F(CanvasStores, AnEmptySizeIsRefusedAfterTheViewIsReset) {
  canvas.SetViewOrigin(30, 40, 0);
  ASSERT_EQ(canvas.SetZoom(2.0f, 0), 0);
  ASSERT_EQ(canvas.SetRotation(0.25f, 0), 0);
  // The result is 6, but zoom, rotation and view rectangle have already changed by then. A caller
  // cannot take a refusal to mean that nothing happened.
  EXPECT_EQ(canvas.SetUpForSize(Painting(0, 0)), 6);
  EXPECT_EQ(canvas.GetWidth(), 40);
  EXPECT_EQ(canvas.GetHeight(), 30);
  EXPECT_EQ(canvas.GetZoom(), 1.0f);
  EXPECT_EQ(canvas.GetRotation(), 0.0f);
  EXPECT_EQ(canvas.GetViewRect(), tCRect(0, 0, 0, 0));
  // The stores of the old size stay whole.
  EXPECT_EQ(canvas.GetCompositeImage()->GetWidth(), 40);
  // Row 29 is the last of the old size. That it can still be marked shows that the span store was
  // kept along with the images.
  canvas.MarkDirtyRect(0, 29, 40, 30);
  EXPECT_EQ(Span(29), std::make_pair(0, 39));
}

TEST_F(CanvasStores, TheTracingImageOfThePaintingIsLoadedWhenItOpens) {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("tintora-trace-" + std::to_string(getpid()) + ".png"))
                               .string();
  // The unnamed stream is destroyed at the end of the statement, so the file is written and closed
  // before a canvas opens it. Its content is no image; being able to open it is enough for this
  // test.
  std::ofstream(path) << "x";
  struct Case {
    const char* name;
    std::string file;
    int proxy;
    std::vector<uint32_t> sent;
  };
  // The redraw at the end goes to the canvas's own handler.
  const std::vector<Case> cases = {
      {"no file", "", 0, {0xFF00002Cu}},
      {"a file that opens", path, 0, {0xFF000027u, 0xFF000029u}},
      {"a missing file", path + ".gone", 0, {}},
      {"a proxy", path, 1, {}},
  };
  for (const Case& c : cases) {
    canvas.SetProxy(c.proxy);
    CProjectInfo description = Painting(20, 10);
    description.tracingPath.AssignNarrow(c.file.c_str());
    backbone.messages.clear();
    // A tracing file that is missing does not make the set-up fail; only the messages tell the
    // cases apart.
    EXPECT_EQ(canvas.SetUpForSize(description), 0) << c.name;
    std::vector<uint32_t> sent;
    // Codes are compared in the order sent, without their arguments.
    for (const MessageLog::Message& message : backbone.messages) sent.push_back(message.code);
    EXPECT_EQ(sent, c.sent) << c.name;
  }
  std::filesystem::remove(path);
}

TEST_F(CanvasStores, StoresThatCannotAllBeMadeAreNoneOfThem) {
  int failures = 0;
  // Each pass lets one more allocation through before the failures begin, so the set-up is cut
  // short at one point after another.
  for (int succeeding = 0; succeeding < 40; ++succeeding) {
    // Each time from a canvas of another size.
    ASSERT_EQ(canvas.SetUpForSize(Painting(40, 30)), 0);
    int result = 0;
    {
      // The inner block ends the failures before the checks, which may allocate themselves.
      AllocationFailure failing(succeeding);
      result = canvas.SetUpForSize(Painting(64, 48));
    }
    // The composite image stands for all the stores: the others must be there exactly when it is.
    const bool images = canvas.GetCompositeImage() != nullptr;
    if (images) {
      EXPECT_EQ(canvas.GetCompositeImage()->GetWidth(), canvas.GetWidth());
    }
    EXPECT_EQ(canvas.GetSelectionMask() != nullptr, images) << succeeding;
    EXPECT_EQ(canvas.GetGlowImageA() != nullptr, images) << succeeding;
    EXPECT_EQ(canvas.GetGlowImageB() != nullptr, images) << succeeding;
    canvas.MarkDirtyRect(0, 47, 1, 48);
    // Row 47 exists at the new height of 48 but not at the old one of 30, so this also fails if
    // images of one size are paired with spans of the other.
    EXPECT_EQ(canvas.GetDirtyRowLast() == 47, images) << succeeding;
    canvas.ResetDirtySpans();
    // Only result 24 promises that the stores are gone; with another failure they may be there, as
    // long as they are complete.
    if (result == 24) {
      EXPECT_FALSE(images) << succeeding;
    }
    failures += result != 0 ? 1 : 0;
  }
  // Without this the test would pass even if no allocation had been refused.
  EXPECT_GT(failures, 0);
  // The next set-up repairs it.
  ASSERT_EQ(canvas.SetUpForSize(Painting(64, 48)), 0);
  EXPECT_NE(canvas.GetCompositeImage(), nullptr);
}

TEST(CanvasWithoutStores, MarksNoSpanAndStillEmptiesTheRanges) {
  CCanvas canvas;
  EXPECT_EQ(canvas.GetSelectionMask(), nullptr);
  // This canvas was never set up, so there are no rows to mark, and both calls must leave the
  // ranges empty.
  canvas.MarkDirtyRect(0, 0, 10, 10);
  canvas.AddDirtyColumns(3, 4);
  EXPECT_EQ(canvas.GetDirtyRowFirst(), INT_MAX);
  canvas.ResetDirtySpans();
  EXPECT_EQ(canvas.GetDirtyColFirst(), INT_MAX);
  EXPECT_EQ(canvas.GetDirtyColLast(), -1);
}

TEST_F(CanvasStores, DirtyColumnsWidenWithinTheCanvas) {
  struct Case {
    int x0, x1, first, last;
  };
  // Both columns are inclusive here, unlike the right edge of MarkDirtyRect, and are clipped to 0
  // and 39.
  canvas.AddDirtyColumns(-5, 40 + 10);
  EXPECT_EQ(canvas.GetDirtyColFirst(), 0);
  EXPECT_EQ(canvas.GetDirtyColLast(), 39);
  canvas.ResetDirtySpans();
  // The cases build on each other. The reversed pair 40, 20 changes nothing, since 40 is not below
  // the first column 10 and 20 not above the last one 30; then 5, 12 moves only the first.
  for (const Case& c : std::vector<Case>{{10, 30, 10, 30}, {40, 20, 10, 30}, {5, 12, 5, 30}}) {
    canvas.AddDirtyColumns(c.x0, c.x1);
    EXPECT_EQ(canvas.GetDirtyColFirst(), c.first) << c.x0 << ".." << c.x1;
    EXPECT_EQ(canvas.GetDirtyColLast(), c.last) << c.x0 << ".." << c.x1;
  }
}

TEST_F(CanvasStores, AMarkedRectangleDirtiesItsRowsSpansAndColumnsOnly) {
  // Right and bottom are exclusive: the rectangle marks rows 5 and 6 and columns 10 to 19.
  canvas.MarkDirtyRect(10, 5, 20, 7);
  EXPECT_EQ(canvas.GetDirtyRowFirst(), 5);
  EXPECT_EQ(canvas.GetDirtyRowLast(), 6);
  EXPECT_EQ(canvas.GetDirtyColFirst(), 10);
  EXPECT_EQ(canvas.GetDirtyColLast(), 19);
  EXPECT_EQ(Span(4), std::make_pair(INT_MAX, -1));
  EXPECT_EQ(Span(5), std::make_pair(10, 19));
  EXPECT_EQ(Span(6), std::make_pair(10, 19));
  EXPECT_EQ(Span(7), std::make_pair(INT_MAX, -1));
  // A second rectangle widens the spans it shares rows with.
  canvas.MarkDirtyRect(2, 6, 12, 9);
  // Row 6 lies in both rectangles and takes the smallest first and the largest last column, 2 and
  // 19. Row 8 lies in the second alone and ends at 11.
  EXPECT_EQ(Span(6), std::make_pair(2, 19));
  EXPECT_EQ(Span(8), std::make_pair(2, 11));
  EXPECT_EQ(canvas.GetDirtyRowLast(), 8);

  canvas.ResetDirtySpans();
  for (int y = 0; y < 30; ++y) EXPECT_EQ(Span(y), std::make_pair(INT_MAX, -1)) << y;
  EXPECT_EQ(canvas.GetDirtyRowFirst(), INT_MAX);
  EXPECT_EQ(canvas.GetDirtyRowLast(), -1);
  EXPECT_EQ(canvas.GetDirtyColFirst(), INT_MAX);
}

TEST_F(CanvasStores, TheSelectionFlagIsAnnouncedOncePerChange) {
  canvas.SetSelectionMode(1);
  canvas.SetSelectionMode(1);
  canvas.SetSelectionMode(0);
  // The second call with 1 sends nothing, and each message carries the new mode as its argument.
  EXPECT_EQ(backbone.messages, (std::vector<MessageLog::Message>{{0xFF001106u, 1},
                                                                 {0xFF001106u, 0}}));
}

TEST(PressAndHold, NestedGuardsSuspendTheGestureOnceUntilTheOuterGoes) {
  // The count is shared by all guards in the process, so the test first makes sure that no other
  // one is held.
  ASSERT_EQ(PressAndHoldGuard::GetSuspensionCount(), 0);
  {
    PressAndHoldGuard outer(1);
    EXPECT_EQ(PressAndHoldGuard::GetSuspensionCount(), 1);
    {
      PressAndHoldGuard inner(1);
      EXPECT_EQ(PressAndHoldGuard::GetSuspensionCount(), 2);
      inner.Release();
      // A second release of the same guard must not count again, or it would take away the outer
      // guard's hold.
      inner.Release();
      EXPECT_EQ(PressAndHoldGuard::GetSuspensionCount(), 1);
    }
    // The inner guard's destructor has run by now and, after the release, must not lower the count
    // either.
    EXPECT_EQ(PressAndHoldGuard::GetSuspensionCount(), 1);
  }
  EXPECT_EQ(PressAndHoldGuard::GetSuspensionCount(), 0);
}

}  // namespace

namespace {

// Stencils that bend every point into two.
class TwoPointStencils : public CCanvasStencils {
 public:
  // Replaces what the caller's array held with two points that keep x and have y 0 and 1, so a
  // bent point is easy to tell from an untouched one.
  int ConstrainPoint(const tCPointF& point, tCArray<tCPointF>* points) override {
    points->RemoveAll();
    points->Add({point.x, 0.0f});
    return points->Add({point.x, 1.0f});
  }
};

}  // namespace

TEST(CanvasStencilPoints, OnlyActiveStencilsOnAShownCanvasBendAPoint) {
  CCanvas canvas(10, 10);
  TwoPointStencils stencils;
  CWidget shown;
  tCArray<tCPointF> points;
  points.Add({9.0f, 9.0f});
  const struct {
    int active;
    bool widget;
    int count;
  } cases[] = {{0, true, 1}, {1, false, 1}, {1, true, 2}};
  // The array is not emptied between cases, so each call has to replace its content: first the (9,
  // 9) put in above, then the result of the case before.
  for (const auto& c : cases) {
    canvas.SetStencils(&stencils);
    canvas.SetStencilsActive(c.active);
    canvas.SetWidget(c.widget ? &shown : nullptr);
    ASSERT_EQ(canvas.ConstrainPointToStencils({3.0f, 4.0f}, &points), 0);
    ASSERT_EQ(points.GetCount(), c.count) << c.active << c.widget;
    EXPECT_EQ(points[0].x, 3.0f);
    // With the stencils inactive or no widget set, the point comes back alone and unchanged as (3,
    // 4).
    if (c.count == 1) {
      EXPECT_EQ(points[0].y, 4.0f);
    }
  }
}
