/*
 * Checks how a backdrop gathers dirty rectangles, when it presents them and what then reaches the
 * window. The first fixture has a bare backdrop without a window and looks at its dirty list,
 * present count and pixels. The second puts a backdrop into a headless main window and compares
 * copies of the window's image and counters taken before and after a step. A present needs a ready
 * backdrop with no hold on it, so the tests call SetReady before they expect one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/app/App.h"
#include "framework/app/WinWindow.h"
#include "framework/base/Result.h"
#include "framework/imaging/RectHelpers.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/ModalWidgetStack.h"
#include "framework/widgets/PlotPixel.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/framework/imaging/RectPrinter.h"
#include "tests/framework/widgets/DrawTesting.h"
#include "tests/framework/widgets/WidgetTesting.h"

namespace {

constexpr PixelARGB kRed = 0xFFFF0000;
constexpr PixelARGB kYellow = 0xFFFFFF00;
constexpr PixelARGB kBackground = CBackdrop::kDefaultBackground;

// The region's list as a vector, so that a test compares all of it at once, order included.
std::vector<tCRect> DirtyRects(const CBackdrop& backdrop) {
  std::vector<tCRect> rects;
  const tCArray<tCRect>& list = backdrop.GetDirtyRegion().GetRectList();
  for (int i = 0; i < list.GetCount(); ++i) rects.push_back(list[i]);
  return rects;
}

class BackdropDirtyRegion : public ::testing::Test {
 protected:
  void SetUp() override {
    backdrop.SetSize(100, 80, 0);
    // Drops whatever sizing marked, so each test starts from an empty list.
    backdrop.ClearDirty();
  }
  CBackdrop backdrop;
};

TEST_F(BackdropDirtyRegion, InvalidationIsClippedToTheFrameAndPresentsWhenAsked) {
  backdrop.SetReady();
  backdrop.InvalidateRect({-10, -10, 5, 5}, 0);
  EXPECT_EQ(DirtyRects(backdrop), (std::vector<tCRect>{{0, 0, 5, 5}}));
  backdrop.ClearDirty();
  // Nothing to add, but the present still runs.
  backdrop.InvalidateRect({20, 20, 20, 40}, 1);
  EXPECT_TRUE(DirtyRects(backdrop).empty());
  EXPECT_EQ(backdrop.GetPresentCount(), 1);
  // Rectangles invalidated while invalidation is held are lost.
  backdrop.HoldInvalidate(1);
  backdrop.InvalidateRect({0, 0, 10, 10}, 0);
  backdrop.HoldInvalidate(0);
  EXPECT_TRUE(DirtyRects(backdrop).empty());
}

TEST_F(BackdropDirtyRegion, PresentingWaitsForReadinessAndForEveryHold) {
  // Asked for before the backdrop is ready, the present does not run, but the rectangle stays
  // listed until one does.
  backdrop.InvalidateRect({0, 0, 10, 10}, 1);
  EXPECT_EQ(backdrop.GetPresentCount(), 0);
  backdrop.SetReady();
  {
    SScreenUpdateHold outer(&backdrop);
    SScreenUpdateHold inner(&backdrop);
    EXPECT_TRUE(backdrop.IsPresentHeld());
    backdrop.Present();
    inner.Release();
    // A second release of the same hold must do nothing. If it counted, it would undo the outer
    // hold and the next Present would run.
    inner.Release();
    backdrop.Present();
    EXPECT_EQ(backdrop.GetPresentCount(), 0);
    EXPECT_EQ(DirtyRects(backdrop), (std::vector<tCRect>{{0, 0, 10, 10}}));
  }
  // The outer hold was never released by hand; leaving the scope ended it.
  EXPECT_FALSE(backdrop.IsPresentHeld());
  backdrop.HoldPresent(0);  // never below 0
  EXPECT_FALSE(backdrop.IsPresentHeld());
  backdrop.Present();
  EXPECT_EQ(backdrop.GetPresentCount(), 1);
  EXPECT_TRUE(DirtyRects(backdrop).empty());
}

TEST_F(BackdropDirtyRegion, RedrawingKeepsTheDirtyRegionForTheNextPresent) {
  DrawLog log;
  CWidget* widget = AddShown(&backdrop, {10, 10, 30, 30});
  DrawsInto(widget, log, kRed);
  backdrop.SetReady();
  backdrop.ClearDirty();
  backdrop.InvalidateRect({0, 0, 20, 20}, 0);
  ASSERT_EQ(backdrop.RedrawDirty(), 0);
  EXPECT_EQ(backdrop.GetPresentCount(), 1);
  EXPECT_EQ(backdrop.GetPixel({15, 15}), kRed);
  EXPECT_EQ(backdrop.GetPixel({5, 5}), kBackground);
  // RedrawDirty counts as a present but leaves the list alone, so the Present below draws the
  // widget again and the log reaches two calls.
  EXPECT_EQ(DirtyRects(backdrop), (std::vector<tCRect>{{0, 0, 20, 20}}));
  backdrop.Present();
  EXPECT_EQ(backdrop.GetPresentCount(), 2);
  EXPECT_EQ(log.calls.size(), 2u);
  EXPECT_TRUE(DirtyRects(backdrop).empty());
}

// A main window of 200 x 100 whose backdrop is ready and shown.
class BackdropInAWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    backdrop = new CBackdrop();
    ASSERT_EQ(app.CreateMainWindowSized(backdrop, -1, 200, 100, "Test", 1), 0);
    window = GetMainWindow();
    backdrop->SetReady();
  }
  // The modal stack is reached through free functions and not through the fixture, so a widget
  // left on it would still be there for the next test.
  void TearDown() override {
    if (GetMainWindow()) GetMainWindow()->Destroy();
    platform::headless::RunUntilIdle(1000);
    while (GetTopModalWidget()) PopModalWidget();
  }

  // Everything repainted, presented and settled.
  void ShowAll() {
    backdrop->InvalidateRect({0, 0, 200, 100}, 1);
    platform::headless::RunUntilIdle(1000);
  }
  platform::headless::HeadlessBackend::WindowImage Shown() {
    platform::headless::HeadlessBackend::WindowImage shown;
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(headless.GetBackend().GetWindowImage(window->GetHandle(), shown));
    return shown;
  }
  static PixelARGB At(const platform::headless::HeadlessBackend::WindowImage& shown, int x,
                      int y) {
    // Rows follow one another without gaps: (70, 20) in a window 200 wide is pixel 20 * 200 + 70 =
    // 4070. The point must lie inside the image.
    return shown.pixels[static_cast<size_t>(y) * shown.width + x];
  }

  // Declared before the application, so it is built first and destroyed last.
  platform::headless::HeadlessPlatform headless;
  CApp app;
  CBackdrop* backdrop = nullptr;
  CWinWindow* window = nullptr;
  DrawLog log;
};

TEST_F(BackdropInAWindow, AClickRepaintsAndPresentsOnlyTheWidgetItChanged) {
  const tCRect frames[] = {{10, 10, 50, 50}, {60, 10, 100, 50}, {110, 10, 150, 50}};
  const PixelARGB colours[] = {kRed, 0xFF00C000, 0xFF0000FF};
  CWidget* widgets[3];
  for (int i = 0; i < 3; ++i) {
    widgets[i] = AddShown<CPanel>(backdrop, frames[i], kEventLeftButton);
    DrawsInto(widgets[i], log, colours[i]);
  }
  widgets[1]->SetLeftDownHandler(
      [](intptr_t, CWidget* widget, CWidget** handled, tCPoint) {
        // User value 0 holds the colour that the widget's drawing uses, so changing it shows only
        // after a repaint.
        widget->SetUserValue(0, static_cast<int32_t>(kYellow));
        widget->Invalidate(1);
        *handled = widget;
        return 0;
      },
      0);
  // Settles all earlier drawing, so that the counts below measure the click alone.
  ShowAll();
  const auto before = Shown();
  ASSERT_EQ(At(before, 70, 20), colours[1]);
  ASSERT_EQ(At(before, 5, 5), kBackground);

  headless.GetBackend().InjectMouseButton(window->GetHandle(), 0, true, 70, 20);
  headless.GetBackend().InjectMouseButton(window->GetHandle(), 0, false, 70, 20);
  platform::headless::RunUntilIdle(1000);
  const auto after = Shown();
  // The press presents once through Invalidate(1); the release adds nothing.
  EXPECT_EQ(after.presents, before.presents + 1);
  EXPECT_EQ(after.lastCopied.size(), 1u);
  if (!after.lastCopied.empty()) {
    const platform::WindowRect copied = after.lastCopied[0];
    EXPECT_EQ(tCRect(copied.left, copied.top, copied.right, copied.bottom), frames[1]);
  }
  // The 20000 - 1600 = 18400 pixels outside the panel are counted and checked once, so a stray
  // repaint gives one failure and not thousands.
  int changedOutside = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) {
      const bool inside = RectContains(frames[1], {x, y});
      if (inside)
        EXPECT_EQ(At(after, x, y), kYellow) << x << "," << y;
      else
        changedOutside += At(after, x, y) != At(before, x, y);
    }
  EXPECT_EQ(changedOutside, 0);
}

TEST_F(BackdropInAWindow, ScrollCopiesComeBeforeTheRectangleCopies) {
  CWidget* widget = AddShown<CPanel>(backdrop, {10, 10, 50, 50});
  DrawsInto(widget, log, kRed);
  ShowAll();
  // The second argument is an offset: the square lands on {110, 10, 150, 50}, in the window only.
  ASSERT_EQ(backdrop->AddScrollCopy({10, 10, 50, 50}, {100, 0}), 0);
  backdrop->InvalidateRect({130, 0, 140, 100}, 1);
  auto shown = Shown();
  EXPECT_EQ(shown.scrollCopies, 1);
  // The copy moved the red square; the dirty strip across it came after.
  EXPECT_EQ(At(shown, 120, 20), kRed);
  // The backdrop's image has no red here, so the strip from 130 to 140 cuts through the moved
  // square. In the opposite order the scroll copy would have covered it with red.
  EXPECT_EQ(At(shown, 135, 20), kBackground);
  EXPECT_EQ(At(shown, 145, 20), kRed);

  // With nothing dirty a present still applies the queued copies, and
  // copies nothing else.
  const int presents = shown.presents;
  ASSERT_EQ(backdrop->AddScrollCopy({10, 10, 50, 50}, {0, 45}), 0);
  backdrop->Present();
  shown = Shown();
  EXPECT_EQ(shown.scrollCopies, 2);
  EXPECT_EQ(At(shown, 20, 70), kRed);
  // The window counts scroll copies apart from presents, so this number stays as it was.
  EXPECT_EQ(shown.presents, presents);
}

TEST_F(BackdropInAWindow, AMoveByCopyingMovesTheImageAsWellAsTheWindow) {
  CWidget* panel = AddShown<CPanel>(backdrop, {10, 10, 50, 50});
  DrawsInto(panel, log, kRed);
  panel->SetMoveByBlit(1);
  // A layered window shows the whole image; an ordinary one repaints from
  // it: either way the image must hold what the window shows.
  for (const int layered : {0, 1}) {
    SCOPED_TRACE(layered);
    backdrop->SetLayered(layered);
    // The second pass finds the panel at 30, where the first left it, so it is put back before the
    // move is measured.
    ASSERT_EQ(panel->SetPosition(10, 10, 0), 0);
    ShowAll();
    const int scrollCopies = Shown().scrollCopies;
    ASSERT_EQ(panel->SetPosition(30, 10, 1), 0);
    const auto shown = Shown();
    EXPECT_GT(shown.scrollCopies, scrollCopies);
    // The panel goes from 10..50 to 30..70 across: x = 20 is uncovered and must show the
    // background, x = 60 is newly covered.
    EXPECT_EQ(At(shown, 20, 20), kBackground);
    EXPECT_EQ(At(shown, 60, 20), kRed);
    int differing = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 200; ++x) differing += At(shown, x, y) != backdrop->GetPixel({x, y});
    // Comparing every pixel catches a move that was made in the window but not in the backdrop's
    // image.
    EXPECT_EQ(differing, 0);
  }
}

TEST_F(BackdropInAWindow, WhatDrawingInvalidatesWaitsForTheNextPresent) {
  CWidget* first = AddShown<CPanel>(backdrop, {10, 10, 30, 30});
  CWidget* second = AddShown<CPanel>(backdrop, {100, 10, 120, 30});
  DrawsInto(second, log, kRed);
  // Its drawing asks for the whole window again, which covers both
  // rectangles of the present under way.
  first->SetDrawHandler(
      [](intptr_t, CWidget* widget, const tCRect&, CImage*, int) {
        widget->GetParent()->InvalidateRect({0, 0, 200, 100}, 0);
        return 0;
      },
      0);
  ShowAll();
  second->SetUserValue(0, static_cast<int32_t>(kYellow));
  // ShowAll ran the handler too, which left the whole window dirty; without this the two small
  // rectangles would not be listed on their own.
  backdrop->ClearDirty();
  // The 0 only queues this rectangle, so that the next call presents both together.
  first->Invalidate(0);
  second->Invalidate(1);
  auto shown = Shown();
  // Both rectangles were painted and copied; the new one waits.
  EXPECT_EQ(At(shown, 110, 20), kYellow);
  ASSERT_EQ(shown.lastCopied.size(), 2u);
  EXPECT_EQ(shown.lastCopied[1].left, 100);
  // The rectangle added during the present outlives it; emptying the list after drawing would lose
  // it.
  EXPECT_EQ(DirtyRects(*backdrop), (std::vector<tCRect>{{0, 0, 200, 100}}));
  backdrop->Present();
  shown = Shown();
  ASSERT_EQ(shown.lastCopied.size(), 1u);
  EXPECT_EQ(shown.lastCopied[0].right, 200);
}

TEST_F(BackdropInAWindow, ALayeredWindowGetsPremultipliedPixelsAtItsOpacity) {
  backdrop->SetLayered(1);
  backdrop->SetBackground(0);
  CWidget* half = AddShown<CPanel>(backdrop, {0, 0, 10, 10});
  DrawsInto(half, log, 0x80FF0000);
  CWidget* clear = AddShown<CPanel>(backdrop, {20, 0, 30, 10});
  DrawsInto(clear, log, 0x00123456);
  // A drawing that looks at the plot operations sees the composing pair.
  PlotPixelFunction during = nullptr;
  CWidget* probe = AddShown<CPanel>(backdrop, {40, 0, 41, 1});
  probe->SetDrawHandler(
      [](intptr_t data, CWidget*, const tCRect&, CImage*, int) {
        *reinterpret_cast<PlotPixelFunction*>(data) = CurrentPlotPixel;
        return 0;
      },
      reinterpret_cast<intptr_t>(&during));
  // Nothing is presented yet; the opacity change on the next line brings the pixels to the window.
  backdrop->InvalidateRect({0, 0, 200, 100}, 0);
  window->SetOpacity(0.5f);
  const auto shown = Shown();
  EXPECT_TRUE(shown.layered);
  // Half of 255 is 127.5, which arrives as 128.
  EXPECT_EQ(shown.constantAlpha, 128);
  // Red 255 at alpha 128 arrives as 127 (0x7F), in line with 255 * 128 / 256 rounded down.
  EXPECT_EQ(At(shown, 5, 5), 0x807F0000u);
  // At alpha 0 the colour bits are kept, not multiplied down to zero.
  EXPECT_EQ(At(shown, 25, 5), 0x00123456u);
  EXPECT_EQ(At(shown, 100, 50), 0u);
  // CurrentPlotPixel is shared state: it is switched for the time of the drawing and must be back
  // at PlotPixel afterwards.
  EXPECT_EQ(during, &PlotPixelOver);
  EXPECT_EQ(CurrentPlotPixel, &PlotPixel);

  // An opacity change alone updates the whole window.
  const int presents = shown.presents;
  window->SetOpacity(1.0f);
  EXPECT_EQ(Shown().presents, presents + 1);
  EXPECT_EQ(Shown().constantAlpha, 255);
}

TEST_F(BackdropInAWindow, AFailedDrawingIsReportedOnceAndReachesNothing) {
  ShowAll();
  const auto before = Shown();
  CWidget* failing = AddShown<CPanel>(backdrop, {0, 0, 20, 20});
  // A non-zero result from a draw handler counts as a failure.
  failing->SetDrawHandler([](intptr_t, CWidget*, const tCRect&, CImage*, int) { return 24; }, 0);
  const int count = backdrop->GetPresentCount();
  backdrop->Present();
  // The failed attempt still counts on the backdrop and empties its list, so the next present does
  // not repeat the error. The window's own count does not move.
  EXPECT_EQ(backdrop->GetPresentCount(), count + 1);
  EXPECT_TRUE(DirtyRects(*backdrop).empty());
  EXPECT_EQ(Shown().presents, before.presents);
  EXPECT_EQ(headless.GetMessageBoxes().GetAsked().size(), 1u);
  // The plot operation is put back on the failure path as well.
  EXPECT_EQ(CurrentPlotPixel, &PlotPixel);
}

TEST_F(BackdropInAWindow, ADeletedBackdropLeavesTheModalStackTheTargetAndTheHover) {
  auto* other = new CBackdrop();
  other->SetSize(50, 50, 0);
  CWidget* widget = AddShown(other, {0, 0, 50, 50});
  headless.GetBackend().SetPointerPosition(5, 5);
  other->SetHoverTracking(1);
  other->UpdateHover();
  // The main backdrop also records the hovered widget of another backdrop, so it holds a pointer
  // into a tree that it does not own.
  ASSERT_EQ(backdrop->GetOtherHoverWidget(), widget);
  other->PushModal(other);
  tCCmdTarget::SetBackdropTarget(other);
  // The modal stack, the command target and the main backdrop each still point at this backdrop or
  // its widget; deleting it must clear all three, or they would dangle.
  delete other;
  EXPECT_EQ(GetTopModalWidget(), nullptr);
  EXPECT_EQ(tCCmdTarget::GetBackdropTarget(), nullptr);
  EXPECT_EQ(backdrop->GetOtherHoverWidget(), nullptr);

  // A widget of the main backdrop that goes is no longer under the pointer.
  CWidget* button = AddShown(backdrop, {0, 0, 20, 20});
  // The pointer is set in screen coordinates, so the window's origin is added to reach (5, 5)
  // inside the button.
  const tCPoint origin = window->GetScreenOrigin();
  headless.GetBackend().SetPointerPosition(origin.x + 5, origin.y + 5);
  backdrop->SetHoverTracking(1);
  backdrop->UpdateHover();
  ASSERT_EQ(backdrop->GetHoverWidget(), button);
  delete button;
  EXPECT_EQ(backdrop->GetHoverWidget(), nullptr);
}

}  // namespace
