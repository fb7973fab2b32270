/*
 * Exercises one stream class over its two kinds of source, a block of memory and an open file.
 * Both keep a position that reads and seeks move, but they differ at the edges: memory clamps a
 * seek to its block, a file refuses one before its start. The streams are made with new and end
 * with their last Release. Block and file remain the test's own, so each file is closed only after
 * the stream is released.
 */
#include "shell/thumbreader/Streamer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

TEST(Streamer, MemoryKindReadsWritesAndSeeksWithinItsBlock) {
  uint8_t block[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  auto* stream = new CStreamer(block, sizeof block);
  uint8_t buffer[8] = {};
  uint32_t count = 0;
  EXPECT_EQ(stream->Read(buffer, 4, &count), kThumbOk);
  EXPECT_EQ(count, 4u);
  EXPECT_EQ(buffer[3], 3);
  uint64_t position = 99;
  // Each seek starts where the one before ended, beginning at 4 after the read: 4 + 2 is 6, then
  // 10 - 3 is 7. Results outside the block are clamped to 0 or 10, even for offsets that would
  // overflow when added. The unknown origin 7 leaves the position at 5.
  const struct {
    int64_t offset;
    int origin;
    uint64_t expected;
  } seeks[] = {{2, kSeekFromCurrent, 6},  {-3, kSeekFromEnd, 7}, {-100, kSeekFromCurrent, 0},
               {100, kSeekFromStart, 10}, {5, kSeekFromStart, 5}, {3, 7, 5},
               {INT64_MAX, kSeekFromCurrent, 10}, {INT64_MIN, kSeekFromEnd, 0}};
  for (const auto& s : seeks) {
    EXPECT_EQ(stream->Seek(s.offset, s.origin, &position), kThumbOk);
    EXPECT_EQ(position, s.expected) << s.offset << " from " << s.origin;
  }
  stream->Seek(8, kSeekFromStart, nullptr);
  EXPECT_EQ(stream->Read(buffer, 8, &count), kThumbOk);
  EXPECT_EQ(count, 2u);  // only what is left
  stream->Seek(7, kSeekFromStart, nullptr);
  const uint8_t bytes[5] = {70, 71, 72, 73, 74};
  // From position 7 only three of the five bytes fit, so the last one written is 72 in block[9].
  EXPECT_EQ(stream->Write(bytes, 5, &count), kThumbOk);
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(block[9], 72);
  // The call is answered with success, but the block keeps its size, as the 10 below shows.
  EXPECT_EQ(stream->SetSize(100), kThumbOk);
  ThumbStreamStat stat;
  EXPECT_EQ(stream->Stat(&stat, 0), kThumbOk);
  EXPECT_EQ(stat.type, kThumbStreamType);
  EXPECT_EQ(stat.size, 10u);
  EXPECT_EQ(stat.mode, kThumbStreamMode);
  EXPECT_GT(stat.modified, 0);
  EXPECT_EQ(stream->Clone(nullptr), kThumbNotImplemented);
  EXPECT_EQ(stream->Commit(0), kThumbNotImplemented);
  stream->Release();
}

// With a null block the length of 10 counts for nothing. The calls succeed but leave their outputs
// untouched, so the values set beforehand must survive.
TEST(Streamer, WithoutDataItDoesNothing) {
  auto* stream = new CStreamer(nullptr, 10);
  uint8_t buffer[4] = {9, 9, 9, 9};
  uint32_t count = 77;
  uint64_t position = 77;
  EXPECT_EQ(stream->Read(buffer, 4, &count), kThumbOk);
  EXPECT_EQ(stream->Seek(2, kSeekFromStart, &position), kThumbOk);
  EXPECT_EQ(count, 77u);
  EXPECT_EQ(position, 77u);
  EXPECT_EQ(buffer[0], 9);
  ThumbStreamStat stat;
  stat.size = 5;
  EXPECT_EQ(stream->Stat(&stat, 0), kThumbOk);
  EXPECT_EQ(stat.size, 5u);
  stream->Release();
}

// The stream begins at offset 6, so the 13 bytes of the file make a stream of 7, and positions are
// counted from there: 2 before the end is 5.
TEST(Streamer, FileKindCountsFromTheFilesPositionAtConstruction) {
  FILE* file = tmpfile();
  ASSERT_NE(file, nullptr);
  fputs("headerPAYLOAD", file);
  fseek(file, 6, SEEK_SET);
  auto* stream = new CStreamer(file);
  ThumbStreamStat stat;
  stream->Stat(&stat, 0);
  EXPECT_EQ(stat.size, 7u);
  char buffer[8] = {};
  uint32_t count = 0;
  stream->Read(buffer, 3, &count);
  EXPECT_EQ(std::string(buffer), "PAY");
  uint64_t position = 0;
  EXPECT_EQ(stream->Seek(0, kSeekFromCurrent, &position), kThumbOk);
  EXPECT_EQ(position, 3u);
  EXPECT_EQ(stream->Seek(-2, kSeekFromEnd, &position), kThumbOk);
  EXPECT_EQ(position, 5u);
  EXPECT_EQ(stream->Seek(1, kSeekFromStart, &position), kThumbOk);
  EXPECT_EQ(position, 1u);
  // Before the start is outside the stream.
  EXPECT_NE(stream->Seek(-3, kSeekFromStart, &position), kThumbOk);
  EXPECT_EQ(StreamLength(stream), 7u);
  // Still 1: neither the refused seek nor asking for the length may move the position.
  EXPECT_EQ(StreamTell(stream), 1u);
  stream->Release();
  fclose(file);
}

TEST(Streamer, FileKindCannotChangeTheSizeOfAFileOpenForReading) {
  char path[] = "/tmp/tintora-streamer-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, "0123456789", 10), 10);
  close(fd);
  FILE* file = fopen(path, "rb");
  auto* stream = new CStreamer(file);
  EXPECT_LT(stream->SetSize(2), 0);
  stream->Release();
  fclose(file);
  // Opened afresh, so that the length comes from the file itself and not from the first handle.
  FILE* again = fopen(path, "rb");
  fseek(again, 0, SEEK_END);
  EXPECT_EQ(ftell(again), 10);
  fclose(again);
  unlink(path);
}

TEST(Streamer, AnswersOnlyItsOwnInterfaces) {
  uint8_t block[1] = {};
  auto* stream = new CStreamer(block, 1);
  // Starts as a non-null pointer, so the null written for an unknown interface can be seen.
  void* out = &out;
  EXPECT_EQ(stream->QueryInterface(kIidThumbStream, &out), kThumbOk);
  EXPECT_EQ(out, static_cast<IThumbStream*>(stream));
  const ThumbGuid other = {1, 2, 3, {4}};
  EXPECT_EQ(stream->QueryInterface(other, &out), kThumbNoInterface);
  EXPECT_EQ(out, nullptr);
  // The successful query added a reference to the one from construction, so two releases are
  // needed.
  EXPECT_EQ(stream->Release(), 1u);
  EXPECT_EQ(stream->Release(), 0u);  // gone: the leak check would see it otherwise
}
