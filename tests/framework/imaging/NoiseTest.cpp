/*
 * Checks CNoise, the description of a noise layer: its defaults, the side effects of its setters,
 * and its record in a chunk stream. Record writes a noise to bytes and ReadInto reads bytes into a
 * noise, so a test can compare, edit or cut the bytes in between. Selecting the random-kind blend
 * mode steps a random source shared by the process, so the fixture resets that source around every
 * test.
 */
#include "framework/imaging/Noise.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "framework/base/ChunkHeader.h"
#include "framework/base/Chunks.h"
#include "framework/base/MemFile.h"
#include "framework/imaging/NoiseRandom.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Copies the bytes out, so they stay valid after the stream is gone.
Bytes Contents(tCMemFile& stream) {
  const unsigned char* data = stream.GetData();
  return Bytes(data, data + stream.GetLength());
}

// A memory stream holding the bytes, positioned at its start.
void Load(tCMemFile* stream, const Bytes& bytes) {
  // Writing leaves the position at the end, so without the seek below a reader would find no data.
  // The ASSERT macros work here because the function returns void.
  ASSERT_EQ(stream->Write(bytes.data(), static_cast<int>(bytes.size())), 0);
  ASSERT_EQ(stream->SeekToStart(), 0);
}

Bytes Record(CNoise& noise) {
  tCMemFile stream;
  // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
  EXPECT_EQ(noise.WriteRecord(&stream), 0);
  return Contents(stream);
}

int ReadInto(CNoise* noise, const Bytes& bytes) {
  tCMemFile stream;
  Load(&stream, bytes);
  // The code is handed back unchecked, since several tests expect the read to fail.
  return noise->ReadRecord(&stream);
}

// Overwrites eight bytes in place in the machine's byte order; at + 8 must not pass the end. The
// copy also serves offsets that are not aligned for an int64_t.
void PutInt64(Bytes* bytes, size_t at, int64_t value) { std::memcpy(bytes->data() + at, &value, 8); }

// The noise random source is process-wide; every test starts from seed 0.
class Noise : public ::testing::Test {
 protected:
  void SetUp() override { ResetNoiseRandom(); }
  void TearDown() override { ResetNoiseRandom(); }
};

TEST_F(Noise, StartsAsTurbulenceMixedOverAGreyRamp) {
  const CNoise noise;
  EXPECT_EQ(noise.GetScale().x, 0.1f);
  EXPECT_EQ(noise.GetScale().y, 0.1f);
  EXPECT_EQ(noise.GetKind(), 4);
  // The generator pointer is derived from the kind, so the two are checked together.
  EXPECT_EQ(noise.GetGenerator(), GetNoiseKindFunction(4));
  EXPECT_EQ(noise.GetBlendMode(), kNoiseBlendMix);
  EXPECT_EQ(noise.GetBlendFunction(), SelectNoiseBlend(kNoiseBlendMix));
  EXPECT_EQ(noise.m_active, 1);
  EXPECT_EQ(noise.m_blendAmount, 1.0f);
  EXPECT_EQ(noise.IsChanged(), 1);
  EXPECT_EQ(noise.GetGradient().GetValueMode(), 1);
  EXPECT_EQ(noise.GetGradient().IsDirty(), 1);
  EXPECT_EQ(noise.GetGradient().GetPoint(0).colour, 0xFF000000u);
  EXPECT_EQ(noise.GetGradient().GetPoint(1).colour, 0xFFFFFFFFu);
}

TEST_F(Noise, EachScaleKeepsTheOtherWithinAFactor30) {
  struct SCase {
    // Setting one scale to v holds the other between v / 30 and v * 30. With v = 1, 50 drops to
    // 30, 0.01 rises to 1/30 and 0.5 stays. With v = -3 the bounds are -90 and -0.1, and the
    // expected result is -0.1.
    float other, v, expected;
  } cases[] = {
      {50.0f, 1.0f, 30.0f}, {0.01f, 1.0f, 1.0f / 30.0f}, {0.5f, 1.0f, 0.5f},
      {0.5f, 0.0f, 0.0f},   {0.5f, -3.0f, -0.1f},
  };
  for (const SCase& c : cases) {
    CNoise x;
    // The other scale goes first. Setting it may pull x along, but the next call overwrites x and
    // then limits y, which is the effect under test.
    x.SetScaleY(c.other);
    x.SetScaleX(c.v);
    EXPECT_EQ(x.GetScale().x, c.v);
    EXPECT_FLOAT_EQ(x.GetScale().y, c.expected) << c.other << " with x " << c.v;
    CNoise y;
    y.SetScaleX(c.other);
    y.SetScaleY(c.v);
    EXPECT_FLOAT_EQ(y.GetScale().x, c.expected) << c.other << " with y " << c.v;
  }
}

