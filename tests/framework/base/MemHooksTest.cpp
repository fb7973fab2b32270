#include "framework/base/MemHooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <thread>

#include "framework/base/BaseObject.h"
#include "tests/framework/base/AllocationFailure.h"

TEST(MemHooks, ZeroByteAllocationsGiveDistinctUsableBlocks) {
  void* a = MemAllocate(0);
  void* b = MemAllocate(0);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  MemFree(a);
  MemFree(b);
}

TEST(MemHooks, ReallocatingToZeroKeepsABlockAndNullAllocates) {
  void* block = MemReallocate(nullptr, 16);
  ASSERT_NE(block, nullptr);
  block = MemReallocate(block, 0);
  ASSERT_NE(block, nullptr);
  MemFree(block);
  MemFree(nullptr);  // does nothing
}

// The sizes straddle the C library's switch from its heap to fresh pages;
// each block first takes the place of a freed one full of junk.
TEST(MemHooks, ZeroedBlocksAreZeroAlsoWhereFreedMemoryIsReused) {
  constexpr size_t kSizes[] = {0, 24, 4096, 135168, size_t{4} << 20};
  for (const size_t bytes : kSizes) {
    void* junk = MemAllocate(bytes);
    ASSERT_NE(junk, nullptr);
    std::memset(junk, 0xA5, bytes);
    MemFree(junk);
    auto* block = static_cast<unsigned char*>(MemAllocateZeroed(bytes));
    ASSERT_NE(block, nullptr) << bytes;
    EXPECT_TRUE(std::all_of(block, block + bytes, [](unsigned char b) { return b == 0; }))
        << bytes;
    MemFree(block);
  }
}

TEST(MemHooks, AllocationFailureAlsoFailsZeroedBlocks) {
  AllocationFailure failure;
  EXPECT_EQ(MemAllocateZeroed(64), nullptr);
}

TEST(MemHooks, AvailableMemoryIsReported) { EXPECT_GT(MemAvailable(), 0u); }

TEST(MemHooks, PlainNewThrowsAndNothrowNewGivesNullWhenTheHookFails) {
#ifdef __SANITIZE_THREAD__
  GTEST_SKIP() << "the thread sanitizer brings an operator new of its own";
#endif
  bool threw = false;
  // Volatile, so that an optimising build cannot drop the allocations.
  int* volatile nothrowResult = reinterpret_cast<int*>(1);
  {
    AllocationFailure failure;
    nothrowResult = new (std::nothrow) int(3);
    try {
      int* volatile never = new int(4);
      delete never;
    } catch (const std::bad_alloc&) {
      threw = true;
    }
  }
  EXPECT_EQ(nothrowResult, nullptr);
  EXPECT_TRUE(threw);
}

TEST(MemHooks, NullPointersNeverReachTheFreeHook) {
  static int frees = 0;
  const tCMemHooks saved = gMemHooks;
  gMemHooks.free = [](void*) { ++frees; };
  tCBaseObject* object = nullptr;
  delete object;
  int* values = nullptr;
  delete[] values;
  ::operator delete(nullptr);
  MemFree(nullptr);
  gMemHooks = saved;
  EXPECT_EQ(frees, 0);
}

// A running program's other threads (the tick thread, the audio device's)
// allocate while a test swaps the hooks: each call goes to a whole hook, old
// or new, and gets a block. The thread sanitizer reports the swap as a race
// unless the hooks are stored and read as atomics.
TEST(MemHooks, HooksSwappedWhileAnotherThreadAllocatesServeEveryCall) {
  constexpr int kCalls = 20000;
  static std::atomic<int> counted;
  static tCMemHooks saved;
  counted = 0;
  saved = gMemHooks;
  tCMemHooks counting = saved;
  counting.allocate = [](size_t bytes) {
    ++counted;
    return saved.allocate(bytes);
  };
  std::atomic<int> calls = 0;
  std::atomic<int> refused = 0;
  std::thread other([&] {
    for (; calls < kCalls; ++calls) {
      void* block = MemAllocate(32);
      if (!block) ++refused;
      MemFree(block);
    }
  });
  while (calls < kCalls) {
    SetMemHooks(counting);
    SetMemHooks(saved);
  }
  other.join();
  SetMemHooks(saved);
  EXPECT_EQ(refused, 0);
  EXPECT_LE(counted, kCalls);
}
