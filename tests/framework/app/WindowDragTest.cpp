#include "framework/app/WindowDrag.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <vector>

#include "framework/app/PaletteWindow.h"
#include "framework/base/CmdTarget.h"
#include "platform/Window.h"
#include "tests/framework/app/PenInputFixture.h"
#include "tests/framework/widgets/WidgetTesting.h"

namespace {

constexpr WidgetEventMask kAllEvents = 0x3FF;

// The backdrop target: keeps every drag notification and answers one code
// with a refusal when asked to.
class DragLog : public tCCmdTarget {
 public:
  struct Heard {
    uint32_t code;
    tCCmdTarget* sender;
    tCRect rect;
  };
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int) override {
    heard.push_back({code, sender, *PointerOf<tCRect>(payload)});
    return code == refusedCode ? refusal : 0;
  }
  std::vector<uint32_t> Codes() const {
    std::vector<uint32_t> codes;
    for (const Heard& h : heard) codes.push_back(h.code);
    return codes;
  }
  std::vector<Heard> heard;
  uint32_t refusedCode = 0;
  int refusal = 0;
};

// Runs one step of its script at every tick of the application; once the
// script is done it lets the button go, so a drag loop always ends.
class ScriptedBackdrop : public CBackdrop {
 public:
  explicit ScriptedBackdrop(platform::headless::HeadlessBackend& backend) : m_backend(backend) {}
  int DispatchTick() override {
    ++ticks;
    const int result = CBackdrop::DispatchTick();
    if (script.empty()) {
      m_backend.InjectMouseButton(0, 0, false, 0, 0);
      return result;
    }
    const std::function<void()> step = std::move(script.front());
    script.pop_front();
    // Last: the step may close the window, and this backdrop with it.
    step();
    return result;
  }
  std::deque<std::function<void()>> script;
  int ticks = 0;

 private:
  platform::headless::HeadlessBackend& m_backend;
};

constexpr uint32_t kBegin = CPaletteWindow::kDragBegin;
constexpr uint32_t kMoved = CPaletteWindow::kDragMoved;
constexpr uint32_t kEnd = CPaletteWindow::kDragEnd;

class WindowDragTest : public PenInputTest {
 protected:
  void SetUp() override {
    PenInputTest::SetUp();
    m_previousTarget = tCCmdTarget::GetBackdropTarget();
    tCCmdTarget::SetBackdropTarget(&log);
    window = new CPaletteWindow();
    tCRect rect(300, 200, 500, 300);
    ASSERT_TRUE(window->CreateToolWindow(&rect, 0));
    toolBackdrop = new ScriptedBackdrop(backend());
    window->SetBackdrop(toolBackdrop, true);
    toolBackdrop->SetReady();
    window->Show(true);
    // A title strip along the top of the window.
    handle = AddShown(toolBackdrop, tCRect(0, 0, 200, 20), kAllEvents);
    platform::headless::RunUntilIdle(1000);
  }
  void TearDown() override {
    backend().InjectMouseButton(0, 0, false, 0, 0);
    if (window) window->Destroy();
    tCCmdTarget::SetBackdropTarget(m_previousTarget);
    PenInputTest::TearDown();
  }
  // Moves the pointer to the screen point, as the user's hand does.
  std::function<void()> PointerTo(int x, int y) {
    return [this, x, y] { backend().SetPointerPosition(x, y); };
  }
  void PressAt(int clientX, int clientY) {
    backend().InjectMouseButton(window->GetHandle(), 0, true, clientX, clientY);
  }

  DragLog log;
  CPaletteWindow* window = nullptr;
  ScriptedBackdrop* toolBackdrop = nullptr;
  CWidget* handle = nullptr;

 private:
  tCCmdTarget* m_previousTarget = nullptr;
};

TEST_F(WindowDragTest, APressOnTheHandleDragsTheWindowUntilTheButtonGoesUpOutsideAnyWindow) {
  handle->SetLeftDownHandler(DragWidget, 0);
  // The pointer rests one tick, moves, then races off to empty screen and
  // the button goes up there before the window can follow: no window gets
  // the release, the drag ends on the button state alone.
  toolBackdrop->script = {PointerTo(310, 210), PointerTo(340, 260), [this] {
                            backend().InjectMouseButton(0, 0, false, 1700, 900);
                          }};
  PressAt(10, 10);
  platform::headless::RunUntilIdle(1000);

  ASSERT_EQ(platform::WindowFromPoint(1700, 900), 0u);
  EXPECT_EQ(log.Codes(), (std::vector<uint32_t>{kBegin, kMoved, kEnd}));
  const tCRect moved(330, 250, 530, 350);
  ASSERT_EQ(log.heard.size(), 3u);
  EXPECT_EQ(log.heard[0].rect, tCRect(300, 200, 500, 300));
  EXPECT_EQ(log.heard[1].rect, moved);
  EXPECT_EQ(log.heard[2].rect, moved);
  for (const DragLog::Heard& heard : log.heard)
    EXPECT_EQ(heard.sender, static_cast<tCCmdTarget*>(window));
  EXPECT_EQ(window->GetScreenRect(), moved);
  platform::headless::HeadlessBackend::WindowImage image;
  ASSERT_TRUE(backend().GetWindowImage(window->GetHandle(), image));
  EXPECT_EQ(image.clientScreen.left, 330);
  EXPECT_EQ(image.clientScreen.top, 250);
}