TEST_F(Noise, KindsOutsideTheTableKeepTheirNumberButNoGenerator) {
  CNoise noise;
  // The table ends at 37, so 38 and -1 are the nearest numbers outside it.
  for (int32_t kind : {38, -1}) {
    noise.SetKind(kind);
    EXPECT_EQ(noise.GetKind(), kind);
    EXPECT_EQ(noise.GetGenerator(), nullptr);
  }
  noise.SetKind(37);
  EXPECT_EQ(noise.GetGenerator(), GetNoiseKindFunction(37));
}

TEST_F(Noise, OnlyTheRandomKindModeStepsTheNoiseSeed) {
  CNoise noise;
  noise.SetBlendMode(12);
  EXPECT_EQ(noise.GetBlendFunction(), SelectNoiseBlend(12));
  noise.SetBlendMode(kNoiseBlendNone);
  EXPECT_EQ(noise.GetBlendFunction(), nullptr);
  // Neither mode set so far has drawn from the source, so its seed is still the one from the
  // reset.
  EXPECT_EQ(GetNoiseRandom()->s0, 0u);
  EXPECT_EQ(noise.GetSecondaryGenerator(), nullptr);

  noise.SetKind(7);
  noise.SetBlendMode(kNoiseBlendRandomKind);
  // One step of the source from (0, 0) picks the kind.
  tCRandom expected(0, 0);
  // Scales a 16-bit draw to a kind from 0 to 37: 32768 * 38 >> 16 is 19. The local source repeats
  // the single step that SetBlendMode took.
  const int32_t drawn = (expected.NextInt() * 38) >> 16;
  EXPECT_EQ(GetNoiseRandom()->s0, expected.s0);
  EXPECT_EQ(noise.GetSecondaryKind(), drawn);
  EXPECT_EQ(noise.GetSecondaryGenerator(), GetNoiseKindFunction(drawn));
  // The drawn kind is a second one beside the main kind, which stays as set.
  EXPECT_EQ(noise.GetKind(), 7);
  EXPECT_EQ(noise.GetGenerator(), GetNoiseKindFunction(7));
}

TEST_F(Noise, TheRecordRestoresTheWholeDescription) {
  CNoise written;
  // The two scales are within a factor of 30 of each other, so neither setter alters the other's
  // value.
  written.SetScaleX(2.5f);
  written.SetScaleY(0.75f);
  written.m_angle = 1.25f;
  // Differs from the default, as do the blend amount, kind and blend mode below, so a field that
  // was not read back would show.
  written.m_active = 0;
  written.m_blendAmount = 0.5f;
  written.m_seed = -77;
  written.SetKind(23);
  written.SetBlendMode(kNoiseBlendOverlay);
  written.GetGradient().SetInterpolation(-1);

  CNoise read;
  ASSERT_EQ(ReadInto(&read, Record(written)), 0);
  EXPECT_EQ(read.GetScale().x, 2.5f);
  EXPECT_EQ(read.GetScale().y, 0.75f);
  EXPECT_EQ(read.m_angle, 1.25f);
  EXPECT_EQ(read.m_active, 0);
  EXPECT_EQ(read.m_blendAmount, 0.5f);
  EXPECT_EQ(read.m_seed, -77);
  EXPECT_EQ(read.GetKind(), 23);
  EXPECT_EQ(read.GetGenerator(), GetNoiseKindFunction(23));
  EXPECT_EQ(read.GetBlendFunction(), SelectNoiseBlend(kNoiseBlendOverlay));
  EXPECT_EQ(read.GetGradient().GetInterpolation(), -1);
  EXPECT_EQ(read.GetGradient().GetValueMode(), 1);
  // Written again, the record is the same bytes.
  EXPECT_EQ(Record(read), Record(written));
}

