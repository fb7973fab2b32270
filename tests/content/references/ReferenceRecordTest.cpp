/*
 * Checks the record that stores one reference window: its picture, size, centre, zoom, rotation
 * and pan. Records come either from a real window's WriteRecord or chunk by chunk from WriteParts,
 * which can leave parts out or give them odd values. ReadRecord gets the stream at its current
 * position and a length that limits the reading. The windows read into are never shown, so the
 * results are looked up in their pending values and source image.
 */
#include <cmath>
#include <limits>

#include "framework/base/ChunkHeader.h"
#include "framework/base/Chunks.h"
#include "framework/widgets/RotaterWidget.h"
#include "tests/content/references/ReferenceTesting.h"

namespace {

// The ids have their top bit set and do not fit a positive int, hence the unsigned literals and
// the casts. This one encloses the others.
constexpr int kGroup = static_cast<int>(0xFF003500u);
constexpr int kPicture = static_cast<int>(0xFF003501u);
constexpr int kSize = static_cast<int>(0xFF003503u);
constexpr int kCentre = static_cast<int>(0xFF003504u);
constexpr int kZoom = static_cast<int>(0xFF003505u);

// Chunks with the picture first, as the writer puts them.
struct SRecordParts {
  // A false flag leaves the chunk out altogether, which differs from writing a default. The cases
  // below fill these fields by position, so their order matters.
  bool zoom = true;
  float zoomValue = 1.5f;
  bool centre = true;
  tCPoint size{200, 200};
};

// Returns void because the ASSERT macros need it. A failed one leaves only this helper, and the
// calling test goes on.
void WriteParts(tCMemFile* stream, CImage* picture, const SRecordParts& parts) {
  // BeginChunk fills this in and EndChunk needs it to close the group, so every part has to be
  // written between the two calls.
  int64_t header = 0;
  ASSERT_EQ(BeginChunk(stream, kGroup, &header), 0);
  ASSERT_EQ(WriteChunkImage(stream, kPicture, picture, tCString(u"PNG")), 0);
  ASSERT_EQ(WriteChunkPoint(stream, kSize, parts.size), 0);
  // The braces keep the if and else inside the ASSERT macro from pairing with this if.
  if (parts.centre) { ASSERT_EQ(WriteChunkPointF(stream, kCentre, tCPointF(0.6f, 0.4f)), 0); }
  if (parts.zoom) { ASSERT_EQ(WriteChunkFloat(stream, kZoom, parts.zoomValue), 0); }
  ASSERT_EQ(EndChunk(stream, header), 0);
}

}  // namespace

using ReferenceRecordTest = ReferenceTest;

// Written and read back: the same placement, the picture pixel for pixel.
TEST_F(ReferenceRecordTest, RoundTripKeepsPlacementAndPicture) {
  CTN2Reference* window = AddPicture(320, 200);
  ASSERT_NE(window, nullptr);
  // 1.75, 12.5 and -3 are exact in binary floating point, so they can be compared below without a
  // tolerance.
  window->SetZoom(1.75f);
  window->SetPan({12.5f, -3.0f});
  window->GetWidget()->SetPosition(100.0f, 50.0f, 0);
  tCMemFile stream;
  ASSERT_EQ(window->WriteRecord(&stream), 0);
  // Taken before the rewind. The stream started empty, so the position is the record's full
  // length.
  const int64_t written = stream.GetPosition();
  ASSERT_EQ(stream.SeekToStart(), 0);

  CTN2Reference read;
  ASSERT_EQ(read.ReadRecord(&stream, written), 0);
  EXPECT_EQ(read.GetPendingRotation(), window->GetImageWidget()->GetAngle());
  EXPECT_EQ(read.GetPendingSize(), tCPoint(window->GetImageWidget()->GetWidth(),
                                           window->GetImageWidget()->GetHeight()));
  EXPECT_EQ(read.GetPendingCentre().x, window->CentreFraction().x);
  EXPECT_EQ(read.GetPendingCentre().y, window->CentreFraction().y);
  EXPECT_EQ(read.GetPendingZoom(), 1.75f);
  EXPECT_EQ(read.GetPendingPan().x, 12.5f);
  EXPECT_EQ(read.GetPendingPan().y, -3.0f);
  CImNav original(window->GetSourceImage());
  CImNav back(read.GetSourceImage());
  // The sizes are asserted first because the loop below runs over a fixed 320 x 200 and would
  // leave a smaller picture.
  ASSERT_EQ(read.GetSourceImage()->GetWidth(), 320);
  ASSERT_EQ(read.GetSourceImage()->GetHeight(), 200);
  // Counts the unequal pixels, so a mismatch gives one failure with a number instead of up to
  // 64000.
  int differing = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) differing += original.GetRow(y)[x] != back.GetRow(y)[x];
  EXPECT_EQ(differing, 0);
}

