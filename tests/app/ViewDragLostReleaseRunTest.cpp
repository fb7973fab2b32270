// The view drags in the running program on the headless display (the
// move, rotate and scale tools' and the right button's), with the release taken by the display's pointer grab
// as a desktop's can: no message tells of it, only the button's state
// does. The drag still ends by itself, as a stroke does. A guard wakes a
// drag that waits for a message that never comes, so that the fault fails
// the check instead of hanging it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "canvas/Canvas.h"
#include "framework/app/TickDemand.h"
#include "framework/app/WinWindow.h"
#include "framework/widgets/Widget.h"
#include "paint/ToolIds.h"
#include "tests/app/ProgramRunTesting.h"

namespace {

using Step = platform::headless::HeadlessBackend::InputStep;

constexpr int kTickLimit = 400;

// From its own thread, a while after it is started: the button goes up
// with no message, then, later, a tick is asked for unless it was stopped
// before; it notes whether it had to.
class LostRelease {
 public:
  explicit LostRelease(platform::headless::HeadlessBackend& backend) : m_backend(backend) {}
  // Button 0 left, 1 right.
  ~LostRelease() { Stop(); }

  void Start(int button, tCPoint at) {
    m_thread = std::thread([this, button, at] {
      std::unique_lock lock(m_mutex);
      if (m_changed.wait_for(lock, std::chrono::milliseconds(300), [this] { return m_stopped; }))
        return;
      // No window takes the release.
      m_backend.InjectMouseButton(0, button, false, at.x, at.y);
      released = true;
      if (m_changed.wait_for(lock, std::chrono::seconds(5), [this] { return m_stopped; })) return;
      woke = true;
      TickDemand().RequestTick();
    });
  }
  void Stop() {
    {
      std::lock_guard lock(m_mutex);
      m_stopped = true;
    }
    m_changed.notify_one();
    if (m_thread.joinable()) m_thread.join();
  }

  std::atomic<bool> released = false;
  std::atomic<bool> woke = false;

 private:
  platform::headless::HeadlessBackend& m_backend;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_stopped = false;
  std::thread m_thread;
};

// Picks the tool, presses the button on the middle of the painting and
// drags; the release is lost. Ticks while the view drags ask for no further tick
// until the button is up, so that only the drag's own ticks can end it; a
// tick after the drag ended notes what it saw and quits.
class LostReleaseApp : public CDWKApp {
 public:
  LostReleaseApp(platform::headless::HeadlessPlatform& headless, int tool, int button)
      : m_headless(headless), m_tool(tool), m_button(button), m_release(headless.GetBackend()) {}

  int TickHook() override {
    const int result = CDWKApp::TickHook();
    CCanvas* canvas = GetBackbone()->GetCanvas();
    platform::headless::HeadlessBackend& backend = m_headless.GetBackend();
    ++ticks;
    const bool dragging = canvas->GetViewDragActive();
    if (!dragging || m_release.released) TickDemand().RequestTick();
    if (ticks == 1) {
      picked = SendToBackbone(CDWKBackbone::kMessagePickTool, this, m_tool);
      // Presses right after the window came up are ignored.
      m_headless.GetClock().AdvanceMilliseconds(500);
    } else if (ticks == 3) {
      const tCRect frame = canvas->GetWidget()->GetFrame();
      const tCPoint at{(frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2};
      backend.ScriptInput(GetMainWindow()->GetHandle(),
                          {Step::Move(at.x, at.y), Step::Button(m_button, true, at.x, at.y),
                           Step::Move(at.x + 20, at.y + 10), Step::Move(at.x + 40, at.y + 20)});
      m_release.Start(m_button, {at.x + 40, at.y + 20});
      pressed = true;
    } else if (pressed && dragging) {
      sawDrag = true;
    } else if (pressed && m_release.released && !dragging && !IsQuitting()) {
      endedByItself = !m_release.woke;
      m_release.Stop();
      QuitWithoutSaving(*this);
    }
    m_headless.GetClock().AdvanceMilliseconds(20);
    if (ticks >= kTickLimit && !IsQuitting()) QuitWithoutSaving(*this);
    return result;
  }

  int ticks = 0;
  int picked = -1;
  bool pressed = false;
  bool sawDrag = false;
  bool endedByItself = false;

 private:
  platform::headless::HeadlessPlatform& m_headless;
  int m_tool;
  int m_button;
  LostRelease m_release;
};

using ViewDragLostReleaseRunTest =
    ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock>;

TEST_F(ViewDragLostReleaseRunTest, EveryViewDragEndsWhenItsReleaseIsLost) {
  struct SDrag {
    int tool;
    int button;
  };
  for (const SDrag drag : {SDrag{tool_id::kMove, 0}, SDrag{tool_id::kRotate, 0},
                           SDrag{tool_id::kScale, 0}, SDrag{tool_id::kOilBrush, 1}}) {
    SCOPED_TRACE(testing::Message() << "tool " << drag.tool << " button " << drag.button);
    LostReleaseApp app(headless, drag.tool, drag.button);
    ASSERT_EQ(Run(app), 0);
    ASSERT_EQ(app.picked, 0);
    ASSERT_TRUE(app.pressed);
    EXPECT_TRUE(app.sawDrag) << "the program stood still while the view was dragged";
    EXPECT_TRUE(app.endedByItself) << "the drag waited for a message after the button went up";
  }
}

}  // namespace
