/*
 * Checks the chunk format and the code that writes and walks it, on both memory and disk streams.
 * A chunk is a 4-byte tag, an 8-byte payload size and the payload, and chunks can hold further
 * chunks. Writers append to a stream; a tCChunkWalker then steps with Next, offers tag, size and
 * payload readers for the current chunk, and keeps the first failure for Error. Hand-built byte
 * vectors supply the damaged input that the writers would not produce.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "framework/base/ChunkHeader.h"
#include "framework/base/ChunkWalker.h"
#include "framework/base/Chunks.h"
#include "framework/base/Result.h"
#include "tests/framework/base/StreamTestKinds.h"
#include "tests/framework/base/WideStringPrinter.h"

namespace {

using Bytes = std::vector<uint8_t>;

using ChunkKinds = StreamKindTest;
TINTORA_ON_BOTH_STREAM_KINDS(ChunkKinds);

// A chunk built by hand: tag, size as given (it need not match), payload.
Bytes Chunk(int32_t tag, int64_t size, const Bytes& payload = {}) {
  // The header is copied field by field because a struct of these two members would usually get
  // padding between them and not be 12 bytes long.
  Bytes bytes(12);
  std::memcpy(bytes.data(), &tag, 4);
  std::memcpy(bytes.data() + 4, &size, 8);
  bytes.insert(bytes.end(), payload.begin(), payload.end());
  return bytes;
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

struct Walked {
  std::vector<int> tags;
  int error;
};

// The tags a walk meets and how it ends.
Walked Walk(tCStream* stream) {
  Walked walked{{}, 0};
  tCChunkWalker walk(stream);
  while (walk.Next()) walked.tags.push_back(walk.Tag());
  walked.error = walk.Error();
  return walked;
}

TEST(Chunk, AnInt32ChunkIsSixteenBytes) {
  tCMemFile stream;
  EXPECT_EQ(WriteChunkInt32(&stream, static_cast<int>(0xFF003004), 1), 0);
  EXPECT_EQ(ContentOf(&stream),
            (Bytes{0x04, 0x30, 0x00, 0xFF, 4, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}));
}

// The tag is stored as a little-endian integer, so the bytes in the stream run backwards: 't'
// comes first and 'd' fourth.
TEST(Chunk, FourCharacterTagsPutTheFirstCharacterHighest) {
  static_assert(ChunkTag('d', 'r', 'c', 't') == 0x64726374);
  tCMemFile stream;
  WriteChunkData(&stream, ChunkTag('d', 'r', 'c', 't'), "", 0);
  EXPECT_EQ(ContentOf(&stream), (Bytes{0x74, 0x63, 0x72, 0x64, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// The text is followed by a line end, and a memory stream also adds a terminating zero. For u"ab"
// in wide text that makes 8 bytes on disk and 10 in memory, and the size field must match in both
// cases.
TEST_P(ChunkKinds, AStringChunksSizeIsWhatItsStreamWrites) {
  const bool memory = GetParam() == StreamKind::Memory;
  const struct {
    const char16_t* text;
    int narrow;
    Bytes payload;
  } cases[] = {
      {u"ab", 0, {'a', 0, 'b', 0, '\r', 0, '\n', 0}},
      {u"", 0, {'\r', 0, '\n', 0}},
      // UTF-8 may take more than one byte per character.
      {u"\u00e9", 1, {0xC3, 0xA9, '\r', '\n'}},
  };
  for (const auto& c : cases) {
    auto stream = Make();
    ASSERT_TRUE(stream);
    stream->SetNarrowText(c.narrow);
    ASSERT_EQ(WriteChunkString(stream.get(), 7, c.text), 0);
    Bytes payload = c.payload;
    if (memory) payload.insert(payload.end(), c.narrow ? 1 : 2, 0);
    EXPECT_EQ(ContentOf(stream.get()), Chunk(7, static_cast<int64_t>(payload.size()), payload));

    stream->SeekToStart();
    tCChunkWalker walk(stream.get());
    ASSERT_EQ(walk.Next(), 1);
    // Starting from other text shows that an empty string read from the stream really replaces the
    // old value.
    tCString text(u"old");
    EXPECT_EQ(walk.ReadString(&text), 0);
    EXPECT_EQ(text, c.text);
  }
}

TEST_P(ChunkKinds, EveryWriterComesBackThroughTheWalker) {
  auto stream = Make();
  ASSERT_TRUE(stream);
  ASSERT_EQ(WriteChunkFloat(stream.get(), 1, -1.5f), 0);
  ASSERT_EQ(WriteChunkInt32(stream.get(), 2, -7), 0);
  ASSERT_EQ(WriteChunkInt64(stream.get(), 3, INT64_MIN), 0);
  ASSERT_EQ(WriteChunkUInt32(stream.get(), 4, 0xFFFFFFFF), 0);
  ASSERT_EQ(WriteChunkUInt64(stream.get(), 5, UINT64_MAX - 1), 0);
  ASSERT_EQ(WriteChunkPoint(stream.get(), 6, {3, -4}), 0);
  ASSERT_EQ(WriteChunkPointF(stream.get(), 7, {0.25f, 8.0f}), 0);
  ASSERT_EQ(WriteChunkVector3F(stream.get(), 8, 1.0f, 2.0f, 3.0f), 0);
  ASSERT_EQ(WriteChunkString(stream.get(), 9, u"name"), 0);
  ASSERT_EQ(WriteChunkData(stream.get(), 10, "\x01\x02\x03", 3), 0);

  stream->SeekToStart();
  tCChunkWalker walk(stream.get());
  float f = 0.0f;
  int32_t i32 = 0;
  int64_t i64 = 0;
  uint32_t u32 = 0;
  uint64_t u64 = 0;
  tCPoint point;
  tCPointF pointF;
  float vector[3] = {};
  tCString name;
  uint8_t data[3] = {};
  // The 0 for tag 9 is a placeholder: a string's size depends on the kind of stream, so the loop
  // below leaves it out of the comparison.
  const int64_t sizes[] = {4, 4, 8, 4, 8, 8, 8, 12, 0, 3};
  int seen = 0;
  while (walk.Next()) {
    ++seen;
    EXPECT_EQ(walk.Tag(), seen);
    if (walk.Tag() != 9) {
      EXPECT_EQ(walk.Size(), sizes[seen - 1]);
    }
    switch (walk.Tag()) {
      case 1: EXPECT_EQ(walk.ReadValue(&f), 0); break;
      case 2: EXPECT_EQ(walk.ReadValue(&i32), 0); break;
      case 3: EXPECT_EQ(walk.ReadValue(&i64), 0); break;
      case 4: EXPECT_EQ(walk.ReadValue(&u32), 0); break;
      case 5: EXPECT_EQ(walk.ReadValue(&u64), 0); break;
      case 6: EXPECT_EQ(walk.ReadPoint(&point), 0); break;
      case 7: EXPECT_EQ(walk.ReadPointF(&pointF), 0); break;
      case 8:
        // One payload can be read in several parts; the three reads use up the 12 bytes, which the
        // check of Remaining after the switch confirms.
        for (float& component : vector) EXPECT_EQ(walk.ReadValue(&component), 0);
        break;
      case 9: EXPECT_EQ(walk.ReadString(&name), 0); break;
      case 10: EXPECT_EQ(walk.ReadBytes(data, 3), 0); break;
    }
    EXPECT_EQ(walk.Remaining(), 0);
  }
  EXPECT_EQ(seen, 10);
  EXPECT_EQ(walk.Error(), 0);
  EXPECT_EQ(f, -1.5f);
  EXPECT_EQ(i32, -7);
  EXPECT_EQ(i64, INT64_MIN);
  EXPECT_EQ(u32, 0xFFFFFFFFu);
  EXPECT_EQ(u64, UINT64_MAX - 1);
  EXPECT_EQ(point, tCPoint(3, -4));
  EXPECT_EQ(pointF, tCPointF(0.25f, 8.0f));
  EXPECT_EQ(vector[2], 3.0f);
  EXPECT_EQ(name, u"name");
  EXPECT_EQ(data[2], 3);
}

// A chunk whose size cannot be right is refused by Next itself, so its tag never shows up. Size
// -12 would lead from the payload back to the chunk's own header and repeat it forever; INT64_MAX
// would overflow if it were added to the position.
TEST_P(ChunkKinds, TheWalkSkipsWhatItDoesNotReadAndStopsAtDamage) {
  const Bytes value = {1, 0, 0, 0};
  const struct {
    const char* name;
    Bytes bytes;
    std::vector<int> tags;
    int error;
  } cases[] = {
      {"nothing", {}, {}, 0},
      {"unknown and empty chunks", Join({Chunk(1, 4, value), Chunk(2, 0), Chunk(3, 4, value)}),
       {1, 2, 3}, 0},
      {"truncated header", Join({Chunk(1, 4, value), Bytes{9, 9, 9, 9, 9}}), {1},
       kResultReadWriteFailed},
      {"truncated payload", Join({Chunk(1, 4, value), Chunk(2, 10, value)}), {1},
       kResultReadWriteFailed},
      {"negative size", Join({Chunk(1, 4, value), Chunk(2, -12, value), Chunk(3, 0)}), {1},
       kResultDamaged},
      {"oversized size", Join({Chunk(1, INT64_MAX, value)}), {}, kResultReadWriteFailed},
  };
  for (const auto& c : cases) {
    auto stream = MakeWith(c.bytes);
    ASSERT_TRUE(stream);
    const Walked walked = Walk(stream.get());
    EXPECT_EQ(walked.tags, c.tags) << c.name;
    EXPECT_EQ(walked.error, c.error) << c.name;
  }
}

TEST_P(ChunkKinds, ReadsCannotLeaveTheirPayload) {
  // A chunk of 2 bytes read as an int32 ends the walk; the next chunk is not
  // taken from the bytes behind it.
  auto stream = MakeWith(Join({Chunk(1, 2, {5, 0}), Chunk(2, 4, {6, 0, 0, 0})}));
  ASSERT_TRUE(stream);
  tCChunkWalker walk(stream.get());
  ASSERT_EQ(walk.Next(), 1);
  int32_t value = 0;
  // The read wants 4 bytes where the payload has 2. The failure stays with the walker, which is
  // why the next step is refused as well.
  EXPECT_EQ(walk.ReadValue(&value), kResultReadWriteFailed);
  EXPECT_EQ(walk.Next(), 0);
  EXPECT_EQ(walk.Error(), kResultReadWriteFailed);

  // Wherever a reader moves the stream, the walk goes on forward.
  stream->SeekToStart();
  tCChunkWalker forward(stream.get());
  int steps = 0;
  // Next finds the following chunk from the walker's own record, not from where the stream stands.
  // Otherwise the rewind would bring back the first chunk again and again, which the limit of 5
  // would stop.
  while (forward.Next() && steps < 5) {
    ++steps;
    stream->SeekToStart();
  }
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(forward.Error(), 0);
}

TEST_P(ChunkKinds, ContainerChunksAreWalkedInside) {
  auto stream = Make();
  ASSERT_TRUE(stream);
  int64_t header = 0;
  // BeginChunk hands back the header's position so that EndChunk can complete the size once the
  // payload is written, here two chunks of 16 bytes, or 32.
  ASSERT_EQ(BeginChunk(stream.get(), 100, &header), 0);
  ASSERT_EQ(WriteChunkInt32(stream.get(), 1, 11), 0);
  ASSERT_EQ(WriteChunkInt32(stream.get(), 2, 22), 0);
  ASSERT_EQ(EndChunk(stream.get(), header), 0);
  int64_t payloadStart = 0;
  // When the payload size is known beforehand, the header can be written whole. CheckChunkSize
  // then compares the promised size with how far the stream has moved since the payload began.
  const tCChunkHeader sized{200, 16};
  ASSERT_EQ(sized.Write(stream.get()), 0);
  stream->GetPosition64(&payloadStart);
  ASSERT_EQ(WriteChunkInt32(stream.get(), 3, 33), 0);
  EXPECT_EQ(CheckChunkSize(stream.get(), payloadStart, 16), 0);
  EXPECT_EQ(CheckChunkSize(stream.get(), payloadStart, 20), kResultReadWriteFailed);
  EXPECT_EQ(stream->GetLength(), 12 + 32 + 12 + 16);

  stream->SeekToStart();
  tCChunkWalker walk(stream.get());
  std::vector<int> values;
  while (walk.Next()) {
    // The inner walker is confined to the current payload and moves the same stream; the outer one
    // still finds its next chunk afterwards.
    tCChunkWalker inner = walk.Inner();
    while (inner.Next()) {
      int32_t value = 0;
      EXPECT_EQ(inner.ReadValue(&value), 0);
      values.push_back(value);
    }
    EXPECT_EQ(inner.Error(), 0);
  }
  EXPECT_EQ(walk.Error(), 0);
  EXPECT_EQ(values, (std::vector<int>{11, 22, 33}));
}

TEST_P(ChunkKinds, AnInnerChunkReachingPastItsContainerIsAnError) {
  const Bytes inner = Chunk(1, 8, {1, 0, 0, 0});  // claims 8, container holds 4
  // The outer chunk is sound, with 12 + 4 = 16 bytes. Twelve more bytes follow it in the stream,
  // so the claimed 8 would fit there, and it is the container's end that has to stop the inner
  // walker.
  auto stream = MakeWith(Join({Chunk(100, 16, inner), Chunk(2, 0)}));
  ASSERT_TRUE(stream);
  tCChunkWalker walk(stream.get());
  ASSERT_EQ(walk.Next(), 1);
  tCChunkWalker inside = walk.Inner();
  EXPECT_EQ(inside.Next(), 0);
  EXPECT_EQ(inside.Error(), kResultReadWriteFailed);
  // The inner walker's error stays its own, and the outer walk continues.
  ASSERT_EQ(walk.Next(), 1);
  EXPECT_EQ(walk.Tag(), 2);
}

TEST(Chunk, AStringRecordBuiltInMemoryReadsBackFromDisk) {
  tCMemFile memory;
  ASSERT_EQ(WriteChunkString(&memory, 5, u"layer"), 0);
  StreamMaker maker;
  auto disk = maker.Make(StreamKind::Disk);
  ASSERT_TRUE(disk);
  // The copied record includes the terminating zero of the memory stream, which a disk stream
  // would not have written, so ReadString must drop it on either kind.
  ASSERT_EQ(disk->CopyFrom(&memory, 0, -1), 0);
  disk->SeekToStart();
  tCChunkWalker walk(disk.get());
  ASSERT_EQ(walk.Next(), 1);
  tCString text;
  EXPECT_EQ(walk.ReadString(&text), 0);
  EXPECT_EQ(text, u"layer");
}

TEST(Chunk, WritersRefuseNullAndPassTheStreamsFailure) {
  tCMemFile noBlock(nullptr);
  tCFile closed;
  EXPECT_EQ(WriteChunkInt32(nullptr, 1, 1), kResultBadParameter);
  EXPECT_EQ(WriteChunkString(nullptr, 1, u"a"), kResultBadParameter);
  // Arguments are checked before the stream is used: this stream would fail with
  // kResultInvalidFile, yet a null pointer, even for no bytes, and a negative length give
  // kResultBadParameter.
  EXPECT_EQ(WriteChunkData(&noBlock, 1, nullptr, 0), kResultBadParameter);
  EXPECT_EQ(WriteChunkData(&noBlock, 1, "a", -1), kResultBadParameter);
  EXPECT_EQ(WriteChunkUInt64(&noBlock, 1, 1), kResultInvalidFile);
  EXPECT_EQ(WriteChunkVector3F(&closed, 1, 0, 0, 0), kResultInvalidFile);
  EXPECT_EQ(Walk(nullptr).error, kResultBadParameter);
  // A closed stream is reported differently by the two sides: writers pass on its own failure, the
  // walker calls it a bad parameter.
  EXPECT_EQ(Walk(&closed).error, kResultBadParameter);
}

TEST(Chunk, AStringPayloadOfHalfUnitsIsDamaged) {
  tCMemFile stream;
  // Three bytes hold one and a half 16-bit units. The chunk itself is well formed, so Next accepts
  // it and the fault appears when the text is read.
  const Bytes bytes = Chunk(1, 3, {'a', 0, 'b'});
  stream.Write(bytes.data(), static_cast<int>(bytes.size()));
  stream.SeekToStart();
  tCChunkWalker walk(&stream);
  ASSERT_EQ(walk.Next(), 1);
  tCString text;
  EXPECT_EQ(walk.ReadString(&text), kResultDamaged);
  EXPECT_EQ(walk.Next(), 0);
}

}  // namespace
