#include "framework/app/TickThread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/MessageQueue.h"

namespace {

// Takes every queued message; the number of ticks among them.
int TakeTicks() {
  int ticks = 0;
  platform::Message message;
  while (platform::PeekMessage(message, {}, true)) ticks += IsTickMessage(message);
  return ticks;
}

// Waits up to a second for the first tick; the number taken.
int WaitForTicks() {
  for (int i = 0; i < 1000; ++i) {
    if (const int ticks = TakeTicks()) return ticks;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return 0;
}

class TickThreadTest : public testing::Test {
 protected:
  void SetUp() override {
    TakeTicks();
    flags.uiThread = platform::CurrentThreadId();
    flags.running = 1;
  }
  void TearDown() override {
    flags.running = 0;
    if (thread.joinable()) thread.join();
    EXPECT_EQ(flags.threadAlive, 0);
    TakeTicks();
  }
  void StartThread() { thread = std::thread(TickThreadProc, std::ref(flags)); }
  // A loaded machine may start the thread late: waits up to five seconds.
  bool WaitUntilAlive() {
    for (int i = 0; i < 5000 && !flags.threadAlive; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return flags.threadAlive != 0;
  }

  STickFlags flags;
  std::thread thread;
};

TEST_F(TickThreadTest, TheFirstTickWaitsUntilTheLoopHasClearedPending) {
  StartThread();
  ASSERT_TRUE(WaitUntilAlive());
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(TakeTicks(), 0);
  flags.pending = 0;
  EXPECT_EQ(WaitForTicks(), 1);
}

TEST_F(TickThreadTest, ANewTickIsPostedOnlyWhenThePreviousOneWasTaken) {
  flags.pending = 0;
  StartThread();
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(WaitForTicks(), 1);
    // Not taken (pending still set): however long the wait, no second tick.
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    EXPECT_EQ(TakeTicks(), 0);
    EXPECT_EQ(flags.pending, 1);
    flags.pending = 0;
  }
}

TEST_F(TickThreadTest, TheThreadEndsSoonAfterRunningIsCleared) {
  StartThread();
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  flags.running = 0;
  thread.join();
  EXPECT_EQ(flags.threadAlive, 0);
  EXPECT_EQ(TakeTicks(), 0);
}

}  // namespace
