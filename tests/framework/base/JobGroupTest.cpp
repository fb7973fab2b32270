#include "framework/base/JobGroup.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <optional>
#include <semaphore>
#include <thread>
#include <vector>

#include "framework/base/Result.h"
#include "platform/ThreadPool.h"
#include "platform/ThreadPriority.h"
#include "tests/framework/base/AllocationFailure.h"

namespace {

// Where each job ran and in which order; a job's argument is its index.
struct Log {
  static constexpr int kSlots = 64;
  std::array<std::thread::id, kSlots> thread{};
  std::array<int, kSlots> order{};
  std::array<intptr_t, kSlots> target{};
  std::atomic<int> next{0};
};

Log* gLog = nullptr;

void Record(intptr_t target, intptr_t index) {
  gLog->thread[index] = std::this_thread::get_id();
  gLog->target[index] = target;
  gLog->order[index] = gLog->next++;
}

int OneArgumentJob(intptr_t index) {
  Record(0, index);
  return 0;
}

int TwoArgumentJob(intptr_t target, intptr_t index) {
  Record(target, index);
  return 0;
}

// Job i goes by PostFunction when even, by Post with target i + 1000 when odd.
int PostOne(tCJobGroup& group, int i) {
  return i % 2 ? group.Post(TwoArgumentJob, i + 1000, i) : group.PostFunction(OneArgumentJob, i);
}

// Posts jobs 0..count-1; returns the first non-zero post result.
int PostAll(tCJobGroup& group, int count) {
  int result = 0;
  for (int i = 0; i < count; ++i) {
    const int posted = PostOne(group, i);
    if (posted && !result) result = posted;
  }
  return result;
}

class JobGroup : public ::testing::Test {
 protected:
  void SetUp() override { gLog = &m_log; }
  void TearDown() override {
    MultithreadingEnabled = 1;
    platform::SetThreadPoolRefusesWorkItems(false);
    gLog = nullptr;
  }

  void ExpectRanAll(int count) {
    EXPECT_EQ(m_log.next, count);
    for (int i = 0; i < count; ++i) {
      EXPECT_NE(m_log.thread[i], std::thread::id()) << "job " << i;
      EXPECT_EQ(m_log.target[i], i % 2 ? i + 1000 : 0) << "job " << i;
    }
  }

  // With no worker involved every job ran inside its post: on this thread
  // and in posting order.
  void ExpectRanInTurnHere(int count) {
    for (int i = 0; i < count; ++i) {
      EXPECT_EQ(m_log.thread[i], std::this_thread::get_id()) << "job " << i;
      EXPECT_EQ(m_log.order[i], i);
    }
  }

