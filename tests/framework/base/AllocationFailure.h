#pragma once
#include <atomic>
#include <climits>
#include <cstddef>

#include "framework/base/MemHooks.h"
#include "tests/platform/ThreadPoolIdle.h"

// Makes the allocating hooks fail from the n-th call on, for as
// long as the object lives. Keep its scope tight: the test framework's own
// allocations go through the same hooks. The calls are counted from any
// thread (job-group workers allocate too), and the hooks change only while no
// pool worker runs (a job's record is freed after the job counts itself done).
// A running program's tick and audio threads, which nothing waits for, may
// allocate meanwhile: the hooks are swapped through SetMemHooks.
class AllocationFailure {
 public:
  explicit AllocationFailure(int succeedingCalls = 0)
      : m_saved((WaitUntilThePoolIsIdle(), gMemHooks)) {
    s_remaining = succeedingCalls;
    s_real = m_saved;
    tCMemHooks failing = m_saved;
    failing.allocate = [](size_t bytes) -> void* {
      return s_remaining-- > 0 ? s_real.allocate(bytes) : nullptr;
    };
    failing.allocateZeroed = [](size_t bytes) -> void* {
      return s_remaining-- > 0 ? s_real.allocateZeroed(bytes) : nullptr;
    };
    failing.reallocate = [](void* block, size_t bytes) -> void* {
      return s_remaining-- > 0 ? s_real.reallocate(block, bytes) : nullptr;
    };
    SetMemHooks(failing);
  }
  ~AllocationFailure() {
    s_remaining = INT_MAX;
    WaitUntilThePoolIsIdle();
    SetMemHooks(m_saved);
  }
  AllocationFailure(const AllocationFailure&) = delete;
  AllocationFailure& operator=(const AllocationFailure&) = delete;

 private:
  tCMemHooks m_saved;
  // Worker threads may allocate while the test thread counts.
  static inline std::atomic<int> s_remaining = 0;
  static inline tCMemHooks s_real{};
};

// Makes every block larger than `largest` bytes fail for as long as the
// object lives, as for a large painting or picture under a memory limit;
// smaller blocks are still had. The hooks change as above.
class LargeBlocksFail {
 public:
  explicit LargeBlocksFail(size_t largest) : m_saved((WaitUntilThePoolIsIdle(), gMemHooks)) {
    s_largest = largest;
    s_real = m_saved;
    tCMemHooks failing = m_saved;
    failing.allocate = [](size_t bytes) {
      return bytes > s_largest ? nullptr : s_real.allocate(bytes);
    };
    failing.allocateZeroed = [](size_t bytes) {
      return bytes > s_largest ? nullptr : s_real.allocateZeroed(bytes);
    };
    failing.reallocate = [](void* block, size_t bytes) {
      return bytes > s_largest ? nullptr : s_real.reallocate(block, bytes);
    };
    SetMemHooks(failing);
  }
  ~LargeBlocksFail() {
    WaitUntilThePoolIsIdle();
    SetMemHooks(m_saved);
  }
  LargeBlocksFail(const LargeBlocksFail&) = delete;
  LargeBlocksFail& operator=(const LargeBlocksFail&) = delete;

 private:
  tCMemHooks m_saved;
  static inline size_t s_largest = 0;
  static inline tCMemHooks s_real{};
};
