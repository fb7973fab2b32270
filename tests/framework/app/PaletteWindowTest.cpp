#include "framework/app/PaletteWindow.h"

#include <gtest/gtest.h>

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

using TouchStep = platform::headless::HeadlessBackend::TouchStep;
using platform::TouchPhase;

// Two fingers 200 pixels apart spread to 300, then the second one lifts
// before the first.
void Pinch(platform::headless::HeadlessBackend& backend, platform::WindowHandle window) {
  for (const TouchStep& step : {TouchStep{1, TouchPhase::kDown, 100, 100},
                                TouchStep{2, TouchPhase::kDown, 300, 100},
                                TouchStep{2, TouchPhase::kMove, 350, 100},
                                TouchStep{2, TouchPhase::kMove, 400, 100},
                                TouchStep{2, TouchPhase::kUp, 400, 100},
                                TouchStep{1, TouchPhase::kUp, 100, 100}}) {
    backend.InjectTouch(window, step);
    platform::headless::RunUntilIdle(100);
  }
}

TEST_F(PaletteWindowTest, TwoFingersOnAToolWindowReachItsBackdropAsAGesture) {
  CPaletteWindow* window = MakeToolWindow(100, 100);
  window->SetRect(100, 100, 600, 300, false);
  toolBackdrop->gestures.clear();
  Pinch(backend(), window->GetHandle());
  const std::vector<GestureBackdrop::Gesture>& gestures = toolBackdrop->gestures;
  // Begin as the second finger lands, updates, and the end as it lifts.
  ASSERT_EQ(gestures.size(), 4u);
  EXPECT_EQ(gestures.front().phase, 0);
  EXPECT_FLOAT_EQ(gestures.front().record[0], 1.0f);
  EXPECT_EQ(gestures.front().centre, tCPoint(200, 100));
  EXPECT_EQ(gestures[1].phase, 1);
  EXPECT_NEAR(gestures[1].record[0], 1.25f, 1e-4f);
  EXPECT_EQ(gestures.back().phase, 2);
  EXPECT_NEAR(gestures.back().record[0], 1.5f, 1e-4f);
  EXPECT_NEAR(gestures.back().record[2], 50.0f, 1e-3f);
  EXPECT_TRUE(backdrop->gestures.empty());
  window->Destroy();
}

TEST_F(PaletteWindowTest, TwoFingersOnTheMainWindowGoThroughTheStylusPlugin) {
  Pinch(backend(), mainHandle());
  for (int i = 0; i < 10; ++i) app.OnTick(0);
  // The updates that waited together arrive as one.
  const std::vector<GestureBackdrop::Gesture>& gestures = backdrop->gestures;
  ASSERT_EQ(gestures.size(), 3u);
  EXPECT_EQ(gestures.front().phase, 0);
  EXPECT_EQ(gestures.front().centre, tCPoint(200, 100));
  EXPECT_EQ(gestures[1].phase, 1);
  EXPECT_EQ(gestures.back().phase, 2);
  EXPECT_NEAR(gestures.back().record[0], 1.5f, 1e-4f);
  EXPECT_NEAR(gestures.back().record[2], 50.0f, 1e-3f);
}

}  // namespace
