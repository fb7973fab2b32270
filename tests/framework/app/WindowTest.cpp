/*
 * Runs a main window on a headless platform and checks how it places itself, paints and turns
 * platform messages into calls on its backdrop and application. The window tests build the window
 * through MakeMain, which installs a backdrop that records what reaches it. Input goes in through
 * the backend's Inject calls and is handled while RunUntilIdle runs, so the recorded results are
 * read after that call. Messages given to SendMessage are handled before it returns. The last test
 * needs no window and checks the key table by itself.
 */
#include "framework/app/WinWindow.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/app/App.h"
#include "framework/app/AppWindow.h"
#include "framework/app/KeyCodes.h"
#include "framework/app/WindowProcedureDepth.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "platform/MessageQueue.h"
#include "platform/VirtualKeys.h"
#include "framework/widgets/Backdrop.h"
#include "platform/headless/HeadlessPlatform.h"

namespace {

// Records every key code, wheel and press that reaches it; takes the wheel.
class RecordingBackdrop : public CBackdrop {
 public:
  int DispatchKeyDown(CWidget** handled, int keyCode) override {
    keys.push_back(keyCode);
    // Taken during the dispatch, since the depth is back at 0 once the window's procedure has
    // returned.
    depthsSeen.push_back(GetWindowProcedureDepth());
    return CBackdrop::DispatchKeyDown(handled, keyCode);
  }
  // Does not pass the wheel on to CBackdrop, so the entries in wheels are just what the window
  // delivered, with no scrolling by child widgets.
  int DispatchWheel(CWidget** handled, int, int vertical, tCPoint point) override {
    wheels.push_back(vertical);
    wheelPoint = point;
    *handled = this;
    return 0;
  }
  int DispatchLeftDown(CWidget** handled, tCPoint point) override {
    presses.push_back(point);
    return CBackdrop::DispatchLeftDown(handled, point);
  }
  // Hover tracking is switched off, and GetHoverWidget answers with the field below, so a test
  // picks the widget under the pointer by assigning hover.
  void UpdateHover() override {}
  CWidget* GetHoverWidget() const override { return hover; }

  std::vector<int> keys;
  // Runs parallel to keys: one depth for each key code, in the same order.
  std::vector<int> depthsSeen;
  std::vector<int> wheels;
  std::vector<tCPoint> presses;
  tCPoint wheelPoint;
  CWidget* hover = nullptr;
};

// Application double that keeps dropped paths as narrow strings and answers the quit question with
// a value the test sets.
class DropApp : public CApp {
 public:
  int OnFilesDropped(tCArray<tCString>& paths) override {
    for (int i = 0; i < paths.GetCount(); ++i) dropped.push_back(paths[i].ToNarrow());
    return 0;
  }
  int ConfirmQuit() override { return closeAllowed; }
  std::vector<std::string> dropped;
  // 0 keeps the window open when it is asked to close, and 2 lets it go. The default lets tests
  // that close the window do so without setting anything.
  int closeAllowed = 2;
};

class WindowTest : public ::testing::Test {
 protected:
  // The work area becomes 1920 x 1040, because the panel takes 40 rows from the 1080. The expected
  // positions below are worked out from it, and it has to be in place before a window is created.
  void SetUp() override { backend().SetMonitors({Monitor(0, 0, 1920, 1080, 40, true)}); }
  // Some tests close the main window themselves, hence the null check. The queue is then run while
  // the application and the platform still exist, so no message is left for after them.
  void TearDown() override {
    if (GetMainWindow()) GetMainWindow()->Destroy();
    platform::headless::RunUntilIdle(1000);
  }

  // Gives the full bounds first and the work area second. The panel shortens the work area at the
  // bottom, so both start at the same corner.
  static platform::MonitorInfo Monitor(int x, int y, int w, int h, int panel, bool primary) {
    return {{x, y, x + w, y + h}, {x, y, x + w, y + h - panel}, primary};
  }
  platform::headless::HeadlessBackend& backend() { return headless.GetBackend(); }

