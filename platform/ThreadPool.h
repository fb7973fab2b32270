#pragma once

namespace platform {

// The process-wide pool of worker threads that runs queued work items.
// Workers are started on demand, up to one per processor the process may
// run on (at least two); a worker that blocks in a BlockingWaitScope is
// replaced while it waits.
// Each worker is held to a processor of its own (a stand-in runs anywhere).
// Idle workers sleep, each on a wake-up of its own, and as many are woken
// as there are items. A worker that runs out of items first watches for
// more a few tens of microseconds, so that the next pass of banded work
// finds it awake; the one held to the processor of the thread that last
// woke the pool sleeps at once, leaving that thread its processor.
// Each worker runs at kTimeCriticalThreadPriority, set once when it starts.
// At process exit the pool refuses new items, runs those already queued and
// joins its workers.

// What the routine returns is its own business; the pool does not look at it.
typedef int (*WorkItemRoutine)(void* context);

// False when the item cannot be queued (the pool is shutting down, refuses
// items, or no worker can be started); the routine is then not called.
bool QueueWorkItem(WorkItemRoutine routine, void* context);

// A batch's items: queued as QueueWorkItem does, but no sleeping worker is
// woken (one already awake may take the item at once) until
// WakeWorkersForQueuedItems. Workers run above ordinary threads, so a
// worker woken for a batch's first item can take the poster's processor
// before the poster has queued the rest; quiet items and one wake-up once
// the batch is queued keep the batch from running one item at a time. An
// item queued quietly must be followed by a wake-up.
bool QueueWorkItemQuietly(WorkItemRoutine routine, void* context);
void WakeWorkersForQueuedItems();

// As WakeWorkersForQueuedItems, but the item of that routine and context,
// when no worker has taken it yet, is taken out of the queue first and run
// on the calling thread once the others' workers are woken: a poster that
// is about to wait runs one of its items at once, instead of waiting for a
// sleeping processor to wake for it, and wakes one worker fewer. The item
// runs at kTimeCriticalThreadPriority, as on a worker; the caller's own
// level is put back. False when the item was not in the queue.
bool WakeWorkersRunningOneHere(WorkItemRoutine routine, void* context);

// The number of workers the pool keeps for items that do not block.
int ThreadPoolSize();

// Marks the calling thread as waiting for other work items while the scope
// lives. On a pool worker this lets the pool start a stand-in, so a job that
// waits for jobs queued behind it cannot stall the pool; elsewhere it does
// nothing.
class BlockingWaitScope {
 public:
  BlockingWaitScope();
  ~BlockingWaitScope();
  BlockingWaitScope(const BlockingWaitScope&) = delete;
  BlockingWaitScope& operator=(const BlockingWaitScope&) = delete;

 private:
  bool m_onPoolThread;
};

// Tests only: while set, QueueWorkItem refuses every item.
void SetThreadPoolRefusesWorkItems(bool refuse);

}  // namespace platform
