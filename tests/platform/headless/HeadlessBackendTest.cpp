/*
 * Drives the headless backend through the calls a program makes itself, then reads back window
 * images, queued messages, button and key state, and the clock. Except for the last test, each
 * test first puts a HeadlessPlatform on its stack, and its windows, input and clock go through
 * that object. Input enters in two ways: the Inject calls change the state and queue messages at
 * once, while ScriptInput stores steps that arrive as the program waits or looks ahead for
 * messages. The last test sets environment variables instead and asks which backend would be
 * chosen.
 */
#include "platform/headless/HeadlessBackend.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/FileDrop.h"
#include "platform/MessageQueue.h"
#include "platform/TabletContext.h"
#include "platform/TouchInput.h"
#include "platform/headless/HeadlessPlatform.h"

namespace {

using platform::headless::HeadlessBackend;
using platform::headless::HeadlessPlatform;

// Sets (or with null clears) an environment variable for one scope.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : m_name(name) {
    // The value is copied before the change, because the pointer from getenv may no longer be
    // valid after setenv or unsetenv.
    if (const char* old = getenv(name)) m_saved = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  // Puts the variable back as it was, also when a failed assertion leaves the scope early.
  ~ScopedVariable() {
    if (m_saved)
      setenv(m_name.c_str(), m_saved->c_str(), 1);
    else
      unsetenv(m_name.c_str());
  }

 private:
  std::string m_name;
  // Empty when the variable was not set at all, which is kept apart from a variable set to an
  // empty string: the first is removed again, the second is set again.
  std::optional<std::string> m_saved;
};

// Answers 0 to whatever it gets and does nothing, so a paint message does not validate the window.
// That suits tests that read the queue themselves, and gives the idle test its window that never
// stops painting.
intptr_t Ignore(platform::WindowHandle, uint32_t, uintptr_t, intptr_t) { return 0; }
// Leaves the default handling in place, which validates a window on paint; the idle test needs
// that to come to rest.
intptr_t Default(platform::WindowHandle w, uint32_t m, uintptr_t wp, intptr_t lp) {
  return platform::DefWindowProc(w, m, wp, lp);
}

TEST(HeadlessBackend, WindowsAreImagesThatShowWhatWasPresented) {
  HeadlessPlatform headless;
  HeadlessBackend& backend = headless.GetBackend();
  const platform::WindowHandle window = platform::CreateWindowHandle(Ignore, nullptr, {3, 2, u"Bild"});
  ASSERT_NE(window, 0u);
  HeadlessBackend::WindowImage image;
  ASSERT_TRUE(backend.GetWindowImage(window, image));
  EXPECT_EQ(image.title, u"Bild");
  // Before anything is presented the image already has its full size, 3 x 2 = 6 pixels, all zero.
  EXPECT_EQ(image.pixels, std::vector<uint32_t>(6, 0));

  // A stride wider than the image: the padding is not shown.
  const uint32_t pixels[] = {1, 2, 3, 99, 4, 5, 6, 99};
  // The stride counts pixels, not bytes: with 4 the second row starts at index 4, so the 99s at
  // indices 3 and 7 are skipped.
  platform::PresentWindow(window, pixels, 3, 2, 4);
  ASSERT_TRUE(backend.GetWindowImage(window, image));
  EXPECT_EQ(image.pixels, (std::vector<uint32_t>{1, 2, 3, 4, 5, 6}));

  platform::DestroyWindowHandle(window);
  EXPECT_FALSE(backend.GetWindowImage(window, image));
  // A refused window shows as handle 0 and is not counted. The count is 0 because the first window
  // has been destroyed by now.
  backend.SetRefusesWindows(true);
  EXPECT_EQ(platform::CreateWindowHandle(Ignore, nullptr, {3, 2, u""}), 0u);
  EXPECT_EQ(backend.GetWindowCount(), 0);
}