  // A main window of the size with a recording backdrop, shown.
  CWinWindow* MakeMain(int width, int height) {
    backdrop = new RecordingBackdrop();
    EXPECT_EQ(app.CreateMainWindowSized(backdrop, -1, width, height, "Test", 1), 0);
    return GetMainWindow();
  }

  platform::WindowRect ClientScreen() {
    return platform::GetClientScreenRect(GetMainWindow()->GetHandle());
  }

  // Declared before app, so it is constructed first and destroyed last: the application has a
  // platform for its whole life.
  platform::headless::HeadlessPlatform headless;
  DropApp app;
  RecordingBackdrop* backdrop = nullptr;
};

TEST_F(WindowTest, CreationCentresTheWindowOnTheWorkAreaAndSizesItsImage) {
  CWinWindow* window = MakeMain(800, 600);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->IsOpen());
  // The client area is centred on 1920 x 1040, the caption (24) above it.
  const platform::WindowRect outer = platform::GetWindowRect(window->GetHandle());
  // (1920 - 800) / 2 = 560 across and (1040 - 600) / 2 = 220 down for the client area. The outer
  // top is 220 - 24 = 196. There is no side border, so the outer left equals the client left.
  EXPECT_EQ(outer.left, 560);
  EXPECT_EQ(ClientScreen().top, 220);
  EXPECT_EQ(outer.top, 196);
  EXPECT_EQ(ClientScreen().right - ClientScreen().left, 800);
  EXPECT_EQ(backdrop->GetImage()->GetWidth(), 800);
  EXPECT_EQ(backdrop->GetImage()->GetHeight(), 600);
  EXPECT_TRUE(platform::IsWindowVisible(window->GetHandle()));
}

// The limit is tried from both sides: a width of 7 leaves the image at 300, while 8 is taken along
// with its height of 50. The height is valid both times, so the width alone decides.
TEST_F(WindowTest, BufferSizeOfSevenOrLessIsIgnored) {
  CWinWindow* window = MakeMain(300, 200);
  window->SetBufferSize(7, 50);
  EXPECT_EQ(backdrop->GetImage()->GetWidth(), 300);
  window->SetBufferSize(8, 50);
  EXPECT_EQ(backdrop->GetImage()->GetWidth(), 8);
  EXPECT_EQ(backdrop->GetImage()->GetHeight(), 50);
}

TEST_F(WindowTest, SetRectClampsIntoTheWorkAreaFrame) {
  CWinWindow* window = MakeMain(300, 200);
  // An empty width is refused with a failure code instead of being clamped to something usable.
  EXPECT_EQ(window->SetRect(10, 10, 0, 100, true), kResultFailure);

  // Hanging over the right and bottom edges: moved back by the overhang.
  EXPECT_EQ(window->SetRect(1800, 1000, 400, 300, true), 0);
  // 1800 + 400 = 2200 passes the right edge by 280, so the window moves left to 1520 and keeps its
  // width. The bottom stops at 1040, above the panel, and not at 1080.
  platform::WindowRect outer = platform::GetWindowRect(window->GetHandle());
  EXPECT_EQ(outer.right, 1920);
  EXPECT_EQ(outer.bottom, 1040);

  // A negative start is moved to 0.
  EXPECT_EQ(window->SetRect(-50, -50, 400, 300, true), 0);
  outer = platform::GetWindowRect(window->GetHandle());
  EXPECT_EQ(outer.left, 0);
  EXPECT_EQ(outer.top, 0);

  // At least the work area: no caption, exactly the work area from (0, 0).
  EXPECT_EQ(window->SetRect(5, 5, 5000, 5000, true), 0);
  // With a caption the client area would be 24 rows short of the work area, so the style bit has
  // to go before the client rectangle can match it.
  EXPECT_EQ(platform::GetWindowStyle(window->GetHandle()) & platform::kWindowStyleCaption, 0u);
  const platform::WindowRect client = ClientScreen();
  EXPECT_EQ(client.left, 0);
  EXPECT_EQ(client.top, 0);
  EXPECT_EQ(client.right, 1920);
  EXPECT_EQ(client.bottom, 1040);
  EXPECT_EQ(window->GetWidth(), 1920);
}

