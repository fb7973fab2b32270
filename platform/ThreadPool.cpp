#include "platform/ThreadPool.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <deque>
#include <iterator>
#include <memory>
#include <mutex>
#include <new>
#include <semaphore>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/ProcessInfo.h"
#include "platform/ThreadPriority.h"

namespace platform {

namespace {

struct WorkItem {
  WorkItemRoutine routine;
  void* context;
};

thread_local bool tOnPoolThread = false;

using Clock = std::chrono::steady_clock;

// How long a worker that has run out of items stays awake for more before
// it sleeps. The passes of a stroke follow each other within a few
// milliseconds, and a sleeping processor takes longer to wake than a
// pass's bands take to start (tens of microseconds each on a virtual
// machine, one after another). It waits in the idle scheduling class, so
// that it takes no processor any other thread wants, and an idle program
// has no worker awake once this has passed.
constexpr auto kStayAwake = std::chrono::milliseconds(3);
// A worker awake that has not looked for items this long is kept off its
// processor by other threads: it is raised for a new item rather than
// left to take it when it can.
constexpr auto kLookedLately = std::chrono::microseconds(20);

inline void PauseProcessor() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#else
  std::this_thread::yield();
#endif
}

int64_t Nanoseconds(Clock::time_point at) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
}

// A worker's own wake-up: a sleeper is woken alone, without waking the
// others or making them queue on the pool's lock.
struct Worker {
  std::thread thread;
  std::binary_semaphore wake{0};
  // The processor the worker is held to, -1 when it runs anywhere.
  int processor = -1;
  // The system's id of the thread, by which another thread raises it.
  int systemId = 0;
  // While it stays awake: when it last looked for items.
  std::atomic<int64_t> lastLook{0};
};

// The most sleepers one thread wakes at a time: a poster wakes a whole
// batch's workers in one go. Beyond that, each woken worker wakes further
// ones for the items left before it runs its own.
constexpr size_t kMostWokenAtOnce = 16;

// Sleepers picked under the lock, woken after it is left, and workers
// awake in the idle class that are to be raised out of it.
class WakeList {
 public:
  void Add(Worker* worker) { m_workers[m_count++] = worker; }
  void AddRaised(Worker* worker) { m_raised[m_raisedCount++] = worker->systemId; }
  size_t Size() const { return m_count + m_raisedCount; }
  void WakeAll() const {
    for (size_t i = 0; i < m_raisedCount; ++i) LeaveIdleScheduling(m_raised[i]);
    for (size_t i = 0; i < m_count; ++i) m_workers[i]->wake.release();
  }

 private:
  std::array<Worker*, kMostWokenAtOnce> m_workers{};
  std::array<int, kMostWokenAtOnce> m_raised{};
  size_t m_count = 0;
  size_t m_raisedCount = 0;
};

class Pool {
 public:
  // Sized by the processors the process may run on: under taskset, workers
  // for the machine's others could only take turns on the allowed ones.
  Pool() : m_size(std::max(2, AllowedProcessorCount())), m_processors(AllowedProcessors()) {}

  // Runs at process exit. Queued items still run, so that a job waiting for
  // jobs behind it finishes and its worker can be joined.
  ~Pool() {
    {
      std::lock_guard lock(m_mutex);
      m_stopping = true;
      // No worker goes to sleep from now on: it finds the pool stopping;
      // those awake see it as they look for items.
      for (Worker* sleeper : m_sleepers) sleeper->wake.release();
      m_waking += m_sleepers.size();
      m_sleepers.clear();
    }
    // A draining item that blocks may still start a stand-in, so the list is
    // read under the lock one worker at a time. The workers are freed with
    // the pool, once all are joined: one may still be inside the wake-up of
    // another that has already ended.
    for (size_t next = 0;; ++next) {
      Worker* worker = nullptr;
      {
        std::lock_guard lock(m_mutex);
        if (next == m_workers.size()) break;
        worker = m_workers[next].get();
      }
      // exit() called from a work item: its own worker cannot join itself.
      if (worker->thread.get_id() == std::this_thread::get_id())
        worker->thread.detach();
      else
        worker->thread.join();
    }
  }

