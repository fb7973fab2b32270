/*
 * Exercises the thread's message queue and the window calls that feed it, on a headless platform
 * whose clock the test moves by hand. Tests take messages through PeekMessage and GetMessage, or
 * look at what a window's procedure was given by a send or a dispatch. The procedure is a plain
 * function, so it reaches the running fixture's log through a global pointer. The queue belongs to
 * the thread and not to the fixture, so it is drained before and after each test.
 */
#include "platform/MessageQueue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/Window.h"
#include "platform/WindowFocus.h"
#include "platform/headless/HeadlessPlatform.h"

namespace {

using platform::Message;
using platform::MessageFilter;

// The messages a window procedure received, in order; one log per test.
std::vector<Message>* gReceived = nullptr;

intptr_t RecordingProcedure(platform::WindowHandle window, uint32_t message, uintptr_t wParam,
                            intptr_t lParam) {
  // The pointer is null outside the span from SetUp to TearDown. A procedure is not told the
  // posting time, so the log holds 0 for it.
  if (gReceived) gReceived->push_back({window, message, wParam, lParam, 0});
  // The added 7 marks an answer that came through this procedure: 7 means the default handling
  // returned 0, while a plain 0 from a send means that the procedure was not called.
  return platform::DefWindowProc(window, message, wParam, lParam) + 7;
}

// Keeps its place among the windows whenever it is asked, and keeps what
// it was asked last.
platform::WindowPosition gLastAsked;
intptr_t StayingProcedure(platform::WindowHandle window, uint32_t message, uintptr_t wParam,
                          intptr_t lParam) {
  if (message == platform::kMessageWindowPosChanging) {
    auto* change = reinterpret_cast<platform::WindowPosition*>(lParam);
    // The copy is taken before the flag is added, so it shows what the raise itself asked for. The
    // flag goes into the caller's own structure, through which the raise learns that the order
    // must stay.
    gLastAsked = *change;
    change->flags |= platform::kPlaceNoZOrder;
  }
  return platform::DefWindowProc(window, message, wParam, lParam);
}

class MessageQueueTest : public testing::Test {
 protected:
  void SetUp() override {
    gReceived = &received;
    DrainQueue();
  }
  void TearDown() override {
    // The windows go before the queue is drained. An invalid window makes PeekMessage produce a
    // paint message at each call, so draining while one existed would never end. A window that its
    // test closed is still listed here, and its dead handle is passed again.
    for (platform::WindowHandle window : windows) platform::DestroyWindowHandle(window);
    DrainQueue();
    gReceived = nullptr;
  }
  static void DrainQueue() {
    Message message;
    while (platform::PeekMessage(message, {}, true)) {
    }
  }
  platform::WindowHandle MakeWindow(int width = 40, int height = 30) {
    const platform::WindowHandle window =
        platform::CreateWindowHandle(RecordingProcedure, this, {width, height, u"test"});
    windows.push_back(window);
    return window;
  }
  static void Post(platform::WindowHandle window, uint32_t message, uintptr_t wParam = 0) {
    // ASSERT_TRUE needs a function returning void, and on failure it leaves only Post: the calling
    // test goes on.
    ASSERT_TRUE(platform::PostMessage(window, message, wParam, 0));
  }

