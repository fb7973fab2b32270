// The drags that hold the pointer in the running program on the headless
// display, with the release taken by the display's pointer grab as a
// desktop's can take it: no message tells of it, only the button's state
// does. The view drags (the move, rotate and scale tools' and the right
// button's), the Shift drag that sizes the tool, the Control drag of a
// straight line, the drag of a picture's transform overlay and the Control
// and Alt drags of a pane's grip that scale and turn the pane end by
// themselves, as a stroke does: a tick asked for a while after the release
// finds the press handled, where a drag that waits for a message that
// never comes would still be running.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "canvas/Canvas.h"
#include "framework/app/TickDemand.h"
#include "framework/app/WinWindow.h"
#include "framework/app/WindowProcedureDepth.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/ModalLoopDepth.h"
#include "framework/widgets/Widget.h"
#include "paint/ToolIds.h"
#include "platform/VirtualKeys.h"
#include "tests/app/PaneWindowPoints.h"
#include "tests/app/PlacedPictureCells.h"
#include "tests/app/ProgramRunTesting.h"
#include "tools/base/XFormOverlayManager.h"
#include "ui/manager/Pane.h"
#include "ui/panes/LayerPane.h"

namespace {

using Step = platform::headless::HeadlessBackend::InputStep;

constexpr int kTickLimit = 400;

// Where the press lands: on the middle of the painting, of a picture
// placed under the transform overlay, or of the layer pane's grip.
enum class Target { kPainting, kPicture, kPaneGrip };

// From its own thread, a while after it is started: the button goes up
// with no message, then, a while later, a tick is asked for; unless it was
// stopped before.
class LostRelease {
 public:
  explicit LostRelease(platform::headless::HeadlessBackend& backend) : m_backend(backend) {}
  ~LostRelease() { Stop(); }

