#include "platform/ThreadPool.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/ThreadPriority.h"

namespace platform {

namespace {

struct WorkItem {
  WorkItemRoutine routine;
  void* context;
};

thread_local bool tOnPoolThread = false;

class Pool {
 public:
  Pool() : m_size(std::max(2, static_cast<int>(std::thread::hardware_concurrency()))) {}

  // Runs at process exit. Queued items still run, so that a job waiting for
  // jobs behind it finishes and its worker can be joined.
  ~Pool() {
    {
      std::lock_guard lock(m_mutex);
      m_stopping = true;
    }
    m_wake.notify_all();
    // A draining item that blocks may still start a stand-in, so the list is
    // taken from under the lock one worker at a time.
    for (;;) {
      std::thread worker;
      {
        std::lock_guard lock(m_mutex);
        if (m_workers.empty()) break;
        worker = std::move(m_workers.back());
        m_workers.pop_back();
      }
      // exit() called from a work item: its own worker cannot join itself.
      if (worker.get_id() == std::this_thread::get_id())
        worker.detach();
      else
        worker.join();
    }
  }

  bool Queue(WorkItem item, bool wake) {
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
    if (wake) m_wake.notify_one();
    return true;
  }

  // One call wakes every sleeper, so the waker cannot be preempted by the
  // first of them before it has woken the rest; a worker that finds no item
  // goes back to sleep.
  void WakeForQueuedItems() {
    std::lock_guard lock(m_mutex);
    if (m_items.empty() || m_idle == 0) return;
    if (m_items.size() == 1)
      m_wake.notify_one();
    else
      m_wake.notify_all();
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
  // Called under the mutex. Starts a worker when queued items outnumber the
  // idle workers and the pool is below its size plus the blocked workers;
  // false only when a worker was wanted and could not be started.
  bool StartWorkerIfShort() {
    const size_t limit = static_cast<size_t>(m_size + m_blocked);
    if (m_items.size() <= m_idle || m_workers.size() >= limit) return true;
    try {
      m_workers.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
      return false;
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }

  void Work() {
    tOnPoolThread = true;
    // Once for the worker's life: every item is a burst of work that
    // goes before the machine's ordinary threads.
    SetCurrentThreadPriority(kTimeCriticalThreadPriority);
    std::unique_lock lock(m_mutex);
    for (;;) {
      ++m_idle;
      m_wake.wait(lock, [this] { return m_stopping || !m_items.empty(); });
      --m_idle;
      if (m_items.empty()) return;  // stopping, and nothing left to run
      const WorkItem item = m_items.front();
      m_items.pop_front();
      lock.unlock();
      item.routine(item.context);
      lock.lock();
    }
  }

  const int m_size;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::deque<WorkItem> m_items;
  std::vector<std::thread> m_workers;
  size_t m_idle = 0;
  int m_blocked = 0;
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

int ThreadPoolSize() { return ThePool().Size(); }

BlockingWaitScope::BlockingWaitScope() : m_onPoolThread(tOnPoolThread) {
  if (m_onPoolThread) ThePool().BeginBlockingWait();
}

BlockingWaitScope::~BlockingWaitScope() {
  if (m_onPoolThread) ThePool().EndBlockingWait();
}

void SetThreadPoolRefusesWorkItems(bool refuse) { ThePool().SetRefusing(refuse); }

}  // namespace platform
