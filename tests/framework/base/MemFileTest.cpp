/*
 * Exercises the memory stream, which keeps its data in a CMemBlock that it either makes itself or
 * borrows from the caller. Three values have to stay apart: the size of the block, the length of
 * the data in it, and the position. Writing or positioning past the end lengthens the data and
 * enlarges the block when needed, while reserving touches the block alone. Failures come back as
 * result codes and must leave the data as it was.
 */
#include "framework/base/MemFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "framework/base/ChunkHeader.h"
#include "framework/base/Chunks.h"
#include "framework/base/MemBlock.h"
#include "framework/base/Result.h"
#include "tests/framework/base/AllocationFailure.h"
#include "tests/framework/base/StreamTestKinds.h"
#include "tests/framework/base/WideStringPrinter.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A memory stream over a block the test can look at: empty data, a block of
// 2048 bytes, as a new stream has.
struct ObservedStream {
  // Reset turns the empty block the stream was built on into one of 2048 bytes holding no data.
  ObservedStream() { stream.Reset(); }
  CMemBlock block;
  // Must stay declared after the block: members are destroyed in reverse order, so the block
  // outlives the stream that points to it.
  tCMemFile stream{&block};
};

TEST(MemFile, TheBlockGrowsWith2048BytesOfSpareRoom) {
  ObservedStream s;
  EXPECT_EQ(s.block.GetSize(), 2048);
  const std::vector<uint8_t> bytes(2048, 0x5A);
  ASSERT_EQ(s.stream.Write(bytes.data(), 2047), 0);
  EXPECT_EQ(s.block.GetSize(), 2048);
  // The 2048th byte would fit exactly, yet it already makes the block grow, to 2048 + 2048 = 4096.
  // Data that reaches the block's size counts as full, so some spare room is left after a write.
  ASSERT_EQ(s.stream.Write(bytes.data(), 1), 0);
  EXPECT_EQ(s.block.GetSize(), 4096);
  // The spare room is zeroed, down to its last byte.
  EXPECT_EQ(s.block.GetBuffer()[4095], 0);
  EXPECT_EQ(s.stream.GetDataSize(), 2048);
}

TEST(MemFile, ReservingGrowsOnlyTheBlock) {
  ObservedStream s;
  ASSERT_EQ(s.stream.Write("abc", 3), 0);
  ASSERT_EQ(s.stream.SetPosition(1), 0);
  ASSERT_EQ(s.stream.Reserve(100000), 0);
  EXPECT_EQ(s.block.GetSize(), 100000 + 2048);
  EXPECT_EQ(s.block.GetBuffer()[100000 + 2047], 0);
  EXPECT_EQ(s.stream.GetLength(), 3);
  EXPECT_EQ(s.stream.GetPosition(), 1);
  EXPECT_EQ(ContentOf(&s.stream), (Bytes{'a', 'b', 'c'}));
  // Writes up to the reserved size find room; a smaller reservation leaves
  // the block alone.
  const std::vector<uint8_t> bytes(100000 - 3, 0x5A);
  ASSERT_EQ(s.stream.SeekToEnd(), 0);
  // The 99997 bytes follow the 3 already there and end at exactly 100000, inside the 102048
  // reserved, so the block keeps its size.
  ASSERT_EQ(s.stream.Write(bytes.data(), static_cast<int>(bytes.size())), 0);
  EXPECT_EQ(s.block.GetSize(), 100000 + 2048);
  EXPECT_EQ(s.stream.Reserve(50), 0);
  EXPECT_EQ(s.block.GetSize(), 100000 + 2048);
  EXPECT_EQ(s.stream.GetLength(), 100000);
  EXPECT_EQ(s.stream.Reserve(-1), kResultBadParameter);
}

TEST(MemFile, ReservingFailsCleanlyWhereTheBlockCannotGrow) {
  ObservedStream s;
  ASSERT_EQ(s.stream.Write("abc", 3), 0);
  // Adding the 2048 spare bytes to INT64_MAX does not fit in 64 bits; the request has to fail
  // instead of wrapping to a small or negative size.
  EXPECT_EQ(s.stream.Reserve(INT64_MAX), kResultOutOfMemory);
  {
    AllocationFailure failure;
    // An ordinary size this time, refused because the allocation itself fails.
    EXPECT_EQ(s.stream.Reserve(1 << 20), kResultOutOfMemory);
  }
  EXPECT_EQ(s.block.GetSize(), 2048);
  EXPECT_EQ(ContentOf(&s.stream), (Bytes{'a', 'b', 'c'}));
}

