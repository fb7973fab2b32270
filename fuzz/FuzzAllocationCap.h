#pragma once
#include <cstddef>

#include "framework/base/MemHooks.h"

// Makes blocks above 16 MB fail as when memory runs out, for as long as the
// object lives, so that a huge size in a record tests that path rather than
// the fuzzer's memory limit.
class tCFuzzAllocationCap {
 public:
  tCFuzzAllocationCap() : m_saved(gMemHooks) {
    s_uncapped = m_saved;
    gMemHooks.allocate = [](size_t bytes) -> void* {
      return bytes > kLargestBlock ? nullptr : s_uncapped.allocate(bytes);
    };
    gMemHooks.allocateZeroed = [](size_t bytes) -> void* {
      return bytes > kLargestBlock ? nullptr : s_uncapped.allocateZeroed(bytes);
    };
    gMemHooks.reallocate = [](void* block, size_t bytes) -> void* {
      return bytes > kLargestBlock ? nullptr : s_uncapped.reallocate(block, bytes);
    };
  }
  ~tCFuzzAllocationCap() { gMemHooks = m_saved; }
  tCFuzzAllocationCap(const tCFuzzAllocationCap&) = delete;
  tCFuzzAllocationCap& operator=(const tCFuzzAllocationCap&) = delete;

 private:
  static constexpr size_t kLargestBlock = size_t{16} << 20;
  static inline tCMemHooks s_uncapped{};
  tCMemHooks m_saved;
};
