#include "framework/app/TickThread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "framework/app/TimeStep.h"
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
    flags.demand = &demand;
  }
  void TearDown() override {
    flags.Stop();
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

  // The UI thread's part for a while: every tick is taken at once and
  // pending cleared; the number of ticks.
  int TakeTicksFor(std::chrono::milliseconds span) {
    int ticks = 0;
    const auto end = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < end) {
      const int taken = TakeTicks();
      ticks += taken;
      if (taken) flags.pending = 0;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return ticks;
  }

  CTickDemand demand;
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
  const CTickHold held(1, demand);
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

TEST_F(TickThreadTest, WithNothingToDoTheThreadSleepsUntilATickIsAskedFor) {
  flags.pending = 0;
  StartThread();
  EXPECT_EQ(WaitForTicks(), 1) << "the first tick comes unasked";
  flags.pending = 0;
  EXPECT_EQ(TakeTicksFor(std::chrono::milliseconds(300)), 0);
  // Input, or a tick's work that wants the next one: one tick at once.
  demand.RequestTick();
  EXPECT_EQ(WaitForTicks(), 1);
  flags.pending = 0;
  EXPECT_EQ(TakeTicksFor(std::chrono::milliseconds(100)), 0);
}

// Work due later, as the timed restart copy: one tick once its time has
// come, none before, and the earliest of two times asked for stands.
TEST_F(TickThreadTest, ATimedRequestGetsOneTickOnceItsTimeHasCome) {
  flags.pending = 0;
  StartThread();
  EXPECT_EQ(WaitForTicks(), 1);
  flags.pending = 0;
  const auto asked = std::chrono::steady_clock::now();
  demand.RequestTickAfter(60000);
  demand.RequestTickAfter(150);
  int ticks = 0;
  for (int i = 0; i < 10000 && !ticks; ++i) {
    ticks = TakeTicks();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(ticks, 1);
  EXPECT_GE(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(150));
  flags.pending = 0;
  EXPECT_EQ(TakeTicksFor(std::chrono::milliseconds(200)), 0) << "the later time was replaced";
}

TEST_F(TickThreadTest, AHolderGetsEveryTickUntilItLetsGo) {
  flags.pending = 0;
  StartThread();
  EXPECT_EQ(WaitForTicks(), 1);
  flags.pending = 0;
  {
    const CTickHold held(1, demand);
    for (int i = 0; i < 10; ++i) {
      ASSERT_EQ(WaitForTicks(), 1) << "tick " << i;
      flags.pending = 0;
    }
  }
  // A tick posted just before the release may still come.
  EXPECT_LE(TakeTicksFor(std::chrono::milliseconds(30)), 1);
  EXPECT_EQ(TakeTicksFor(std::chrono::milliseconds(200)), 0);
}

TEST_F(TickThreadTest, StopWakesASleepingThread) {
  flags.pending = 0;
  StartThread();
  EXPECT_EQ(WaitForTicks(), 1);
  flags.pending = 0;
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  flags.Stop();
  thread.join();
  EXPECT_EQ(flags.threadAlive, 0);
}

TEST_F(TickThreadTest, ARunningTimeStepAsksForEachNextTickUntilItEnds) {
  // A transition's value is read on each tick: the program's own demand.
  flags.demand = &TickDemand();
  flags.pending = 0;
  StartThread();
  WaitForTicks();
  flags.pending = 0;
  TakeTicksFor(std::chrono::milliseconds(50));
  CTimeStep fade(0.0f, 1.0f, 1.0f, 0.01f, 0);
  fade.Start(0.0f, 1.0f, 150.0f, 1.0f);
  int ticks = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (fade.IsRunning() && std::chrono::steady_clock::now() < end) {
    if (!WaitForTicks()) break;
    ++ticks;
    fade.GetValue();
    flags.pending = 0;
  }
  EXPECT_FALSE(fade.IsRunning()) << "the ticks carried it to its end";
  EXPECT_GT(ticks, 1);
  EXPECT_EQ(TakeTicksFor(std::chrono::milliseconds(100)), 0);
}

}  // namespace
