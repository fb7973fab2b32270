#include <gtest/gtest.h>

#include <cmath>

#include "framework/app/PaletteWindow.h"
#include "framework/widgets/PanePlacement.h"
#include "framework/widgets/WidgetEffectShadow.h"
#include "platform/Messages.h"
#include "platform/Monitors.h"
#include "platform/TouchInput.h"
#include "platform/VirtualKeys.h"
#include "tests/framework/app/PenInputFixture.h"
#include "tests/framework/widgets/XFormTesting.h"

namespace {

constexpr PixelARGB kContent = 0xFF2060A0u;

// A pane of 120 x 80 content alone in a tool window, on a desktop of two
// monitors, as a user sees it: placed at the pointer, pinched and turned
// with two fingers, turned with Shift held.
class PaneInItsWindow : public PenInputTest {
 protected:
  void SetUp() override {
    backend().SetMonitors({{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true},
                           {{1920, 0, 3200, 1024}, {1920, 0, 3200, 1024}, false}});
    PenInputTest::SetUp();
    CXFormWidget::ResetInteractionState();
    window = new CPaletteWindow();
    tCRect rect(200, 200, 330, 290);
    ASSERT_TRUE(window->CreateToolWindow(&rect, 0));
    paneBackdrop = dynamic_cast<CBackdrop*>(window->GetBackdrop());
    ASSERT_NE(paneBackdrop, nullptr);
    paneBackdrop->SetSystemFrame(0, 0);
    pane = AddPane(paneBackdrop, 120, 80, {0, 0});
    AddPainted(pane, log, {0, 0, 120, 80}, kContent);
    // Touch reaches the pane only through a backdrop that takes it.
    pane->EnableEvents(kEventGesture, 1);
    pane->SetWindowMode(1, 0);
    window->Show(true);
  }
  void TearDown() override {
    if (window) window->Destroy();
    CXFormWidget::ResetInteractionState();
    PenInputTest::TearDown();
  }

  tCRect Shown() {
    pane->Present();
    platform::headless::RunUntilIdle(200);
    return PaneWindowRect(window);
  }
  PixelARGB ShownPixel(int x, int y) {
    platform::headless::HeadlessBackend::WindowImage image;
    EXPECT_TRUE(backend().GetWindowImage(window->GetHandle(), image));
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return 0;
    return image.pixels[static_cast<size_t>(y) * image.width + x];
  }

