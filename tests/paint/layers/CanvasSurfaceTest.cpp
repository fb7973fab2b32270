/*
 * Tests how a layer manager keeps the canvas surface (paper colour, shine, reflect, opacity,
 * grain) and moves it in and out. Records are assembled byte by byte with a small builder, so the
 * stream format is checked independently of the code that writes it. The reading tests feed such
 * bytes through a memory stream and then look at the manager's values and at where the stream
 * stopped. Others pass a settings structure in with direction 1 or out with 0, or reset the stack
 * for a new painting and check the surface and layer that result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "framework/base/MemFile.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImNav.h"
#include "paint/CanvasInfo.h"
#include "paint/ToolSizeScale.h"
#include "tests/paint/layers/LayerOperationsFixture.h"

namespace {

using CanvasSurfaceTest = LayerOperationsTest;

// A record built chunk by chunk: tag, length, payload.
struct SRecord {
  std::vector<uint8_t> bytes;
  template <class T>
  SRecord& Value(T value) {
    // The value's own bytes are appended in the machine's byte order, so only plain types without
    // padding or pointers belong here.
    const auto* from = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), from, from + sizeof value);
    return *this;
  }
  template <class T>
  SRecord& Chunk(uint32_t tag, T value) {
    // The length is 64 bits wide and counts the payload alone. A float chunk therefore takes 4 + 8
    // + 4 = 16 bytes, and the type given to T decides the length written.
    return Value(tag).Value<int64_t>(sizeof value).Value(value);
  }
  // The whole record around the chunks, with a length of its own choosing.
  std::vector<uint8_t> Record(int64_t length) const {
    // The header goes into a new record, so the chunks stay as they are and can be wrapped again
    // with another length. The given length is written unchecked, which lets a test claim more or
    // less than is there.
    SRecord record;
    record.Value<uint32_t>(0xFF003E00u).Value(length);
    record.bytes.insert(record.bytes.end(), bytes.begin(), bytes.end());
    return record.bytes;
  }
  std::vector<uint8_t> Record() const { return Record(static_cast<int64_t>(bytes.size())); }
};

std::vector<uint8_t> StreamBytes(tCMemFile& stream) {
  return {stream.GetData(), stream.GetData() + stream.GetDataSize()};
}

int ReadRecord(CLayerManager& manager, const std::vector<uint8_t>& bytes, tCMemFile& stream) {
  stream.Write(bytes.data(), static_cast<int>(bytes.size()));
  // Writing leaves the position at the end, so it has to go back before the read. The stream
  // belongs to the caller, who can then see how far the reader came.
  stream.SetPosition(0);
  return manager.ReadSurfaceRecord(&stream);
}

CCanvasInfo Surface() {
  CCanvasInfo info;
  info.colour = 0xFF102030u;
  // Opacity is a byte here and a fraction in the manager: 51 / 255 = 0.2.
  info.opacity = 51;
  info.grainScale = 0.75f;
  info.grainDepth = -0.25f;
  info.shine = 0.4f;
  info.reflect = 0.6f;
  return info;
}

// A manager without a grain writes no grain chunk, which leaves seven chunks of 16 bytes, 112 in
// all, after the 12-byte header. The order is fixed because the bytes are compared as a whole.
TEST_F(CanvasSurfaceTest, ARecordWithoutGrainHoldsItsSevenValuesInOrder) {
  tCMemFile stream;
  ASSERT_EQ(Stack().WriteSurfaceRecord(&stream, 1), 0);  // no grain yet
  const SRecord expected = SRecord()
                               .Chunk<uint32_t>(0xFF003E02u, 0xFFFFFFFAu)
                               .Chunk(0xFF003E03u, 0.2f)
                               .Chunk(0xFF003E04u, 0.0f)
                               .Chunk(0xFF003E05u, 1.0f)
                               .Chunk(0xFF003E06u, 0.5f)
                               .Chunk(0xFF003E07u, 0.5f)
                               .Chunk<int32_t>(0xFF003E08u, 1);
  EXPECT_EQ(expected.bytes.size(), 112u);
  EXPECT_EQ(StreamBytes(stream), expected.Record());
}

TEST_F(CanvasSurfaceTest, ARecordReadsBackWithItsGrainAndTheLoadScale) {
  CCanvasInfo info = Surface();
  CImage8 grain(3, 2);
  CImNav8(&grain).GetRow(1)[2] = 200;
  info.grainImage = &grain;
  Stack().ExchangeCanvasInfo(&info, 1);
  tCMemFile stream;
  ASSERT_EQ(Stack().WriteSurfaceRecord(&stream, 1), 0);
  CLayerManager reader;
  stream.SetPosition(0);
  ToolSizeScale = 2.0f;
  const int result = reader.ReadSurfaceRecord(&stream);
  // The scale is a global and is put back before the first check on the result, since a failing
  // ASSERT leaves the test at once.
  ToolSizeScale = 1.0f;
  ASSERT_EQ(result, 0);
  EXPECT_EQ(stream.GetPosition(), stream.GetDataSize());
  EXPECT_EQ(reader.GetPaperColour(), 0xFF102030u);
  EXPECT_FLOAT_EQ(reader.GetShine(), 0.4f);
  EXPECT_FLOAT_EQ(reader.GetReflect(), 0.6f);
  EXPECT_FLOAT_EQ(reader.GetOpacity(), 0.2f);
  EXPECT_FLOAT_EQ(reader.GetDepth(), -0.25f);
  // The load scale multiplies the grain's size, 0.75 x 2 = 1.5, while its depth above stays at
  // -0.25.
  EXPECT_FLOAT_EQ(reader.GetScale(), 1.5f);
  EXPECT_EQ(reader.GetSurfaceFlag(), 1);
  ASSERT_NE(reader.GetGrainImage(), nullptr);
  EXPECT_EQ(CImNav8(reader.GetGrainImage()).GetRow(1)[2], 200);
}

TEST_F(CanvasSurfaceTest, UnknownChunksAreSkippedAndBadValuesKeepWhatWasThere) {
  const SRecord chunks = SRecord()
                             .Chunk(0xFF003E03u, 0.7f)
                             .Chunk<uint64_t>(0x12345678u, 99)
                             .Chunk(0xFF003E04u, NAN)
                             .Chunk(0xFF003E05u, 5.0f)
                             .Chunk<int32_t>(0xFF003E08u, 7);
  tCMemFile stream;
  EXPECT_EQ(ReadRecord(Stack(), chunks.Record(), stream), 0);
  EXPECT_FLOAT_EQ(Stack().GetShine(), 0.7f);
  EXPECT_FLOAT_EQ(Stack().GetReflect(), 0.0f);
  EXPECT_FLOAT_EQ(Stack().GetOpacity(), 1.0f);
  EXPECT_EQ(Stack().GetSurfaceFlag(), 7);
}

// Each case must return 16 and stop at a known place: 12 is just after the record's header, 40 is
// after that header, one whole chunk and the next chunk's tag and length. A record of 16 bytes is
// refused at its header although that is the true size of its one chunk. Values read before a bad
// chunk stay, so shine is 0.9 in the last two cases.
TEST_F(CanvasSurfaceTest, RecordsThatDoNotFitAreRefused) {
  const SRecord shine = SRecord().Chunk(0xFF003E03u, 0.9f);
  struct SCase {
    std::vector<uint8_t> bytes;
    float shine;
    size_t endsAt;
  };
  // From position 40 a step of -28 leads back to 12, the start of the shine chunk, so a reader
  // that followed it would go round for ever.
  SRecord backwards = SRecord(shine).Value<uint32_t>(0xFF003E04u).Value<int64_t>(-28);
  SRecord past = SRecord(shine).Value<uint32_t>(0xFF003E04u).Value<int64_t>(4000);
  for (const SCase& c : std::vector<SCase>{
           {SRecord().Chunk(0xFF003E03u, 0.9f).Record(16), 0.2f, 12},
           {shine.Record(-1), 0.2f, 12},
           {shine.Record(500), 0.2f, 12},
           {backwards.Record(), 0.9f, 40},
           {past.Record(), 0.9f, 40},
       }) {
    // A new manager for each case starts again from shine 0.2, so a value left by an earlier case
    // cannot pass for this one's.
    CLayerManager manager;
    tCMemFile stream;
    EXPECT_EQ(ReadRecord(manager, c.bytes, stream), 16) << c.bytes.size();
    EXPECT_FLOAT_EQ(manager.GetShine(), c.shine);
    EXPECT_EQ(stream.GetPosition(), static_cast<int64_t>(c.endsAt));
  }
}

TEST_F(CanvasSurfaceTest, ExchangingWithCanvasSettingsRoundsOpacityAndLendsTheGrain) {
  CCanvasInfo info = Surface();
  Stack().ExchangeCanvasInfo(&info, 1);
  EXPECT_FLOAT_EQ(Stack().GetOpacity(), 0.2f);
  EXPECT_EQ(Stack().GetGrainImage(), nullptr) << "a record without grain leaves it";
  CImage8 grain(2, 2);
  info.grainImage = &grain;
  Stack().ExchangeCanvasInfo(&info, 1);
  ASSERT_NE(Stack().GetGrainImage(), nullptr);
  EXPECT_NE(Stack().GetGrainImage(), &grain) << "the manager keeps a copy";
  // 127.5 rounds to the even 128.
  for (const auto& [value, expected] : {std::pair{0.5f, 128}, {0.0f, 0}, {1.0f, 255}}) {
    CLayerManager manager;
    tCMemFile stream;
    // The shine chunk brings the record to 32 bytes. With the opacity alone it would be 16 bytes,
    // a size the test above expects to be refused, and the result of the read is not checked here.
    ReadRecord(manager, SRecord().Chunk(0xFF003E05u, value).Chunk(0xFF003E03u, 0.1f).Record(),
               stream);
    CCanvasInfo read;
    manager.ExchangeCanvasInfo(&read, 0);
    EXPECT_EQ(read.opacity, expected) << value;
  }
  CCanvasInfo out;
  Stack().ExchangeCanvasInfo(&out, 0);
  // Reading out hands over the manager's own image, not a copy, so the pointer is good only while
  // the manager keeps that grain.
  EXPECT_EQ(out.grainImage, Stack().GetGrainImage());
  EXPECT_EQ(out.colour, 0xFF102030u);
  EXPECT_FLOAT_EQ(out.grainDepth, -0.25f);
}

// Whatever the stack held before is replaced by a single layer, and the scratch layer takes the
// new size too. Without settings the surface gets the values for a new painting, whose shine of
// 0.3 differs from the 0.2 of a newly built manager.
TEST_F(CanvasSurfaceTest, ANewPaintingHasOneFreshPaintLayerOnItsSurface) {
  Build({kPaint, kEnd, kPaint, kOpen});
  ASSERT_EQ(Stack().ResetForNewPainting({20, 10, nullptr}), 0);
  EXPECT_EQ(Kinds(), "0");
  EXPECT_EQ(At(0)->GetSize(), tCPoint(20, 10));
  EXPECT_EQ(At(0)->IsFresh(), 1);
  EXPECT_EQ(Stack().GetCurrentIndex(), 0);
  EXPECT_EQ(Stack().GetScratchLayer()->GetSize(), tCPoint(20, 10));
  EXPECT_EQ(Stack().GetPaperColour(), 0xFFFFFFFAu);
  EXPECT_FLOAT_EQ(Stack().GetShine(), 0.3f);
  EXPECT_FLOAT_EQ(Stack().GetScale(), 0.5f);
  EXPECT_FLOAT_EQ(Stack().GetDepth(), 0.5f);
  EXPECT_FLOAT_EQ(Stack().GetReflect(), 0.0f);
  EXPECT_FLOAT_EQ(Stack().GetOpacity(), 1.0f);
  CCanvasInfo info = Surface();
  info.colour = 0x80102030u;
  CImage8 grain(4, 4);
  info.grainImage = &grain;
  Stack().SetAutoName(1);
  ASSERT_EQ(Stack().ResetForNewPainting({8, 8, &info}), 0);
  // The paper is made opaque whatever alpha the settings carry: 0x80 becomes 0xFF.
  EXPECT_EQ(Stack().GetPaperColour(), 0xFF102030u);
  EXPECT_FLOAT_EQ(Paint(0)->GetGrainDepth(), -0.25f);
  EXPECT_FLOAT_EQ(Paint(0)->GetGrainScale(), 0.75f);
  EXPECT_EQ(Paint(0)->GetGrainImage(), nullptr) << "the layer paints on the canvas's grain";
  ASSERT_NE(Stack().GetGrainImage(), nullptr);
  EXPECT_EQ(At(0)->GetName().ToNarrow(), "Paper");
}

}  // namespace