TEST_F(WindowTest, RelativePositionIsAFractionOfTheWorkArea) {
  // This monitor has no panel, so the work area is the full 1080 rows and half of it is 540. The
  // fixture's monitor would give 520.
  backend().SetMonitors({{{0, 0, 1920, 1080}, {0, 0, 1920, 1080}, true}});
  CWinWindow* window = MakeMain(300, 200);
  EXPECT_EQ(window->SetRelativePosition(0.5f, 0.5f, true), 0);
  const platform::WindowRect outer = platform::GetWindowRect(window->GetHandle());
  // The fraction places the window's top left corner, not its centre: 0.5 x 1920 = 960.
  EXPECT_EQ(outer.left, 960);
  EXPECT_EQ(outer.top, 540);
  // A fraction above 1 or below 0 is refused, and one bad coordinate is enough even when the other
  // is good.
  EXPECT_EQ(window->SetRelativePosition(1.5f, 0.5f, true), kResultBadParameter);
  EXPECT_EQ(window->SetRelativePosition(0.5f, -0.1f, true), kResultBadParameter);
}

TEST_F(WindowTest, ComputePlacementCases) {
  CWinWindow* window = MakeMain(300, 200);
  // No size: the current size, limited to the work area.
  tCRect r = window->ComputePlacement(0, -1.0f, -1.0f, nullptr);
  EXPECT_EQ(r.right - r.left, 300);
  EXPECT_EQ(r.bottom - r.top, 200);
  EXPECT_FALSE(window->IsMaximised());
  // Fractions: half the width, the full height; not maximised.
  r = window->ComputePlacement(CWindowBase::kPlaceFractionSize, 0.5f, 2.0f, nullptr);
  // 0.5 x 1920 = 960. The height of 2.0 would be 2080 and is cut to the 1040 of the work area.
  EXPECT_EQ(r.right - r.left, 960);
  EXPECT_EQ(r.bottom - r.top, 1040);
  EXPECT_FALSE(window->IsMaximised());
  r = window->ComputePlacement(CWindowBase::kPlaceFractionSize, 1.0f, 2.0f, nullptr);
  // The call does more than return a rectangle: it also updates the window's maximised state,
  // which turns on once both sides fill the work area.
  EXPECT_TRUE(window->IsMaximised());
  EXPECT_EQ(r, tCRect(0, 0, 1920, 1040));
  // Centred on the work area.
  r = window->ComputePlacement(CWindowBase::kPlaceCentreX | CWindowBase::kPlaceCentreY, 400.0f,
                               200.0f, nullptr);
  // Without kPlaceFractionSize the sizes are pixels: (1920 - 400) / 2 = 760 and (1040 - 200) / 2 =
  // 420, then 400 and 200 are added for the far corner.
  EXPECT_EQ(r, tCRect(760, 420, 1160, 620));
}

TEST_F(WindowTest, APositionOnNoMonitorFallsBackToTheMainWindowsMonitor) {
  backend().SetMonitors(
      {Monitor(0, 0, 1920, 1080, 40, true), Monitor(1920, 0, 1280, 1024, 0, false)});
  CWinWindow* window = MakeMain(300, 200);
  const tCPointF onSecond(2000.0f, 100.0f);
  tCRect r = window->ComputePlacement(CWindowBase::kPlaceMaximised, 0, 0, &onSecond);
  // The point x = 2000 lies in the second monitor's span of 1920 to 3200. That monitor has no
  // panel, so its full 1024 rows are used.
  EXPECT_EQ(r, tCRect(1920, 0, 3200, 1024));
  const tCPointF nowhere(-5000.0f, -5000.0f);
  r = window->ComputePlacement(CWindowBase::kPlaceMaximised, 0, 0, &nowhere);
  EXPECT_EQ(r, tCRect(0, 0, 1920, 1040));
}