  CPaletteWindow* window = nullptr;
  CBackdrop* paneBackdrop = nullptr;
  CXFormWidget* pane = nullptr;
  DrawLog log;
};

TEST_F(PaneInItsWindow, APaneOpensAtThePointerIsPinchedTurnedAndSnapped) {
  // At the pointer on the second monitor.
  backend().SetPointerPosition(2400, 500);
  PanePlacement placement;
  placement.Clear();
  placement.x = 2400;
  placement.y = 500;
  ASSERT_EQ(pane->PlaceOnScreen(placement, kPlacementMonitorAtPoint, 1), 0);
  tCRect rect = Shown();
  EXPECT_NEAR(rect.Centre().x, 2400, 2);
  EXPECT_NEAR(rect.Centre().y, 500, 2);
  EXPECT_EQ(rect.Size(), pane->GetFrame().Size());
  const tCPoint middle = rect.Size();
  EXPECT_EQ(ShownPixel(middle.x / 2, middle.y / 2), kContent);

  // Two fingers spread to twice their distance, one finger a move: each
  // move grows the pane by a fifth at most. Then they turn a quarter.
  using platform::TouchPhase;
  const platform::WindowHandle handle = window->GetHandle();
  const auto touch = [&](uint32_t id, TouchPhase phase, int x, int y) {
    backend().InjectTouch(handle, {id, phase, x, y});
    platform::headless::RunUntilIdle(50);
  };
  touch(1, TouchPhase::kDown, -100, 45);
  touch(2, TouchPhase::kDown, 220, 45);
  touch(1, TouchPhase::kMove, -260, 45);
  touch(2, TouchPhase::kMove, 380, 45);
  EXPECT_NEAR(pane->GetScale(), 1.2f * 1.2f, 1e-4f);
  touch(1, TouchPhase::kMove, 60, -275);
  touch(2, TouchPhase::kMove, 60, 365);
  EXPECT_NE(pane->GetRotation(), 0.0f);
  touch(1, TouchPhase::kUp, 60, -275);
  touch(2, TouchPhase::kUp, 60, 365);
  rect = Shown();
  EXPECT_EQ(rect.Size(), pane->GetFrame().Size());
  EXPECT_GT(rect.Size().y, 100);

  // Shift held, a drag from the anchor's side turns in steps of 15 degrees.
  backend().InjectKey(handle, platform::kKeyShift, true);
  platform::headless::RunUntilIdle(50);
  const tCPoint start = pane->GetTopLeft() + tCPoint{static_cast<int>(pane->GetOffset().x) + 40,
                                                      static_cast<int>(pane->GetOffset().y)};
  pane->DragScaleRotate(start, kPhaseBegin, 0, 1);
  const tCPoint turned = start + tCPoint{-30, 35};
  pane->DragScaleRotate(turned, kPhaseContinue, 0, 1);
  backend().InjectKey(handle, platform::kKeyShift, false);
  const float steps = pane->GetRotation() * 24.0f;
  EXPECT_NEAR(steps, std::nearbyint(steps), 1e-3f);
  EXPECT_NE(pane->GetRotation(), 0.0f);

  // The window took the turned bounds; its corner is outside the content.
  rect = Shown();
  EXPECT_EQ(rect.Size(), pane->GetFrame().Size());
  EXPECT_EQ(ShownPixel(rect.Size().x / 2, rect.Size().y / 2), kContent);
  EXPECT_NE(ShownPixel(0, 0), kContent);
}

int Brightness(PixelARGB p) {
  return static_cast<int>((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF));
}

TEST_F(PaneInItsWindow, ItsWindowHoldsTheShadowOfTheTurnedPane) {
  auto* shadow = new CWidgetEffectShadow();
  shadow->SetOffset({-14, 10}, 0);
  shadow->SetBlurRadius(3.0f, 0);
  ASSERT_EQ(pane->SetUnderEffect(shadow, 0, 0), 0);
  ASSERT_EQ(pane->Relayout(1), 0);
  tCRect rect = Shown();
  // The shadow reaches left of the pane: the pane moves right in a window
  // grown by as much, and the window takes every side of the shadow.
  const tCRect drawn = pane->GetDrawnArea();
  EXPECT_GT(pane->GetTopLeft().x, 0);
  EXPECT_EQ(drawn.left, 0);
  EXPECT_EQ(rect.Size(), tCPoint(drawn.right, drawn.bottom));
  const int middle = pane->GetTopLeft().y + pane->GetHeight() / 2;
  const PixelARGB shaded = ShownPixel(pane->GetTopLeft().x - 6, middle);
  const PixelARGB clear = ShownPixel(pane->GetFrame().right - 1, pane->GetTopLeft().y + 1);
  EXPECT_LT(Brightness(shaded), Brightness(clear));
  EXPECT_EQ(ShownPixel(pane->GetTopLeft().x + pane->GetWidth() / 2, middle), kContent);

  // Turned, the shadow follows the picture and the window follows both.
  ASSERT_EQ(pane->SetRotation(0.1f, 0, 1, 1), 0);
  rect = Shown();
  EXPECT_EQ(rect.Size(), tCPoint(pane->GetDrawnArea().right, pane->GetDrawnArea().bottom));
  EXPECT_EQ(ShownPixel(pane->GetTopLeft().x + pane->GetWidth() / 2,
                       pane->GetTopLeft().y + pane->GetHeight() / 2),
            kContent);
}

TEST_F(PaneInItsWindow, ThePictureIsDrawnAgainWhenTheWindowKeepsItsBounds) {
  const tCRect rect = Shown();
  ASSERT_EQ(pane->UpdateWindowBounds(1), 0);
  EXPECT_EQ(Shown(), rect);
  EXPECT_EQ(PixelAt(pane->GetImage(), pane->GetWidth() / 2, pane->GetHeight() / 2), kContent);
}

int DeleteThePane(intptr_t data, CWidget* widget, CWidget** handled, tCPoint) {
  auto* backdrop = reinterpret_cast<CBackdrop*>(data);
  *handled = backdrop;
  backdrop->DeleteChild(widget, 0);
  return 0;
}

TEST_F(PaneInItsWindow, TheDragLoopEndsWhenAMessageItPumpsDeletesThePane) {
  Shown();
  const platform::WindowHandle handle = window->GetHandle();
  backend().InjectMouseButton(handle, 0, true, 60, 45);
  platform::headless::RunUntilIdle(50);
  pane->SetMouseMoveHandler(DeleteThePane, reinterpret_cast<intptr_t>(paneBackdrop));
  backend().InjectMouseMove(handle, 70, 50);
  // The button stays held: only the pane's going ends the loop.
  EXPECT_EQ(pane->TrackScaleRotate(1, 1), 0);
  EXPECT_EQ(paneBackdrop->GetChildCount(), 0);
  backend().InjectMouseButton(handle, 0, false, 70, 50);
  platform::headless::RunUntilIdle(50);
}

}  // namespace