// A painting file may pass 2 GiB: a write, the size patched into its
// container chunk and the reads back all straddle the 32-bit boundary. The
// data before is never written, so its pages are never touched.
TEST(MemFile, DataPast2GiBIsWrittenPatchedAndReadBack) {
  constexpr int64_t kBoundary = int64_t{1} << 31;
  constexpr int kTag = 0x70617374;
  tCMemFile stream;
  // Positioning past the end of the empty stream extends its data, so the chunk header starts 8
  // bytes below 2^31 without anything being written before it.
  ASSERT_EQ(stream.SetPosition(kBoundary - 8), 0);
  int64_t header = 0;
  // BeginChunk hands back where the header starts; EndChunk needs that position to fill in the
  // size once the payload is written.
  ASSERT_EQ(BeginChunk(&stream, kTag, &header), 0);
  EXPECT_EQ(header, kBoundary - 8);
  const char payload[] = "past the boundary";
  ASSERT_EQ(stream.Write(payload, sizeof payload), 0);
  ASSERT_EQ(EndChunk(&stream, header), 0);
  const int64_t end = header + kChunkHeaderSize + int64_t{sizeof payload};
  // EndChunk went back to patch the header, so it must also return the position to the end of the
  // chunk, or the next write would land inside it.
  EXPECT_EQ(stream.GetPosition(), end);
  EXPECT_EQ(stream.GetLength(), end);

  ASSERT_EQ(stream.SetPosition(header), 0);
  tCChunkHeader written;
  ASSERT_EQ(written.Read(&stream), 0);
  EXPECT_EQ(written.tag, kTag);
  // The size counts the payload alone, 17 characters and the terminator, without the header.
  EXPECT_EQ(written.size, int64_t{sizeof payload});
  char back[sizeof payload] = {};
  ASSERT_EQ(stream.ReadExact(back, sizeof back), 0);
  EXPECT_STREQ(back, payload);
  EXPECT_EQ(stream.IsEOF(), 1);
}

TEST(MemFile, ReservingAShrunkBorrowedBlockKeepsItsShorterData) {
  CMemBlock block;
  block.Resize(3, 0);
  std::memcpy(block.GetBuffer(), "xyz", 3);
  tCMemFile stream(&block);
  // The stream was built over 3 bytes, and its block now holds 1. Reserve has to take the smaller
  // length before it grows the block; otherwise the data would be 3 bytes long again, with two
  // that are no longer "yz".
  block.Resize(1, 0);
  ASSERT_EQ(stream.Reserve(4096), 0);
  EXPECT_EQ(stream.GetLength(), 1);
  EXPECT_EQ(ContentOf(&stream), (Bytes{'x'}));
}

TEST(MemFile, SetPositionBeyondTheEndExtendsTheData) {
  tCMemFile stream;
  EXPECT_EQ(stream.SetPosition(5000), 0);
  EXPECT_EQ(stream.GetLength(), 5000);
  EXPECT_EQ(stream.GetPosition(), 5000);
  EXPECT_EQ(stream.IsEOF(), 1);
  // A refused position leaves the old one in place.
  EXPECT_EQ(stream.SetPosition(-1), kResultBadParameter);
  EXPECT_EQ(stream.GetPosition(), 5000);
  // Moving back does not cut the data off; the length stays 5000.
  EXPECT_EQ(stream.SetPosition(10), 0);
  EXPECT_EQ(stream.GetLength(), 5000);
}

TEST(MemFile, ABorrowedBlockGivesItsBytesAndSurvivesTheStream) {
  CMemBlock block;
  block.Resize(3, 0);
  std::memcpy(block.GetBuffer(), "xyz", 3);
  {
    tCMemFile stream(&block);
    EXPECT_EQ(stream.GetKind(), kStreamMemoryBorrowed);
    EXPECT_EQ(stream.GetLength(), 3);
    EXPECT_EQ(ContentOf(&stream), (Bytes{'x', 'y', 'z'}));
    // The block's owner shrinks it: the stream's data follows.
    block.Resize(1, 0);
    EXPECT_EQ(stream.GetDataSize(), 1);
  }
  // The stream is destroyed by now, and the block it borrowed must still own a readable buffer.
  EXPECT_EQ(block.GetBuffer()[0], 'x');
}