  bool Queue(WorkItem item, bool wake) {
    WakeList woken;
    {
      std::lock_guard lock(m_mutex);
      if (m_stopping || m_refusing) return false;
      try {
        m_items.push_back(item);
      } catch (const std::bad_alloc&) {
        return false;
      }
      if (!StartWorkerIfShort() && m_workers.empty()) {
        m_items.pop_back();
        return false;
      }
      // A batch's quiet items are shown to the workers awake all at once,
      // with the wake-up, so that they do not crowd the lock the poster
      // takes for each item.
      if (wake) {
        NoteQueued();
        PickSleepers(1, woken);
      }
    }
    woken.WakeAll();
    return true;
  }

  // Wakes a sleeper for each queued item that no woken worker is on its way
  // to take; first takes the item `own` out of the queue, when it is there,
  // for the caller to run: true then.
  bool WakeForQueuedItems(const WorkItem* own = nullptr) {
    WakeList woken;
    bool taken = false;
    {
      std::lock_guard lock(m_mutex);
      if (own) {
        // The caller's last item is the likeliest to be left: look from the back.
        const auto found = std::find_if(m_items.rbegin(), m_items.rend(), [own](const WorkItem& w) {
          return w.routine == own->routine && w.context == own->context;
        });
        if (found != m_items.rend()) {
          m_items.erase(std::next(found).base());
          NoteQueued();
          taken = true;
        }
      }
      NoteQueued();
      PickSleepers(kMostWokenAtOnce, woken);
    }
    woken.WakeAll();
    return taken;
  }

  void BeginBlockingWait() {
    std::lock_guard lock(m_mutex);
    ++m_blocked;
    StartWorkerIfShort();
  }

  void EndBlockingWait() {
    std::lock_guard lock(m_mutex);
    --m_blocked;
  }

  void SetRefusing(bool refuse) {
    std::lock_guard lock(m_mutex);
    m_refusing = refuse;
  }

  int Size() const { return m_size; }

 private:
  // Called under the mutex. Workers awake take items by themselves; one
  // that has not looked lately is raised out of the idle class for them.
  // For the items left, picks up to `most` sleepers in all, the last to
  // have gone to sleep first (its processor is the likeliest to be awake
  // still), for the items that no woken worker is on its way to take. A
  // sleeper held to the waker's own processor comes last: woken, it would
  // take the processor from the waker before the waker has woken the
  // others.
  void PickSleepers(size_t most, WakeList& woken) {
    size_t onTheirWay = m_waking;
    if (m_items.size() <= onTheirWay) return;
    if (!m_awake.empty()) {
      const int64_t lately = Nanoseconds(Clock::now() - kLookedLately);
      for (Worker* awake : m_awake) {
        if (m_items.size() <= onTheirWay) break;
        ++onTheirWay;
        if (awake->lastLook.load(std::memory_order_relaxed) < lately && woken.Size() < most)
          woken.AddRaised(awake);
      }
    }
    if (m_sleepers.empty() || m_items.size() <= onTheirWay) return;
    const int here = sched_getcpu();
    const auto sharing = std::find_if(m_sleepers.rbegin(), m_sleepers.rend(),
                                      [here](const Worker* w) { return w->processor == here; });
    if (sharing != m_sleepers.rend())
      std::rotate(m_sleepers.begin(), std::prev(sharing.base()), sharing.base());
    while (woken.Size() < most && !m_sleepers.empty() && m_items.size() > onTheirWay) {
      woken.Add(m_sleepers.back());
      m_sleepers.pop_back();
      ++m_waking;
      ++onTheirWay;
    }
  }

