#pragma once

namespace platform {

// Scheduling priority of the calling thread, as an opaque level: read it,
// raise it for a burst of work, and hand the value read back afterwards.
// Priorities are a hint: a level the system refuses is simply not taken.
int CurrentThreadPriority();

// Returns false when the system refused the level (the thread keeps its own).
bool SetCurrentThreadPriority(int level);

// The highest level of ordinary (not real-time) scheduling: a batch of work
// at this level goes before the machine's other threads without starving
// them outright, as a real-time policy would.
inline constexpr int kTimeCriticalThreadPriority = -20;

}  // namespace platform
