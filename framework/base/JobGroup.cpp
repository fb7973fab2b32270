#include "framework/base/JobGroup.h"

#include <immintrin.h>

#include <chrono>
#include <utility>

#include "framework/base/MemHooks.h"
#include "framework/base/Result.h"
#include "platform/ThreadPool.h"
#include "platform/ThreadPriority.h"

std::atomic<int> ProcessorCount{1};
std::atomic<int> MultithreadingEnabled{1};

// Taken from the allocate hook for each queued job and freed by the worker.
struct tCJobRecord {
  union {
    tCJobFunction one;
    tCJobFunction2 two;
  } function;
  int kind;  // 0: function(argument), 1: function(target, argument)
  intptr_t target;
  intptr_t argument;
  tCJobGroup* group;  // null for an ungrouped work item
};

namespace {

tCJobRecord OneArgumentJob(tCJobFunction function, intptr_t argument, tCJobGroup* group) {
  tCJobRecord job{};
  job.function.one = function;
  job.kind = 0;
  job.argument = argument;
  job.group = group;
  return job;
}

tCJobRecord TwoArgumentJob(tCJobFunction2 function, intptr_t target, intptr_t argument,
                           tCJobGroup* group) {
  tCJobRecord job{};
  job.function.two = function;
  job.kind = 1;
  job.target = target;
  job.argument = argument;
  job.group = group;
  return job;
}

bool HasFunction(const tCJobRecord& job) {
  return job.kind == 1 ? job.function.two != nullptr : job.function.one != nullptr;
}

void CallJob(const tCJobRecord& job) {
  if (job.kind == 1)
    job.function.two(job.target, job.argument);
  else
    job.function.one(job.argument);
}

}  // namespace

tCJobGroup::tCJobGroup()
    : m_pending(1),
      m_wakeAtNextEnd(false),
      m_semaphore(0),
      m_waiterCount(0),
      m_refusedCount(0),
      m_ownCountDropped(false),
      m_lastQueued(nullptr) {}

tCJobGroup::~tCJobGroup() { WaitAll(); }

int tCJobGroup::PostFunction(tCJobFunction function, intptr_t argument) {
  return PostJob(OneArgumentJob(function, argument, this));
}

int tCJobGroup::Post(tCJobFunction2 function, intptr_t target, intptr_t argument) {
  return PostJob(TwoArgumentJob(function, target, argument, this));
}

int tCJobGroup::QueueWorkItem(tCJobFunction function, intptr_t value) {
  return PostJob(OneArgumentJob(function, value, nullptr));
}

int tCJobGroup::QueueWorkItem2(tCJobFunction2 function, intptr_t first, intptr_t second) {
  return PostJob(TwoArgumentJob(function, first, second, nullptr));
}

int tCJobGroup::PostJob(const tCJobRecord& job) {
  if (!MultithreadingEnabled) {
    if (HasFunction(job)) CallJob(job);
    return kResultSuccess;
  }
  auto* record = static_cast<tCJobRecord*>(MemAllocate(sizeof(tCJobRecord)));
  if (!record) return kResultOutOfMemory;
  *record = job;
  if (job.group) job.group->CountJob();
  // A group's jobs wait quietly until WaitAll wakes the workers for all of
  // them at once; an item outside a group has nobody to wake them later.
  const bool queued = job.group ? platform::QueueWorkItemQuietly(WorkerRoutine, record)
                                : platform::QueueWorkItem(WorkerRoutine, record);
  if (queued && job.group) job.group->m_lastQueued = record;
  if (!queued) {
    // Neither lose the job nor leave it counted: run it here, through the
    // same routine, so the count drops as if a worker had taken it. This
    // thread is not a worker: it is raised for the job alone.
    if (job.group) ++job.group->m_refusedCount;
    const int saved = platform::CurrentThreadPriority();
    platform::SetCurrentThreadPriority(platform::kTimeCriticalThreadPriority);
    WorkerRoutine(record);
    platform::SetCurrentThreadPriority(saved);
  }
  return kResultSuccess;
}

// Workers run at time-critical priority from their start (the pool sets it
// once), so a job costs no priority calls of its own.
int tCJobGroup::WorkerRoutine(void* context) {
  auto* record = static_cast<tCJobRecord*>(context);
  if (!record) return 0;
  if (HasFunction(*record)) CallJob(*record);
  if (record->group) record->group->FinishJob();
  MemFree(record);
  return 1;
}

void tCJobGroup::CountJob() {
  std::lock_guard countLock(m_countLock);
  ++m_pending;
}

// Only the step that brings the count to 0 wakes the waiters for good, and
// it holds the count lock, under which a waiter registers itself: no lost
// wake-up. An early wake-up lets the count lock go first, so that the jobs
// ending meanwhile do not queue behind the wake-up call, but holds the
// waiter lock, which the waiter takes before it returns; it finds jobs
// left and sleeps again, or finds none and returns.
void tCJobGroup::FinishJob() {
  std::unique_lock countLock(m_countLock);
  const bool last = m_pending.fetch_sub(1) == 1;
  if (!last && !m_wakeAtNextEnd) return;
  m_wakeAtNextEnd = false;
  std::lock_guard waiterLock(m_waiterLock);
  if (!last) countLock.unlock();
  const int waiters = m_waiterCount;
  if (waiters > 0) m_semaphore.release(waiters);
  m_waiterCount = 0;
}

// About as long as a sleeping processor takes to wake: the watch costs no
// more than the sleep it spares, and an idle program never watches.
bool tCJobGroup::WatchForTheEnd() const {
  constexpr auto kWatch = std::chrono::microseconds(50);
  constexpr int kChecksPerClockRead = 32;
  const auto until = std::chrono::steady_clock::now() + kWatch;
  for (;;) {
    for (int check = 0; check < kChecksPerClockRead; ++check) {
      if (m_pending.load(std::memory_order_acquire) == 0) return true;
      _mm_pause();
    }
    if (std::chrono::steady_clock::now() >= until) return false;
  }
}

void tCJobGroup::WakeWorkers() { platform::WakeWorkersForQueuedItems(); }

int tCJobGroup::WaitAll() {
  tCJobRecord* const own = std::exchange(m_lastQueued, nullptr);
  const bool ranOwn = own && platform::WakeWorkersRunningOneHere(WorkerRoutine, own);
  if (!own) WakeWorkers();
  // The own count goes once: dropping it again would leave the count below 0
  // and the caller waiting for ever.
  if (!m_ownCountDropped) {
    m_ownCountDropped = true;
    FinishJob();
  }
  // Watching before the first sleep would gain only batches shorter than the
  // watch, and the watching processor slows the workers' start on a virtual
  // machine; after an early wake-up, or a job of the caller's own, the end is
  // near.
  for (bool early = true; (early && !ranOwn) || !WatchForTheEnd(); early = false) {
    std::unique_lock countLock(m_countLock);
    if (m_pending == 0) break;
    ++m_waiterCount;
    m_wakeAtNextEnd = early;
    countLock.unlock();
    {
      platform::BlockingWaitScope blocking;
      m_semaphore.acquire();
    }
    countLock.lock();
    std::lock_guard waiterLock(m_waiterLock);
    if (m_waiterCount > 0) --m_waiterCount;
    if (m_pending == 0) break;
  }
  // The job that brought the count to 0 may still hold the count lock, and
  // one that woke the waiter early the waiter lock: once both are let go,
  // no worker touches the group again.
  std::lock_guard countLock(m_countLock);
  std::lock_guard waiterLock(m_waiterLock);
  return m_refusedCount ? kResultCreateFailed : kResultSuccess;
}
