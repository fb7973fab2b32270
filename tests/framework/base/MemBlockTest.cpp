/*
 * Pins down how a memory block sizes, keeps, clears and copies its contents. Resize takes an
 * element count and a zero-fill flag and answers 1 for success or 0 for failure. An
 * AllocationFailure in scope makes allocations fail, which shows both that a refused resize
 * changes nothing and that a resize to the same size needs no memory.
 */
#include "framework/base/MemBlock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "tests/framework/base/AllocationFailure.h"

TEST(MemBlock, ResizeKeepsContentsUpToTheSmallerSize) {
  CMemBlockT<uint16_t> block;
  EXPECT_EQ(block.GetSize(), 0);
  EXPECT_EQ(block.GetBuffer(), nullptr);
  ASSERT_EQ(block.Resize(4, 1), 1);
  for (int i = 0; i < 4; ++i) block.GetBuffer()[i] = static_cast<uint16_t>(0x1000 + i);
  // Growing to 100 and then shrinking to 2 must both carry the leading elements over.
  ASSERT_EQ(block.Resize(100, 0), 1);
  ASSERT_EQ(block.Resize(2, 0), 1);
  EXPECT_EQ(block.GetSize(), 2);
  EXPECT_EQ(block.GetBuffer()[0], 0x1000);
  EXPECT_EQ(block.GetBuffer()[1], 0x1001);
}

TEST(MemBlock, ZeroFillAtTheSameSizeClearsWithoutAllocating) {
  CMemBlockT<int> block;
  ASSERT_EQ(block.Resize(10, 0), 1);
  std::fill_n(block.GetBuffer(), 10, -1);
  const int* buffer = block.GetBuffer();
  {
    // With allocation failing, an answer of 1 shows that the buffer is cleared in place.
    AllocationFailure failure;
    ASSERT_EQ(block.Resize(10, 1), 1);
  }
  EXPECT_EQ(block.GetBuffer(), buffer);
  EXPECT_TRUE(std::all_of(buffer, buffer + 10, [](int v) { return v == 0; }));
}

TEST(MemBlock, ResizeToZeroFreesAndTheNextResizeAllocatesAfresh) {
  CMemBlock block;
  ASSERT_EQ(block.Resize(5, 0), 1);
  ASSERT_EQ(block.Resize(0, 0), 1);
  EXPECT_EQ(block.GetBuffer(), nullptr);
  EXPECT_EQ(block.GetSize(), 0);
  ASSERT_EQ(block.Resize(10, 1), 1);
  EXPECT_EQ(block.GetSize(), 10);
  ASSERT_NE(block.GetBuffer(), nullptr);
  EXPECT_EQ(block.GetBuffer()[9], 0);
}

TEST(MemBlock, FailedResizeAnswers0AndKeepsTheOldBlock) {
  for (bool hadBuffer : {false, true}) {
    CMemBlock block;
    if (hadBuffer) {
      ASSERT_EQ(block.Resize(3, 1), 1);
    }
    const unsigned char* buffer = block.GetBuffer();
    const int size = block.GetSize();
    int answer;
    {
      AllocationFailure failure;
      answer = block.Resize(64, 1);
    }
    // Checked once allocation works again, since a failing expectation allocates its message.
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(block.GetBuffer(), buffer);
    EXPECT_EQ(block.GetSize(), size);
  }
  CMemBlock block;
  EXPECT_EQ(block.Resize(-1, 0), 0);
  // A count whose bytes wrap around would otherwise get a tiny buffer.
  CMemBlockT<uint64_t> wide;
  // (2^61 + 1) * 8 bytes is 2^64 + 8, which wraps to 8 in 64 bits.
  EXPECT_EQ(wide.Resize((int64_t{1} << 61) + 1, 0), 0);
  EXPECT_EQ(wide.GetSize(), 0);
  EXPECT_EQ(wide.GetBuffer(), nullptr);
}

TEST(MemBlock, CopyInCopiesAtMostTheBlockSize) {
  const unsigned char source[6] = {1, 2, 3, 4, 5, 6};
  CMemBlock block;
  ASSERT_EQ(block.Resize(4, 1), 1);
  block.CopyIn(source, 6);
  EXPECT_EQ(std::vector<unsigned char>(block.GetBuffer(), block.GetBuffer() + 4),
            (std::vector<unsigned char>{1, 2, 3, 4}));
  // A copy starts at the front of the block and leaves the bytes past its count alone: 5 replaces
  // 1, and 2 stays.
  block.CopyIn(source + 4, 1);
  EXPECT_EQ(block.GetBuffer()[0], 5);
  EXPECT_EQ(block.GetBuffer()[1], 2);

  // A block of pointers takes a byte count as well.
  int a = 0, b = 0;
  int* pointers[2] = {&a, &b};
  CMemBlockT<int*> table;
  ASSERT_EQ(table.Resize(1, 0), 1);
  // The count covers two pointers but the block holds one, so the copy stops after &a.
  table.CopyIn(pointers, sizeof(pointers));
  EXPECT_EQ(table.GetBuffer()[0], &a);
}

TEST(MemBlock, OSBlockWrapsForeignMemoryAndNeverFreesOrResizesIt) {
  unsigned char foreign[8] = {9, 8, 7};
  {
    CMemBlock* block = new tCOSMemBlock(foreign, 8);
    EXPECT_EQ(block->GetSize(), 8);
    EXPECT_EQ(block->GetBuffer(), foreign);
    EXPECT_EQ(block->Resize(16, 1), 0);
    // On an owning block this would free the buffer; here it is refused like the growth above.
    EXPECT_EQ(block->Resize(0, 0), 0);
    EXPECT_EQ(block->GetBuffer()[0], 9);
    delete block;  // freeing the stack array would be caught by the sanitizer
  }
  EXPECT_EQ(foreign[2], 7);
}
