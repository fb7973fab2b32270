#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

// The process-wide memory hooks: every heap allocation of the program goes
// through them, including the global operator new. Only tests swap them, to
// make an allocation fail on purpose.
struct tCMemHooks {
  void* (*allocate)(size_t bytes);
  // A block of zero bytes: fresh pages from the system are zero already, so
  // large blocks need no clearing pass.
  void* (*allocateZeroed)(size_t bytes);
  void (*free)(void* block);
  void* (*reallocate)(void* block, size_t bytes);
  uint64_t (*availableMemory)();
};

extern tCMemHooks gMemHooks;

// Each hook is read as an atomic: a test swaps them while threads that it
// cannot wait for (the tick thread, the audio device's) allocate and free.
// On x86 an acquire load is a plain move.
template <class Hook>
inline Hook LoadMemHook(Hook& hook) {
  return std::atomic_ref<Hook>(hook).load(std::memory_order_acquire);
}

// Tests only: puts the hooks in place one by one, each seen whole by any
// thread that reads it, along with what the test wrote before.
void SetMemHooks(const tCMemHooks& hooks);

// The defaults: the C run time, with a count of 0 raised to 1 so that a block
// is never freed through reallocate and allocate(0) gives a distinct pointer.
tCMemHooks DefaultMemHooks();

inline void* MemAllocate(size_t bytes) { return LoadMemHook(gMemHooks.allocate)(bytes); }
inline void* MemAllocateZeroed(size_t bytes) {
  return LoadMemHook(gMemHooks.allocateZeroed)(bytes);
}
inline void MemFree(void* block) {
  if (block) LoadMemHook(gMemHooks.free)(block);
}
inline void* MemReallocate(void* block, size_t bytes) {
  return LoadMemHook(gMemHooks.reallocate)(block, bytes);
}
inline uint64_t MemAvailable() { return LoadMemHook(gMemHooks.availableMemory)(); }
