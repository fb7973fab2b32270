#include "framework/app/PaletteWindow.h"

#include <gtest/gtest.h>

#include <deque>

#include "framework/app/RealTimeStylusInput.h"
#include "framework/app/SyncEventHandlerRTS.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/ModalWidgetStack.h"
#include "platform/MessageQueue.h"
#include "platform/VirtualKeys.h"
#include "platform/Window.h"
#include "tests/framework/app/PenInputFixture.h"

namespace {

constexpr uint32_t kHitTest = 0x0084;

class PaletteWindowTest : public PenInputTest {
 protected:
  // A shown tool window of 200 x 100 at the screen point, with a recording
  // backdrop.
  CPaletteWindow* MakeToolWindow(int x, int y) {
    auto* window = new CPaletteWindow();
    tCRect rect(x, y, x + 200, y + 100);
    EXPECT_TRUE(window->CreateToolWindow(&rect, 1));
    toolBackdrop = new GestureBackdrop();
    window->SetBackdrop(toolBackdrop, true);
    window->Show(true);
    toolBackdrop->SetReady();
    Repaint(0xFF304050);
    return window;
  }
  // The tool backdrop filled with the colour and presented as a layered
  // window presents: the input shape follows.
  void Repaint(uint32_t colour) {
    toolBackdrop->SetBackground(colour);
    toolBackdrop->Invalidate(1);
  }
  intptr_t HitTestAt(CPaletteWindow* window, int x, int y) {
    const tCPoint origin = window->GetScreenOrigin();
    return platform::SendMessage(window->GetHandle(), kHitTest, 0,
                                 platform::PointParam(origin.x + x, origin.y + y));
  }
  std::vector<uint8_t> InputShape(CPaletteWindow* window) {
    platform::headless::HeadlessBackend::WindowImage image;
    EXPECT_TRUE(backend().GetWindowImage(window->GetHandle(), image));
    return image.inputShape;
  }