TEST_F(WindowTest, PaintingShowsTheOffscreenImageAsItIs) {
  CWinWindow* window = MakeMain(64, 32);
  // A straight-alpha pixel with partial alpha stays as it is.
  uint8_t* pixels = nullptr;
  CImage* image = backdrop->GetImage();
  ASSERT_EQ(image->LockAllPixels(&pixels), 0);
  // Pixel 3 of the first row. Its colour byte FF is larger than its alpha 80, so a premultiplying
  // copy would lower it to about 80 and the comparison below would show it.
  reinterpret_cast<uint32_t*>(pixels)[3] = 0x80FF2010u;
  image->UnlockAllPixels();
  window->Invalidate();
  EXPECT_TRUE(app.HasPendingPaint());
  platform::headless::RunUntilIdle(100);
  platform::headless::HeadlessBackend::WindowImage shown;
  ASSERT_TRUE(backend().GetWindowImage(window->GetHandle(), shown));
  ASSERT_EQ(shown.width, 64);
  ASSERT_EQ(shown.height, 32);
  // Nothing was drawn into it: the backdrop was never made ready.
  EXPECT_EQ(shown.pixels[0], 0u);
  EXPECT_EQ(shown.pixels[3], 0x80FF2010u);
  // Handling the paint has to clear the pending state that Invalidate set, or the application
  // would keep finding work to do.
  EXPECT_FALSE(app.HasPendingPaint());

  // A layered backdrop presents itself: painting copies nothing.
  const int presents = shown.presents;
  backdrop->SetLayered(1);
  window->Invalidate();
  platform::headless::RunUntilIdle(100);
  ASSERT_TRUE(backend().GetWindowImage(window->GetHandle(), shown));
  EXPECT_EQ(shown.presents, presents);
}

TEST_F(WindowTest, KeyMessagesBecomeKeyCodes) {
  CWinWindow* window = MakeMain(300, 200);
  const platform::WindowHandle h = window->GetHandle();
  // A press gives one code, and neither the release nor Control alone adds any. Control with A
  // maps to 0 and is not dispatched, so five codes are left from the whole run.
  backend().InjectKey(h, platform::kKeyPageDown, true);
  backend().InjectKey(h, platform::kKeyPageDown, false);
  backend().InjectKey(h, platform::kKeyF1 + 11, true);
  backend().InjectChar(h, u'q');
  backend().InjectKey(h, platform::kKeyControl, true);
  backend().InjectKey(h, platform::kKeyOemPlus, true);
  backend().InjectKey(h, 'A', true);
  // Runs the queue while Control is still down. If it were released first, the plus key would be
  // handled without its modifier.
  platform::headless::RunUntilIdle(100);
  // Key state is read as it is at the moment the message is handled.
  backend().InjectKey(h, platform::kKeyControl, false);
  platform::PostMessage(h, platform::kMessageVScroll, 0, 0);
  platform::headless::RunUntilIdle(100);
  // The last code, -229, comes from the scroll message, which arrives as the same code as F20.
  EXPECT_EQ(backdrop->keys, (std::vector<int>{-249, -237, 'q', '=', -229}));
  // Each key was handled inside the window's procedure, and nothing of it
  // runs once the messages are done.
  EXPECT_EQ(backdrop->depthsSeen, std::vector<int>(5, 1));
  EXPECT_EQ(GetWindowProcedureDepth(), 0);
}

TEST_F(WindowTest, AltKeysWithSystemKeysAndAltF4) {
  CWinWindow* window = MakeMain(300, 200);
  const platform::WindowHandle h = window->GetHandle();
  window->SetSystemKeys(true);
  // Alt stays down from here to the end of the test, so the F4 presses below are Alt+F4.
  backend().InjectKey(h, platform::kKeyMenu, true);
  backend().InjectKey(h, 'A', true);
  backend().InjectKey(h, platform::kKeyNumpad0 + 5, true);
  platform::headless::RunUntilIdle(100);
  // Alt+A gives 65, while Alt with numpad 5 maps to 0 and leaves no entry.
  EXPECT_EQ(backdrop->keys, (std::vector<int>{65}));

  // With a modal backdrop Alt+F4 is Escape, and the window stays.
  window->SetSystemKeys(false);
  backdrop->keys.clear();
  CWidget* popup = new CWidget();
  backdrop->AddChild(popup, 0);
  backdrop->PushModal(popup);
  backend().InjectKey(h, platform::kKeyF4, true);
  platform::headless::RunUntilIdle(100);
  backdrop->PopModal();
  EXPECT_EQ(backdrop->keys, (std::vector<int>{27}));
  ASSERT_EQ(GetMainWindow(), window);

  // Without one the platform closes the window.
  backend().InjectKey(h, platform::kKeyF4, true);
  platform::headless::RunUntilIdle(100);
  EXPECT_EQ(GetMainWindow(), nullptr);
  EXPECT_FALSE(platform::IsWindowHandle(h));
  // The window is gone by now, so the release of Alt goes to no window and just resets the key
  // state.
  backend().InjectKey(0, platform::kKeyMenu, false);
}

