#include "framework/widgets/ModalLoopDepth.h"
#include "framework/widgets/ModalWidgetStack.h"
#include "platform/Clock.h"
#include "platform/MessageQueue.h"
#include "tests/ui/kit/ControlTesting.h"
#include "ui/kit/ModalPointerLoop.h"

namespace {

class ModalPointerLoopTest : public ControlTest {};

// The step of a drag loop that records the loop's state as it runs.
struct SLoopLook {
  platform::headless::HeadlessBackend* backend;
  CWidget* pushed = nullptr;
  std::vector<CWidget*> tops{};
  std::vector<platform::WindowHandle> grabs{};
  std::vector<uint32_t> times{};
};

int Look(intptr_t data, CWidget*) {
  auto& look = *reinterpret_cast<SLoopLook*>(data);
  look.tops.push_back(GetTopModalWidget());
  look.grabs.push_back(look.backend->GetCapturedWindow());
  look.times.push_back(platform::MonotonicMilliseconds());
  // Something the loop did not push joins the stack above it.
  if (look.pushed && look.tops.size() == 1) PushModalWidget(look.pushed, 0);
  return 0;
}

TEST_F(ModalPointerLoopTest, TheWidgetHoldsThePointerUntilTheRelease) {
  CWidget* widget = Widget(kPushId);
  SLoopLook look{&backend()};
  backend().InjectMouseButton(handle, 0, true, 30, 30);
  platform::headless::RunUntilIdle(100);
  backend().ScriptInput(handle, {Step::Move(31, 30), Step::Move(32, 30), Step::Move(33, 30),
                                 Step::Button(0, false, 33, 30)});
  const int64_t before = CModalPointerLoop::GetStepCount();
  const CModalPointerLoop::SEnd end = CModalPointerLoop::Run(
      widget, CModalPointerLoop::kLeftButton, Look, reinterpret_cast<intptr_t>(&look));
  EXPECT_EQ(end.result, 0);
  EXPECT_TRUE(end.released);
  // Each pass takes no more than one or two of the scripted steps.
  EXPECT_LE(CModalPointerLoop::GetStepCount() - before, 5);
  ASSERT_FALSE(look.tops.empty());
  for (CWidget* top : look.tops) EXPECT_EQ(top, widget);
  for (platform::WindowHandle grab : look.grabs) EXPECT_EQ(grab, handle);
  // It waits a tick period between two passes rather than spinning.
  for (size_t i = 1; i < look.times.size(); ++i)
    EXPECT_EQ(look.times[i] - look.times[i - 1],
              static_cast<uint32_t>(CModalPointerLoop::kTickPeriodMilliseconds));
  EXPECT_EQ(GetTopModalWidget(), nullptr);
  EXPECT_EQ(backend().GetCapturedWindow(), 0u);
  EXPECT_EQ(GetModalLoopDepth(), 0);
  // The release waits for the message loop.
  EXPECT_EQ(platform::headless::RunUntilIdle(100), 1);
}

TEST_F(ModalPointerLoopTest, ItsEntryIsRemovedByIdentityWhateverWasPushedMeanwhile) {
  CWidget* widget = Widget(kPushId);
  CWidget* other = Widget(kTallPushId);
  SLoopLook look{&backend(), other};
  backend().InjectMouseButton(handle, 0, true, 30, 30);
  platform::headless::RunUntilIdle(100);
  std::vector<Step> steps;
  for (int x = 31; x < 40; ++x) steps.push_back(Step::Move(x, 30));
  steps.push_back(Step::Button(0, false, 40, 30));
  backend().ScriptInput(handle, steps);
  CModalPointerLoop::Run(widget, CModalPointerLoop::kLeftButton, Look,
                         reinterpret_cast<intptr_t>(&look));
  ASSERT_GE(look.tops.size(), 2u);
  // The entry above it stays; its own is gone.
  EXPECT_EQ(GetTopModalWidget(), other);
  RemoveModalWidget(other);
  EXPECT_EQ(GetTopModalWidget(), nullptr);
}

TEST_F(ModalPointerLoopTest, ALostReleaseAndAnotherButtonEndTheLoopWithoutARelease) {
  CWidget* widget = Widget(kPushId);
  backend().InjectMouseButton(handle, 0, true, 30, 30);
  platform::headless::RunUntilIdle(100);
  backend().ScriptInput(handle, {Step::Move(31, 30), Step::CaptureLost(), Step::Move(32, 30)});
  CModalPointerLoop::SEnd end = CModalPointerLoop::Run(widget, CModalPointerLoop::kLeftButton);
  EXPECT_EQ(end.result, 0);
  EXPECT_FALSE(end.released);
  EXPECT_EQ(GetTopModalWidget(), nullptr);
  platform::headless::RunUntilIdle(100);

  // The right button pressed while the left is held: its press ends the
  // loop and stays queued for the message loop.
  backend().ScriptInput(handle, {Step::Button(1, true, 32, 30)});
  end = CModalPointerLoop::Run(widget, CModalPointerLoop::kLeftButton);
  EXPECT_TRUE(end.released);
  platform::Message message;
  EXPECT_TRUE(platform::PeekMessage(
      message, {0, platform::kMessageRightButtonDown, platform::kMessageRightButtonDown}, false));
}

TEST_F(ModalPointerLoopTest, AWidgetDeletedByItsStepEndsTheLoop) {
  CWidget* widget = Widget(kPushId);
  backend().InjectMouseButton(handle, 0, true, 30, 30);
  platform::headless::RunUntilIdle(100);
  const CModalPointerLoop::SEnd end =
      CModalPointerLoop::Run(widget, CModalPointerLoop::kLeftButton, [](intptr_t, CWidget* w) {
        w->GetParent()->DeleteChild(w, 0);
        return 0;
      });
  EXPECT_FALSE(end.released);
  EXPECT_EQ(GetTopModalWidget(), nullptr);
  EXPECT_EQ(Widget(kPushId), nullptr);
}

// Moves queued while the loop waited reach the widget as one, the newest.
TEST_F(ModalPointerLoopTest, QueuedMovesAreCoalesced) {
  CWidget* widget = Widget(kPushId);
  std::vector<tCPoint> moves;
  widget->SetMouseMoveHandler(
      [](intptr_t data, CWidget* w, CWidget** handled, tCPoint point) {
        reinterpret_cast<std::vector<tCPoint>*>(data)->push_back(point);
        *handled = w;
        return 0;
      },
      reinterpret_cast<intptr_t>(&moves));
  widget->EnableEvents(kEventMouseMove, 1);
  backend().InjectMouseButton(handle, 0, true, 30, 30);
  platform::headless::RunUntilIdle(100);
  for (int x = 31; x <= 35; ++x) backend().InjectMouseMove(handle, x, 30);
  // The first pass lets the button go.
  struct SRelease {
    platform::headless::HeadlessBackend* backend;
    platform::WindowHandle window;
  } release{&backend(), handle};
  const CModalPointerLoop::SEnd end = CModalPointerLoop::Run(
      widget, CModalPointerLoop::kLeftButton,
      [](intptr_t data, CWidget*) {
        auto& r = *reinterpret_cast<SRelease*>(data);
        r.backend->InjectMouseButton(r.window, 0, false, 35, 30);
        return 0;
      },
      reinterpret_cast<intptr_t>(&release));
  EXPECT_TRUE(end.released);
  ASSERT_EQ(moves.size(), 1u);
  // In the widget's own coordinates: it stands at (20, 20).
  EXPECT_EQ(moves[0].x, 15);
  EXPECT_EQ(moves[0].y, 10);
}

TEST_F(ModalPointerLoopTest, ANullWidgetIsRefused) {
  EXPECT_EQ(CModalPointerLoop::Run(nullptr, CModalPointerLoop::kLeftButton).result, 6);
}

}  // namespace
