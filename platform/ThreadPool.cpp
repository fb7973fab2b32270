#include "platform/ThreadPool.h"

#include <sched.h>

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

// A worker's own wake-up: a sleeper is woken alone, without waking the
// others or making them queue on the pool's lock.
struct Worker {
  std::thread thread;
  std::binary_semaphore wake{0};
  // The processor the worker is held to, -1 when it runs anywhere.
  int processor = -1;
};

// How long a worker that runs out of items watches for more before it
// sleeps: the bands of one stroke step's passes follow each other within
// this, and a sleeping processor takes longer to wake than the watch lasts.
// An idle program has no worker watching once it has passed.
constexpr auto kWatchForItems = std::chrono::microseconds(50);

inline void PauseProcessor() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#else
  std::this_thread::yield();
#endif
}

// The pool's lock, taken by a watching worker as soon as an item shows:
// a short wait for it spins before it sleeps, since a thread that sleeps
// on the lock costs its holder a wake-up call on letting it go, as long as
// waking a sleeper for an item.
class PoolLock {
 public:
  void lock() {
    constexpr int kTries = 256;
    for (int attempt = 0; attempt < kTries; ++attempt) {
      if (m_mutex.try_lock()) return;
      PauseProcessor();
    }
    m_mutex.lock();
  }
  bool try_lock() { return m_mutex.try_lock(); }
  void unlock() { m_mutex.unlock(); }

 private:
  std::mutex m_mutex;
};

// The most sleepers one thread wakes at a time: a poster wakes a whole
// batch's workers in one go. Beyond that, each woken worker wakes further
// ones for the items left before it runs its own.
constexpr size_t kMostWokenAtOnce = 16;

// Sleepers picked under the lock, woken after it is left.
class WakeList {
 public:
  void Add(Worker* worker) { m_workers[m_count++] = worker; }
  size_t Size() const { return m_count; }
  void WakeAll() const {
    for (size_t i = 0; i < m_count; ++i) m_workers[i]->wake.release();
  }

 private:
  std::array<Worker*, kMostWokenAtOnce> m_workers{};
  size_t m_count = 0;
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
      // No worker goes to sleep from now on: it finds the pool stopping.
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
      // A batch's quiet items are shown to the watching workers with its
      // wake-up: taken one by one as they are queued, they would leave the
      // poster none of its own to run, and crowd the lock it takes for
      // each.
      if (wake) {
        NoteQueueSize();
        m_wakerProcessor = sched_getcpu();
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
          taken = true;
        }
      }
      NoteQueueSize();
      m_wakerProcessor = sched_getcpu();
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
  // Called under the mutex. Picks up to `most` sleepers, the last to have
  // gone to sleep first (its processor is the likeliest to be awake still),
  // for the items that no woken worker is on its way to take. A sleeper
  // held to the waker's own processor comes last: woken, it would take the
  // processor from the waker before the waker has woken the others.
  void PickSleepers(size_t most, WakeList& woken) {
    if (m_sleepers.empty() || m_items.size() <= m_waking) return;
    const int here = sched_getcpu();
    const auto sharing = std::find_if(m_sleepers.rbegin(), m_sleepers.rend(),
                                      [here](const Worker* w) { return w->processor == here; });
    if (sharing != m_sleepers.rend())
      std::rotate(m_sleepers.begin(), std::prev(sharing.base()), sharing.base());
    while (woken.Size() < most && !m_sleepers.empty() && m_items.size() > m_waking) {
      woken.Add(m_sleepers.back());
      m_sleepers.pop_back();
      ++m_waking;
    }
  }

  // Called under the mutex as items are taken or shown, for the workers
  // watching the queue without the mutex.
  void NoteQueueSize() { m_queued.store(m_items.size(), std::memory_order_relaxed); }

  // Called under the mutex, held again on return, with no item queued: the
  // worker watches for items a short while, counted as on its way to one,
  // and true when one came meanwhile. A worker held to the processor of the
  // thread that last woke the pool does not watch: that thread would wait
  // for its processor while the worker spins there, and it is the one
  // likeliest to post the next batch. Stand-ins, held nowhere, do not watch
  // either.
  bool WatchForItems(const Worker& self, std::unique_lock<PoolLock>& lock) {
    if (self.processor < 0 || self.processor == m_wakerProcessor) return false;
    constexpr int kLooksPerClockRead = 32;
    const auto until = std::chrono::steady_clock::now() + kWatchForItems;
    for (;;) {
      ++m_waking;
      lock.unlock();
      bool seen = false;
      while (!seen) {
        for (int look = 0; look < kLooksPerClockRead && !seen; ++look) {
          seen = m_queued.load(std::memory_order_relaxed) != 0;
          PauseProcessor();
        }
        if (std::chrono::steady_clock::now() >= until) break;
      }
      lock.lock();
      --m_waking;
      if (!m_items.empty()) return true;
      // Another worker took what was seen: watch on for the time left.
      if (!seen || m_stopping) return false;
    }
  }

  // Called under the mutex. Starts a worker when queued items outnumber the
  // sleeping workers and those on their way to the queue, and the pool is
  // below its size plus the blocked workers;
  // false only when a worker was wanted and could not be started.
  bool StartWorkerIfShort() {
    const size_t limit = static_cast<size_t>(m_size + m_blocked);
    if (m_items.size() <= m_sleepers.size() + m_waking || m_workers.size() >= limit) return true;
    try {
      auto worker = std::make_unique<Worker>();
      Worker& started = *worker;
      // Room for every worker to sleep, so that going to sleep cannot fail.
      m_sleepers.reserve(m_workers.size() + 1);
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
      const bool taken = std::any_of(m_workers.begin(), m_workers.end(),
                                     [processor](const auto& w) { return w->processor == processor; });
      if (taken) continue;
      if (HoldCurrentThreadTo({&processor, 1})) self.processor = processor;
      return;
    }
    HoldCurrentThreadTo(m_processors);
  }

  void Work(Worker& self) {
    tOnPoolThread = true;
    // Once for the worker's life: every item is a burst of work that
    // goes before the machine's ordinary threads.
    SetCurrentThreadPriority(kTimeCriticalThreadPriority);
    std::unique_lock lock(m_mutex);
    --m_waking;
    HoldToAProcessorOfItsOwn(self);
    for (;;) {
      if (m_items.empty()) {
        if (m_stopping) return;  // nothing left to run
        // The watch lets the lock go: the pool may have begun stopping,
        // and has then woken the last sleeper it will.
        if (WatchForItems(self, lock) || m_stopping) continue;
        m_sleepers.push_back(&self);
        lock.unlock();
        self.wake.acquire();
        lock.lock();
        --m_waking;
        continue;
      }
      const WorkItem item = m_items.front();
      m_items.pop_front();
      NoteQueueSize();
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
  PoolLock m_mutex;
  std::deque<WorkItem> m_items;
  // m_items' size as last taken from or shown, read by the watching workers.
  std::atomic<size_t> m_queued{0};
  std::vector<std::unique_ptr<Worker>> m_workers;
  // Idle workers, each asleep on its own wake-up; the last one is woken first.
  std::vector<Worker*> m_sleepers;
  // Workers woken or started and not yet at the queue: each will take an
  // item.
  size_t m_waking = 0;
  int m_blocked = 0;
  // The processor of the thread that last woke workers for its items.
  int m_wakerProcessor = -1;
  bool m_stopping = false;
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
