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
class AllocationFailure {
 public:
  explicit AllocationFailure(int succeedingCalls = 0)
      : m_saved((WaitUntilThePoolIsIdle(), gMemHooks)) {
    s_remaining = succeedingCalls;
    s_real = m_saved;
    gMemHooks.allocate = [](size_t bytes) -> void* {
      return s_remaining-- > 0 ? s_real.allocate(bytes) : nullptr;
    };
    gMemHooks.allocateZeroed = [](size_t bytes) -> void* {
      return s_remaining-- > 0 ? s_real.allocateZeroed(bytes) : nullptr;
    };
    gMemHooks.reallocate = [](void* block, size_t bytes) -> void* {
      return s_remaining-- > 0 ? s_real.reallocate(block, bytes) : nullptr;
    };
  }
  ~AllocationFailure() {
    s_remaining = INT_MAX;
    WaitUntilThePoolIsIdle();
    gMemHooks = m_saved;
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
// smaller blocks are still had. The hooks change only while no pool worker
// runs, as above.
class LargeBlocksFail {
 public:
  explicit LargeBlocksFail(size_t largest) : m_saved((WaitUntilThePoolIsIdle(), gMemHooks)) {
    s_largest = largest;
    s_real = m_saved;
    gMemHooks.allocate = [](size_t bytes) {
      return bytes > s_largest ? nullptr : s_real.allocate(bytes);
    };
    gMemHooks.allocateZeroed = [](size_t bytes) {
      return bytes > s_largest ? nullptr : s_real.allocateZeroed(bytes);
    };
    gMemHooks.reallocate = [](void* block, size_t bytes) {
      return bytes > s_largest ? nullptr : s_real.reallocate(block, bytes);
    };
  }
  ~LargeBlocksFail() {
    WaitUntilThePoolIsIdle();
    gMemHooks = m_saved;
  }
  LargeBlocksFail(const LargeBlocksFail&) = delete;
  LargeBlocksFail& operator=(const LargeBlocksFail&) = delete;

 private:
  tCMemHooks m_saved;
  static inline size_t s_largest = 0;
  static inline tCMemHooks s_real{};
};