TEST(HeadlessBackend, InjectedInputQueuesMessagesAndKeepsTheButtonAndKeyState) {
  HeadlessPlatform headless;
  HeadlessBackend& backend = headless.GetBackend();
  const platform::WindowHandle window = platform::CreateWindowHandle(Ignore, nullptr, {50, 50, u""});
  // The key goes down first so that the mouse messages after it carry the Shift flag. The y of -3
  // below checks that a negative coordinate survives being packed into lParam.
  backend.InjectKey(window, 0x10, true);
  backend.InjectMouseButton(window, 0, true, 12, -3);
  EXPECT_TRUE(backend.IsKeyDown(platform::kKeyLeftButton));
  EXPECT_TRUE(backend.IsKeyDown(0x10));
  backend.InjectMouseMove(window, 13, 4);
  backend.InjectWheel(window, -120, 13, 4);
  backend.InjectMouseButton(window, 0, false, 13, 4);
  backend.InjectChar(window, u'\u00e9');
  // The state follows the injection, not the reading: the button is already up although its press
  // still waits in the queue.
  EXPECT_FALSE(backend.IsKeyDown(platform::kKeyLeftButton));

  // The flags describe the state after the event, so the release carries Shift but no longer the
  // left button. The wheel's -120 sits in the upper half of wParam as 16 bits: 65536 - 120 = 65416
  // = 0xFF88. Key and character messages carry no position; their lParam of 1 merely reads as x 1,
  // y 0.
  const struct {
    uint32_t message;
    uintptr_t wParam;
    int x, y;
  } expected[] = {
      {platform::kMessageKeyDown, 0x10, 1, 0},
      {platform::kMessageLeftButtonDown, platform::kMouseLeftButton | platform::kMouseShift, 12, -3},
      {platform::kMessageMouseMove, platform::kMouseLeftButton | platform::kMouseShift, 13, 4},
      {platform::kMessageMouseWheel,
       (uintptr_t{0xFF88} << 16) | platform::kMouseLeftButton | platform::kMouseShift, 13, 4},
      {platform::kMessageLeftButtonUp, platform::kMouseShift, 13, 4},
      {platform::kMessageChar, 0xE9, 1, 0},
  };
  for (const auto& e : expected) {
    platform::Message message;
    ASSERT_TRUE(platform::PeekMessage(message, {}, true));
    EXPECT_EQ(message.window, window);
    EXPECT_EQ(message.message, e.message);
    EXPECT_EQ(message.wParam, e.wParam) << message.message;
    EXPECT_EQ(platform::PointParamX(message.lParam), e.x) << message.message;
    EXPECT_EQ(platform::PointParamY(message.lParam), e.y) << message.message;
  }
  platform::DestroyWindowHandle(window);
}

// A loop that sees the button up reads where it came up, on the screen,
// for as long as no later mouse input has arrived.
TEST(HeadlessBackend, TheLeftButtonsReleaseIsKeptUntilTheNextMouseInput) {
  HeadlessPlatform headless;
  HeadlessBackend& backend = headless.GetBackend();
  const platform::WindowHandle window = platform::CreateWindowHandle(Ignore, nullptr, {50, 50, u""});
  // Input is injected in client coordinates but the release is reported on the screen, so the
  // expected values add the client area's corner.
  const platform::WindowRect screen = platform::GetClientScreenRect(window);
  int x = 0, y = 0;
  backend.InjectMouseButton(window, 0, true, 5, 6);
  backend.InjectMouseMove(window, 20, 30);
  // With the button still held there is no release to report, and the call answers false.
  EXPECT_FALSE(platform::GetLeftButtonReleasePos(x, y));
  backend.InjectMouseButton(window, 0, false, 21, 31);
  ASSERT_TRUE(platform::GetLeftButtonReleasePos(x, y));
  EXPECT_EQ(x, screen.left + 21);
  EXPECT_EQ(y, screen.top + 31);
  backend.InjectMouseMove(window, 40, 40);
  EXPECT_FALSE(platform::GetLeftButtonReleasePos(x, y));
  platform::DestroyWindowHandle(window);
}

