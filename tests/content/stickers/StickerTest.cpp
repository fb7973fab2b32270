/*
 * Checks a sticker's planes, its size and pyramids, and the record it is written to and read from.
 * The record tests write a good record to memory, overwrite chosen bytes at known offsets and read
 * it back. Two kinds of damage are told apart: a bad plane costs only that plane, while a length
 * that does not fit fails the read. The codecs must be built before a record is written or read,
 * so those tests call UseCodecs first.
 */
#include "content/stickers/Sticker.h"

#include <gtest/gtest.h>

#include <cstring>

#include "framework/base/ChunkHeader.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "tests/content/stickers/StickerTesting.h"

namespace {

// Leaves the stream at its start, ready for reading. A failed ASSERT here ends only this helper,
// not the test that called it.
void WriteRecordInto(CSticker& sticker, tCMemFile* stream) {
  ASSERT_EQ(sticker.WriteRecord(stream), kResultSuccess);
  stream->SetPosition(0);
}

// Passes the whole stream length as the record size, so the stream may hold nothing but the one
// record.
int ReadBack(tCMemFile& stream, CSticker* into) {
  stream.SetPosition(0);
  return into->ReadRecord(&stream, stream.GetLength(), nullptr);
}

TEST(Sticker, ACentreReadBackLiesOnTheSheet) {
  UseCodecs();
  struct SCase {
    tCPointF written;
    tCPointF read;
  };
  for (const SCase& c : {SCase{{-1.0f, -1.0f}, {0.0f, 0.0f}}, SCase{{1.5f, -0.2f}, {1.0f, 0.0f}},
                         SCase{{0.25f, 0.75f}, {0.25f, 0.75f}}}) {
    CSticker sticker;
    ASSERT_EQ(sticker.SetPlane(0, MakeFilled(4, 4, 0xFF102030u)), kResultSuccess);
    // The writer keeps what it is given, also an unset centre.
    tCMemFile stream;
    ASSERT_EQ(sticker.WriteRecord(&stream), kResultSuccess);
    // The centre closes the record as two 4-byte floats, so it starts 8 bytes before the end.
    // Patching the bytes puts values off the sheet in front of the reader whatever the setter
    // would do with them.
    const int64_t centreAt = stream.GetLength() - 8;
    stream.SetPosition(centreAt);
    stream.WriteFloat(c.written.x);
    stream.WriteFloat(c.written.y);
    CSticker read;
    ASSERT_EQ(ReadBack(stream, &read), kResultSuccess);
    // Each axis is limited to 0..1 on its own: (1.5, -0.2) reads back as (1, 0). These values are
    // exact in a float, so plain equality holds.
    EXPECT_EQ(read.GetRelativeCentre().x, c.read.x);
    EXPECT_EQ(read.GetRelativeCentre().y, c.read.y);
  }
}

TEST(Sticker, IsDrawableFromTwoPixelsOnEitherColourPlane) {
  CSticker sticker;
  // Five pixels high is not enough, as both sides need at least two.
  ASSERT_EQ(sticker.SetPlane(0, MakeFilled(1, 5, 0xFF000000u)), kResultSuccess);
  EXPECT_EQ(sticker.IsDrawable(), 0);
  ASSERT_EQ(sticker.SetPlane(0, MakeFilled(2, 2, 0xFF000000u)), kResultSuccess);
  EXPECT_EQ(sticker.IsDrawable(), 1);
  CSticker second;
  ASSERT_EQ(second.SetPlane(4, MakeFilled(2, 2, 0xFF000000u)), kResultSuccess);
  EXPECT_EQ(second.IsDrawable(), 1);
}

TEST(Sticker, PixelSizeFollowsPlaneFourOverPlaneZero) {
  CSticker sticker;
  ASSERT_EQ(sticker.SetPlane(0, MakeFilled(200, 100, 0xFF000000u)), kResultSuccess);
  EXPECT_EQ(sticker.GetPixelSize().x, 200);
  ASSERT_EQ(sticker.SetPlane(4, MakeFilled(150, 150, 0xFF000000u)), kResultSuccess);
  EXPECT_EQ(sticker.GetPixelSize().x, 150);
  // Setting plane 0 again while plane 4 exists must not take the size back to 200 x 100; the order
  // in which planes are set does not matter.
  ASSERT_EQ(sticker.SetPlane(0, MakeFilled(200, 100, 0xFF000000u)), kResultSuccess);
  EXPECT_EQ(sticker.GetPixelSize().x, 150);
  EXPECT_EQ(sticker.GetPixelSize().y, 150);
  // A height plane leaves the size alone.
  ASSERT_EQ(sticker.SetPlane(5, MakeFilled8(10, 10, 1)), kResultSuccess);
  EXPECT_EQ(sticker.GetPixelSize().y, 150);
}

TEST(Sticker, SetPlaneConvertsToThePlanesDepthAndRefusesBadPlanes) {
  CSticker sticker;
  ASSERT_EQ(sticker.SetPlane(2, MakeFilled(3, 3, 0xFF306090u)), kResultSuccess);
  ASSERT_EQ(sticker.GetPlane(2)->GetBitsPerElement(), 8);
  CImNav8 shine(sticker.GetPlane(2));
  // Colour becomes 8-bit as the plain mean of the three channels: (48 + 96 + 144) / 3 = 96.
  EXPECT_EQ(shine.GetRow(1)[1], (0x30 + 0x60 + 0x90) / 3);
  ASSERT_EQ(sticker.SetPlane(0, MakeFilled8(3, 3, 77)), kResultSuccess);
  EXPECT_EQ(sticker.GetPlane(0)->GetBitsPerElement(), 32);
  // The other way, the value is copied to all three channels with full alpha: 77 is 0x4D, giving
  // 0xFF4D4D4D.
  EXPECT_EQ(PixelAt(sticker.GetPlane(0), 2, 2), 0xFF4D4D4Du);

  // An image without a size. A refused plane stays the caller's, so the same image can be offered
  // twice and is deleted here; an accepted one belongs to the sticker and must not be.
  auto* kept = new CImage8();
  EXPECT_EQ(sticker.SetPlane(1, kept), kResultBadParameter);
  EXPECT_EQ(sticker.SetPlane(8, kept), kResultBadParameter);
  EXPECT_EQ(sticker.SetPlane(1, nullptr), kResultBadParameter);
  delete kept;
}

TEST(Sticker, ARecordWithADamagedPlaneStillReadsTheOthers) {
  UseCodecs();
  CSticker sticker;
  ASSERT_EQ(sticker.SetPlane(0, MakeFilled(6, 4, 0xFF112233u)), kResultSuccess);
  ASSERT_EQ(sticker.SetPlane(4, MakeFilled(8, 8, 0x80445566u)), kResultSuccess);
  ASSERT_EQ(sticker.SetPlane(5, MakeFilled8(8, 8, 90)), kResultSuccess);
  sticker.SetRelativeCentre({0.5f, 0.25f});
  tCMemFile stream;
  WriteRecordInto(sticker, &stream);
  // Find plane 5's chunk and spoil its PNG past the signature.
  const unsigned char* data = stream.GetData();
  // Starts behind the record's own header. Each sub-chunk has a 4-byte tag and an 8-byte size that
  // does not count the header, so a step adds both.
  int64_t at = kChunkHeaderSize;
  int64_t plane5 = -1;
  while (at < stream.GetLength()) {
    uint32_t tag;
    int64_t size;
    std::memcpy(&tag, data + at, 4);
    std::memcpy(&size, data + at + 4, 8);
    if (tag == CSticker::kPlaneTag + 5) plane5 = at + kChunkHeaderSize;
    at += kChunkHeaderSize + size;
  }
  ASSERT_GT(plane5, 0);
  // Twelve bytes in is past the 8-byte PNG signature, so the data still looks like a PNG but
  // cannot be decoded. The chunk's size stays intact, which lets the reader step over it to what
  // follows.
  stream.SetPosition(plane5 + 12);
  for (int i = 0; i < 20; ++i) stream.WriteUInt8(0xEE);

  CSticker read;
  ASSERT_EQ(ReadBack(stream, &read), kResultSuccess);
  EXPECT_NE(read.GetPlane(0), nullptr);
  EXPECT_NE(read.GetPlane(4), nullptr);
  EXPECT_EQ(read.GetPlane(5), nullptr);
  // The half-transparent pixel must return bit for bit, so the colour may not be changed by its
  // alpha on the way.
  EXPECT_EQ(PixelAt(read.GetPlane(4), 3, 3), 0x80445566u);
  EXPECT_EQ(read.GetRelativeCentre().y, 0.25f);
  EXPECT_EQ(stream.GetPosition(), stream.GetLength());
}

TEST(Sticker, ARecordThatDoesNotFitFailsBeforeTheStickerIsCleared) {
  UseCodecs();
  CSticker source;
  ASSERT_EQ(source.SetPlane(0, MakeFilled(4, 4, 0xFF000000u)), kResultSuccess);
  tCMemFile stream;
  WriteRecordInto(source, &stream);
  CSticker kept;
  // Plane 3 is the marker: the source has only plane 0, so a read that cleared the sticker would
  // leave plane 3 null.
  ASSERT_EQ(kept.SetPlane(3, MakeFilled8(2, 2, 5)), kResultSuccess);
  // L larger than the bytes left, a size that disagrees, and a cut record.
  struct SCase {
    int64_t length;
    int64_t recordSize;
    int64_t streamLength;
  };
  const int64_t whole = stream.GetLength();
  // A correct length is the whole minus the 12-byte header. In order, the cases are a length 12
  // too large, a record size one byte more than the length implies, a stream missing its last
  // byte, and a negative length.
  for (const SCase& c : {SCase{whole, whole, whole}, SCase{whole - 12, whole + 1, whole},
                         SCase{whole - 12, whole, whole - 1}, SCase{-4, whole, whole}}) {
    tCMemFile damaged;
    damaged.Write(stream.GetData(), static_cast<int>(c.streamLength));
    // The length follows the 4-byte tag.
    damaged.SetPosition(4);
    damaged.WriteInt64(c.length);
    damaged.SetPosition(0);
    EXPECT_EQ(kept.ReadRecord(&damaged, c.recordSize, nullptr), kResultReadWriteFailed);
    EXPECT_NE(kept.GetPlane(3), nullptr);
  }
}

TEST(Sticker, AChunkRunningPastTheRecordStopsTheReadAtItsEnd) {
  UseCodecs();
  CSticker source;
  ASSERT_EQ(source.SetPlane(0, MakeFilled(4, 4, 0xFF000000u)), kResultSuccess);
  tCMemFile stream;
  WriteRecordInto(source, &stream);
  // The first sub-chunk claims a negative, then an endless length.
  for (const int64_t length : {int64_t{-1000}, int64_t{1} << 40}) {
    // Skips the record's header and the first sub-chunk's tag to reach that sub-chunk's length.
    stream.SetPosition(kChunkHeaderSize + 4);
    stream.WriteInt64(length);
    CSticker read;
    EXPECT_EQ(ReadBack(stream, &read), kResultReadWriteFailed);
    // Even after a failure the stream stands at the record's end, so a caller can go on with
    // whatever comes next.
    EXPECT_EQ(stream.GetPosition(), stream.GetLength());
  }
}

TEST(Sticker, ReadingReplacesEveryPlane) {
  UseCodecs();
  CSticker source;
  ASSERT_EQ(source.SetPlane(0, MakeFilled(4, 4, 0xFF000000u)), kResultSuccess);
  ASSERT_EQ(source.SetPlane(4, MakeFilled(4, 4, 0xFF000000u)), kResultSuccess);
  tCMemFile stream;
  WriteRecordInto(source, &stream);
  CSticker read;
  // Every plane is filled first, so a plane the record lacks shows up if the read leaves it
  // behind.
  for (int i = 0; i < CSticker::kPlaneCount; ++i)
    ASSERT_EQ(read.SetPlane(i, MakeFilled(2, 2, 0xFF000000u)), kResultSuccess);
  ASSERT_EQ(ReadBack(stream, &read), kResultSuccess);
  for (int i = 0; i < CSticker::kPlaneCount; ++i)
    EXPECT_EQ(read.GetPlane(i) != nullptr, i == 0 || i == 4) << i;
}

TEST(Sticker, PyramidsAreBuiltOnceUntilCleared) {
  CSticker sticker;
  ASSERT_EQ(sticker.SetPlane(0, MakeFilled(16, 16, 0xFF000000u)), kResultSuccess);
  ASSERT_EQ(sticker.BuildPyramids(), kResultSuccess);
  const int levels = sticker.GetPyramid(0).GetLevelCount();
  EXPECT_GT(levels, 0);
  // A plane set since is not built into a pyramid until the next clear.
  ASSERT_EQ(sticker.SetPlane(4, MakeFilled(16, 16, 0xFF000000u)), kResultSuccess);
  // Does nothing, as the pyramids already count as built; plane 4 therefore keeps zero levels.
  sticker.BuildPyramids();
  EXPECT_EQ(sticker.GetPyramid(4).GetLevelCount(), 0);
  sticker.Clear();
  EXPECT_EQ(sticker.ArePyramidsBuilt(), 0);
  // Plane 4 has the size plane 0 had, 16 x 16, so the new build must reach the same number of
  // levels.
  ASSERT_EQ(sticker.SetPlane(4, MakeFilled(16, 16, 0xFF000000u)), kResultSuccess);
  sticker.BuildPyramids();
  EXPECT_EQ(sticker.GetPyramid(4).GetLevelCount(), levels);
}

}  // namespace
