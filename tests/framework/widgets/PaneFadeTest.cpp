// A pane fading out in a window: snapshotted into a transition widget that
// takes its place, driven by a time track on the fake clock from the
// backdrop's ticks.
#include <gtest/gtest.h>

#include "framework/app/App.h"
#include "framework/app/WinWindow.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/PixelMix.h"
#include "framework/widgets/RoRectWidget.h"
#include "framework/widgets/ShadWidget.h"
#include "framework/widgets/TimeTrack.h"
#include "framework/widgets/TransitionWidget.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/framework/widgets/WidgetTesting.h"

namespace {

constexpr PixelARGB kPanel = 0xFF4080C0;
constexpr PixelARGB kBackground = CBackdrop::kDefaultBackground;

class PaneFade : public ::testing::Test {
 protected:
  void SetUp() override {
    backdrop = new CBackdrop();
    ASSERT_EQ(app.CreateMainWindowSized(backdrop, -1, 200, 100, "Fade", 1), 0);
    window = GetMainWindow();
    backdrop->SetReady();
  }
  void TearDown() override {
    if (GetMainWindow()) GetMainWindow()->Destroy();
    platform::headless::RunUntilIdle(1000);
  }
  PixelARGB Shown(int x, int y) {
    platform::headless::HeadlessBackend::WindowImage shown;
    EXPECT_TRUE(headless.GetBackend().GetWindowImage(window->GetHandle(), shown));
    return shown.pixels[static_cast<size_t>(y) * shown.width + x];
  }
  // One tick of the window's loop at the given time since the start.
  void TickAt(int milliseconds) {
    headless.GetClock().AdvanceMilliseconds(milliseconds - now);
    now = milliseconds;
    backdrop->DispatchTick();
    platform::headless::RunUntilIdle(1000);
  }

  platform::headless::HeadlessPlatform headless;
  CApp app;
  CBackdrop* backdrop = nullptr;
  CWinWindow* window = nullptr;
  int now = 0;
};

// Each tick composes the progress the pane's track has reached.
int FadeTick(intptr_t data, CWidget* widget) {
  auto* track = reinterpret_cast<CTimeTrack*>(data);
  const float progress = track->IsRunning() ? track->GetValue() : track->GetEnd();
  return static_cast<CTransitionWidget*>(widget)->SetProgress(progress, 1);
}

TEST_F(PaneFade, APaneFadesOutOverHalfASecond) {
  // The pane: a rounded panel with a soft shadow along its bottom.
  auto* pane = AddShown<CRoRectWidget>(backdrop, {50, 20, 150, 80});
  ASSERT_EQ(pane->SetFillColour(kPanel, 1, 0), 0);
  auto* shadow = AddShown<CShadWidget>(pane, {0, 50, 100, 60});
  ASSERT_NE(shadow, nullptr);
  backdrop->InvalidateRect({0, 0, 200, 100}, 1);
  platform::headless::RunUntilIdle(1000);
  ASSERT_EQ(Shown(100, 30), kPanel);
  ASSERT_EQ(Shown(50, 20), kBackground);

  auto* transition = AddShown<CTransitionWidget>(backdrop, {50, 20, 150, 80});
  ASSERT_EQ(transition->CaptureWidget(pane, CTransitionWidget::kFrom), 0);
  pane->SetVisible(0, 0);
  transition->SetTransition(TransitionFade, 0);
  CTimeTrack track(0, 1, 500, 0, CTimeTrack::kOnce, 1);
  track.SetCurve(0, 0);
  transition->SetTickHandler(FadeTick, reinterpret_cast<intptr_t>(&track));
  transition->EnableEvents(kEventTick, 1);

  TickAt(0);
  EXPECT_EQ(Shown(100, 30), kPanel);
  EXPECT_EQ(Shown(50, 20), kBackground);
  // Half way: the panel at half its alpha over the background.
  TickAt(250);
  EXPECT_FLOAT_EQ(transition->GetProgress(), 0.5f);
  const PixelARGB half = Shown(100, 30);
  for (int shift : {0, 8, 16}) {
    const int panel = (kPanel >> shift) & 0xFF;
    const int background = (kBackground >> shift) & 0xFF;
    EXPECT_NEAR((half >> shift) & 0xFF, (panel + background) / 2.0, 2) << shift;
  }
  TickAt(500);
  EXPECT_EQ(track.IsRunning(), 0);
  EXPECT_EQ(transition->GetProgress(), 1.0f);
  EXPECT_EQ(Shown(100, 30), kBackground);
  EXPECT_EQ(Shown(100, 75), kBackground);
}

}  // namespace
