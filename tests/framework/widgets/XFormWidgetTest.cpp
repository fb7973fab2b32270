/*
 * Checks the transform widget's geometry, input and effects: limits on scale and rotation, points
 * carried between content and parent, vetoes, pinches, drags, and presses, keys and messages led
 * into the content. Gestures and drags are sequences in which the kPhaseBegin call sets the
 * starting point that later calls are measured from. That interaction state belongs to the class
 * and not to one pane, so the fixture resets it around each test. The effect tests use a recording
 * effect to see which picture it is built from, and how often.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/base/CmdTarget.h"
#include "framework/widgets/PointerCapture.h"
#include "framework/widgets/WidgetEffect.h"
#include "tests/framework/widgets/XFormTesting.h"

namespace {

class TransformWidget : public ::testing::Test {
 protected:
  // The drag and gesture tests stop without an end phase, so a started interaction would otherwise
  // carry over into the next test.
  void SetUp() override { CXFormWidget::ResetInteractionState(); }
  void TearDown() override { CXFormWidget::ResetInteractionState(); }

  CRecordingRoot root{800, 600};
};

TEST_F(TransformWidget, TheSmallestScaleShowsTwentyPixelsOfTheLongerSide) {
  CXFormWidget* pane = AddPane(&root, 400, 200, {400, 300});
  EXPECT_EQ(pane->SetScale(0.01f, 0, 1, 0), 0);
  // The longer side is 400, and 20 / 400 is 0.05, so the 0.01 asked for is raised to that and the
  // call still returns 0.
  EXPECT_FLOAT_EQ(pane->GetScale(), 0.05f);

  // Without content there is no side to measure, so 0.01 is accepted and only the fixed floor of
  // 0.001 applies.
  CXFormWidget empty;
  EXPECT_EQ(empty.SetScale(0.01f, 0, 0, 0), 0);
  EXPECT_FLOAT_EQ(empty.GetScale(), 0.01f);
  EXPECT_EQ(empty.SetScale(0.0001f, 0, 0, 0), 0);
  EXPECT_FLOAT_EQ(empty.GetScale(), 0.001f);
}

TEST_F(TransformWidget, RotationsWrapIntoOneTurnAndValuesThatAreNotFiniteAreRefused) {
  CXFormWidget pane;
  const struct {
    // Stored values run from 0 up to but not including 1. The tiny negative one is the edge case:
    // adding 1 to -1e-9 rounds to exactly 1.0 in a float, which has to become 0.
    float given, stored;
  } cases[] = {{1.25f, 0.25f}, {-0.25f, 0.75f}, {2.0f, 0.0f}, {-1e-9f, 0.0f}, {0.5f, 0.5f}};
  for (const auto& c : cases) {
    EXPECT_EQ(pane.SetRotation(c.given, 0, 0, 0), 0);
    EXPECT_FLOAT_EQ(pane.GetRotation(), c.stored) << c.given;
  }
  // A refused value gives error 6 and leaves the last good one in place, here the 0.5 from the end
  // of the table.
  EXPECT_EQ(pane.SetRotation(NAN, 0, 0, 0), 6);
  EXPECT_EQ(pane.SetRotation(INFINITY, 0, 0, 0), 6);
  EXPECT_FLOAT_EQ(pane.GetRotation(), 0.5f);
  EXPECT_EQ(pane.SetScale(NAN, 0, 0, 0), 6);
  EXPECT_EQ(pane.SetScale(-INFINITY, 0, 0, 0), 6);
  EXPECT_FLOAT_EQ(pane.GetScale(), 1.0f);
}

TEST_F(TransformWidget, ScalingAndTurningAboutTheTopLeftAnchorKeepThatCorner) {
  CXFormWidget* pane = AddPane(&root, 200, 100, {300, 250});
  pane->SetRotation(0.1f, 0, 1, 0);
  pane->SetAnchor({0, 0});
  // Gives the content's top left in the parent's coordinates: ContentToLocal is relative to the
  // pane, whose own top left changes with each scale and turn.
  const auto corner = [&] { return pane->ContentToLocal({0, 0}) + ToFloat(pane->GetTopLeft()); };
  const tCPointF before = corner();
  // Up to the rounding of the centre to whole pixels.
  ASSERT_EQ(pane->SetScale(2.0f, 1, 1, 0), 0);
  // Rounding moves the centre by up to half a pixel on each axis, a distance of at most 0.707.
  EXPECT_NEAR(corner().x, before.x, 0.71f);
  EXPECT_NEAR(corner().y, before.y, 0.71f);
  ASSERT_EQ(pane->SetRotation(0.35f, 1, 1, 0), 0);
  EXPECT_NEAR(corner().x, before.x, 0.71f);
  EXPECT_NEAR(corner().y, before.y, 0.71f);
}

TEST_F(TransformWidget, ContentPointsGoToTheParentAndBackWithinAPixelAtAnyAngle) {
  CXFormWidget* pane = AddPane(&root, 120, 80, {400, 300});
  CXFormWidget::CXFWContainer& container = pane->GetContainer();
  for (const float turns : {0.0f, 0.1f, 0.25f, 0.37f, 0.5f, 0.81f}) {
    pane->SetRotation(turns, 0, 1, 0);
    for (const tCPoint p : {tCPoint{0, 0}, tCPoint{119, 0}, tCPoint{60, 40}, tCPoint{7, 79}}) {
      // Both directions round to whole pixels, so a round trip may be off by one. The points
      // include the last column, 119, and the last row, 79.
      const tCPoint back = container.OwnerToContent(container.ContentToOwner(p));
      EXPECT_LE(std::abs(back.x - p.x), 1) << turns;
      EXPECT_LE(std::abs(back.y - p.y), 1) << turns;
    }
  }
  // A content widget finds its place on the root through the transform.
  pane->SetRotation(0.25f, 0, 1, 0);
  tCPoint topLeft{0, 0};
  // The point is converted in place. The climb from the container to the root has to apply the
  // pane's turn as well as its position.
  container.LocalToRootPoint(topLeft);
  const tCPointF expected = pane->ContentToLocal({0, 0}) + ToFloat(pane->GetTopLeft());
  EXPECT_NEAR(topLeft.x, expected.x, 1.0f);
  EXPECT_NEAR(topLeft.y, expected.y, 1.0f);
}

TEST_F(TransformWidget, ThePaneCoversItsTurnedContentWithAMargin) {
  CXFormWidget* pane = AddPane(&root, 100, 50, {400, 300});
  // Around (400, 300) the content covers 350 to 450 and 275 to 325. The margin adds 2 pixels at
  // the left and top and 3 at the right and bottom.
  EXPECT_EQ(pane->GetFrame(), tCRect(348, 273, 453, 328));
  pane->SetRotation(0.25f, 0, 1, 0);
  // Turned a quarter, the content stands 50 wide and 100 high.
  EXPECT_NEAR(pane->GetWidth(), 55, 1);
  EXPECT_NEAR(pane->GetHeight(), 105, 1);
  EXPECT_EQ(pane->IsTransformDirty(), 0);
}

// Answers the announcements of new scales and rotations.
class Announcements : public tCCmdTarget {
 public:
  // The payload carries the address of the proposed float. An answer of 0 lets the change through,
  // while the 7 used below stops it and comes back as the setter's result.
  int OnMessage(uint32_t code, tCCmdTarget*, int64_t payload, int) override {
    last = code;
    value = *PointerOf<float>(payload);
    return answer;
  }
  int answer = 0;
  uint32_t last = 0;
  float value = 0.0f;
};

TEST_F(TransformWidget, AVetoedScaleOrRotationStaysAsItWas) {
  CXFormWidget* pane = AddPane(&root, 100, 100, {400, 300});
  Announcements target;
  tCCmdTarget::SetBackdropTarget(&target);
  EXPECT_EQ(pane->SetScale(1.5f, 0, 1, 0), 0);
  EXPECT_EQ(target.last, kNotifyXFormScale);
  EXPECT_FLOAT_EQ(target.value, 1.5f);
  target.answer = 7;
  EXPECT_EQ(pane->SetScale(0.5f, 0, 1, 0), 7);
  EXPECT_FLOAT_EQ(pane->GetScale(), 1.5f);
  EXPECT_EQ(pane->SetRotation(0.3f, 0, 1, 0), 7);
  // The announcement comes before the value is stored, so the target has seen 0.3 although the
  // rotation stays 0.
  EXPECT_EQ(target.last, kNotifyXFormRotation);
  EXPECT_FLOAT_EQ(pane->GetRotation(), 0.0f);
  // The target is a local object held through a static pointer, so it is unhooked before it goes
  // out of scope.
  tCCmdTarget::SetBackdropTarget(nullptr);
}

TEST_F(TransformWidget, APinchGrowsByAFifthAtMostPerEventAndStaysWithinItsLimits) {
  CXFormWidget* pane = AddPane(&root, 100, 100, {400, 300});
  CWidget* claim = nullptr;
  SGestureRecord record;
  pane->OnGesture(&claim, {}, record, kPhaseBegin);
  EXPECT_EQ(claim, pane);
  record.scale = 2.0f;
  pane->OnGesture(&claim, {}, record, kPhaseContinue);
  // The record asks for double, but one event grows the pane by a factor of 1.2 at most.
  EXPECT_FLOAT_EQ(pane->GetScale(), 1.2f);
  for (int i = 0; i < 20; ++i) pane->OnGesture(&claim, {}, record = {100.0f, 0, 0, 0}, 1);
  // Seven growths by a fifth already pass 3, since 1.2 to the seventh is about 3.58, so the loop
  // is sure to meet the upper limit.
  EXPECT_FLOAT_EQ(pane->GetScale(), 3.0f);
  for (int i = 0; i < 40; ++i) pane->OnGesture(&claim, {}, record = {0.001f, 0, 0, 0}, 1);
  EXPECT_FLOAT_EQ(pane->GetScale(), 0.2f);
}

TEST_F(TransformWidget, AGestureTurnsAgainstItsRotationAndMovesByItsTranslation) {
  CXFormWidget* pane = AddPane(&root, 100, 100, {400, 300});
  CWidget* claim = nullptr;
  // The record holds scale, rotation and translation, in that order. Translations count from the
  // start of the gesture: going from (10, 10) to (40, 30) moves the pane by (30, 20).
  pane->OnGesture(&claim, {}, {1.0f, 0.0f, 10.0f, 10.0f}, kPhaseBegin);
  pane->OnGesture(&claim, {}, {1.0f, 0.1f, 40.0f, 30.0f}, kPhaseContinue);
  // A gesture rotation of 0.1 is subtracted from 0, and -0.1 wraps to 0.9.
  EXPECT_NEAR(pane->GetRotation(), 0.9f, 1e-5f);
  // The turn about the (central) anchor leaves the centre; the move shifts it.
  EXPECT_NEAR(pane->GetOffset().x, 430.0f, 1e-3f);
  EXPECT_NEAR(pane->GetOffset().y, 320.0f, 1e-3f);
}

TEST_F(TransformWidget, ADragScalesByTheDistanceFromTheAnchorWithinItsLimits) {
  CXFormWidget* pane = AddPane(&root, 100, 100, {400, 300});
  pane->DragScaleRotate({450, 300}, kPhaseBegin, 1, 0);
  pane->DragScaleRotate({500, 300}, kPhaseContinue, 1, 0);
  // The pointer went from 50 to 100 pixels away from the anchor, so the scale doubles.
  EXPECT_FLOAT_EQ(pane->GetScale(), 2.0f);
  // At 500 pixels the ratio is 10, held at the drag's upper limit of 2. One pixel gives 0.02,
  // raised to 0.25. A pinch has wider limits, 0.2 to 3.
  pane->DragScaleRotate({900, 300}, kPhaseContinue, 1, 0);
  EXPECT_FLOAT_EQ(pane->GetScale(), 2.0f);
  pane->DragScaleRotate({401, 300}, kPhaseContinue, 1, 0);
  EXPECT_FLOAT_EQ(pane->GetScale(), 0.25f);
}

TEST_F(TransformWidget, ADragThatStartsOnTheAnchorOnlyTurns) {
  CXFormWidget* pane = AddPane(&root, 100, 100, {400, 300});
  // The starting distance is zero and cannot serve as a divisor for the scale, so the scale stays
  // at 1 and the rotation must still be a finite number.
  pane->DragScaleRotate({400, 300}, kPhaseBegin, 1, 1);
  EXPECT_EQ(pane->DragScaleRotate({400, 350}, kPhaseContinue, 1, 1), 0);
  EXPECT_FLOAT_EQ(pane->GetScale(), 1.0f);
  EXPECT_TRUE(std::isfinite(pane->GetRotation()));
}

TEST_F(TransformWidget, ADragTurnsByTheAngleAroundTheAnchor) {
  CXFormWidget* pane = AddPane(&root, 100, 100, {400, 300});
  pane->DragScaleRotate({450, 300}, kPhaseBegin, 0, 1);
  pane->DragScaleRotate({400, 350}, kPhaseContinue, 0, 1);
  // The pointer goes from right of the anchor to below it. With y growing downwards that is a
  // quarter turn clockwise, which counts as positive.
  EXPECT_NEAR(pane->GetRotation(), 0.25f, 1e-5f);
}

// Records the point only when a drag begins, so one press leaves one entry; data carries the
// address of the list.
int TakeDrag(intptr_t data, CWidget*, CWidget** handled, tCPoint point, int phase) {
  auto* seen = reinterpret_cast<std::vector<tCPoint>*>(data);
  if (phase == kPhaseBegin) seen->push_back(point);
  *handled = nullptr;
  return 0;
}

// Naming the widget in handled claims the press, which keeps it from going on to the pane's drag
// handler.
int TakePress(intptr_t data, CWidget* widget, CWidget** handled, tCPoint point) {
  reinterpret_cast<std::vector<tCPoint>*>(data)->push_back(point);
  *handled = widget;
  return 0;
}

TEST_F(TransformWidget, PressesReachTheContentThroughTheTurnAndTheRestTheDragHandler) {
  CXFormWidget* pane = AddPane(&root, 100, 100, {400, 300});
  pane->SetRotation(0.25f, 0, 1, 0);
  std::vector<tCPoint> content, dragged;
  CWidget* button = AddShown(pane, {0, 0, 20, 20}, kEventLeftButton);
  button->SetLeftDownHandler(TakePress, reinterpret_cast<intptr_t>(&content));
  pane->SetDragHandler(TakeDrag, reinterpret_cast<intptr_t>(&dragged));
  root.EnableEvents(kEventLeftButton, 0);

  // Turned a quarter clockwise, the content's top-left is at the top right.
  CWidget* handled = nullptr;
  // Relative to the centre this is (45, -45), which turns back to content point (5, 5), inside the
  // button.
  root.DispatchLeftDown(&handled, {445, 255});
  EXPECT_EQ(handled, button);
  ASSERT_EQ(content.size(), 1u);
  EXPECT_NEAR(content[0].x, 5, 1);
  EXPECT_NEAR(content[0].y, 5, 1);
  EXPECT_TRUE(dragged.empty());

  handled = nullptr;
  // The centre of the pane is content point (50, 50), outside the button, so the press falls to
  // the drag handler, which gets it relative to the pane.
  root.DispatchLeftDown(&handled, {400, 300});
  ASSERT_EQ(dragged.size(), 1u);
  EXPECT_EQ(dragged[0], tCPoint(400, 300) - pane->GetTopLeft());
  EXPECT_EQ(GetActiveDragWidget(), pane);
  // The active drag widget is global, so it is cleared before the root and its pane are gone.
  SetActiveDragWidget(nullptr);
}

int CountKey(intptr_t data, CWidget* widget, CWidget** handled, int) {
  ++*reinterpret_cast<int*>(data);
  *handled = widget;
  return 0;
}

// Counts a single code, so other messages that reach the field do not disturb the result.
int CountMessage(intptr_t data, CWidget*, uint32_t code, tCCmdTarget*, int64_t) {
  if (code == 0xF1000042u) ++*reinterpret_cast<int*>(data);
  return 0;
}

TEST_F(TransformWidget, KeysFollowTheFocusIntoTheContentOnceAndMessagesReachIt) {
  CRecordingRoot backdrop(800, 600, kWidgetTypeBackdrop);
  backdrop.EnableEvents(kEventKey, 0);
  CXFormWidget* pane = AddPane(&backdrop, 100, 100, {400, 300});
  CWidget* field = AddShown(pane, {10, 10, 60, 30}, kEventKey | kEventNotification);
  int keys = 0, messages = 0, paneKeys = 0;
  field->SetKeyDownHandler(CountKey, reinterpret_cast<intptr_t>(&keys));
  field->SetMessageHandler(CountMessage, reinterpret_cast<intptr_t>(&messages));
  field->TakeFocus(0);
  EXPECT_TRUE(field->HasFocus());
  CWidget* handled = nullptr;
  backdrop.DispatchKeyDown(&handled, 'A');
  // Exactly one call shows that the key is not delivered a second time on its way through the pane
  // and the container.
  EXPECT_EQ(keys, 1);
  EXPECT_EQ(handled, field);
  // A key the content leaves reaches the pane's own handler.
  field->SetKeyDownHandler([](intptr_t, CWidget*, CWidget**, int) { return 0; }, 0);
  pane->SetKeyDownHandler(CountKey, reinterpret_cast<intptr_t>(&paneKeys));
  // The pointer still names the field from the first key, so it is cleared before the next
  // dispatch.
  handled = nullptr;
  backdrop.DispatchKeyDown(&handled, 'B');
  EXPECT_EQ(paneKeys, 1);
  EXPECT_EQ(pane->HandleMessage(0xF1000042u, nullptr, 0), 0);
  EXPECT_EQ(messages, 1);
}

TEST_F(TransformWidget, ContentWidgetsFindTheOwnerAsTheirAncestorAndItsRootsBackdrop) {
  CRecordingRoot backdrop(800, 600, kWidgetTypeBackdrop);
  CXFormWidget* pane = AddPane(&backdrop, 100, 100, {400, 300});
  pane->SetId(77);
  CWidget* inner = AddShown(pane, {10, 10, 30, 30});
  // The inner widget's direct parent is the container, yet the climb goes on through the pane to
  // the root it stands in.
  EXPECT_EQ(inner->GetBackdrop(), &backdrop);
  EXPECT_TRUE(inner->HasAncestorWithId(77));
  EXPECT_TRUE(inner->IsDescendantOf(pane));
}

}  // namespace

namespace {

// Records the picture each build of the effect is made from.
class CWatchingEffect : public CWidgetEffectBase {
 public:
  int Draw(const tCRect&, CImage*, int) override { return 0; }
  // Notes the size and centre pixel of the picture, then claims an area 6 pixels beyond it on each
  // side, which is what widens the pane's drawn area below.
  int BuildFromImage(CImageBase* image) override {
    builds.push_back({image->GetWidth(), image->GetHeight(),
                      PixelAt(image, image->GetWidth() / 2, image->GetHeight() / 2)});
    SetRect({-6, -6, image->GetWidth() + 6, image->GetHeight() + 6});
    return 0;
  }
  int Update() override { return 0; }

  struct Build {
    int width;
    int height;
    PixelARGB centre;
  };
  std::vector<Build> builds;
};

TEST_F(TransformWidget, EffectsAreBuiltOnceFromTheTurnedPictureAndRepaintTheirWholeArea) {
  DrawLog log;
  CXFormWidget* pane = AddPane(&root, 100, 60, {400, 300});
  AddPainted(pane, log, {0, 0, 100, 60}, 0xFF3070B0u);
  pane->Present();
  auto* effect = new CWatchingEffect();
  ASSERT_EQ(pane->SetUnderEffect(effect, 0, 0), 0);
  // Attaching the effect has built it already, so those entries are dropped to count only what the
  // rotation causes.
  effect->builds.clear();
  root.Forget();

  ASSERT_EQ(pane->SetRotation(0.125f, 0, 1, 0), 0);
  // The size change passed with the effect off the widget: one build, from
  // the new picture.
  ASSERT_EQ(effect->builds.size(), 1u);
  EXPECT_EQ(effect->builds[0].width, pane->GetWidth());
  EXPECT_EQ(effect->builds[0].height, pane->GetHeight());
  EXPECT_EQ(effect->builds[0].centre, 0xFF3070B0u);
  EXPECT_EQ(pane->GetUnderEffect(0), effect);
  const tCRect drawn = pane->GetDrawnArea();
  EXPECT_EQ(drawn, tCRect(pane->GetFrame().left - 6, pane->GetFrame().top - 6,
                          pane->GetFrame().right + 6, pane->GetFrame().bottom + 6));
  // Using at(0) makes an empty list throw and fail the test. The loop then joins the rectangles
  // into one that must span the drawn area, effect included.
  tCRect reached = root.invalidated.at(0);
  for (const tCRect& rect : root.invalidated)
    reached = {std::min(reached.left, rect.left), std::min(reached.top, rect.top),
               std::max(reached.right, rect.right), std::max(reached.bottom, rect.bottom)};
  EXPECT_LE(reached.left, drawn.left);
  EXPECT_GE(reached.right, drawn.right);

  effect->builds.clear();
  ASSERT_EQ(pane->Refresh(0), 0);
  EXPECT_EQ(effect->builds.size(), 1u);
}

// A pane whose image cannot take a new size.
class CStuckPane : public CXFormWidget {
 public:
  // The flag starts at 0 so that the pane can be laid out normally first; once set, a size change
  // reports error 5.
  int OnSizeChanged() override { return stuck ? 5 : CXFormWidget::OnSizeChanged(); }
  int stuck = 0;
};

TEST_F(TransformWidget, AResizeThatFailsLeavesTheEffectsOnThePane) {
  // Built by hand because AddPane creates the plain class.
  auto* pane = new CStuckPane();
  pane->SetVisible(1, 0);
  root.AddChild(pane, 0);
  pane->SetContentSizeDefault(100, 60, 0);
  auto* effect = new CWatchingEffect();
  ASSERT_EQ(pane->SetUnderEffect(effect, 0, 0), 0);
  pane->stuck = 1;
  EXPECT_EQ(pane->SetRotation(0.125f, 0, 1, 0), 5);
  // The rotation hands back the 5, and the effect, which is taken off while the size changes, has
  // to be on the pane again even on this failing path.
  EXPECT_EQ(pane->GetUnderEffect(0), effect);
}

}  // namespace