TEST(HeadlessBackend, AScriptedTimelineArrivesOneStepPerWaitOrLookAhead) {
  HeadlessPlatform headless;
  HeadlessBackend& backend = headless.GetBackend();
  using Step = HeadlessBackend::InputStep;
  const platform::WindowHandle window = platform::CreateWindowHandle(Ignore, nullptr, {50, 50, u""});
  // Scripting delivers nothing by itself: all five steps are still left afterwards.
  backend.ScriptInput(window, {Step::Button(0, true, 5, 5), Step::Move(8, 5), Step::Move(20, 6),
                               Step::Button(0, false, 20, 6), Step::Key(0x10, true)});
  EXPECT_EQ(backend.GetScriptedStepsLeft(), 5);
  int x = 0;
  int y = 0;
  // A wait takes the first step; the drain behind it takes no time.
  platform::Message message;
  ASSERT_TRUE(platform::GetMessage(message, {}));
  EXPECT_EQ(message.message, platform::kMessageLeftButtonDown);
  // An unfiltered, removing look at an empty queue does not draw a step, as the count of 4 below
  // shows. A program that drains its queue thus does not run through the timeline.
  EXPECT_FALSE(platform::PeekMessage(message, {}, true));
  EXPECT_TRUE(backend.IsKeyDown(platform::kKeyLeftButton));
  EXPECT_EQ(backend.GetScriptedStepsLeft(), 4);
  // A look ahead for a button finds none, lets the next move arrive and
  // leaves it queued; the pointer is already there.
  EXPECT_FALSE(platform::PeekMessage(
      message, {window, platform::kMessageLeftButtonDown, platform::kMessageLeftButtonUp}, false));
  ASSERT_TRUE(backend.GetPointerPosition(x, y));
  EXPECT_EQ(x, 8);
  EXPECT_EQ(backend.GetScriptedStepsLeft(), 3);
  // The move is already queued, so this wait returns it without drawing a step and 3 remain.
  ASSERT_TRUE(platform::GetMessage(message, {}));
  EXPECT_EQ(message.message, platform::kMessageMouseMove);
  EXPECT_EQ(backend.GetScriptedStepsLeft(), 3);
  // Looking ahead until the release shows the drag unfold.
  int looks = 0;
  // The first look lets the move to 20, 6 arrive and finds no button; the second lets the release
  // arrive and finds it in the same call, hence one failed look. Nothing is removed here.
  while (!platform::PeekMessage(
      message, {window, platform::kMessageLeftButtonDown, platform::kMessageLeftButtonUp}, false))
    ++looks;
  EXPECT_EQ(looks, 1);
  EXPECT_FALSE(backend.IsKeyDown(platform::kKeyLeftButton));
  // Three messages are handled: the move and the release that the looks left queued, and the key
  // from the last step.
  EXPECT_EQ(platform::headless::RunUntilIdle(100), 3);
  EXPECT_TRUE(backend.IsKeyDown(0x10));
  EXPECT_EQ(backend.GetScriptedStepsLeft(), 0);
  platform::DestroyWindowHandle(window);
}

