/*
 * Checks how canvas points map to window points and back, which zooms, rotations and offsets are
 * accepted, and how the shadow around the view is laid out. The fixture prepares a canvas and,
 * where the parent's size matters, shows it in a widget that fills a parent of 1000 x 800. Two
 * message logs take the places of the backbone and the backdrop, so that tests can count what a
 * change announces. A refused value returns 6 and must leave the view as it was.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "canvas/Canvas.h"
#include "document/project/ProjectInfo.h"
#include "framework/widgets/Widget.h"
#include "paint/LayerBackbone.h"
#include "tests/paint/MessageLog.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// A tolerance of 0 asks for exact equality, as the tests with whole-pixel results do.
void ExpectNear(tCPointF actual, tCPointF expected, float tolerance, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}

// A canvas of the size set up for a painting, optionally shown in a widget
// at the origin of a parent of 1000 x 800.
class CanvasView : public ::testing::Test {
 protected:
  // A failed ASSERT in here leaves only this helper; the calling test runs on.
  void SetUpCanvas(int width, int height, bool shown) {
    ASSERT_EQ(canvas.Init(), 0);
    CProjectInfo description;
    description.width = width;
    description.height = height;
    ASSERT_EQ(canvas.SetUpForSize(description), 0);
    if (!shown) return;
    parent.SetSize(1000, 800, 0);
    auto* view = new CWidget();
    view->SetSize(1000, 800, 0);
    parent.AddChild(view, 0);
    canvas.SetWidget(view);
  }

  // The logs and the parent are declared before the canvas, so they are built before it and
  // destroyed after it.
  MessageLog backbone{MessageLog::Role::kBackbone};
  MessageLog backdrop{MessageLog::Role::kBackdrop};
  CWidget parent;
  CCanvas canvas;
};

TEST_F(CanvasView, AnUnturnedViewMapsCornersToItsRectangleAndBack) {
  SetUpCanvas(800, 600, false);
  canvas.SetViewOrigin(100, 50, 0);
  EXPECT_EQ(canvas.GetViewRect(), tCRect(100, 50, 900, 650));
  ExpectNear(canvas.CanvasToWindow({0, 0}), {100, 50}, 0.0f, "top-left");
  ExpectNear(canvas.CanvasToWindow({800, 600}), {900, 650}, 0.0f, "bottom-right");
  ExpectNear(canvas.WindowToCanvas({100, 50}), {0, 0}, 0.0f, "back to top-left");
  ExpectNear(canvas.WindowToCanvas({900, 650}), {800, 600}, 0.0f, "back to bottom-right");
}

TEST_F(CanvasView, TurningAndMirroringMoveThePointsTheyShould) {
  SetUpCanvas(800, 600, false);
  canvas.SetViewOrigin(100, 50, 0);
  ASSERT_EQ(canvas.SetRotation(0.25f, 0), 0);
  // The middle stays; a point to its right turns below it.
  ExpectNear(canvas.CanvasToWindow({400, 300}), {500, 350}, 1e-3f, "centre");
  // The point lies 100 to the right of the centre at (500, 350) and lands 100 below it, so
  // positive turns run clockwise on a screen whose y grows downward.
  ExpectNear(canvas.CanvasToWindow({500, 300}), {500, 450}, 1e-3f, "right of centre");
  ASSERT_EQ(canvas.SetRotation(0.0f, 0), 0);
  canvas.SetFlips(1, 0);
  // Mirroring stays inside the view's rectangle: x = 100 becomes 100 + 900 - 100 = 900.
  ExpectNear(canvas.CanvasToWindow({0, 0}), {900, 50}, 0.0f, "left edge mirrored");
  ExpectNear(canvas.CanvasToWindow({800, 0}), {100, 50}, 0.0f, "right edge mirrored");
}

TEST_F(CanvasView, BothMappingsUndoEachOtherUnderZoomRotationAndFlips) {
  SetUpCanvas(300, 200, true);
  struct Case {
    float zoom, turns;
    int flipH, flipV;
  };
  for (const Case& c : std::vector<Case>{
           {1.0f, 0.0f, 0, 0}, {2.0f, 0.25f, 0, 0}, {0.5f, 0.6f, 1, 0}, {3.0f, 0.875f, 1, 1}}) {
    // Each case sets zoom, rotation and both flips, so nothing is carried over from the case
    // before.
    ASSERT_EQ(canvas.SetZoom(c.zoom, 0), 0);
    ASSERT_EQ(canvas.SetRotation(c.turns, 0), 0);
    canvas.SetFlips(c.flipH, c.flipV);
    for (const tCPointF point : {tCPointF(0, 0), tCPointF(299, 0), tCPointF(17.5f, 190.25f)}) {
      ExpectNear(canvas.WindowToCanvas(canvas.CanvasToWindow(point)), point, 1e-2f, "round trip");
    }
  }
}

TEST_F(CanvasView, RotationsAreKeptWithinOneTurn) {
  SetUpCanvas(80, 60, false);
  struct Case {
    float turns, stored;
  };
  // The last case guards the upper end: 1 - 1e-9 rounds to 1.0f in a float, which is a full turn
  // and has to be kept as 0.
  for (const Case& c : std::vector<Case>{{1.25f, 0.25f}, {-0.25f, 0.75f}, {3.0f, 0.0f},
                                         {-1e-9f, 0.0f}}) {
    ASSERT_EQ(canvas.SetRotation(c.turns, 0), 0);
    EXPECT_FLOAT_EQ(canvas.GetRotation(), c.stored) << c.turns;
  }
  ASSERT_EQ(canvas.SetRotation(0.5f, 0), 0);
  EXPECT_EQ(canvas.SetRotation(kNaN, 0), 6);
  EXPECT_EQ(canvas.SetRotation(kInfinity, 0), 6);
  EXPECT_EQ(canvas.GetRotation(), 0.5f);
}

TEST_F(CanvasView, AScriptedViewIsClampedOrRefusedWhole) {
  SetUpCanvas(800, 600, true);
  const float offset[2] = {40.0f, 30.0f};
  // The zoom is held to 0.1 through 10, so 50 becomes 10 and 0.01 becomes 0.1, while the 1.25
  // turns wrap to 0.25.
  ASSERT_EQ(canvas.SetViewTransform(50.0f, 1.25f, offset), 0);
  EXPECT_EQ(canvas.GetZoom(), 10.0f);
  EXPECT_FLOAT_EQ(canvas.GetRotation(), 0.25f);
  ASSERT_EQ(canvas.SetViewTransform(0.01f, 0.0f, offset), 0);
  EXPECT_FLOAT_EQ(canvas.GetZoom(), 0.1f);
  // The change is bracketed for the backbone and shown to the backdrop.
  EXPECT_EQ(backbone.Count(0xFF001087u), 4);
  // Two accepted calls so far: each sends the backbone two messages and the backdrop one of each
  // kind.
  EXPECT_EQ(backdrop.Count(0xFF001054u), 2);
  EXPECT_EQ(backdrop.Count(0xFF001055u), 2);

  // The refused calls below must change neither this rectangle nor the zoom, and must not add to
  // the message count.
  const tCRect before = canvas.GetViewRect();
  const float far[2] = {kInfinity, 0.0f};
  const float huge[2] = {3e38f, -3e38f};
  EXPECT_EQ(canvas.SetViewTransform(kNaN, 0.0f, offset), 6);
  EXPECT_EQ(canvas.SetViewTransform(1.0f, kInfinity, offset), 6);
  EXPECT_EQ(canvas.SetViewTransform(1.0f, 0.0f, far), 6);
  EXPECT_EQ(canvas.SetViewTransform(1.0f, 0.0f, nullptr), 6);
  EXPECT_EQ(canvas.GetViewRect(), before);
  EXPECT_FLOAT_EQ(canvas.GetZoom(), 0.1f);
  EXPECT_EQ(backbone.Count(0xFF001087u), 4);
  // A far-off but finite offset is clamped back onto the screen.
  ASSERT_EQ(canvas.SetViewTransform(1.0f, 0.0f, huge), 0);
  // Both sides of the 800 x 600 canvas exceed half the parent's, so an edge stops at the parent's
  // middle: the left one at 500, and the bottom one at 400, which puts the top at -200.
  EXPECT_EQ(canvas.GetViewRect().left, 500);
  EXPECT_EQ(canvas.GetViewRect().top, 400 - 600);
}

// The transform overlay as the canvas reaches it, with a target.
class OverlayBackbone : public CLayerBackbone {
 public:
  // Registers itself for as long as it lives. The destructor sets the backbone to null and does
  // not put back an earlier one.
  OverlayBackbone() { SetLayerBackbone(this); }
  ~OverlayBackbone() override { SetLayerBackbone(nullptr); }
  tCCmdTarget* GetTransformTarget() override { return target; }
  void SetTransformShown(int shown, int) override { shownCalls.push_back(shown); }
  void EndTransform(tCCmdTarget* ended, int) override {
    if (ended == target) target = nullptr;
  }
  tCCmdTarget* target = nullptr;
  std::vector<int> shownCalls;
};

TEST_F(CanvasView, TheOverlayIsHiddenWhileAScriptSetsTheViewAndEndedForANewPainting) {
  SetUpCanvas(80, 60, true);
  OverlayBackbone overlay;
  const float offset[2] = {0.0f, 0.0f};
  ASSERT_EQ(canvas.SetViewTransform(1.0f, 0.0f, offset), 0);
  // With no target there is nothing to hide, so no call is made; with one, the overlay is hidden
  // and then shown again, which gives 0 and 1.
  EXPECT_TRUE(overlay.shownCalls.empty());
  tCCmdTarget layer;
  overlay.target = &layer;
  ASSERT_EQ(canvas.SetViewTransform(2.0f, 0.0f, offset), 0);
  EXPECT_EQ(overlay.shownCalls, (std::vector<int>{0, 1}));
  CProjectInfo description;
  ASSERT_EQ(canvas.SetUpForSize(description), 0);
  EXPECT_EQ(overlay.target, nullptr);
}

TEST_F(CanvasView, AZoomThatIsNoPositiveNumberIsRefused) {
  SetUpCanvas(80, 60, true);
  for (const float zoom : {0.0f, -2.0f, kNaN, kInfinity}) EXPECT_EQ(canvas.SetZoom(zoom, 0), 6);
  EXPECT_EQ(canvas.GetZoom(), 1.0f);
}

TEST_F(CanvasView, ZoomingKeepsThePointUnderTheParentsMiddle) {
  SetUpCanvas(800, 600, true);
  canvas.SetViewOrigin(100, 100, 0);
  // The view starts at (100, 100), so the parent's middle lies over canvas point (400, 300).
  const tCPointF under = canvas.WindowToCanvas({500, 400});
  ASSERT_EQ(canvas.SetZoom(2.0f, 0), 0);
  EXPECT_EQ(canvas.GetViewRect().right - canvas.GetViewRect().left, 1600);
  ExpectNear(canvas.WindowToCanvas({500, 400}), under, 0.5f, "point under the middle");
}

TEST_F(CanvasView, ZoomingAViewAwayFromTheMiddleKeepsItsOwnCentre) {
  SetUpCanvas(100, 80, true);
  parent.SetSize(400, 400, 0);
  canvas.SetViewOrigin(250, 250, 0);
  ASSERT_EQ(canvas.SetZoom(2.0f, 0), 0);
  // The view covers 250 to 350 across and misses the parent's middle at 200, so it grows about its
  // own centre (300, 290): 300 - 100 = 200 and 290 - 80 = 210.
  EXPECT_EQ(canvas.GetViewRect(), tCRect(200, 210, 400, 370));
}

TEST_F(CanvasView, AViewDraggedOffIsBroughtBack) {
  struct Case {
    int width;
    int expectedLeft;
  };
  // A canvas wider than half the parent comes back with its left edge at
  // the parent's middle; a narrower one wholly inside.
  for (const Case& c : std::vector<Case>{{800, 500}, {200, 800}}) {
    CCanvas other;
    ASSERT_EQ(other.Init(), 0);
    CProjectInfo description;
    description.width = c.width;
    description.height = 100;
    ASSERT_EQ(other.SetUpForSize(description), 0);
    // The fixture's own small canvas is set up just to provide the widget that the other canvas
    // borrows.
    SetUpCanvas(10, 10, true);
    other.SetWidget(canvas.GetWidget());
    other.SetViewOrigin(5000, 100, 0);
    other.ClampViewToWindow(0);
    EXPECT_EQ(other.GetViewRect().left, c.expectedLeft) << c.width;
    other.SetViewOrigin(-5000, 100, 0);
    other.ClampViewToWindow(0);
    // Off to the left, the 800 wide canvas keeps its right edge at the middle, 500; the 200 wide
    // one fits inside from 0 to 200.
    EXPECT_EQ(other.GetViewRect().right, std::min(c.width, 500)) << c.width;
  }
}

TEST_F(CanvasView, TheShadowProfilesRampAtBothEnds) {
  SetUpCanvas(800, 600, false);
  canvas.SetViewOrigin(100, 50, 0);
  canvas.UpdateShadow(0);
  // Grown by trunc(4 x 2.4) = 9 around the view moved by (2, 2).
  EXPECT_EQ(canvas.GetShadowRect(), tCRect(93, 43, 911, 661));
  EXPECT_EQ(canvas.GetRedrawRect(), tCRect(93, 43, 911, 661));
  const CMemBlockT<uint32_t>& x = canvas.GetShadowProfileX();
  const CMemBlockT<uint32_t>& y = canvas.GetShadowProfileY();
  // One entry for each column and row of the shadow rectangle: 911 - 93 = 818 and 661 - 43 = 618.
  ASSERT_EQ(x.GetSize(), 818);
  ASSERT_EQ(y.GetSize(), 618);
  // Fourteen ramp entries: round(3.5 x 4).
  EXPECT_EQ(x.GetBuffer()[13], 65536u);
  EXPECT_EQ(x.GetBuffer()[0], 333u);
  EXPECT_LT(x.GetBuffer()[12], 65536u);
  EXPECT_EQ(x.GetBuffer()[14], 65536u);
  EXPECT_EQ(x.GetBuffer()[817], 333u);
  // The rows carry the shadow alpha 0x60.
  EXPECT_EQ(y.GetBuffer()[300], 0x60u * 257u);
  EXPECT_EQ(canvas.GetShadowProfileDirty(), 0);

  canvas.SetShadowColour(0x00000000u);
  canvas.UpdateShadow(0);
  // A colour with alpha 0 must clear the whole row profile, leaving nothing of the earlier shadow.
  for (int i = 0; i < y.GetSize(); ++i) ASSERT_EQ(y.GetBuffer()[i], 0u) << i;
}

TEST_F(CanvasView, ANarrowProfileRampsOverHalfItsLength) {
  SetUpCanvas(2, 40, false);
  // A size of 2 asks for round(3.5 x 2) = 7 ramp entries at each end, 14 in all. The profile has
  // fewer, so each ramp is cut to half its length.
  canvas.SetShadowSize(2.0f);
  canvas.UpdateShadow(0);
  // Ten columns (2 + 2 x 4): five ramp entries each way, none in between.
  const CMemBlockT<uint32_t>& x = canvas.GetShadowProfileX();
  ASSERT_EQ(x.GetSize(), 10);
  EXPECT_EQ(x.GetBuffer()[4], 65536u);
  EXPECT_EQ(x.GetBuffer()[5], 65536u);
  EXPECT_EQ(x.GetBuffer()[0], x.GetBuffer()[9]);
  EXPECT_LT(x.GetBuffer()[0], x.GetBuffer()[3]);
}

}  // namespace