TEST_F(WindowTest, QueuedWheelMessagesArriveAsOneSummedWheel) {
  CWinWindow* window = MakeMain(300, 200);
  for (int i = 0; i < 3; ++i) backend().InjectWheel(window->GetHandle(), 120, 10, 20);
  platform::headless::RunUntilIdle(100);
  // Three steps of 120 waiting in the queue become a single call with 360. Running the queue
  // between the steps would defeat the merging.
  EXPECT_EQ(backdrop->wheels, (std::vector<int>{360}));
  EXPECT_EQ(backdrop->wheelPoint, tCPoint(10, 20));
}

TEST_F(WindowTest, DroppedFilesReachTheApplication) {
  CWinWindow* window = MakeMain(300, 200);
  EXPECT_TRUE(backend().InjectDrop(window->GetHandle(), {u"/tmp/a.ptg", u"/tmp/My \"b\".png"}, 5,
                                   5));
  platform::headless::RunUntilIdle(100);
  EXPECT_EQ(app.dropped, (std::vector<std::string>{"/tmp/a.ptg", "/tmp/My \"b\".png"}));
}

TEST_F(WindowTest, ActivationSetsTheApplicationActiveFlag) {
  CWinWindow* window = MakeMain(300, 200);
  // Cleared first, so that the 1 read below can come only from the activation message.
  SetApplicationActive(0);
  backend().InjectActivation(window->GetHandle());
  platform::headless::RunUntilIdle(100);
  EXPECT_EQ(IsApplicationActive(), 1);
  backend().InjectActivation(0);
  platform::headless::RunUntilIdle(100);
  EXPECT_EQ(IsApplicationActive(), 0);
}

TEST_F(WindowTest, APressRightAfterActivationOnAGuardedWidgetIsDropped) {
  CWinWindow* window = MakeMain(300, 200);
  CWidget* guarded = reinterpret_cast<CWidget*>(&backdrop->presses);
  backdrop->hover = guarded;
  backdrop->ClickGuardList().Add(guarded);
  SetApplicationActive(1);
  // The test clock does not move between this start and the press, so the press falls inside the
  // guard time. After 150 milliseconds the same press is let through.
  app.GetActivationTimer().Start();
  backend().InjectMouseButton(window->GetHandle(), 0, true, 5, 6);
  platform::headless::RunUntilIdle(100);
  EXPECT_TRUE(backdrop->presses.empty());
  headless.GetClock().AdvanceMilliseconds(150);
  backend().InjectMouseButton(window->GetHandle(), 0, true, 5, 6);
  platform::headless::RunUntilIdle(100);
  EXPECT_EQ(backdrop->presses.size(), 1u);
  backend().InjectMouseButton(window->GetHandle(), 0, false, 5, 6);
  platform::headless::RunUntilIdle(100);
}

// The guard starts when the program is activated or deactivated and when a
// popup menu closes.
TEST_F(WindowTest, TheActivationGuardStartsWithAChangeOfActivationOrAClosingMenu) {
  CWinWindow* window = MakeMain(300, 200);
  CWidget* guarded = reinterpret_cast<CWidget*>(&backdrop->presses);
  backdrop->hover = guarded;
  backdrop->ClickGuardList().Add(guarded);
  struct Case {
    uint32_t message;
    uintptr_t wParam;
    size_t taken;
  };
  const Case cases[] = {{platform::kMessageActivateApp, 1, 0},
                        {platform::kMessageUninitMenuPopup, 0, 0},
                        {platform::kMessageActivateApp, 0, 0}};
  for (const Case& c : cases) {
    // Lets the guard of the previous case run out, so a dropped press is due to this case's
    // message alone.
    headless.GetClock().AdvanceMilliseconds(150);
    backdrop->presses.clear();
    platform::SendMessage(window->GetHandle(), c.message, c.wParam, 0);
    backend().InjectMouseButton(window->GetHandle(), 0, true, 5, 6);
    platform::headless::RunUntilIdle(100);
    EXPECT_EQ(backdrop->presses.size(), c.taken) << std::hex << c.message << " " << c.wParam;
    // Lifts the button, so the next case begins with a new press.
    backend().InjectMouseButton(window->GetHandle(), 0, false, 5, 6);
    platform::headless::RunUntilIdle(100);
  }
}