TEST_F(WindowDragTest, AWidgetOutsideAnyWindowIsNotDragged) {
  CRecordingRoot plainTree;
  CWidget* loose = AddShown(&plainTree, tCRect(0, 0, 10, 10));
  CBackdrop windowless;
  for (CWidget* widget : {static_cast<CWidget*>(nullptr), loose, static_cast<CWidget*>(&windowless)}) {
    CWidget* handled = nullptr;
    PressAt(10, 10);
    EXPECT_EQ(DragWidget(0, widget, &handled, tCPoint(1, 1)), 0);
    for (int step = 0; step < 3; ++step)
      EXPECT_EQ(DragWidgetStep(0, widget, &handled, tCPoint(1, 1), step), 0);
    EXPECT_EQ(handled, nullptr);
  }
  EXPECT_TRUE(log.heard.empty());
  EXPECT_EQ(toolBackdrop->ticks, 0);
}

TEST_F(WindowDragTest, TheStepwiseDragFollowsThePointerThroughTheDragCallback) {
  handle->SetDragHandler(DragWidgetStep, 0);
  PressAt(10, 10);
  platform::headless::RunUntilIdle(1000);
  // Screen (340, 260), given in the client pixels of the window where it
  // stands; the second move finds the pointer where the window took it.
  backend().InjectMouseMove(window->GetHandle(), 40, 60);
  platform::headless::RunUntilIdle(1000);
  backend().InjectMouseMove(window->GetHandle(), 10, 10);
  platform::headless::RunUntilIdle(1000);
  backend().InjectMouseButton(window->GetHandle(), 0, false, 10, 10);
  platform::headless::RunUntilIdle(1000);

  const tCRect moved(330, 250, 530, 350);
  EXPECT_EQ(log.Codes(), (std::vector<uint32_t>{kBegin, kMoved, kEnd}));
  ASSERT_EQ(log.heard.size(), 3u);
  EXPECT_EQ(log.heard[1].rect, moved);
  EXPECT_EQ(log.heard[2].rect, moved);
  EXPECT_EQ(window->GetScreenRect(), moved);
}

TEST_F(WindowDragTest, AWindowClosedByATickEndsTheDragQuietly) {
  toolBackdrop->script = {PointerTo(330, 215), [this] {
                            window->Destroy();
                            window = nullptr;
                          }};
  PressAt(10, 10);
  CWidget* handled = nullptr;
  EXPECT_EQ(DragWidget(0, handle, &handled, tCPoint(10, 10)), 0);
  EXPECT_EQ(handled, nullptr);
  EXPECT_EQ(log.Codes(), (std::vector<uint32_t>{kBegin, kMoved}));
}

// A refusal ends the drag at once with its code; the window stays where it
// was last moved.
TEST_F(WindowDragTest, ARefusedNotificationEndsTheDrag) {
  struct Case {
    uint32_t refused;
    std::vector<uint32_t> codes;
    tCRect finalRect;
  };
  for (const Case& c : {Case{kBegin, {kBegin}, tCRect(300, 200, 500, 300)},
                        Case{kMoved, {kBegin, kMoved}, tCRect(320, 205, 520, 305)},
                        Case{kEnd, {kBegin, kMoved, kMoved, kEnd}, tCRect(330, 250, 530, 350)}}) {
    SCOPED_TRACE(c.refused);
    window->SetPosition(300, 200, true);
    log.heard.clear();
    log.refusedCode = c.refused;
    log.refusal = 7;
    toolBackdrop->script = {PointerTo(330, 215), PointerTo(340, 260)};
    PressAt(10, 10);
    CWidget* handled = nullptr;
    EXPECT_EQ(DragWidget(0, handle, &handled, tCPoint(10, 10)), 7);
    EXPECT_EQ(handled, nullptr);
    EXPECT_EQ(log.Codes(), c.codes);
    EXPECT_EQ(window->GetScreenRect(), c.finalRect);
    backend().InjectMouseButton(0, 0, false, 0, 0);
  }
}

}  // namespace