TEST(HeadlessBackend, PenAndFingerStepsOfATimelineArriveAsATabletAndATouchScreenSendThem) {
  HeadlessPlatform headless;
  HeadlessBackend& backend = headless.GetBackend();
  backend.AttachPen(true);
  using Step = HeadlessBackend::InputStep;
  const platform::WindowHandle window =
      platform::CreateWindowHandle(Ignore, nullptr, {50, 50, u""});
  platform::TabletContextRecord record;
  ASSERT_GT(platform::WTInfoA(platform::kTabletInfoDefaultSystemContext, 0, &record), 0u);
  const platform::TabletContextHandle context = platform::WTOpenA(window, &record, true);
  ASSERT_NE(context, 0u);
  ASSERT_TRUE(platform::RegisterTouchWindow(window));
  HeadlessBackend::PenStep eraser;
  eraser.x = 10;
  eraser.y = 20;
  eraser.pressure = 0.5f;
  eraser.tilt = 0.5f;
  eraser.rotation = 0.25f;
  eraser.eraser = true;
  // A copy that differs in proximity alone. Its pressure is still 0.5, so the release it causes
  // comes from the pen leaving and not from a lighter touch.
  HeadlessBackend::PenStep away = eraser;
  away.inProximity = false;
  backend.ScriptInput(window, {Step::Pen(eraser), Step::Pen(away),
                               Step::Touch({7, platform::TouchPhase::kDown, 30, 40})});

  // The tip touching presses the left button, then the tablet's packet comes.
  platform::Message message;
  ASSERT_TRUE(platform::GetMessage(message, {}));
  EXPECT_EQ(message.message, platform::kMessageLeftButtonDown);
  EXPECT_TRUE(backend.IsKeyDown(platform::kKeyLeftButton));
  // One pen step makes two messages. The second is already queued behind the press, so reading it
  // costs no step and 2 are left below.
  ASSERT_TRUE(platform::PeekMessage(message, {}, true));
  ASSERT_EQ(message.message, platform::kMessageTabletPacket);
  platform::TabletPacket packet;
  // The message carries only the packet's number in wParam; the packet itself is fetched from the
  // context with it.
  ASSERT_TRUE(platform::WTPacket(context, static_cast<uint32_t>(message.wParam), &packet));
  EXPECT_EQ(packet.status, platform::kTabletStatusInverted);
  EXPECT_EQ(packet.cursor, platform::kPenEraserCursor);
  EXPECT_EQ(packet.buttons, platform::kPenTipButton);
  EXPECT_EQ(packet.x, 10 * platform::kPenUnitsPerPixel);
  EXPECT_EQ(packet.y, 20 * platform::kPenUnitsPerPixel);
  // The step's fractions become tablet units: half pressure is half the levels, a tilt of 0.5 is
  // half of upright, and a rotation of 0.25 is a quarter turn.
  EXPECT_EQ(packet.normalPressure, (platform::kPenPressureLevels + 1) / 2u);
  EXPECT_EQ(packet.altitude, platform::kPenUpright / 2);
  EXPECT_EQ(packet.azimuth, platform::kPenTenthsPerTurn / 4);
  EXPECT_EQ(backend.GetScriptedStepsLeft(), 2);

  // Out of proximity the tip lets go and the pen sends nothing.
  ASSERT_TRUE(platform::GetMessage(message, {}));
  EXPECT_EQ(message.message, platform::kMessageLeftButtonUp);
  EXPECT_FALSE(platform::PeekMessage(message, {}, true));
  EXPECT_FALSE(backend.IsKeyDown(platform::kKeyLeftButton));

  // A finger on a window registered for touch: the touch message, its
  // record in hundredths of a pixel.
  ASSERT_TRUE(platform::GetMessage(message, {}));
  ASSERT_EQ(message.message, platform::kMessageTouch);
  ASSERT_EQ(message.wParam, 1u);
  platform::TouchRecord touch;
  // wParam holds the number of touch records and lParam the handle to read them with, which is
  // closed once they are read. The position 30, 40 becomes 3000, 4000.
  ASSERT_TRUE(platform::GetTouchInputInfo(static_cast<uintptr_t>(message.lParam), 1, &touch));
  EXPECT_EQ(touch.id, 7u);
  EXPECT_EQ(touch.x, 3000);
  EXPECT_EQ(touch.y, 4000);
  EXPECT_EQ(touch.flags, platform::kTouchDown);
  EXPECT_TRUE(platform::CloseTouchInputHandle(static_cast<uintptr_t>(message.lParam)));
  EXPECT_EQ(backend.GetScriptedStepsLeft(), 0);

  platform::WTClose(context);
  platform::UnregisterTouchWindow(window);
  platform::DestroyWindowHandle(window);
}