TEST_F(WindowTest, ASizeMessageOfTheStoredSizeWhileMaximisedOnlyResizesTheBuffer) {
  CWinWindow* window = MakeMain(300, 200);
  platform::SendMessage(window->GetHandle(), platform::kMessageSize, platform::kSizeMaximized,
                        platform::PointParam(300, 200));
  // 300 x 200 is the size the window already has, so the message does not put it into the
  // maximised style.
  EXPECT_EQ(platform::GetWindowStyle(window->GetHandle()) & platform::kWindowStyleMaximized, 0u);
  platform::SendMessage(window->GetHandle(), platform::kMessageSize, platform::kSizeMaximized,
                        platform::PointParam(900, 700));
  EXPECT_NE(platform::GetWindowStyle(window->GetHandle()) & platform::kWindowStyleMaximized, 0u);
  // The message said 900, but a differing size makes the window maximise itself, so its client
  // width is that of the work area.
  EXPECT_EQ(ClientScreen().right - ClientScreen().left, 1920);
}

TEST_F(WindowTest, ClosingAsksTheApplicationAndDestroyingTheMainWindowQuits) {
  CWinWindow* window = MakeMain(300, 200);
  app.closeAllowed = 0;
  platform::SendMessage(window->GetHandle(), platform::kMessageClose, 0, 0);
  ASSERT_EQ(GetMainWindow(), window);
  EXPECT_EQ(window->GetTitle(), u"Test");
  window->SetTitle(u"");
  EXPECT_TRUE(window->GetTitle().IsEmpty());
  app.closeAllowed = 2;
  platform::SendMessage(window->GetHandle(), platform::kMessageClose, 0, 0);
  EXPECT_EQ(GetMainWindow(), nullptr);
  platform::Message message;
  // GetMessage returns false when it takes the quit message, which shows that destroying the main
  // window posted one.
  EXPECT_FALSE(platform::GetMessage(message));
}

// The flags are Control, Shift and Alt in that order, and the fourth turns Alt+F4 into Escape, 27.
// A result of 0 means no key code: a plain A gives 0 here because typed letters arrive as
// character messages. Function keys count upwards, so F4 at -245 leads to F12 at -237 and F20 at
// -229.
TEST(KeyCodes, VirtualKeysWithModifiers) {
  const struct {
    int key;
    SKeyModifiers modifiers;
    int code;
  } cases[] = {
      {platform::kKeyPageDown, {}, -249},
      {platform::kKeyF1 + 11, {}, -237},
      {platform::kKeyF20, {}, -229},
      {platform::kKeyDelete, {}, 127},
      {platform::kKeyLeft, {}, -256},
      {platform::kKeyOemPlus, {true, false, false, false}, '='},
      {platform::kKeyOemPlus, {true, true, false, false}, '+'},
      {platform::kKeyNumpadAdd, {true, false, false, false}, '+'},
      {'A', {true, false, false, false}, 0},
      {'7', {true, false, false, false}, '7'},
      {'A', {false, false, true, false}, 65},
      {platform::kKeyNumpad0 + 5, {false, false, true, false}, 0},
      {platform::kKeyMenu, {false, false, true, false}, 0},
      {'A', {}, 0},
      {platform::kKeyF4, {false, false, true, true}, 27},
      {platform::kKeyF4, {false, false, true, false}, -245},
  };
  for (const auto& c : cases)
    EXPECT_EQ(KeyCodeForVirtualKey(c.key, c.modifiers), c.code) << c.key;
}

}  // namespace
