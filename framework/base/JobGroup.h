#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <semaphore>

// The number of processors the application reported at start-up, 1 until
// then and whenever it reports 1 or less. Posting code reads it to decide
// whether to split a batch and into how many jobs; the group itself does not.
extern std::atomic<int> ProcessorCount;

// The multithreading switch of the preferences, 1 at start. At 0 every job
// runs at once on the posting thread. Read at every post, from any thread.
extern std::atomic<int> MultithreadingEnabled;

// A job's function. Arguments are pointer-sized so that a job can be handed
// either plain values or pointers to its target and its record.
typedef int (*tCJobFunction)(intptr_t argument);
typedef int (*tCJobFunction2)(intptr_t target, intptr_t argument);

struct tCJobRecord;

// A batch of independent jobs on the system thread pool. A local object of
// the posting function for one batch: construct, post, WaitAll, destroy.
// After WaitAll the group holds no count of its own, so it is not reused.
class tCJobGroup {
 public:
  tCJobGroup();
  // Waits for jobs still running when WaitAll was not called (a poster that
  // returns early on a failed post), so that no worker touches a freed group.
  ~tCJobGroup();
  tCJobGroup(const tCJobGroup&) = delete;
  tCJobGroup& operator=(const tCJobGroup&) = delete;

  // 0, or 5 when the job record cannot be allocated (the job then neither
  // runs nor counts). With multithreading off the job runs inside the call.
  int PostFunction(tCJobFunction function, intptr_t argument);
  int Post(tCJobFunction2 function, intptr_t target, intptr_t argument);

  // Wakes sleeping workers for the jobs posted so far, as WaitAll does
  // first: a poster whose jobs claim their work piece by piece can then take
  // pieces itself before it waits, instead of sleeping while they run.
  void WakeWorkers();

  // Posted jobs are queued at once, but sleeping workers are woken for them
  // here (or in WakeWorkers), all in one call, so that the first job cannot
  // hold up the posting of the others. The last job posted, when no worker
  // has taken it yet, runs here on the calling thread instead: it starts at
  // once, without waiting for a sleeping processor to wake.
  // Returns when every posted job has finished: 0, or 24 when the pool
  // refused some of them, which then ran on the posting thread inside their
  // post. A further call only waits for jobs posted since.
  // A sleeping caller's processor falls idle, and waking it costs as much
  // as a worker's start: the first job to end wakes the caller, which then
  // watches the count a short bounded while before it sleeps again, since
  // the jobs of a banded pass end close together.
  int WaitAll();

  // One work item outside any group: nobody waits for it. Same rules and
  // results as the posts; a one-value item is called with its value alone.
  static int QueueWorkItem(tCJobFunction function, intptr_t value);
  static int QueueWorkItem2(tCJobFunction2 function, intptr_t first, intptr_t second);

  static int GetWorkerCount() { return ProcessorCount; }
  static bool IsMultithreaded() { return MultithreadingEnabled != 0; }

 private:
  static int PostJob(const tCJobRecord& job);
  static int WorkerRoutine(void* record);
  void CountJob();
  void FinishJob();
  // Whether the count reached 0 within the bounded watch.
  bool WatchForTheEnd() const;

  // 1 for the group's own count until WaitAll, plus one per unfinished job.
  // Changed under the count lock; the watching caller reads it without.
  std::atomic<int> m_pending;
  // Whether the next job to end wakes the sleeping caller although others
  // are left; under the count lock.
  bool m_wakeAtNextEnd;
  std::mutex m_countLock;
  std::counting_semaphore<10000> m_semaphore;
  std::mutex m_waiterLock;
  // Threads sleeping on the semaphore.
  std::atomic<int> m_waiterCount;
  // Jobs the pool refused; touched by the posting thread only.
  int m_refusedCount;
  // Whether WaitAll has dropped the group's own count; posting thread only.
  bool m_ownCountDropped;
  // The record of the last job queued since the last WaitAll, for WaitAll to
  // run itself while no worker has taken it; posting thread only. It may have
  // run and been freed, and its memory may hold another's queued job by then:
  // any queued job runs here as well as on a worker.
  tCJobRecord* m_lastQueued;
};