// While a modal dialog runs the other windows are disabled: what the user
// does there is not delivered, what the program posts still is.
TEST(HeadlessBackend, ADisabledWindowTakesNoInputFromTheUser) {
  HeadlessPlatform headless;
  HeadlessBackend& backend = headless.GetBackend();
  const platform::WindowHandle window = platform::CreateWindowHandle(Ignore, nullptr, {50, 50, u""});
  // The window accepts drops, so the refusal further down is due to its being disabled.
  platform::DragAcceptFiles(window, true);
  // The result is the state before the call, not success: true here as the window was enabled,
  // false when it is enabled again below.
  EXPECT_TRUE(platform::EnableWindow(window, false));
  EXPECT_FALSE(platform::IsWindowEnabled(window));
  backend.InjectKey(window, 0x41, true);
  backend.InjectMouseButton(window, 0, true, 1, 1);
  backend.InjectWheel(window, 120, 1, 1);
  backend.InjectChar(window, u'a');
  EXPECT_FALSE(backend.InjectDrop(window, {u"/tmp/a.png"}, 1, 1));
  ASSERT_TRUE(platform::PostMessage(window, platform::kMessageCommand, 7, 0));
  platform::Message message;
  // The command comes out first and nothing follows it, so the earlier input was dropped and not
  // held back for later.
  ASSERT_TRUE(platform::PeekMessage(message, {}, true));
  EXPECT_EQ(message.message, platform::kMessageCommand);
  EXPECT_FALSE(platform::PeekMessage(message, {}, true));

  EXPECT_FALSE(platform::EnableWindow(window, true));
  backend.InjectChar(window, u'b');
  ASSERT_TRUE(platform::PeekMessage(message, {}, true));
  EXPECT_EQ(message.message, platform::kMessageChar);
  platform::DestroyWindowHandle(window);
}

TEST(HeadlessBackend, MessageBoxesAnswerFromTheScriptAndRecordWhatTheyWereAsked) {
  HeadlessPlatform headless;
  // One answer is scripted for two boxes: the first takes it, the second finds none left and
  // answers OK. Both are recorded in the order they were shown.
  headless.GetMessageBoxes().ScriptAnswer(platform::kMessageBoxAnswerNo);
  EXPECT_EQ(platform::ShowMessageBox(u"Keep?", u"Ask", 4, platform::kMessageBoxYesNo),
            platform::kMessageBoxAnswerNo);
  EXPECT_EQ(platform::ShowMessageBox(u"Done", u"Tell", 0, platform::kMessageBoxOk),
            platform::kMessageBoxAnswerOk);
  const auto asked = headless.GetMessageBoxes().GetAsked();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].caption, u"Ask");
  EXPECT_EQ(asked[0].owner, 4u);
  EXPECT_EQ(asked[1].text, u"Done");
}

TEST(HeadlessBackend, TheFakeClockMovesOnlyWhenAdvancedAndWrapsItsMilliseconds) {
  const uint32_t before = platform::MonotonicMilliseconds();
  {
    HeadlessPlatform headless;
    platform::headless::FakeClock& clock = headless.GetClock();
    // The clock starts at 0, so this puts it 5 ms before 32 bits of milliseconds run out: 2^32 - 5
    // = 0xFFFFFFFB. Eight more wrap it to 3, yet the unsigned difference is still 8. The 64-bit
    // microseconds do not wrap.
    clock.AdvanceMicroseconds((int64_t{1} << 32) * 1000 - 5000);
    const uint32_t start = platform::MonotonicMilliseconds();
    EXPECT_EQ(start, 0xFFFFFFFBu);
    clock.AdvanceMilliseconds(8);
    EXPECT_EQ(platform::MonotonicMilliseconds(), 3u);
    EXPECT_EQ(platform::MonotonicMilliseconds() - start, 8u);
    EXPECT_EQ(platform::MonotonicMicroseconds(), (int64_t{1} << 32) * 1000 + 3000);
  }
  // The system clock is back.
  EXPECT_LT(platform::MonotonicMilliseconds() - before, 60000u);
}

TEST(HeadlessBackend, AWaitOnTheFakeClockIsItsAdvance) {
  HeadlessPlatform headless;
  const int64_t start = platform::MonotonicMicroseconds();
  platform::SleepMilliseconds(3);
  EXPECT_EQ(platform::MonotonicMicroseconds() - start, 3000);
  // Zero and negative waits leave the clock where it is; it does not run backwards.
  platform::SleepMilliseconds(0);
  platform::SleepMilliseconds(-5);
  EXPECT_EQ(platform::MonotonicMicroseconds() - start, 3000);
}

