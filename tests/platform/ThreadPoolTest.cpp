#include "platform/ThreadPool.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <latch>
#include <set>
#include <semaphore>
#include <thread>
#include <vector>

#include "platform/ThreadPriority.h"

namespace {

using platform::QueueWorkItem;

// Lifts the refusal however a test ends.
struct RefusalScope {
  RefusalScope() { platform::SetThreadPoolRefusesWorkItems(true); }
  ~RefusalScope() { platform::SetThreadPoolRefusesWorkItems(false); }
};

struct Tally {
  std::atomic<int> runs{0};
  std::atomic<int> onCaller{0};
  std::thread::id caller = std::this_thread::get_id();
  std::counting_semaphore<1000> done{0};
};

int CountRun(void* context) {
  auto* tally = static_cast<Tally*>(context);
  if (std::this_thread::get_id() == tally->caller) ++tally->onCaller;
  ++tally->runs;
  tally->done.release();
  return 0;
}

TEST(ThreadPool, RunsEveryQueuedItemOnAWorker) {
  EXPECT_GE(platform::ThreadPoolSize(), 2);
  constexpr int kItems = 200;
  Tally tally;
  for (int i = 0; i < kItems; ++i) ASSERT_TRUE(QueueWorkItem(CountRun, &tally));
  for (int i = 0; i < kItems; ++i) tally.done.acquire();
  EXPECT_EQ(tally.runs, kItems);
  EXPECT_EQ(tally.onCaller, 0);
}

// A batch queued without waking anyone, then one wake-up for all of it, as
// a job group posts: every item runs, on the workers.
TEST(ThreadPool, QuietItemsAllRunAfterOneWakeUp) {
  const int items = 3 * platform::ThreadPoolSize();
  for (int round = 0; round < 3; ++round) {
    Tally tally;
    for (int i = 0; i < items; ++i) ASSERT_TRUE(platform::QueueWorkItemQuietly(CountRun, &tally));
    platform::WakeWorkersForQueuedItems();
    for (int i = 0; i < items; ++i) tally.done.acquire();
    EXPECT_EQ(tally.runs, items) << "round " << round;
    EXPECT_EQ(tally.onCaller, 0) << "round " << round;
  }
}

// Each item counts its own runs, so that an item run twice shows as well as
// one never run.
struct CountedItems {
  static constexpr int kMost = 64;
  std::array<std::atomic<int>, kMost> runs{};
  std::counting_semaphore<kMost> done{0};
};

struct CountedItem {
  CountedItems* items;
  int index;
};

int CountItemRun(void* context) {
  auto* item = static_cast<CountedItem*>(context);
  ++item->items->runs[item->index];
  item->items->done.release();
  return 0;
}

// Queues `count` items, quietly with one wake-up after them or each woken
// on its own, and waits for all of them; false when one did not run within
// the time-out (an item left in the queue with no worker on its way to it).
bool RunBatch(CountedItems& items, std::array<CountedItem, CountedItems::kMost>& slots, int count,
              bool quietly) {
  for (int i = 0; i < count; ++i) {
    slots[i] = {&items, i};
    const bool queued = quietly ? platform::QueueWorkItemQuietly(CountItemRun, &slots[i])
                                : QueueWorkItem(CountItemRun, &slots[i]);
    if (!queued) return false;
  }
  if (quietly) platform::WakeWorkersForQueuedItems();
  for (int i = 0; i < count; ++i)
    if (!items.done.try_acquire_for(std::chrono::seconds(10))) return false;
  return true;
}

// A pause by the clock: a sleep this short would last as long as the
// system's timer slack.
void PauseFor(std::chrono::microseconds pause) {
  const auto until = std::chrono::steady_clock::now() + pause;
  while (std::chrono::steady_clock::now() < until) {
  }
}

// Batches follow each other after pauses shorter than, about as long as and
// longer than the while a worker that ran out of items watches for more:
// an item queued as a watcher gives up must still find a worker, one queued
// while workers watch must not be taken twice, and one queued while they
// sleep must wake one.
TEST(ThreadPool, BatchesAfterAnyPauseRunEachItemOnce) {
  using std::chrono::microseconds;
  const int count = std::min(CountedItems::kMost, 2 * platform::ThreadPoolSize() + 1);
  for (const auto pause : {microseconds(0), microseconds(5), microseconds(30), microseconds(45),
                           microseconds(50), microseconds(55), microseconds(70),
                           microseconds(400), microseconds(3000)}) {
    // Single items most: one that no watcher takes stays in the queue.
    for (int round = 0; round < 48; ++round) {
      const int items = round % 4 == 3 ? count : 1 + round % 4 / 2;
      const bool quietly = round % 2 == 0;
      CountedItems counted;
      std::array<CountedItem, CountedItems::kMost> slots{};
      PauseFor(pause);
      ASSERT_TRUE(RunBatch(counted, slots, items, quietly))
          << pause.count() << " us, round " << round;
      for (int i = 0; i < items; ++i)
        ASSERT_EQ(counted.runs[i], 1) << pause.count() << " us, round " << round << ", item " << i;
    }
  }
}

// Several threads queue batches at once, so that workers watching for
// items, going to sleep and being woken meet items of all of them.
TEST(ThreadPool, BatchesQueuedFromSeveralThreadsRunEachItemOnce) {
  constexpr int kPosters = 4;
  constexpr int kBatches = 150;
  std::array<std::atomic<int>, kPosters> failures{};
  std::vector<std::thread> posters;
  for (int poster = 0; poster < kPosters; ++poster) {
    posters.emplace_back([poster, &failures] {
      for (int batch = 0; batch < kBatches; ++batch) {
        const int items = 1 + (batch * 7 + poster) % 12;
        CountedItems counted;
        std::array<CountedItem, CountedItems::kMost> slots{};
        bool good = RunBatch(counted, slots, items, (batch + poster) % 2 == 0);
        for (int i = 0; i < items; ++i) good = good && counted.runs[i] == 1;
        if (!good) ++failures[poster];
        if (batch % 3 == 0) PauseFor(std::chrono::microseconds(batch % 90));
      }
    });
  }
  for (std::thread& poster : posters) poster.join();
  for (int poster = 0; poster < kPosters; ++poster)
    EXPECT_EQ(failures[poster], 0) << "poster " << poster;
}

TEST(ThreadPool, RefusesItemsWithoutRunningThemWhileToldTo) {
  Tally tally;
  {
    RefusalScope refusal;
    EXPECT_FALSE(QueueWorkItem(CountRun, &tally));
    EXPECT_FALSE(platform::QueueWorkItemQuietly(CountRun, &tally));
  }
  EXPECT_FALSE(QueueWorkItem(nullptr, &tally));
  EXPECT_FALSE(platform::QueueWorkItemQuietly(nullptr, &tally));
  ASSERT_TRUE(QueueWorkItem(CountRun, &tally));
  tally.done.acquire();
  EXPECT_EQ(tally.runs, 1);
}

// Workers held at a gate, which opens when the holder goes: it waits for
// every held worker to have left.
struct HeldWorkers {
  explicit HeldWorkers(int count) : started(count), count(count) {}
  ~HeldWorkers() {
    gate.release(count);
    for (int i = 0; i < count; ++i) left.acquire();
  }
  std::latch started;
  std::counting_semaphore<1000> gate{0};
  std::counting_semaphore<1000> left{0};
  int count;
};

int HoldAtGate(void* context) {
  auto* held = static_cast<HeldWorkers*>(context);
  held->started.count_down();
  held->gate.acquire();
  held->left.release();
  return 0;
}

struct Probe {
  std::thread::id thread;
  int priority = 0;
  int runs = 0;
};

int NoteProbe(void* context) {
  auto* probe = static_cast<Probe*>(context);
  probe->thread = std::this_thread::get_id();
  probe->priority = platform::CurrentThreadPriority();
  ++probe->runs;
  return 0;
}

// With every worker held nobody else can take the item: the call takes it
// back and runs it on its own thread, raised as on a worker, and puts the
// thread's level back. An item a worker has already run is not run again.
TEST(ThreadPool, AnItemNoWorkerHasTakenRunsOnTheWaker) {
  constexpr int kOwnLevel = 3;
  bool canRaise = false;
  std::thread([&] {
    canRaise = platform::SetCurrentThreadPriority(platform::kTimeCriticalThreadPriority);
  }).join();
  {
    HeldWorkers held(platform::ThreadPoolSize());
    for (int i = 0; i < held.count; ++i) ASSERT_TRUE(QueueWorkItem(HoldAtGate, &held));
    held.started.wait();
    Probe probe;
    bool ran = false;
    int levelAfter = 0;
    std::thread waker([&] {
      platform::SetCurrentThreadPriority(kOwnLevel);
      ASSERT_TRUE(platform::QueueWorkItemQuietly(NoteProbe, &probe));
      ran = platform::WakeWorkersRunningOneHere(NoteProbe, &probe);
      levelAfter = platform::CurrentThreadPriority();
    });
    const std::thread::id wakerId = waker.get_id();
    waker.join();
    EXPECT_TRUE(ran);
    EXPECT_EQ(probe.runs, 1);
    EXPECT_EQ(probe.thread, wakerId);
    EXPECT_EQ(probe.priority, canRaise ? platform::kTimeCriticalThreadPriority : kOwnLevel);
    EXPECT_EQ(levelAfter, kOwnLevel);
  }
  Tally tally;
  ASSERT_TRUE(QueueWorkItem(CountRun, &tally));
  tally.done.acquire();
  EXPECT_FALSE(platform::WakeWorkersRunningOneHere(CountRun, &tally));
  EXPECT_EQ(tally.runs, 1);
  EXPECT_EQ(tally.onCaller, 0);
}

// Each outer item waits for an inner item queued behind all the outer ones;
// with more outer items than workers that only ends if blocked workers get
// stand-ins.
struct Nested {
  std::counting_semaphore<1000> outerDone{0};
};

struct Inner {
  std::binary_semaphore ran{0};
};

int ReleaseInner(void* context) {
  static_cast<Inner*>(context)->ran.release();
  return 0;
}

int WaitForInner(void* context) {
  Inner inner;
  // Refused while the process exits: then nobody else will run it.
  if (!QueueWorkItem(ReleaseInner, &inner)) ReleaseInner(&inner);
  {
    platform::BlockingWaitScope blocking;
    inner.ran.acquire();
  }
  static_cast<Nested*>(context)->outerDone.release();
  return 0;
}

TEST(ThreadPool, AnItemWaitingForItemsQueuedBehindItDoesNotStallThePool) {
  const int outer = 2 * platform::ThreadPoolSize() + 1;
  Nested nested;
  for (int i = 0; i < outer; ++i) ASSERT_TRUE(QueueWorkItem(WaitForInner, &nested));
  for (int i = 0; i < outer; ++i) nested.outerDone.acquire();
}

// Items held until all have started, each waiting as a blocking job does,
// so that every worker of the pool takes one and stand-ins start for the
// rest, from inside items on held workers; each notes the processors it
// may run on.
struct Placement {
  explicit Placement(int items) : started(items), allowed(items) {}
  std::latch started;
  std::vector<cpu_set_t> allowed;
  std::atomic<int> next{0};
  std::counting_semaphore<1000> done{0};
};

int NotePlacement(void* context) {
  auto* placement = static_cast<Placement*>(context);
  cpu_set_t& mine = placement->allowed[placement->next++];
  CPU_ZERO(&mine);
  sched_getaffinity(0, sizeof mine, &mine);
  {
    platform::BlockingWaitScope blocking;
    placement->started.arrive_and_wait();
  }
  placement->done.release();
  return 0;
}

// Two workers held to one processor would run a batch's items one after
// the other; a stand-in must not stay on the processor of the worker that
// started it.
TEST(ThreadPool, WorkersAreHeldToProcessorsOfTheirOwn) {
  cpu_set_t ours;
  CPU_ZERO(&ours);
  ASSERT_EQ(sched_getaffinity(0, sizeof ours, &ours), 0);
  if (CPU_COUNT(&ours) < 2) GTEST_SKIP() << "every thread is held to the one processor";
  // More items than workers the other tests leave behind (the pool's size
  // plus their blocked items), so that every worker takes one.
  const int items = 3 * platform::ThreadPoolSize() + 2;
  Placement placement(items);
  for (int i = 0; i < items; ++i) ASSERT_TRUE(QueueWorkItem(NotePlacement, &placement));
  for (int i = 0; i < items; ++i) placement.done.acquire();
  std::set<int> held;
  int heldCount = 0;
  for (const cpu_set_t& allowed : placement.allowed) {
    if (CPU_COUNT(&allowed) != 1) continue;  // a stand-in runs anywhere
    ++heldCount;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
      if (CPU_ISSET(cpu, &allowed)) held.insert(cpu);
  }
  EXPECT_EQ(heldCount, std::min(CPU_COUNT(&ours), platform::ThreadPoolSize()));
  EXPECT_EQ(static_cast<int>(held.size()), heldCount);
}

// The exit cases run in a fresh process: the pool's workers do not survive
// a plain fork.
class ThreadPoolExit : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// The pool is sized when first used, so each mask is tried in a fresh
// process: held to fewer processors than the machine has, as under
// taskset, it keeps one worker per allowed processor, and two at least.
TEST_F(ThreadPoolExit, ThePoolIsSizedByTheProcessorsTheProcessMayRunOn) {
  cpu_set_t ours;
  CPU_ZERO(&ours);
  ASSERT_EQ(sched_getaffinity(0, sizeof ours, &ours), 0);
  cpu_set_t held;
  CPU_ZERO(&held);
  for (int cpu = 0; cpu < CPU_SETSIZE && CPU_COUNT(&held) < 3; ++cpu) {
    if (!CPU_ISSET(cpu, &ours)) continue;
    CPU_SET(cpu, &held);
    const int expected = std::max(2, CPU_COUNT(&held));
    EXPECT_EXIT(
        {
          if (sched_setaffinity(0, sizeof held, &held) != 0) std::exit(2);
          std::exit(platform::ThreadPoolSize() == expected ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "")
        << CPU_COUNT(&held) << " processors";
  }
}

int QueueNestedAndWait(void*) {
  Nested nested;
  int accepted = 0;
  for (int i = 0; i < 8; ++i) accepted += QueueWorkItem(WaitForInner, &nested) ? 1 : 0;
  platform::BlockingWaitScope blocking;
  for (int i = 0; i < accepted; ++i) nested.outerDone.acquire();
  return 0;
}

int ExitFromItem(void*) {
  std::exit(3);
}

TEST_F(ThreadPoolExit, ExitWhileNestedItemsRunEnds) {
  EXPECT_EXIT(
      {
        for (int i = 0; i < 4; ++i) QueueWorkItem(QueueNestedAndWait, nullptr);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

// Workers that have just run out of items watch the queue a short while
// before they sleep; the pool stopping while they watch must not leave
// them asleep for good. An exit that hangs is ended by the alarm.
TEST_F(ThreadPoolExit, ExitJustAfterABatchEndsEnds) {
  for (int round = 0; round < 10; ++round) {
    EXPECT_EXIT(
        {
          alarm(10);
          Tally tally;
          constexpr int kItems = 8;
          for (int i = 0; i < kItems; ++i) QueueWorkItem(CountRun, &tally);
          for (int i = 0; i < kItems; ++i) tally.done.acquire();
          std::exit(0);
        },
        ::testing::ExitedWithCode(0), "")
        << "round " << round;
  }
}

TEST_F(ThreadPoolExit, ExitCalledFromAnItemEnds) {
  EXPECT_EXIT(
      {
        QueueWorkItem(ExitFromItem, nullptr);
        for (;;) std::this_thread::yield();
      },
      ::testing::ExitedWithCode(3), "");
}

}  // namespace