TEST(MemFile, WithoutABlockEveryOperationFails) {
  // With a null block, reads, writes and SeekToStart answer kResultInvalidFile, while SetPosition
  // and Extend answer kResultBadParameter. IsEOF is 1 and the length 0, so a loop that reads until
  // the end stops at once.
  tCMemFile stream(nullptr);
  uint8_t byte = 0;
  tCString text;
  int64_t position = 0;
  EXPECT_EQ(stream.Read(&byte, 1), kResultInvalidFile);
  EXPECT_EQ(stream.ReadUInt8(&byte), kResultInvalidFile);
  EXPECT_EQ(stream.Write(&byte, 1), kResultInvalidFile);
  EXPECT_EQ(stream.WriteInt32(1), kResultInvalidFile);
  EXPECT_EQ(stream.WriteString(u"a", 1), kResultInvalidFile);
  EXPECT_EQ(stream.WriteNarrowString(u"a", 1), kResultInvalidFile);
  EXPECT_EQ(stream.ReadString(&text), kResultInvalidFile);
  EXPECT_EQ(stream.ReadLine(&text), kResultInvalidFile);
  EXPECT_EQ(stream.ReadNarrowString(&text), kResultInvalidFile);
  EXPECT_EQ(stream.SeekToStart(), kResultInvalidFile);
  EXPECT_EQ(stream.GetPosition64(&position), kResultInvalidFile);
  EXPECT_EQ(stream.SetPosition(0), kResultBadParameter);
  EXPECT_EQ(stream.Extend(1), kResultBadParameter);
  EXPECT_EQ(stream.IsEOF(), 1);
  EXPECT_EQ(stream.GetLength(), 0);
}

TEST(MemFile, AStreamWhoseBlockCannotBeMadeHasNone) {
  // Declared before the stream so that the allocation in the stream's constructor fails too. The
  // stream then acts like one made with a null block.
  AllocationFailure failure;
  tCMemFile stream;
  EXPECT_EQ(stream.WriteInt32(1), kResultInvalidFile);
}

TEST(MemFile, GrowingFailsWith5AndKeepsTheData) {
  tCMemFile stream;
  stream.Write("abc", 3);
  // Made before the failure begins, because the vector needs memory of its own.
  std::vector<uint8_t> big(4000, 1);
  {
    AllocationFailure failure;
    // 3 + 4000 bytes exceed the first 2048, so this write has to grow the block. It must fail as a
    // whole, without storing the part that would fit.
    EXPECT_EQ(stream.Write(big.data(), 4000), kResultOutOfMemory);
    EXPECT_EQ(stream.Extend(5000), kResultOutOfMemory);
  }
  EXPECT_EQ(stream.GetLength(), 3);
  EXPECT_EQ(stream.Extend(-1), kResultBadParameter);
}

