/*
 * Checks how touch becomes gestures on a tool window and when touch is set up at all. One test
 * calls the event sink directly with start, delta and completion; the others inject fingers or
 * mouse buttons into the headless backend and run the message loop before looking at the recorded
 * gestures or the sink's begin mark.
 */
#include "framework/app/ManipulationEventSink.h"

#include <gtest/gtest.h>

#include <numbers>

#include "framework/app/PaletteWindow.h"
#include "platform/MessageQueue.h"
#include "platform/TouchInput.h"
#include "tests/framework/app/PenInputFixture.h"

namespace {

using ManipulationTest = PenInputTest;

// A tool window of 400 x 300 at (100, 100) with a recording backdrop.
CPaletteWindow* ToolWindow(GestureBackdrop*& recorder) {
  auto* window = new CPaletteWindow();
  tCRect rect(100, 100, 500, 400);
  EXPECT_TRUE(window->CreateToolWindow(&rect, 0));
  recorder = new GestureBackdrop();
  window->SetBackdrop(recorder, true);
  return window;
}

TEST_F(ManipulationTest, RotationsAreHandedOnAsCounterClockwiseTurns) {
  GestureBackdrop* recorder = nullptr;
  CPaletteWindow* window = ToolWindow(recorder);
  CManipulationEventSink& sink = *window->GetManipulationSink();
  const float kPi = std::numbers::pi_v<float>;
  // Turns are fractions of a full circle counted the other way: pi / 2 is a quarter, handed on as
  // 1 - 0.25 = 0.75, while -pi / 2 gives 0.25. No rotation must give 0 and not 1.
  for (const auto& [radians, turn] :
       {std::pair{kPi / 2, 0.75f}, std::pair{-kPi / 2, 0.25f}, std::pair{0.0f, 0.0f}}) {
    sink.SetTouchCount(2);
    sink.ManipulationStarted(20000.0f, 20000.0f);
    sink.ManipulationDelta(20000.0f, 20000.0f, 0, 0, 1, 0, radians, 0, 0, 1, 0, radians);
    sink.ManipulationCompleted(20000.0f, 20000.0f, 0, 0, 1, 0, radians);
    ASSERT_EQ(recorder->gestures.size(), 3u);
    // The sink takes hundredths of a pixel on the screen: 20000 is 200, less the window's origin
    // of 100.
    EXPECT_EQ(recorder->gestures[0].centre, tCPoint(100, 100));
    EXPECT_NEAR(recorder->gestures[1].record[1], turn, 1e-6f) << radians;
    EXPECT_NEAR(recorder->gestures[2].record[1], turn, 1e-6f) << radians;
    recorder->gestures.clear();
  }
  window->Destroy();
}

TEST_F(ManipulationTest, OneFingerMakesNoGestureAndPressesDropOnlyDuringOne) {
  GestureBackdrop* recorder = nullptr;
  CPaletteWindow* window = ToolWindow(recorder);
  const platform::WindowHandle handle = window->GetHandle();
  using platform::TouchPhase;
  backend().InjectTouch(handle, {1, TouchPhase::kDown, 50, 50});
  // A single finger that moves must not begin a gesture; the second one going down below does.
  backend().InjectTouch(handle, {1, TouchPhase::kMove, 150, 80});
  platform::headless::RunUntilIdle(100);
  EXPECT_TRUE(recorder->gestures.empty());
  EXPECT_EQ(window->GetManipulationSink()->IsBeginSent(), 0);

  backend().InjectTouch(handle, {2, TouchPhase::kDown, 300, 80});
  platform::headless::RunUntilIdle(100);
  ASSERT_EQ(window->GetManipulationSink()->IsBeginSent(), 1);
  // A press during the gesture is dropped; the release ends the mark.
  backend().InjectMouseButton(handle, 0, true, 10, 10);
  backend().InjectMouseButton(handle, 0, false, 10, 10);
  platform::headless::RunUntilIdle(100);
  EXPECT_EQ(window->GetManipulationSink()->IsBeginSent(), 0);
  window->Destroy();
}

TEST_F(ManipulationTest, WithTouchInputOffAToolWindowSetsUpNoTouch) {
  // Set before the window is made, because creation is when touch is set up or left out.
  GetPenInputSettings().touchInput = 0;
  GestureBackdrop* recorder = nullptr;
  CPaletteWindow* window = ToolWindow(recorder);
  EXPECT_EQ(window->GetManipulationSink(), nullptr);
  EXPECT_EQ(window->GetManipulationProcessor(), nullptr);
  EXPECT_FALSE(platform::IsTouchWindow(window->GetHandle()));
  window->Destroy();
}

TEST_F(ManipulationTest, TheMainWindowTakesTouchOnlyWithTouchInputOn) {
  ASSERT_NE(GetMainWindow()->GetStylusInput(), nullptr);
  // The fixture made its main window with touch on, so that one is destroyed and its messages are
  // run off before another is created under the changed setting.
  GetMainWindow()->Destroy();
  platform::headless::RunUntilIdle(100);
  GetPenInputSettings().touchInput = 0;
  auto* untouched = new GestureBackdrop();
  ASSERT_EQ(app.CreateMainWindowSized(untouched, -1, 400, 300, "Test", 1), 0);
  EXPECT_EQ(GetMainWindow()->GetStylusInput(), nullptr);
  using platform::TouchPhase;
  backend().InjectTouch(mainHandle(), {1, TouchPhase::kDown, 100, 100});
  backend().InjectTouch(mainHandle(), {2, TouchPhase::kDown, 300, 100});
  platform::headless::RunUntilIdle(100);
  // Gestures on the main window are handed on by the tick, so without it the empty list would
  // prove nothing.
  app.OnTick(0);
  EXPECT_TRUE(untouched->gestures.empty());
}

}  // namespace