// What a file may bring, and what the window takes of it.
TEST_F(ReferenceRecordTest, ReaderKeepsValuesTheWindowCanShow) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Expected values follow the input parts. A missing zoom, NaN and 0.5 all end as 1, and a
  // missing centre becomes 0.25, 0.25. Each side of the size is held to 16..16384 on its own:
  // 20000 x 9 becomes 16384 x 16.
  struct Case {
    const char* what;
    SRecordParts parts;
    float zoom;
    tCPoint size;
    tCPointF centre;
  } const cases[] = {
      {"no zoom chunk", {false, 0, true, {200, 200}}, 1.0f, {200, 200}, {0.6f, 0.4f}},
      {"no centre chunk", {true, 1.5f, false, {200, 200}}, 1.5f, {200, 200}, {0.25f, 0.25f}},
      {"zoom NaN", {true, nan, true, {200, 200}}, 1.0f, {200, 200}, {0.6f, 0.4f}},
      {"zoom 0.5", {true, 0.5f, true, {200, 200}}, 1.0f, {200, 200}, {0.6f, 0.4f}},
      {"size 8", {true, 1.5f, true, {8, 8}}, 1.5f, {16, 16}, {0.6f, 0.4f}},
      {"size 20000", {true, 1.5f, true, {20000, 9}}, 1.5f, {16384, 16}, {0.6f, 0.4f}},
  };
  auto picture = GradientPicture(40, 30);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tCMemFile stream;
    WriteParts(&stream, picture.get(), c.parts);
    // Counts the group's own header as well, since reading starts at 0. The next test starts
    // behind that header, and ReadRecord has to accept both.
    const int64_t length = stream.GetPosition();
    ASSERT_EQ(stream.SeekToStart(), 0);
    CTN2Reference read;
    ASSERT_EQ(read.ReadRecord(&stream, length), 0);
    EXPECT_EQ(read.GetPendingZoom(), c.zoom);
    EXPECT_EQ(read.GetPendingSize(), c.size);
    EXPECT_EQ(read.GetPendingCentre().x, c.centre.x);
    EXPECT_EQ(read.GetPendingCentre().y, c.centre.y);
    ASSERT_NE(read.GetSourceImage(), nullptr);
  }
}

// The painting reader hands the payload with its length: the reading
// stops there and the next chunk of the file stays untouched.
TEST_F(ReferenceRecordTest, ExactLimitStopsBeforeTheNextChunk) {
  auto picture = GradientPicture(40, 30);
  tCMemFile stream;
  WriteParts(&stream, picture.get(), {true, 3.0f, true, {200, 200}});
  const int64_t end = stream.GetPosition();
  // A zoom chunk of the painting behind the record must not be taken.
  ASSERT_EQ(WriteChunkFloat(&stream, kZoom, 9.0f), 0);
  // Reading begins one header further on, so the length shrinks by the same amount and start plus
  // length is again end.
  const int64_t payload = end - kChunkHeaderSize;
  ASSERT_EQ(stream.SetPosition(kChunkHeaderSize), 0);
  CTN2Reference read;
  ASSERT_EQ(read.ReadRecord(&stream, payload), 0);
  // 9 here would mean that the reader had run on into the following chunk.
  EXPECT_EQ(read.GetPendingZoom(), 3.0f);
  EXPECT_EQ(stream.GetPosition(), end);
}

TEST_F(ReferenceRecordTest, LengthZeroAndDamagedPictureFail) {
  auto picture = GradientPicture(40, 30);
  {
    tCMemFile stream;
    // The empty centre chunk sits between two zooms to show where reading stops: 2 is kept and 4
    // is never reached.
    ASSERT_EQ(WriteChunkFloat(&stream, kZoom, 2.0f), 0);
    ASSERT_EQ(WriteChunkData(&stream, kCentre, "", 0), 0);
    ASSERT_EQ(WriteChunkFloat(&stream, kZoom, 4.0f), 0);
    const int64_t length = stream.GetPosition();
    ASSERT_EQ(stream.SeekToStart(), 0);
    CTN2Reference read;
    EXPECT_EQ(read.ReadRecord(&stream, length), kResultInvalidFile);
    EXPECT_EQ(read.GetPendingZoom(), 2.0f) << "what came before stays";
  }
  {
    // A picture cut short in its middle: the codec's failure, and the
    // manager makes no window of it.
    tCMemFile png;
    EncodePng(picture.get(), &png);
    const int cut = static_cast<int>(png.GetLength() / 2);
    tCMemFile stream;
    // The chunk's length matches the bytes it holds, so the chunk itself is well formed and only
    // decoding the picture can fail. That gives a different result from the empty chunk above.
    ASSERT_EQ(WriteChunkData(&stream, kPicture, png.GetData(), cut), 0);
    const int64_t length = stream.GetPosition();
    ASSERT_EQ(stream.SeekToStart(), 0);
    EXPECT_EQ(references->AddFromRecord(&stream, length), kResultReadWriteFailed);
    EXPECT_EQ(references->GetCount(), 0);
    EXPECT_EQ(container->GetChildCount(), 0);
  }
}

TEST_F(ReferenceRecordTest, WindowNeverBuiltWritesNothing) {
  CTN2Reference window;
  tCMemFile stream;
  // The failure comes before the first byte, so the stream is not left with part of a record.
  EXPECT_EQ(window.WriteRecord(&stream), kResultOutOfMemory);
  EXPECT_EQ(stream.GetLength(), 0);
}