TEST_F(Noise, TheRecordIsOneNoisChunkInTheWrittenOrder) {
  CNoise noise;
  const Bytes bytes = Record(noise);
  tCMemFile stream;
  Load(&stream, bytes);
  tCChunkHeader header;
  ASSERT_EQ(header.Read(&stream), 0);
  EXPECT_EQ(header.tag, ChunkTag('n', 'o', 'i', 's'));
  // The size leaves out the 12-byte header: a 4-byte tag and an 8-byte size.
  EXPECT_EQ(header.size, static_cast<int64_t>(bytes.size()) - 12);
  const int32_t order[] = {ChunkTag('s', 'c', 'a', 'l'), ChunkTag('a', 'n', 'g', 'l'), ChunkTag('a', 'c', 't', 'v'),
                           ChunkTag('p', 'a', 'n', 'n'), ChunkTag('b', 'l', 'a', 'm'), ChunkTag('t', 'y', 'p', 'e'),
                           ChunkTag('b', 'l', 'n', 'd'), ChunkTag('g', 'r', 'a', 'd'), ChunkTag('s', 'e', 'e', 'd')};
  for (int32_t tag : order) {
    ASSERT_EQ(header.Read(&stream), 0);
    EXPECT_EQ(header.tag, tag);
    // Reading a header stops at its payload, so adding the size leads to the next header. Ending
    // exactly at the end of the data shows that the sizes add up and nothing follows the seed.
    ASSERT_EQ(stream.SetPosition(stream.GetPosition() + header.size), 0);
  }
  EXPECT_EQ(stream.GetPosition(), static_cast<int64_t>(bytes.size()));
}

TEST_F(Noise, UnknownInnerChunksAreSkipped) {
  CNoise written;
  written.SetKind(30);
  tCMemFile stream;
  int64_t record = 0;
  // BeginChunk fills in record, which EndChunk needs to close the same chunk.
  ASSERT_EQ(BeginChunk(&stream, ChunkTag('n', 'o', 'i', 's'), &record), 0);
  // The unknown chunk comes before the kind, so the kind is found only if the reader steps over
  // exactly this payload.
  ASSERT_EQ(WriteChunkInt64(&stream, ChunkTag('x', 'x', 'x', 'x'), 99), 0);
  ASSERT_EQ(WriteChunkUInt32(&stream, ChunkTag('t', 'y', 'p', 'e'), 30), 0);
  ASSERT_EQ(EndChunk(&stream, record), 0);
  CNoise read;
  ASSERT_EQ(ReadInto(&read, Contents(stream)), 0);
  EXPECT_EQ(read.GetKind(), 30);
}

TEST_F(Noise, ReadingTheRandomKindModeChangesEveryKindsSeed) {
  CNoise written;
  written.SetBlendMode(kNoiseBlendRandomKind);
  const Bytes bytes = Record(written);
  // Setting the mode on the written noise has already stepped the seed. After this reset, a
  // changed seed can come from the reading alone.
  ResetNoiseRandom();
  CNoise read;
  ASSERT_EQ(ReadInto(&read, bytes), 0);
  EXPECT_NE(GetNoiseRandom()->s0, 0u);
}

TEST_F(Noise, AnEmptyRecordChangesNothing) {
  // A bare header: four tag bytes, then a size of zero. With no inner chunks, the kind set before
  // the read must survive.
  const Bytes empty = {0x73, 0x69, 0x6F, 0x6E, 0, 0, 0, 0, 0, 0, 0, 0};
  CNoise read;
  read.SetKind(9);
  EXPECT_EQ(ReadInto(&read, empty), 0);
  EXPECT_EQ(read.GetKind(), 9);
}

TEST_F(Noise, DamagedRecordsAreRefused) {
  CNoise written;
  const Bytes good = Record(written);
  // Another record tag: nothing read.
  Bytes otherTag = good;
  otherTag[0] = 'x';
  CNoise read;
  EXPECT_EQ(ReadInto(&read, otherTag), 6);
  // A record claiming more than the data holds, or a negative size.
  Bytes oversized = good;
  // The size field follows the 4-byte tag. The whole length is 12 more than the bytes left after
  // the header.
  PutInt64(&oversized, 4, static_cast<int64_t>(good.size()));
  EXPECT_EQ(ReadInto(&read, oversized), 16);
  Bytes negative = good;
  PutInt64(&negative, 4, -12);
  EXPECT_EQ(ReadInto(&read, negative), 25);
  // An inner chunk whose payload is too short for its value.
  Bytes shortScale = good;
  // Offset 16 is the size field of the first inner chunk: 12 bytes of outer header and 4 of inner
  // tag come before it.
  PutInt64(&shortScale, 16, 4);
  EXPECT_NE(ReadInto(&read, shortScale), 0);
  // Every truncation of a good record is an error, never a success.
  for (size_t length = 0; length < good.size(); ++length) {
    // A new noise for each length, so nothing left by a shorter read can affect the next one.
    CNoise target;
    EXPECT_NE(ReadInto(&target, Bytes(good.begin(), good.begin() + length)), 0) << "length " << length;
  }
}

}  // namespace