TEST(MemFile, ReadsFindWhatIsLeft) {
  tCMemFile stream;
  stream.Write("abcdef", 6);
  stream.SetPosition(4);
  char buffer[4] = {'.', '.', '.', '.'};
  int count = -1;
  EXPECT_EQ(stream.Read(buffer, 0), 0);
  // Two bytes are left at position 4. ReadCounted treats a short read as success, reports 2 and
  // leaves the rest of the buffer untouched; at the end it still succeeds, with a count of 0.
  // Plain Read fails there instead.
  EXPECT_EQ(stream.ReadCounted(buffer, 4, &count), 0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(std::string(buffer, 4), "ef..");
  EXPECT_EQ(stream.ReadCounted(buffer, 4, &count), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(stream.Read(buffer, 1), kResultReadWriteFailed);
}

// The line end, CR LF, goes between the text and the terminator. Empty text without a line end
// writes nothing at all, not even the terminator. The narrow setting makes each character one byte
// in place of two.
TEST(MemFile, StringsAreWrittenWithAZeroTerminator) {
  const struct {
    const char16_t* text;
    int lineEnd;
    int narrow;
    Bytes bytes;
  } cases[] = {
      {u"ab", 1, 0, {'a', 0, 'b', 0, '\r', 0, '\n', 0, 0, 0}},
      {u"ab", 0, 0, {'a', 0, 'b', 0, 0, 0}},
      {u"", 1, 0, {'\r', 0, '\n', 0, 0, 0}},
      {u"", 0, 0, {}},
      {u"ab", 1, 1, {'a', 'b', '\r', '\n', 0}},
      {u"", 0, 1, {}},
  };
  for (const auto& c : cases) {
    tCMemFile stream;
    stream.SetNarrowText(c.narrow);
    EXPECT_EQ(stream.WriteString(c.text, c.lineEnd), 0);
    EXPECT_EQ(ContentOf(&stream), c.bytes) << c.lineEnd << c.narrow;
  }
}

TEST(MemFile, ReadStringWithoutTerminatorDeliversTheTextAndFails) {
  tCMemFile stream;
  // Six bytes are the three 16-bit characters without their terminator.
  stream.Write(u"abc", 6);
  stream.SeekToStart();
  tCString text;
  EXPECT_EQ(stream.ReadString(&text), kResultReadWriteFailed);
  EXPECT_EQ(text, u"abc");
  EXPECT_EQ(stream.IsEOF(), 1);
}

TEST(MemFile, ReadNarrowStringTakesTheZeroAndTurnsALineEndIntoLf) {
  tCMemFile stream;
  // The nine bytes hold a zero after "one\n\r" and none after "two". The first read consumes six
  // bytes, zero included, and gives LF for the pair. The second ends at the end of the data and
  // still succeeds, unlike ReadString in the test above.
  stream.Write("one\n\r\0two", 9);
  stream.SeekToStart();
  tCString text;
  EXPECT_EQ(stream.ReadNarrowString(&text), 0);
  EXPECT_EQ(text, u"one\n");
  EXPECT_EQ(stream.GetPosition(), 6);
  EXPECT_EQ(stream.ReadNarrowString(&text), 0);
  EXPECT_EQ(text, u"two");
  EXPECT_EQ(stream.IsEOF(), 1);
}

TEST(MemFile, CopyToReplacesTheDestination) {
  tCMemFile source;
  source.Write("abcdef", 6);
  // A fromPosition of 1 starts the copy here, at 'c', while 0 starts it at the beginning. A
  // negative count means all that is left, and one that is too large is cut short.
  source.SetPosition(2);
  const struct {
    int fromPosition, count;
    Bytes bytes;
  } cases[] = {
      {0, -1, {'a', 'b', 'c', 'd', 'e', 'f'}},
      {0, 3, {'a', 'b', 'c'}},
      {1, -1, {'c', 'd', 'e', 'f'}},
      {1, 2, {'c', 'd'}},
      {1, 100, {'c', 'd', 'e', 'f'}},
  };
  for (const auto& c : cases) {
    tCMemFile destination;
    destination.Write("old data", 8);
    // The source is shared by the cases, so each copy has to leave its position at 2 for the next
    // one.
    EXPECT_EQ(source.CopyTo(&destination, c.fromPosition, c.count), 0);
    EXPECT_EQ(ContentOf(&destination), c.bytes);
    // The destination's position is the source's.
    EXPECT_EQ(destination.GetPosition(), 2);
  }
  EXPECT_EQ(source.CopyTo(nullptr, 0, -1), kResultBadParameter);
  EXPECT_EQ(source.CopyTo(&source, 0, -1), kResultBadParameter);
}

TEST(MemFile, ResetEmptiesTheStream) {
  ObservedStream s;
  std::vector<uint8_t> bytes(5000, 1);
  s.stream.Write(bytes.data(), 5000);
  s.stream.Reset();
  // Besides dropping the data, Reset shrinks the block that 5000 bytes had enlarged.
  EXPECT_EQ(s.block.GetSize(), 2048);
  EXPECT_EQ(s.stream.GetLength(), 0);
  EXPECT_EQ(s.stream.GetPosition(), 0);
}

}  // namespace
