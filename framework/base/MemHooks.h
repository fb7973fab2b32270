#pragma once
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

// The defaults: the C run time, with a count of 0 raised to 1 so that a block
// is never freed through reallocate and allocate(0) gives a distinct pointer.
tCMemHooks DefaultMemHooks();

inline void* MemAllocate(size_t bytes) { return gMemHooks.allocate(bytes); }
inline void* MemAllocateZeroed(size_t bytes) { return gMemHooks.allocateZeroed(bytes); }
inline void MemFree(void* block) {
  if (block) gMemHooks.free(block);
}
inline void* MemReallocate(void* block, size_t bytes) { return gMemHooks.reallocate(block, bytes); }
inline uint64_t MemAvailable() { return gMemHooks.availableMemory(); }
