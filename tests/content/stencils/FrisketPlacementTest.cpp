/*
 * Exercises a stencil's placement, mask levels, drawing and timing against a fake canvas and host.
 * Setters change the placement, Update() turns it and the view into a frame and a picture, and the
 * host hears of a redrawn picture but not of a pure move. The host's counters and lists are
 * therefore how the tests see what a call caused. Timed effects follow the clock when OnTick() is
 * called, so the test for them installs a fake clock and advances it by hand.
 */
#include <gtest/gtest.h>

#include "content/stencils/FrisketWidget.h"
#include "platform/Clock.h"
#include "platform/headless/FakeClock.h"
#include "tests/content/stencils/StencilTesting.h"

namespace {

class FrisketPlacementTest : public ::testing::Test {
 protected:
  FakeStencilCanvas canvas{400, 300};
  FakeStencilHost host{&canvas};
};

TEST_F(FrisketPlacementTest, SettersKeepTheirValuesInRange) {
  CFrisketWidget bitmap;
  ASSERT_EQ(bitmap.SetMaskImage(SolidMask(100, 400)), 0);
  bitmap.SetScale(0.01f, 0, 0);
  // Twenty pixels on the longer side.
  EXPECT_FLOAT_EQ(bitmap.scale, 0.05f);

  CFrisketWidget ruler;
  ASSERT_EQ(ruler.SetShape(CFrisketWidget::kShapeRuler), 0);
  // Without a mask the lower bound is not derived from a side length: 0.0001 comes back as 0.001.
  ruler.SetScale(0.0001f, 0, 0);
  EXPECT_FLOAT_EQ(ruler.scale, 0.001f);

  struct SCase {
    float given;
    float aspect;
  };
  for (SCase c : {SCase{0.05f, 0.1f}, {20.0f, 10.0f}, {2.5f, 2.5f}}) {
    ruler.SetAspect(c.given, 0);
    EXPECT_FLOAT_EQ(ruler.aspect, c.aspect) << c.given;
  }
  struct STurn {
    float given;
    float stored;
  };
  // Rotation is counted in whole turns and wrapped to 0 up to but not including 1: 1.25 loses one
  // turn, -0.25 gains one and 3 becomes 0.
  for (STurn c : {STurn{1.25f, 0.25f}, {-0.25f, 0.75f}, {3.0f, 0.0f}, {0.5f, 0.5f}}) {
    ruler.SetRotation(c.given, 0, 0);
    EXPECT_FLOAT_EQ(ruler.rotation, c.stored) << c.given;
  }
  // Once set, the shape is fixed: a change is answered with 6 and the ruler stays.
  EXPECT_EQ(ruler.SetShape(CFrisketWidget::kShapeBitmap), 6);
  EXPECT_EQ(ruler.SetShape(CFrisketWidget::kShapeUnset), 6);
  EXPECT_EQ(ruler.shape, CFrisketWidget::kShapeRuler);
}

TEST_F(FrisketPlacementTest, TurningAboutThePinMovesThePosition) {
  CFrisketWidget stencil;
  stencil.SetHost(&host);
  stencil.SetShape(CFrisketWidget::kShapeRuler);
  stencil.SetPinOffset({10.0f, 0.0f}, 0);
  // The quarter turn takes the pin offset from (10, 0) to (0, 10). The pin point, position plus
  // offset, has to stay at (10, 0), so the position becomes (10, 0) - (0, 10) = (10, -10).
  stencil.SetRotation(0.25f, 1, 0);
  EXPECT_NEAR(stencil.position.x, 10.0f, 1e-4);
  EXPECT_NEAR(stencil.position.y, -10.0f, 1e-4);
  EXPECT_NEAR(stencil.pinOffset.x, 0.0f, 1e-4);
  EXPECT_NEAR(stencil.pinOffset.y, 10.0f, 1e-4);

  // Scaling about the pin keeps the pin point where it is.
  const tCPointF pin = stencil.position + stencil.pinOffset;
  stencil.SetScale(3.0f, 1, 0);
  const tCPointF after = stencil.position + stencil.pinOffset;
  EXPECT_NEAR(after.x, pin.x, 1e-4);
  EXPECT_NEAR(after.y, pin.y, 1e-4);
  stencil.SetHost(nullptr);
}

TEST_F(FrisketPlacementTest, FlippingTwiceRestoresEveryValueAndTurnsStayInATurn) {
  for (int vertical : {0, 1}) {
    CFrisketWidget stencil;
    stencil.SetShape(CFrisketWidget::kShapeRuler);
    stencil.SetCanvasPosition({5.0f, -7.0f}, 0);
    stencil.SetPinOffset({3.0f, 4.0f}, 0);
    stencil.SetRotation(0.1f, 0, 0);
    auto flip = [&](int value) {
      vertical ? stencil.SetFlipVertical(value, 0) : stencil.SetFlipHorizontal(value, 0);
    };
    flip(1);
    // A mirror reverses the sense of the turn, so 0.1 becomes -0.1, which is stored as 0.9.
    EXPECT_GE(stencil.rotation, 0.0f);
    EXPECT_LT(stencil.rotation, 1.0f);
    EXPECT_NEAR(stencil.rotation, 0.9f, 1e-6);
    flip(0);
    EXPECT_NEAR(stencil.position.x, 5.0f, 1e-5);
    EXPECT_NEAR(stencil.position.y, -7.0f, 1e-5);
    EXPECT_NEAR(stencil.pinOffset.x, 3.0f, 1e-5);
    EXPECT_NEAR(stencil.pinOffset.y, 4.0f, 1e-5);
    EXPECT_NEAR(stencil.rotation, 0.1f, 1e-6);
    EXPECT_EQ(stencil.flipHorizontal + stencil.flipVertical, 0);
  }
}

TEST_F(FrisketPlacementTest, RulerUnitsChangeOnlyOnRulersAndWithinTheNamedUnits) {
  CFrisketWidget ruler;
  ruler.SetShape(CFrisketWidget::kShapeRuler);
  // Unit 4 is outside the accepted range, yet the call answers 0 and merely keeps the unit at 1.
  EXPECT_EQ(ruler.SetRulerUnit(4, 0), 0);
  EXPECT_EQ(ruler.rulerUnitB, 1);
  ruler.SetRulerUnit(3, 0);
  EXPECT_EQ(ruler.rulerUnitB, 3);
  CFrisketWidget bitmap;
  bitmap.SetMaskImage(SolidMask(16, 16));
  // On a bitmap the otherwise valid unit 2 is ignored.
  bitmap.SetRulerUnit(2, 0);
  EXPECT_EQ(bitmap.rulerUnitB, 1);
}

TEST_F(FrisketPlacementTest, ModesSetColourAndOpacityAndOthersAreOnlyStored) {
  CFrisketWidget stencil;
  EXPECT_EQ(stencil.GetColour(), 0xFFFF0909u);
  EXPECT_EQ(stencil.GetOpacity(), 180);
  stencil.SetMode(CFrisketWidget::kModeRuler, 0);
  EXPECT_EQ(stencil.GetColour(), 0xFFFFFFFFu);
  EXPECT_EQ(stencil.GetShownOpacity(), 200);
  stencil.SetMode(CFrisketWidget::kModeGuide, 0);
  EXPECT_EQ(stencil.GetColour(), 0xFF4CADFFu);
  // Mode 7 has no colour of its own, so the guide's colour stays while the mode is stored; the
  // shown opacity is 180, where ruler mode gave 200.
  stencil.SetMode(7, 0);
  EXPECT_EQ(stencil.mode, 7);
  EXPECT_EQ(stencil.GetColour(), 0xFF4CADFFu);
  EXPECT_EQ(stencil.GetShownOpacity(), 180);
}

TEST_F(FrisketPlacementTest, MaskLevelsHalveDownToAShortSideBelowEight) {
  CFrisketWidget stencil;
  ASSERT_EQ(stencil.SetMaskImage(MakeMask(9, 9, [](int x, int y) { return x * 10 + y; })), 0);
  // Halving rounds up, so 9 gives 5; a short side of 5 is below 8 and ends the chain at two
  // levels.
  ASSERT_EQ(stencil.GetLevelCount(), 2);
  CImNav8 level(stencil.GetLevel(1));
  ASSERT_EQ(level.GetWidth(), 5);
  ASSERT_EQ(level.GetHeight(), 5);
  // A full block, the last column (two pixels), the last row, the corner.
  EXPECT_EQ(level.GetRow(0)[0], (0 + 10 + 1 + 11) >> 2);
  EXPECT_EQ(level.GetRow(1)[4], (82 + 83) >> 1);
  EXPECT_EQ(level.GetRow(4)[1], (28 + 38) >> 1);
  EXPECT_EQ(level.GetRow(4)[4], 88);

  // One level only: no rectangle, and Update moves nothing.
  CFrisketWidget narrow;
  narrow.SetHost(&host);
  ASSERT_EQ(narrow.SetMaskImage(SolidMask(7, 500)), 0);
  EXPECT_EQ(narrow.GetLevelCount(), 1);
  EXPECT_EQ(narrow.shape, CFrisketWidget::kShapeBitmap);
  EXPECT_EQ(narrow.Update(0), 0);
  EXPECT_EQ(narrow.GetFrame(), tCRect());
  EXPECT_EQ(host.announcements, 0);
  auto mask = ProtectionMask(400, 300, 0);
  EXPECT_EQ(narrow.RenderCoverage(mask.get(), 0, 0, 400, 300), 0);
  EXPECT_EQ(CoveredCount(mask.get()), 0);

  // A mask beyond the bound is refused and the stencil keeps its own.
  EXPECT_EQ(narrow.SetMaskImage(new CImage8(16385, 8)), 6);
  EXPECT_EQ(narrow.GetLevel(0)->GetWidth(), 7);
  narrow.SetHost(nullptr);
}

TEST_F(FrisketPlacementTest, UpdateFollowsTheViewAndShowsTheMaskTintedInTheModeColour) {
  canvas.zoom = 2.0f;
  CFrisketWidget stencil;
  stencil.SetHost(&host);
  ASSERT_EQ(stencil.SetMaskImage(SolidMask(20, 10)), 0);
  ASSERT_EQ(stencil.Update(0), 0);
  // 20 by 10 canvas pixels, widened by 2 on each side, at zoom 2 about the
  // view's centre, then 2 more window pixels around.
  EXPECT_EQ(stencil.GetFrame(), tCRect(200 - 24 - 2, 150 - 14 - 2, 200 + 24 + 2, 150 + 14 + 2));
  EXPECT_EQ(host.announcements, 1);
  EXPECT_EQ(stencil.IsDirty(), 0);
  CImNav image(stencil.GetImage());
  ASSERT_TRUE(image.IsValid());
  // A flat middle shows the mode colour mixed with its row's grey: the box
  // runs from row 4 to 28, so row 16 mixes in grey 128.
  EXPECT_EQ(image.GetRow(16)[26], 0xFFE71F1Fu);
  EXPECT_EQ(image.GetRow(0)[0] >> 24, 0u);

  // A pure move leaves the picture alone.
  stencil.SetCanvasPosition({10.0f, 0.0f}, 1);
  EXPECT_EQ(host.announcements, 1);
  // The left edge was 200 - 26 = 174; 10 canvas pixels at zoom 2 shift it by 20 to 194.
  EXPECT_EQ(stencil.GetFrame().left, 200 - 26 + 20);

  // A stencil dragged far off the canvas keeps a 2 x 2 frame at the corner
  // of the view widened by 200, and is drawn again.
  stencil.SetCanvasPosition({5000.0f, 5000.0f}, 1);
  EXPECT_EQ(stencil.GetFrame(), tCRect(-200, -200, -198, -198));
  EXPECT_EQ(host.announcements, 2);
  stencil.SetHost(nullptr);
}

TEST_F(FrisketPlacementTest, TheFrameFollowsATurnedAndFlippedView) {
  struct SCase {
    float turns;
    int flip;
    float stencilTurns;
    int width;
    int height;
  };
  // A 20 x 10 mask is 24 x 14 with its margin, 28 x 18 as a frame.
  for (SCase c : {SCase{0.25f, 0, 0.0f, 18, 28},
                  {0.0f, 1, 0.0f, 28, 18},
                  {0.25f, 1, 0.25f, 28, 18},
                  {0.0f, 0, 0.5f, 28, 18}}) {
    canvas.turns = c.turns;
    canvas.flipHorizontal = c.flip;
    CFrisketWidget stencil;
    stencil.SetHost(&host);
    ASSERT_EQ(stencil.SetMaskImage(SolidMask(20, 10)), 0);
    // In the third case the quarter turns of the view and the stencil combine to no turn or a half
    // turn, depending on how the flip acts, and both leave 28 by 18.
    stencil.SetRotation(c.stencilTurns, 0, 0);
    ASSERT_EQ(stencil.Update(0), 0);
    EXPECT_NEAR(stencil.GetWidth(), c.width, 1)
        << c.turns << " " << c.flip << " " << c.stencilTurns;
    EXPECT_NEAR(stencil.GetHeight(), c.height, 1)
        << c.turns << " " << c.flip << " " << c.stencilTurns;
    // The picture's middle shows the mask whatever the view.
    CImNav image(stencil.GetImage());
    EXPECT_EQ(image.GetRow(image.GetHeight() / 2)[image.GetWidth() / 2] >> 24, 255u);
    stencil.SetHost(nullptr);
  }
}

TEST_F(FrisketPlacementTest, AFailedAnnouncementLeavesTheStencilToDrawAgain) {
  CFrisketWidget stencil;
  stencil.SetHost(&host);
  stencil.SetShape(CFrisketWidget::kShapeRuler);
  // The host's error comes back through Update(), and the stencil stays dirty so that the next
  // Update() tries again. The fake counts the refused attempt too, hence 2 after the second.
  host.announceAnswer = 16;
  EXPECT_EQ(stencil.Update(0), 16);
  EXPECT_EQ(stencil.IsDirty(), 1);
  host.announceAnswer = 0;
  EXPECT_EQ(stencil.Update(0), 0);
  EXPECT_EQ(host.announcements, 2);
  // While interactive nothing is announced until the interaction ends.
  stencil.SetInteractive(1, 0);
  stencil.SetRotation(0.2f, 0, 1);
  EXPECT_EQ(host.announcements, 2);
  // Ending the interaction announces the postponed change itself; no Update() call is needed.
  stencil.SetInteractive(0, 0);
  EXPECT_EQ(host.announcements, 3);
  stencil.SetHost(nullptr);
}

TEST_F(FrisketPlacementTest, ShowingFlashesThenSettlesAndThePinFadesOut) {
  platform::headless::FakeClock clock(1000000);
  platform::SetClock(&clock);
  {
    // The container lives in an inner block so that it is gone before the fake clock is taken
    // away.
    CWidget container;
    auto* stencil = new CFrisketWidget;
    auto* pin = new CWidget;
    container.AddChild(stencil, 0);
    container.AddChild(pin, 0);
    stencil->SetHost(&host);
    stencil->SetShape(CFrisketWidget::kShapeRuler);
    stencil->SetPinWidget(pin);
    stencil->SetShown(1, 1, 0);
    EXPECT_EQ(stencil->IsVisible(), 1);
    // In stencil mode only the protection is rebuilt.
    EXPECT_EQ(host.protectionRects.size(), 1u);
    EXPECT_TRUE(host.edgeRects.empty());
    // The fades are worked out in OnTick() from the clock, so each advance is followed by a tick.
    // No time has passed yet, and both widgets are at full strength.
    stencil->OnTick();
    EXPECT_EQ(stencil->GetOpacity(), 255);
    EXPECT_EQ(pin->GetOpacity(), 255);
    EXPECT_EQ(pin->IsVisible(), 1);
    // After 1.1 s the flash is over and the stencil is back at 180, while the marker is still up.
    clock.AdvanceMilliseconds(1100);
    stencil->OnTick();
    EXPECT_EQ(stencil->GetOpacity(), 180);
    EXPECT_EQ(pin->IsVisible(), 1);
    // At 3.6 s after showing, the marker has faded to 0 and is hidden as well, not just
    // transparent.
    clock.AdvanceMilliseconds(2500);
    stencil->OnTick();
    EXPECT_EQ(pin->GetOpacity(), 0);
    EXPECT_EQ(pin->IsVisible(), 0);

    // Hiding hides the marker at once; showing with animation brings it back.
    stencil->SetShown(1, 1, 0);
    stencil->OnTick();
    EXPECT_EQ(pin->IsVisible(), 1);
    stencil->SetShown(0, 0, 0);
    EXPECT_EQ(pin->IsVisible(), 0);
    EXPECT_EQ(stencil->IsVisible(), 0);
    // A later tick must not bring back a marker that was hidden with its stencil.
    stencil->OnTick();
    EXPECT_EQ(pin->IsVisible(), 0);
    stencil->SetHost(nullptr);
  }
  platform::SetClock(nullptr);
}

TEST_F(FrisketPlacementTest, RemovalDeletesThePinAndTheHostForgetsTheStencil) {
  CWidget container;
  auto* stencil = new CFrisketWidget;
  auto* pin = new CWidget;
  container.AddChild(stencil, 0);
  container.AddChild(pin, 0);
  stencil->SetHost(&host);
  stencil->SetPinWidget(pin);
  stencil->Remove();
  EXPECT_EQ(container.GetChildCount(), 0);
  ASSERT_EQ(host.forgotten.size(), 1u);
  // Only the address is compared, since the stencil may no longer exist after Remove().
  EXPECT_EQ(host.forgotten[0], stencil);
}

}  // namespace