  Log m_log;
};

TEST_F(JobGroup, WaitAllWithNoJobsReturnsAtOnce) {
  tCJobGroup group;
  EXPECT_EQ(group.WaitAll(), kResultSuccess);
}

// Only the last job posted may run on the poster, which WaitAll takes back
// when no worker has taken it yet.
TEST_F(JobGroup, EveryJobHasFinishedWhenWaitAllReturns) {
  tCJobGroup group;
  ASSERT_EQ(PostAll(group, Log::kSlots), kResultSuccess);
  EXPECT_EQ(group.WaitAll(), kResultSuccess);
  ExpectRanAll(Log::kSlots);
  for (int i = 0; i + 1 < Log::kSlots; ++i)
    EXPECT_NE(m_log.thread[i], std::this_thread::get_id()) << "job " << i;
}

// Workers held at a gate, which opens however the test ends; the holder
// waits for every held worker to have left.
struct HeldWorkers {
  explicit HeldWorkers(int count) : count(count) {}
  ~HeldWorkers() {
    gate.release(count);
    for (int i = 0; i < count; ++i) left.acquire();
  }
  const int count;
  std::counting_semaphore<1000> gate{0};
  std::counting_semaphore<1000> left{0};
  std::atomic<int> started{0};
};

int HoldAtGate(intptr_t context) {
  auto* held = reinterpret_cast<HeldWorkers*>(context);
  ++held->started;
  held->gate.acquire();
  held->left.release();
  return 0;
}

// Every worker is held by another group's jobs, so WaitAll can only return
// by running the job itself, on the poster; the next batch's last job is
// taken back in the same way after a second WaitAll.
TEST_F(JobGroup, WaitAllRunsTheLastJobItselfWhenNoWorkerHasTakenIt) {
  tCJobGroup holders;
  HeldWorkers held(platform::ThreadPoolSize());
  for (int i = 0; i < held.count; ++i)
    ASSERT_EQ(holders.PostFunction(HoldAtGate, reinterpret_cast<intptr_t>(&held)), kResultSuccess);
  holders.WakeWorkers();
  while (held.started < held.count) std::this_thread::yield();
  tCJobGroup group;
  for (const int index : {0, 1}) {
    ASSERT_EQ(PostOne(group, index), kResultSuccess);
    EXPECT_EQ(group.WaitAll(), kResultSuccess);
    EXPECT_EQ(m_log.thread[index], std::this_thread::get_id()) << "job " << index;
  }
  ExpectRanAll(2);
}

// Many small batches, so that jobs finish both before and after the poster
// starts to wait; a lost wake-up would hang here, an early one fail.
TEST_F(JobGroup, ManyBatchesInARowEachWaitForTheirJobs) {
  for (int batch = 0; batch < 300; ++batch) {
    m_log.next = 0;
    tCJobGroup group;
    const int count = 1 + batch % 5;
    PostAll(group, count);
    group.WaitAll();
    ASSERT_EQ(m_log.next, count) << "batch " << batch;
  }
}

int CountJobRun(intptr_t runs, intptr_t index) {
  ++reinterpret_cast<std::atomic<int>*>(runs)[index];
  return 0;
}

// Several threads post batches at once, back to back or after short
// pauses, so that their jobs meet workers that are running, watching for
// more or asleep: each WaitAll returns once its own jobs have run, each of
// them once.
TEST_F(JobGroup, BatchesPostedFromSeveralThreadsEachRunTheirJobsOnce) {
  constexpr int kPosters = 4;
  constexpr int kBatches = 120;
  constexpr int kMostJobs = 12;
  std::array<std::atomic<int>, kPosters> failures{};
  std::vector<std::thread> posters;
  for (int poster = 0; poster < kPosters; ++poster) {
    posters.emplace_back([poster, &failures] {
      for (int batch = 0; batch < kBatches; ++batch) {
        std::array<std::atomic<int>, kMostJobs> runs{};
        const int jobs = 1 + (batch * 5 + poster) % kMostJobs;
        {
          tCJobGroup group;
          for (int job = 0; job < jobs; ++job)
            group.Post(CountJobRun, reinterpret_cast<intptr_t>(runs.data()), job);
          group.WaitAll();
        }
        for (int job = 0; job < jobs; ++job)
          if (runs[job] != 1) ++failures[poster];
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(batch % 80);
        while (std::chrono::steady_clock::now() < until) {
        }
      }
    });
  }
  for (std::thread& poster : posters) poster.join();
  for (int poster = 0; poster < kPosters; ++poster)
    EXPECT_EQ(failures[poster], 0) << "poster " << poster;
}

struct Gate {
  std::binary_semaphore open{0};
  std::atomic<int> passed{0};
};

int PassGate(intptr_t gate) {
  auto* g = reinterpret_cast<Gate*>(gate);
  g->open.acquire();
  ++g->passed;
  return 0;
}

// The destructor waits too: a poster that gives up on a failed post and
// returns without WaitAll must not leave its jobs finishing into a freed group.
TEST_F(JobGroup, WaitAllAndTheDestructorOutlastAJobStillBlocked) {
  for (const bool byDestructor : {false, true}) {
    Gate gate;
    std::optional<tCJobGroup> group(std::in_place);
    ASSERT_EQ(group->PostFunction(PassGate, reinterpret_cast<intptr_t>(&gate)), kResultSuccess);
    int passedWhenDone = -1;
    std::thread poster([&] {
      if (byDestructor)
        group.reset();
      else
        group->WaitAll();
      passedWhenDone = gate.passed;
    });
    gate.open.release();
    poster.join();
    EXPECT_EQ(passedWhenDone, 1) << "by destructor: " << byDestructor;
  }
}

struct QuickJobs {
  std::counting_semaphore<16> open{0};
  std::atomic<int> ended{0};
};

int EndWhenOpened(intptr_t jobs) {
  auto* quick = reinterpret_cast<QuickJobs*>(jobs);
  quick->open.acquire();
  ++quick->ended;
  return 0;
}

// The first job to end wakes the sleeping caller early: the jobs still held
// keep it waiting however long they hold, and only the last to end lets it
// return. One quick job ends, or several one after another.
TEST_F(JobGroup, JobsEndingBeforeOthersDoNotEndTheWait) {
  for (const int quickCount : {1, 5}) {
    Gate gate;
    QuickJobs quick;
    tCJobGroup group;
    ASSERT_EQ(group.PostFunction(PassGate, reinterpret_cast<intptr_t>(&gate)), kResultSuccess);
    for (int i = 0; i < quickCount; ++i)
      ASSERT_EQ(group.PostFunction(EndWhenOpened, reinterpret_cast<intptr_t>(&quick)),
                kResultSuccess);
    std::atomic<bool> returned{false};
    int passedWhenDone = -1;
    std::thread poster([&] {
      group.WaitAll();
      passedWhenDone = gate.passed;
      returned = true;
    });
    // Time for the caller to fall asleep before the quick jobs end, then
    // for it to wake and watch.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    for (int i = 0; i < quickCount; ++i) {
      quick.open.release();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    while (quick.ended < quickCount) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(returned) << quickCount << " quick jobs";
    gate.open.release();
    poster.join();
    EXPECT_EQ(passedWhenDone, 1) << quickCount << " quick jobs";
  }
}

int ReleaseSemaphore(intptr_t semaphore) {
  reinterpret_cast<std::binary_semaphore*>(semaphore)->release();
  return 0;
}

// Woken workers take the posted jobs while the poster goes on with work of
// its own: here it waits for the job's sign without calling WaitAll.
TEST_F(JobGroup, WokenWorkersRunPostedJobsBeforeWaitAll) {
  for (int batch = 0; batch < 20; ++batch) {
    std::binary_semaphore ran{0};
    tCJobGroup group;
    ASSERT_EQ(group.PostFunction(ReleaseSemaphore, reinterpret_cast<intptr_t>(&ran)),
              kResultSuccess);
    group.WakeWorkers();
    EXPECT_TRUE(ran.try_acquire_for(std::chrono::seconds(30))) << "batch " << batch;
    EXPECT_EQ(group.WaitAll(), kResultSuccess);
  }
}

TEST_F(JobGroup, ASecondWaitAllReturnsAtOnceOrWaitsForJobsPostedSince) {
  tCJobGroup group;
  PostAll(group, 4);
  EXPECT_EQ(group.WaitAll(), kResultSuccess);
  EXPECT_EQ(group.WaitAll(), kResultSuccess);
  Gate gate;
  group.PostFunction(PassGate, reinterpret_cast<intptr_t>(&gate));
  gate.open.release();
  EXPECT_EQ(group.WaitAll(), kResultSuccess);
  EXPECT_EQ(gate.passed, 1);
  ExpectRanAll(4);
}

TEST_F(JobGroup, WithMultithreadingOffJobsRunInTurnInsideTheirPost) {
  MultithreadingEnabled = 0;
  EXPECT_FALSE(tCJobGroup::IsMultithreaded());
  tCJobGroup group;
  for (int i = 0; i < 6; ++i) {
    ASSERT_EQ(PostOne(group, i), kResultSuccess);
    EXPECT_EQ(m_log.next, i + 1) << "job " << i << " has run when its post returns";
  }
  EXPECT_EQ(group.WaitAll(), kResultSuccess);
  ExpectRanAll(6);
  ExpectRanInTurnHere(6);
}

TEST_F(JobGroup, JobsThePoolRefusesRunOnThePosterAndWaitAllReportsIt) {
  platform::SetThreadPoolRefusesWorkItems(true);
  tCJobGroup group;
  EXPECT_EQ(PostAll(group, 6), kResultSuccess);
  ExpectRanAll(6);
  ExpectRanInTurnHere(6);
  EXPECT_EQ(group.WaitAll(), kResultCreateFailed);
}

TEST_F(JobGroup, AJobWithoutMemoryForItsRecordNeitherRunsNorCounts) {
  tCJobGroup group;
  int oneResult = 0;
  int twoResult = 0;
  {
    AllocationFailure failure;
    oneResult = group.PostFunction(OneArgumentJob, 0);
    twoResult = group.Post(TwoArgumentJob, 1000, 1);
  }
  EXPECT_EQ(oneResult, kResultOutOfMemory);
  EXPECT_EQ(twoResult, kResultOutOfMemory);
  EXPECT_EQ(group.WaitAll(), kResultSuccess);
  EXPECT_EQ(m_log.next, 0);
}

TEST_F(JobGroup, AJobWithoutAFunctionIsCountedAndFinished) {
  for (const int multithreading : {0, 1}) {
    MultithreadingEnabled = multithreading;
    tCJobGroup group;
    EXPECT_EQ(group.PostFunction(nullptr, 0), kResultSuccess);
    EXPECT_EQ(group.Post(nullptr, 0, 0), kResultSuccess);
    EXPECT_EQ(group.WaitAll(), kResultSuccess);
  }
}

// Outer jobs outnumber the pool's workers and each waits for a batch of its
// own: the waiting workers must not stall the inner jobs queued behind.
int PostInnerBatch(intptr_t innerRuns) {
  tCJobGroup inner;
  for (int i = 0; i < 3; ++i)
    inner.PostFunction([](intptr_t runs) { return ++*reinterpret_cast<std::atomic<int>*>(runs); },
                       innerRuns);
  inner.WaitAll();
  return 0;
}

TEST_F(JobGroup, JobsMayWaitForBatchesOfTheirOwn) {
  std::atomic<int> innerRuns{0};
  const int outer = 2 * platform::ThreadPoolSize() + 1;
  tCJobGroup group;
  for (int i = 0; i < outer; ++i)
    group.PostFunction(PostInnerBatch, reinterpret_cast<intptr_t>(&innerRuns));
  EXPECT_EQ(group.WaitAll(), kResultSuccess);
  EXPECT_EQ(innerRuns, 3 * outer);
}

int gPriorityInJob = 0;

int NotePriority(intptr_t) {
  gPriorityInJob = platform::CurrentThreadPriority();
  return 0;
}

// The refused path runs the job through the worker routine on a thread of
// the test's own, whose priority the test knows.
TEST_F(JobGroup, AJobRunsTimeCriticalAndPutsTheThreadsPriorityBack) {
  constexpr int kOwnLevel = 3;
  bool canRaise = false;
  std::thread([&] {
    canRaise = platform::SetCurrentThreadPriority(platform::kTimeCriticalThreadPriority);
  }).join();
  platform::SetThreadPoolRefusesWorkItems(true);
  int levelAfter = 0;
  std::thread([&] {
    platform::SetCurrentThreadPriority(kOwnLevel);
    tCJobGroup group;
    group.PostFunction(NotePriority, 0);
    group.WaitAll();
    levelAfter = platform::CurrentThreadPriority();
  }).join();
  EXPECT_EQ(gPriorityInJob, canRaise ? platform::kTimeCriticalThreadPriority : kOwnLevel);
  EXPECT_EQ(levelAfter, kOwnLevel);
}

// Workers are raised once, when they start, and keep the level for every job.
TEST_F(JobGroup, JobsOnWorkersRunTimeCritical) {
  bool canRaise = false;
  std::thread([&] {
    canRaise = platform::SetCurrentThreadPriority(platform::kTimeCriticalThreadPriority);
  }).join();
  if (!canRaise) GTEST_SKIP() << "the system refuses the raised level";
  for (int batch = 0; batch < 3; ++batch) {
    gPriorityInJob = 0;
    tCJobGroup group;
    group.PostFunction(NotePriority, 0);
    group.WaitAll();
    EXPECT_EQ(gPriorityInJob, platform::kTimeCriticalThreadPriority) << "batch " << batch;
  }
}

struct WorkItemProbe {
  std::binary_semaphore ran{0};
  intptr_t first = -1;
  intptr_t second = -1;
  std::thread::id thread;
};

WorkItemProbe* gProbe = nullptr;

int ProbeOne(intptr_t value) {
  gProbe->second = value;
  gProbe->thread = std::this_thread::get_id();
  gProbe->ran.release();
  return 0;
}

int ProbeTwo(intptr_t first, intptr_t second) {
  gProbe->first = first;
  return ProbeOne(second);
}

TEST_F(JobGroup, AWorkItemRunsOnceOnAWorkerWithItsValues) {
  WorkItemProbe one;
  gProbe = &one;
  ASSERT_EQ(tCJobGroup::QueueWorkItem(ProbeOne, 7), kResultSuccess);
  one.ran.acquire();
  EXPECT_EQ(one.second, 7);
  EXPECT_NE(one.thread, std::this_thread::get_id());

  WorkItemProbe two;
  gProbe = &two;
  ASSERT_EQ(tCJobGroup::QueueWorkItem2(ProbeTwo, 8, 9), kResultSuccess);
  two.ran.acquire();
  EXPECT_EQ(two.first, 8);
  EXPECT_EQ(two.second, 9);
  gProbe = nullptr;
}

TEST_F(JobGroup, AWorkItemRunsInsideTheCallWhenItCannotGoToAWorker) {
  for (const bool multithreadingOff : {true, false}) {
    MultithreadingEnabled = multithreadingOff ? 0 : 1;
    platform::SetThreadPoolRefusesWorkItems(!multithreadingOff);
    WorkItemProbe probe;
    gProbe = &probe;
    EXPECT_EQ(tCJobGroup::QueueWorkItem2(ProbeTwo, 1, 2), kResultSuccess);
    EXPECT_TRUE(probe.ran.try_acquire()) << "multithreading off: " << multithreadingOff;
    EXPECT_EQ(probe.thread, std::this_thread::get_id());
    gProbe = nullptr;
  }
}

TEST_F(JobGroup, AWorkItemWithoutMemoryForItsRecordDoesNotRun) {
  WorkItemProbe probe;
  gProbe = &probe;
  int result = 0;
  {
    AllocationFailure failure;
    result = tCJobGroup::QueueWorkItem(ProbeOne, 1);
  }
  EXPECT_EQ(result, kResultOutOfMemory);
  EXPECT_FALSE(probe.ran.try_acquire());
  gProbe = nullptr;
}

}  // namespace