// The grab taken away: the window hears of it, and the button stays down
// as its release never came.
TEST(HeadlessBackend, AScriptedLostGrabTellsTheWindowAndKeepsTheButtons) {
  HeadlessPlatform headless;
  HeadlessBackend& backend = headless.GetBackend();
  using Step = HeadlessBackend::InputStep;
  const platform::WindowHandle window = platform::CreateWindowHandle(Ignore, nullptr, {50, 50, u""});
  backend.CapturePointer(window);
  backend.ScriptInput(window, {Step::Button(0, true, 5, 5), Step::CaptureLost()});
  // Both messages go to the window procedure, where the test cannot see them. The loss is
  // therefore scripted once more and read with GetMessage.
  EXPECT_EQ(platform::headless::RunUntilIdle(100), 2);
  platform::Message message;
  backend.ScriptInput(window, {Step::CaptureLost()});
  ASSERT_TRUE(platform::GetMessage(message, {}));
  EXPECT_EQ(message.window, window);
  EXPECT_EQ(message.message, platform::kMessageCaptureLost);
  EXPECT_TRUE(backend.IsKeyDown(platform::kKeyLeftButton));
  EXPECT_EQ(backend.GetCapturedWindow(), 0u);
  platform::DestroyWindowHandle(window);
}

TEST(HeadlessBackend, RunUntilIdleIsBoundedByItsSteps) {
  HeadlessPlatform headless;
  const platform::WindowHandle window = platform::CreateWindowHandle(Default, nullptr, {5, 5, u""});
  const platform::WindowHandle stubborn = platform::CreateWindowHandle(Ignore, nullptr, {5, 5, u""});
  for (int i = 0; i < 3; ++i) platform::PostMessage(window, 0x0400, i, 0);
  platform::InvalidateRect(window, nullptr);
  // Three posted messages and one paint make 4. The default procedure validates the window, so the
  // next run finds nothing to do.
  EXPECT_EQ(platform::headless::RunUntilIdle(10), 4);
  EXPECT_EQ(platform::headless::RunUntilIdle(10), 0);
  // A window that never validates would paint for ever.
  platform::InvalidateRect(stubborn, nullptr);
  // -1 says that the ten steps were used up before the queue came to rest.
  EXPECT_EQ(platform::headless::RunUntilIdle(10), -1);
  // Without this the window's endless paint would spoil the counts below.
  platform::ValidateRect(stubborn);
  platform::PostQuitMessage(0);
  platform::PostMessage(window, 0x0400, 0, 0);
  // The quit message and the posted one are not handled in one run: the first run stops after one
  // step and leaves work for the second.
  EXPECT_EQ(platform::headless::RunUntilIdle(10), 1);
  EXPECT_EQ(platform::headless::RunUntilIdle(10), 1);
  platform::DestroyWindowHandle(window);
  platform::DestroyWindowHandle(stubborn);
}

// A request for the headless platform wins even with a display present; without any request the
// missing display decides.
TEST(HeadlessBackend, IsChosenWhenAskedForOrWithoutADisplay) {
  const struct {
    const char* platform;
    const char* display;
    bool headless;
  } cases[] = {
      {"headless", ":0", true},
      {nullptr, nullptr, true},
      {nullptr, ":0", false},
      {"gtk", ":1", false},
  };
  for (const auto& c : cases) {
    // The guards need names: a temporary would restore its variable at the end of its own
    // statement. They are undone after each case, so no case sees the values of the one before.
    ScopedVariable chosen("TINTORA_PLATFORM", c.platform);
    ScopedVariable display("DISPLAY", c.display);
    // Cleared in every case so that the session the tests run in cannot supply a display the table
    // does not mention.
    ScopedVariable wayland("WAYLAND_DISPLAY", nullptr);
    EXPECT_EQ(platform::IsHeadlessRequested(), c.headless) << (c.display ? c.display : "-");
  }
}

}  // namespace