  // Declared first, so it is built before the other members and destroyed after them; TearDown
  // runs while it is still alive.
  platform::headless::HeadlessPlatform headless;
  std::vector<Message> received;
  std::vector<platform::WindowHandle> windows;
};

TEST_F(MessageQueueTest, MessagesComeOutInPostingOrderWithTheirTime) {
  const platform::WindowHandle window = MakeWindow();
  // The stamps are compared with exactly 1234, which relies on the new platform's clock starting
  // at zero.
  headless.GetClock().AdvanceMilliseconds(1234);
  Post(window, 0x0400, 1);
  // A message for the thread names no window, yet it must take its place between the two posted to
  // the window.
  ASSERT_TRUE(platform::PostThreadMessage(platform::CurrentThreadId(), 0x0401, 2, -5));
  Post(window, 0x0400, 3);
  Message message;
  std::vector<uintptr_t> order;
  while (platform::PeekMessage(message, {}, true)) {
    order.push_back(message.wParam);
    EXPECT_EQ(message.time, 1234u);
  }
  EXPECT_EQ(order, (std::vector<uintptr_t>{1, 2, 3}));
}

TEST_F(MessageQueueTest, PeekTakesTheFirstMessageInsideTheWindowAndRange) {
  const platform::WindowHandle a = MakeWindow();
  const platform::WindowHandle b = MakeWindow();
  Post(a, platform::kMessageKeyDown, 1);
  Post(b, platform::kMessageMouseMove, 2);
  Post(a, platform::kMessageLeftButtonDown, 3);
  Post(b, platform::kMessageMouseWheel, 4);

  // A zero window lets messages of any window pass, and a range from 0 to 0 sets no limit on the
  // number. Both ends of a range are included, so wheel to wheel finds exactly the wheel message.
  // With two messages fitting, the earlier one wins: the mouse range without a window gives 2 and
  // not 3.
  const struct {
    MessageFilter filter;
    uintptr_t expected;  // 0: nothing passes
  } cases[] = {
      {{}, 1},
      {{b, 0, 0}, 2},
      {{0, platform::kMessageMouseFirst, platform::kMessageMouseLast}, 2},
      {{a, platform::kMessageMouseFirst, platform::kMessageMouseLast}, 3},
      {{b, platform::kMessageMouseWheel, platform::kMessageMouseWheel}, 4},
      {{a, platform::kMessageMouseWheel, platform::kMessageMouseWheel}, 0},
      {{0, platform::kMessageTimer, platform::kMessageTimer}, 0},
  };
  for (const auto& c : cases) {
    Message message;
    // Nothing is removed here, so each case sees all four messages and the cases do not depend on
    // their order.
    const bool found = platform::PeekMessage(message, c.filter, false);
    EXPECT_EQ(found, c.expected != 0) << c.expected;
    if (found) {
      EXPECT_EQ(message.wParam, c.expected);
    }
  }

  Message message;
  // Taking a message from the middle must leave the others in posting order: 2 goes, while 1, 3
  // and 4 stay.
  ASSERT_TRUE(platform::PeekMessage(
      message, {0, platform::kMessageMouseFirst, platform::kMessageMouseLast}, true));
  EXPECT_EQ(message.wParam, 2u);
  std::vector<uintptr_t> rest;
  while (platform::PeekMessage(message, {}, true)) rest.push_back(message.wParam);
  EXPECT_EQ(rest, (std::vector<uintptr_t>{1, 3, 4}));
}

TEST_F(MessageQueueTest, APostFromAnotherThreadWakesTheWaitingThread) {
  // Read here and not in the lambda, where it would give the posting thread's own number.
  const platform::ThreadId self = platform::CurrentThreadId();
  std::thread poster([self] {
    // Gives the main thread time to block in GetMessage. If the post came first, the message would
    // just be found waiting: the test would still pass, but without showing the wakening.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    platform::PostThreadMessage(self, 0x0400, 77, 0);
  });
  Message message;
  EXPECT_TRUE(platform::GetMessage(message));
  poster.join();
  EXPECT_EQ(message.message, 0x0400u);
  EXPECT_EQ(message.wParam, 77u);
  EXPECT_EQ(message.window, 0u);
}

TEST_F(MessageQueueTest, TheQuitMessageEndsAWaitWhateverItsFilter) {
  const platform::WindowHandle window = MakeWindow();
  Post(window, 0x0400);
  platform::PostQuitMessage(3);
  Message message;
  // The filter admits only timer messages and none is due, so this call would wait forever if the
  // quit message were held back by it. False is GetMessage's answer for quit.
  EXPECT_FALSE(platform::GetMessage(message, {window, platform::kMessageTimer,
                                              platform::kMessageTimer}));
  EXPECT_EQ(message.message, platform::kMessageQuit);
  EXPECT_EQ(message.wParam, 3u);
  // What the filter passed over is still there.
  EXPECT_TRUE(platform::GetMessage(message));
  EXPECT_EQ(message.message, 0x0400u);
}

TEST_F(MessageQueueTest, PaintIsMadeUpWhileAWindowIsInvalidAndAfterPostedMessages) {
  const platform::WindowHandle window = MakeWindow(40, 30);
  Message message;
  EXPECT_FALSE(platform::PeekMessage(message, {}, false));

  // Reaches past the 40 by 30 window on purpose: the update rectangle has to be cut to the
  // window's right and bottom edges.
  const platform::WindowRect part{30, 20, 90, 90};
  platform::InvalidateRect(window, &part);
  platform::WindowRect invalid;
  ASSERT_TRUE(platform::GetUpdateRect(window, invalid));
  EXPECT_EQ(invalid.right, 40);
  EXPECT_EQ(invalid.bottom, 30);
  // Posted after the window became invalid, yet it must come out before the paint message.
  Post(window, 0x0400);

  ASSERT_TRUE(platform::PeekMessage(message, {}, true));
  EXPECT_EQ(message.message, 0x0400u);
  // Taking a paint message does not make the window valid, so the same message is made up again on
  // the second turn.
  for (int again = 0; again < 2; ++again) {
    ASSERT_TRUE(platform::PeekMessage(message, {}, true));
    EXPECT_EQ(message.message, platform::kMessagePaint);
    EXPECT_EQ(message.window, window);
  }
  // The default handling of the paint message makes the window valid, which is what ends the
  // supply. The result is its 0 plus the procedure's 7.
  EXPECT_EQ(platform::DispatchMessage(message), 7);
  EXPECT_FALSE(platform::GetUpdateRect(window, invalid));
  EXPECT_FALSE(platform::PeekMessage(message, {}, false));
}

TEST_F(MessageQueueTest, SendCallsTheProcedureAtOnceAndCloseDestroysTheWindow) {
  const platform::WindowHandle window = MakeWindow();
  Post(window, 0x0400);
  // The message posted before is still in the queue, so a log of one entry shows that the send
  // went past the queue straight to the procedure.
  EXPECT_EQ(platform::SendMessage(window, 0x0401, 5, 6), 7);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].message, 0x0401u);
  EXPECT_EQ(received[0].lParam, 6);

  // The default handling destroys the window inside this call. The log grows from one entry to
  // four: the close at index 1, then the two destroy messages.
  platform::SendMessage(window, platform::kMessageClose, 0, 0);
  ASSERT_EQ(received.size(), 4u);
  EXPECT_EQ(received[2].message, platform::kMessageDestroy);
  EXPECT_EQ(received[3].message, platform::kMessageNcDestroy);
  EXPECT_FALSE(platform::IsWindowHandle(window));
  Message message;
  // The message posted at the start was never taken; it went with its window.
  EXPECT_FALSE(platform::PeekMessage(message, {}, false));
  EXPECT_FALSE(platform::PostMessage(window, 0x0400, 0, 0));
  EXPECT_EQ(platform::SendMessage(window, 0x0401, 0, 0), 0);
  EXPECT_FALSE(platform::PostThreadMessage(0, 0x0400, 0, 0));
}