  // Button 0 left, 1 right; the point in client pixels.
  void Start(int button, tCPoint at) {
    m_thread = std::thread([this, button, at] {
      std::unique_lock lock(m_mutex);
      if (m_changed.wait_for(lock, std::chrono::milliseconds(300), [this] { return m_stopped; }))
        return;
      // No window takes the release.
      m_backend.InjectMouseButton(0, button, false, at.x, at.y);
      if (m_changed.wait_for(lock, std::chrono::seconds(1), [this] { return m_stopped; })) return;
      asked = true;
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

  std::atomic<bool> asked = false;

 private:
  platform::headless::HeadlessBackend& m_backend;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_stopped = false;
  std::thread m_thread;
};

// Picks the tool, adds a picture under the transform overlay or shows the
// layer pane when asked, presses the button on the target once it is in
// place with the key held (none when 0) and drags; the release is lost.
// From the press on it asks for no tick, so that only the drag's own ticks
// can end the drag; the tick asked for after the release notes whether the
// press is still being handled, and the program quits once it is not.
class LostReleaseApp : public CDWKApp {
 public:
  LostReleaseApp(platform::headless::HeadlessPlatform& headless, int tool, int button, int key,
                 Target target)
      : m_headless(headless),
        m_tool(tool),
        m_button(button),
        m_key(key),
        m_target(target),
        m_release(headless.GetBackend()) {}

  int TickHook() override {
    const int result = CDWKApp::TickHook();
    CCanvas* canvas = GetBackbone()->GetCanvas();
    platform::headless::HeadlessBackend& backend = m_headless.GetBackend();
    ++ticks;
    // The right button's drag runs while no press is being handled; the
    // overlay's runs as a local loop; a pane's drag ticks inside the
    // press's window procedure.
    const bool dragging = canvas->GetViewDragActive() || !canvas->GetPointerIdle() ||
                          GetModalLoopDepth() > 0 || GetWindowProcedureDepth() > 0;
    if (ticks == 1) {
      picked = SendToBackbone(CDWKBackbone::kMessagePickTool, this, m_tool);
      // Presses right after the window came up are ignored.
      m_headless.GetClock().AdvanceMilliseconds(500);
    } else if (ticks == 2 && m_target == Target::kPicture) {
      added = AddPicture(*GetUIManager(), 200, 120);
    } else if (ticks == 2 && m_target == Target::kPaneGrip) {
      GetUIManager()->ShowPane(CTN3LayerPane::kPaneId, 0, nullptr, 0, 0, nullptr);
    } else if (!pressed && ticks >= 3 && (m_target != Target::kPaneGrip || SettledPane())) {
      platform::WindowHandle window = GetMainWindow()->GetHandle();
      const tCRect frame = canvas->GetWidget()->GetFrame();
      tCPoint at{(frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2};
      if (m_target == Target::kPicture) {
        const CXFormOverlayManager& overlay = GetBackbone()->GetTransformOverlay();
        overlayShown = overlay.IsActive() != 0;
        const XFormRecord& record = overlay.GetCurrentRecord();
        const tCPointF middle = canvas->CanvasToWindow(record.bounds.Centre() + record.offset);
        at = {frame.left + static_cast<int>(std::lround(middle.x)),
              frame.top + static_cast<int>(std::lround(middle.y))};
      } else if (m_target == Target::kPaneGrip) {
        const CTN3Pane* pane = SettledPane();
        gripShown = pane->GetGrip()->IsVisible();
        at = ClientCentre(pane->GetGrip());
        if (CWindowBase* floating = pane->GetFloatingWindow()) window = HandleOf(floating);
      }
      std::vector<Step> steps{Step::Move(at.x, at.y)};
      // Held to the end: its release would wake the drag.
      if (m_key) steps.push_back(Step::Key(m_key, true));
      for (const Step step : {Step::Button(m_button, true, at.x, at.y),
                              Step::Move(at.x + 20, at.y + 10), Step::Move(at.x + 40, at.y + 20)})
        steps.push_back(step);
      backend.ScriptInput(window, steps);
      m_release.Start(m_button, {at.x + 40, at.y + 20});
      pressed = true;
    } else if (pressed && !m_release.asked) {
      sawDrag = sawDrag || dragging;
    } else if (pressed && !m_noted) {
      endedByItself = !dragging;
      m_noted = true;
      m_release.Stop();
    } else if (m_noted && !dragging && !IsQuitting()) {
      QuitWithoutSaving(*this);
    }
    if (!pressed || m_noted) TickDemand().RequestTick();
    m_headless.GetClock().AdvanceMilliseconds(20);
    if (ticks >= kTickLimit && !IsQuitting()) QuitWithoutSaving(*this);
    return result;
  }

  int ticks = 0;
  int picked = -1;
  int added = 0;
  bool overlayShown = false;
  bool gripShown = false;
  bool pressed = false;
  bool sawDrag = false;
  bool endedByItself = false;

 private:
  // The layer pane once it is shown with its grip and no transition runs;
  // null before.
  const CTN3Pane* SettledPane() const {
    const CTN3Pane* pane = GetUIManager()->FindPane(CTN3LayerPane::kPaneId, nullptr, 0, nullptr);
    if (!pane || !pane->IsShown() || !pane->GetGrip() || pane->GetTransition()) return nullptr;
    return pane;
  }

  platform::headless::HeadlessPlatform& m_headless;
  int m_tool;
  int m_button;
  int m_key;
  Target m_target;
  LostRelease m_release;
  bool m_noted = false;
};

using PointerDragLostReleaseRunTest =
    ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock>;

TEST_F(PointerDragLostReleaseRunTest, EveryDragThatHoldsThePointerEndsWhenItsReleaseIsLost) {
  struct SDrag {
    int tool;
    int button;
    int key;
    Target target;
  };
  for (const SDrag drag : {SDrag{tool_id::kMove, 0, 0, Target::kPainting},
                           SDrag{tool_id::kRotate, 0, 0, Target::kPainting},
                           SDrag{tool_id::kScale, 0, 0, Target::kPainting},
                           SDrag{tool_id::kOilBrush, 1, 0, Target::kPainting},
                           SDrag{tool_id::kOilBrush, 0, platform::kKeyShift, Target::kPainting},
                           SDrag{tool_id::kOilBrush, 0, platform::kKeyControl, Target::kPainting},
                           SDrag{tool_id::kOilBrush, 0, 0, Target::kPicture},
                           SDrag{tool_id::kOilBrush, 0, platform::kKeyControl, Target::kPaneGrip},
                           SDrag{tool_id::kOilBrush, 0, platform::kKeyMenu, Target::kPaneGrip}}) {
    SCOPED_TRACE(testing::Message() << "tool " << drag.tool << " button " << drag.button << " key "
                                    << drag.key << " target " << static_cast<int>(drag.target));
    LostReleaseApp app(headless, drag.tool, drag.button, drag.key, drag.target);
    ASSERT_EQ(Run(app), 0);
    ASSERT_EQ(app.picked, 0);
    ASSERT_EQ(app.added, 0);
    ASSERT_EQ(app.overlayShown, drag.target == Target::kPicture);
    ASSERT_EQ(app.gripShown, drag.target == Target::kPaneGrip);
    ASSERT_TRUE(app.pressed);
    EXPECT_TRUE(app.sawDrag) << "the program stood still while the pointer was dragged";
    EXPECT_TRUE(app.endedByItself) << "the drag waited for a message after the button went up";
  }
}

}  // namespace