  // Called under the mutex whenever the queue changes, for the workers
  // awake that look at it without the lock.
  void NoteQueued() { m_queued.store(m_items.size(), std::memory_order_relaxed); }

  // Called under the mutex, held again on return, with no item queued. A
  // worker that can take its level back stays awake for kStayAwake, in the
  // idle class; true when an item came meanwhile or the pool stops.
  bool StayAwakeForItems(Worker& self, std::unique_lock<std::mutex>& lock) {
    const Clock::time_point until = Clock::now() + kStayAwake;
    while (m_items.empty() && !m_stopping) {
      if (Clock::now() >= until) return false;
      self.lastLook.store(Nanoseconds(Clock::now()), std::memory_order_relaxed);
      m_awake.push_back(&self);
      lock.unlock();
      const bool stepAside = EnterIdleScheduling();
      if (stepAside) {
        LookForItems(self, until);
        LeaveIdleScheduling();
      }
      LockAwake(lock);
      m_awake.erase(std::find(m_awake.begin(), m_awake.end(), &self));
      if (!stepAside) return false;
    }
    return true;
  }

  // Takes the lock for a worker awake, which spins a while rather than
  // sleep at once behind the other workers taking a batch's items: its
  // processor would fall asleep, and the item wait for it to wake.
  static void LockAwake(std::unique_lock<std::mutex>& lock) {
    constexpr int kTries = 4096;
    for (int attempt = 0; attempt < kTries; ++attempt) {
      if (lock.try_lock()) return;
      PauseProcessor();
    }
    lock.lock();
  }

  // Watches the queue without the lock until an item may be there, the pool
  // stops, or the time is up.
  void LookForItems(Worker& self, Clock::time_point until) {
    constexpr int kLooksPerClockRead = 32;
    for (;;) {
      for (int look = 0; look < kLooksPerClockRead; ++look) {
        if (m_queued.load(std::memory_order_relaxed) != 0 || m_stopping) return;
        PauseProcessor();
      }
      const Clock::time_point now = Clock::now();
      self.lastLook.store(Nanoseconds(now), std::memory_order_relaxed);
      if (now >= until) return;
    }
  }