  GestureBackdrop* toolBackdrop = nullptr;
};

TEST_F(PaletteWindowTest, ClicksFallThroughWhereTheBackdropShowsNothing) {
  CPaletteWindow* window = MakeToolWindow(300, 200);
  // The backdrop handed over after creation is presented layered: only
  // then does its background keep the colour's alpha.
  EXPECT_TRUE(toolBackdrop->IsLayered());
  platform::headless::HeadlessBackend::WindowImage image;
  ASSERT_TRUE(backend().GetWindowImage(window->GetHandle(), image));
  EXPECT_TRUE(image.layered);
  EXPECT_EQ(window->GetScreenRect(), tCRect(300, 200, 500, 300));
  // A plain backdrop takes the pointer everywhere.
  EXPECT_EQ(HitTestAt(window, 10, 10), 0);
  std::vector<uint8_t> shape = InputShape(window);
  ASSERT_EQ(shape.size(), 200u * 100u);
  EXPECT_EQ(std::count(shape.begin(), shape.end(), 1), 200 * 100);

  // One that takes it only where it is opaque lets the click through a
  // transparent part.
  toolBackdrop->SetHitTestable(1);
  Repaint(0x00000000);
  EXPECT_EQ(HitTestAt(window, 10, 10), -1);
  Repaint(0xFF304050);
  EXPECT_EQ(HitTestAt(window, 10, 10), 0);
  window->Destroy();
}

// A backdrop whose hit mask covers its left half only.
class HalfMaskBackdrop : public GestureBackdrop {
 public:
  int BuildHitMask(CImage8* mask) override {
    if (const int result = CBackdrop::BuildHitMask(mask)) return result;
    const tCRect right(GetWidth() / 2, 0, GetWidth(), GetHeight());
    CImNav8 nav(mask, &right);
    if (nav.IsValid()) nav.Fill(0);
    return 0;
  }
};

TEST_F(PaletteWindowTest, EveryPresentSetsTheInputShapeFromTheHitMask) {
  CPaletteWindow* window = MakeToolWindow(300, 200);
  auto* half = new HalfMaskBackdrop();
  window->SetBackdrop(half, true);
  half->SetReady();
  half->Invalidate(1);
  const std::vector<uint8_t> shape = InputShape(window);
  ASSERT_EQ(shape.size(), 200u * 100u);
  for (const int y : {0, 50, 99}) {
    EXPECT_EQ(shape[y * 200 + 0], 1) << y;
    EXPECT_EQ(shape[y * 200 + 99], 1) << y;
    EXPECT_EQ(shape[y * 200 + 100], 0) << y;
    EXPECT_EQ(shape[y * 200 + 199], 0) << y;
  }
  window->Destroy();
}

TEST_F(PaletteWindowTest, AToolWindowBelongsToTheMainWindow) {
  CPaletteWindow* window = MakeToolWindow(300, 200);
  platform::headless::HeadlessBackend::WindowImage tool, main;
  ASSERT_TRUE(backend().GetWindowImage(window->GetHandle(), tool));
  ASSERT_TRUE(backend().GetWindowImage(mainHandle(), main));
  EXPECT_EQ(tool.owner, mainHandle());
  EXPECT_EQ(main.owner, 0u);
  window->Destroy();
}

TEST_F(PaletteWindowTest, WhileAModalDialogLivesElsewhereEveryClickGoesThrough) {
  CPaletteWindow* window = MakeToolWindow(300, 200);
  CBackdrop dialog;
  PushModalWidget(&dialog, 0);
  SetApplicationActive(1);
  EXPECT_EQ(HitTestAt(window, 10, 10), -1);
  PopModalWidget();
  EXPECT_EQ(HitTestAt(window, 10, 10), 0);
  SetApplicationActive(0);
  window->Destroy();
}

// Whether the window, about to be raised, asks to keep its place.
bool KeepsPlace(CPaletteWindow* window) {
  platform::WindowPosition change;
  change.window = window->GetHandle();
  change.flags = platform::kPlaceNoMove | platform::kPlaceNoSize;
  platform::SendMessage(window->GetHandle(), platform::kMessageWindowPosChanging, 0,
                        reinterpret_cast<intptr_t>(&change));
  return change.flags & platform::kPlaceNoZOrder;
}

TEST_F(PaletteWindowTest, TheWindowOfTheModalDialogComesToTheFrontAndKeepsItsPlaceThere) {
  CPaletteWindow* host = MakeToolWindow(300, 200);
  GestureBackdrop* hostBackdrop = toolBackdrop;
  CPaletteWindow* other = MakeToolWindow(350, 220);
  ASSERT_EQ(platform::WindowFromPoint(360, 230), other->GetHandle());
  CBackdrop dialog;
  PushModalWidget(&dialog, 0);
  SetApplicationActive(1);
  EXPECT_FALSE(KeepsPlace(host));
  PopModalWidget();

  PushModalWidget(hostBackdrop, 0);
  SetApplicationActive(0);
  EXPECT_FALSE(KeepsPlace(host));
  // Coming back to the program brings the dialog's window to the front.
  platform::SendMessage(host->GetHandle(), platform::kMessageActivateApp, 1, 0);
  EXPECT_EQ(platform::WindowFromPoint(360, 230), host->GetHandle());
  SetApplicationActive(1);
  EXPECT_TRUE(KeepsPlace(host));
  EXPECT_FALSE(KeepsPlace(other));
  // The raises asked of it meanwhile leave it where it is.
  other->BringToTop();
  host->BringToTop();
  EXPECT_EQ(platform::WindowFromPoint(360, 230), other->GetHandle());
  host->Show(false);
  EXPECT_FALSE(KeepsPlace(host));
  PopModalWidget();
  SetApplicationActive(0);
  other->Destroy();
  host->Destroy();
}

TEST_F(PaletteWindowTest, ADisplayChangeBringsTheWindowBackOnTheWorkArea) {
  CPaletteWindow* window = MakeToolWindow(1800, 1000);
  platform::SendMessage(window->GetHandle(), platform::kMessageDisplayChange, 0, 0);
  // The work area is 1920 x 1040.
  EXPECT_EQ(window->GetScreenRect(), tCRect(1720, 940, 1920, 1040));

  window->SetPosition(-50, -30, true);
  platform::SendMessage(window->GetHandle(), platform::kMessageDisplayChange, 0, 0);
  EXPECT_EQ(window->GetScreenRect().TopLeft(), tCPoint(0, 0));
  window->Destroy();
}

TEST_F(PaletteWindowTest, KeysNoWidgetTakesReachTheMainWindow) {
  CPaletteWindow* window = MakeToolWindow(300, 200);
  platform::PostMessage(window->GetHandle(), platform::kMessageKeyDown, platform::kKeyPageDown, 1);
  platform::headless::RunUntilIdle(100);
  EXPECT_EQ(toolBackdrop->keys, std::vector<int>{-249});
  EXPECT_EQ(backdrop->keys, std::vector<int>{-249});
  window->Destroy();
}

using InputStep = platform::headless::HeadlessBackend::InputStep;
using TouchStep = platform::headless::HeadlessBackend::TouchStep;
using platform::TouchPhase;

// Two fingers 200 pixels apart; the second one moves away to 250 pixels,
// then to 300 pixels turned 30 degrees clockwise about the first, lifts,
// and the first one lifts last.
std::vector<InputStep> TwoFingers() {
  std::vector<InputStep> timeline;
  for (const TouchStep& step : {TouchStep{1, TouchPhase::kDown, 100, 100},
                                TouchStep{2, TouchPhase::kDown, 300, 100},
                                TouchStep{2, TouchPhase::kMove, 350, 100},
                                TouchStep{2, TouchPhase::kMove, 360, 250},
                                TouchStep{2, TouchPhase::kUp, 360, 250},
                                TouchStep{1, TouchPhase::kUp, 100, 100}})
    timeline.push_back(InputStep::Touch(step));
  return timeline;
}

// What the timeline comes to: the scale of 300 over 200 pixels, a twelfth
// of a turn clockwise (11/12 counter-clockwise), the centre moved from
// (200, 100) to (230, 175).
void ExpectWholeTimeline(const GestureBackdrop::Gesture& gesture) {
  EXPECT_NEAR(gesture.record[0], 1.5f, 2e-3f);
  EXPECT_NEAR(gesture.record[1], 11.0f / 12.0f, 1e-3f);
  EXPECT_NEAR(gesture.record[2], 30.0f, 1e-3f);
  EXPECT_NEAR(gesture.record[3], 75.0f, 1e-3f);
}

TEST_F(PaletteWindowTest, TwoFingersOnAToolWindowReachItsBackdropAsAGesture) {
  CPaletteWindow* window = MakeToolWindow(100, 100);
  window->SetRect(100, 100, 600, 300, false);
  toolBackdrop->gestures.clear();
  backend().ScriptInput(window->GetHandle(), TwoFingers());
  platform::headless::RunUntilIdle(100);
  ASSERT_EQ(backend().GetScriptedStepsLeft(), 0);
  const std::vector<GestureBackdrop::Gesture>& gestures = toolBackdrop->gestures;
  // Begin as the second finger lands, an update for each move, and the end
  // as it lifts while the first one stays.
  ASSERT_EQ(gestures.size(), 4u);
  EXPECT_EQ(gestures[0].phase, 0);
  EXPECT_FLOAT_EQ(gestures[0].record[0], 1.0f);
  EXPECT_EQ(gestures[0].centre, tCPoint(200, 100));
  EXPECT_EQ(gestures[1].phase, 1);
  EXPECT_NEAR(gestures[1].record[0], 1.25f, 1e-4f);
  EXPECT_FLOAT_EQ(gestures[1].record[1], 0.0f);
  EXPECT_EQ(gestures[2].phase, 1);
  ExpectWholeTimeline(gestures[2]);
  EXPECT_EQ(gestures[3].phase, 2);
  ExpectWholeTimeline(gestures[3]);
  EXPECT_TRUE(backdrop->gestures.empty());
  window->Destroy();
}

TEST_F(PaletteWindowTest, TwoFingersOnTheMainWindowGoThroughTheStylusPlugin) {
  CSyncEventHandlerRTS* plugin = GetMainWindow()->GetStylusInput()->GetPlugin();
  ASSERT_NE(plugin, nullptr);
  // The fingers reach the plug-in as they move, with no message between;
  // the program has not ticked yet.
  backend().ScriptInput(mainHandle(), TwoFingers());
  while (backend().GetScriptedStepsLeft()) platform::headless::RunUntilIdle(100);
  // The updates wait as one, the end and the release behind them.
  using Plugin = CSyncEventHandlerRTS;
  EXPECT_EQ(plugin->GetQueuedEvents(),
            (std::deque<int>{Plugin::kEventGestureBegin, Plugin::kEventGestureUpdate,
                             Plugin::kEventGestureEnd, Plugin::kEventRelease}));
  for (int i = 0; i < 4; ++i) app.OnTick(0);
  const std::vector<GestureBackdrop::Gesture>& gestures = backdrop->gestures;
  // The update waiting hands on the state the gesture had reached when it
  // ended; the end only when the last finger lifts.
  ASSERT_EQ(gestures.size(), 3u);
  EXPECT_EQ(gestures[0].phase, 0);
  EXPECT_EQ(gestures[0].centre, tCPoint(200, 100));
  EXPECT_FLOAT_EQ(gestures[0].record[0], 1.0f);
  EXPECT_EQ(gestures[1].phase, 1);
  ExpectWholeTimeline(gestures[1]);
  EXPECT_EQ(gestures[2].phase, 2);
  ExpectWholeTimeline(gestures[2]);
  // Fingers steer; they press no pen.
  EXPECT_EQ(tablet().IsPenDown(), 0);
}

TEST_F(PaletteWindowTest, ALeftReleaseEndsTheMainWindowsTouchGesture) {
  CRealTimeStylusInput* stylus = GetMainWindow()->GetStylusInput();
  backend().InjectTouch(mainHandle(), {1, TouchPhase::kDown, 100, 100});
  backend().InjectTouch(mainHandle(), {2, TouchPhase::kDown, 300, 100});
  app.OnTick(0);
  ASSERT_EQ(stylus->IsGestureActive(), 1);
  backend().InjectMouseButton(mainHandle(), 0, false, 10, 10);
  platform::headless::RunUntilIdle(100);
  EXPECT_EQ(stylus->IsGestureActive(), 0);
  ASSERT_EQ(backdrop->gestures.size(), 2u);
  EXPECT_EQ(backdrop->gestures[1].phase, 2);
}

}  // namespace