TEST_F(MessageQueueTest, AWindowHearsOfItsRaiseFirstAndCanKeepItsPlace) {
  // Both windows have the same size and cover the point (5, 5), so WindowFromPoint tells which of
  // them is on top.
  const platform::WindowHandle lower = MakeWindow();
  const platform::WindowHandle upper = MakeWindow();
  for (const platform::WindowHandle window : {lower, upper})
    platform::ShowWindow(window, platform::kShowNormal);
  ASSERT_EQ(platform::WindowFromPoint(5, 5), upper);
  // Drops whatever creating and showing logged, so that the count of one below belongs to the
  // raise alone.
  received.clear();
  platform::BringWindowToTop(lower);
  EXPECT_EQ(platform::WindowFromPoint(5, 5), lower);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].message, platform::kMessageWindowPosChanging);

  const platform::WindowHandle staying =
      platform::CreateWindowHandle(StayingProcedure, nullptr, {40, 30, u"staying"});
  windows.push_back(staying);
  platform::ShowWindow(staying, platform::kShowNormal);
  // Puts upper on top first, so that raising the staying window would show if it were carried out.
  platform::BringWindowToTop(upper);
  ASSERT_EQ(platform::WindowFromPoint(5, 5), upper);
  platform::BringWindowToTop(staying);
  EXPECT_EQ(platform::WindowFromPoint(5, 5), upper);
  EXPECT_EQ(gLastAsked.window, staying);
  EXPECT_EQ(gLastAsked.width, 40);
  EXPECT_EQ(gLastAsked.height, 30);
  // The request excludes a move and a change of size but not a change of order, and the flag added
  // by the procedure is missing because the copy was taken earlier.
  EXPECT_EQ(gLastAsked.flags, platform::kPlaceNoMove | platform::kPlaceNoSize);
}

// A window whose input shape holds no pixel lets the pointer through to
// the window below; any pixel, or no shape, takes it again.
TEST_F(MessageQueueTest, AWindowWithAnEmptyInputShapeIsNotUnderThePointer) {
  const platform::WindowHandle lower = MakeWindow();
  const platform::WindowHandle upper = MakeWindow();
  for (const platform::WindowHandle window : {lower, upper})
    platform::ShowWindow(window, platform::kShowNormal);
  const uint8_t none[4] = {0, 0, 0, 0};
  const uint8_t one[4] = {0, 0, 0, 1};
  platform::SetWindowInputShape(upper, none, 2, 2);
  EXPECT_EQ(platform::WindowFromPoint(5, 5), lower);
  platform::SetWindowInputShape(upper, one, 2, 2);
  EXPECT_EQ(platform::WindowFromPoint(5, 5), upper);
  // Emptied once more, so that the null shape has something to undo; after the shape with one
  // pixel the check would pass anyway.
  platform::SetWindowInputShape(upper, none, 2, 2);
  platform::SetWindowInputShape(upper, nullptr, 2, 2);
  EXPECT_EQ(platform::WindowFromPoint(5, 5), upper);
}

// A window told to take no focus leaves the keys and the activation with
// the window that has them, until it is told to take it again.
TEST_F(MessageQueueTest, AWindowThatTakesNoFocusLeavesTheKeysWhereTheyAre) {
  const platform::WindowHandle painting = MakeWindow();
  const platform::WindowHandle tip = MakeWindow();
  platform::SetActiveWindow(painting);
  platform::SetFocus(painting);
  platform::SetWindowTakesFocus(tip, false);
  platform::SetActiveWindow(tip);
  platform::SetFocus(tip);
  EXPECT_EQ(platform::GetActiveWindow(), painting);
  EXPECT_EQ(platform::GetFocus(), painting);
  platform::SetWindowTakesFocus(tip, true);
  platform::SetActiveWindow(tip);
  platform::SetFocus(tip);
  EXPECT_EQ(platform::GetActiveWindow(), tip);
  EXPECT_EQ(platform::GetFocus(), tip);
  // Leaves no window active or focused before TearDown destroys both.
  platform::SetActiveWindow(0);
  platform::SetFocus(0);
}

}  // namespace