  // Called under the mutex. Starts a worker when queued items outnumber the
  // sleeping workers and those on their way to the queue, and the pool is
  // below its size plus the blocked workers;
  // false only when a worker was wanted and could not be started.
  bool StartWorkerIfShort() {
    const size_t limit = static_cast<size_t>(m_size + m_blocked);
    const size_t ready = m_sleepers.size() + m_waking + m_awake.size();
    if (m_items.size() <= ready || m_workers.size() >= limit) return true;
    try {
      auto worker = std::make_unique<Worker>();
      Worker& started = *worker;
      // Room for every worker to sleep or stay awake, so that neither can
      // fail.
      m_sleepers.reserve(m_workers.size() + 1);
      m_awake.reserve(m_workers.size() + 1);
      m_workers.push_back(std::move(worker));
      try {
        started.thread = std::thread([this, &started] { Work(started); });
      } catch (const std::system_error&) {
        m_workers.pop_back();
        return false;
      }
      // On its way to the queue as a woken worker is, so that neither a
      // sleeper nor a second worker is started for the same item.
      ++m_waking;
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }

  // Called under the mutex by a worker as it starts. Each worker is held to
  // a processor no other worker has: left to itself, the system may start a
  // batch's woken workers all on the waker's processor, one after another,
  // when it takes the other processors for busy (a virtual machine whose
  // idle processors the host has put to sleep). The worker keeps the
  // processor the system started it on, the least busy one then, so that
  // pools of several processes do not all crowd onto the same processors.
  // Workers beyond one per processor (stand-ins for blocked ones) run
  // anywhere, not only where the worker that started them was held.
  void HoldToAProcessorOfItsOwn(Worker& self) {
    if (m_processors.empty()) return;
    const size_t count = m_processors.size();
    const auto current = std::find(m_processors.begin(), m_processors.end(), sched_getcpu());
    const size_t first = current == m_processors.end() ? 0 : current - m_processors.begin();
    for (size_t step = 0; step < count; ++step) {
      const int processor = m_processors[(first + step) % count];
      const bool taken =
          std::any_of(m_workers.begin(), m_workers.end(),
                      [processor](const auto& w) { return w->processor == processor; });
      if (taken) continue;
      if (HoldCurrentThreadTo({&processor, 1})) self.processor = processor;
      return;
    }
    HoldCurrentThreadTo(m_processors);
  }

  void Work(Worker& self) {
    tOnPoolThread = true;
    self.systemId = static_cast<int>(gettid());
    // Once for the worker's life: every item is a burst of work that
    // goes before the machine's ordinary threads. Only a worker raised so
    // may stay awake in the idle class: leaving it takes the same right.
    const bool raised = SetCurrentThreadPriority(kTimeCriticalThreadPriority);
    std::unique_lock lock(m_mutex);
    --m_waking;
    HoldToAProcessorOfItsOwn(self);
    for (;;) {
      if (m_items.empty()) {
        if (m_stopping) return;  // nothing left to run
        if (raised && StayAwakeForItems(self, lock)) continue;
        m_sleepers.push_back(&self);
        lock.unlock();
        self.wake.acquire();
        lock.lock();
        --m_waking;
        continue;
      }
      const WorkItem item = m_items.front();
      m_items.pop_front();
      NoteQueued();
      WakeList woken;
      PickSleepers(kMostWokenAtOnce, woken);
      lock.unlock();
      woken.WakeAll();
      item.routine(item.context);
      lock.lock();
    }
  }

  const int m_size;
  const std::vector<int> m_processors;
  std::mutex m_mutex;
  std::deque<WorkItem> m_items;
  std::vector<std::unique_ptr<Worker>> m_workers;
  // Idle workers, each asleep on its own wake-up; the last one is woken first.
  std::vector<Worker*> m_sleepers;
  // Workers staying awake for items, which they take by themselves.
  std::vector<Worker*> m_awake;
  // m_items' size as last changed, read by the workers awake.
  std::atomic<size_t> m_queued{0};
  // Workers woken or started and not yet at the queue: each will take an
  // item.
  size_t m_waking = 0;
  int m_blocked = 0;
  // Read by the workers awake without the mutex.
  std::atomic<bool> m_stopping{false};
  bool m_refusing = false;
};

Pool& ThePool() {
  static Pool pool;
  return pool;
}

}  // namespace

bool QueueWorkItem(WorkItemRoutine routine, void* context) {
  if (!routine) return false;
  return ThePool().Queue({routine, context}, true);
}

bool QueueWorkItemQuietly(WorkItemRoutine routine, void* context) {
  if (!routine) return false;
  return ThePool().Queue({routine, context}, false);
}

void WakeWorkersForQueuedItems() { ThePool().WakeForQueuedItems(); }

bool WakeWorkersRunningOneHere(WorkItemRoutine routine, void* context) {
  const WorkItem own{routine, context};
  if (!ThePool().WakeForQueuedItems(routine ? &own : nullptr)) return false;
  if (tOnPoolThread) {
    routine(context);
    return true;
  }
  const int saved = CurrentThreadPriority();
  SetCurrentThreadPriority(kTimeCriticalThreadPriority);
  routine(context);
  SetCurrentThreadPriority(saved);
  return true;
}

int ThreadPoolSize() { return ThePool().Size(); }

BlockingWaitScope::BlockingWaitScope() : m_onPoolThread(tOnPoolThread) {
  if (m_onPoolThread) ThePool().BeginBlockingWait();
}

BlockingWaitScope::~BlockingWaitScope() {
  if (m_onPoolThread) ThePool().EndBlockingWait();
}

void SetThreadPoolRefusesWorkItems(bool refuse) { ThePool().SetRefusing(refuse); }

}  // namespace platform
