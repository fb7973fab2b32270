/*
 * Builds painting files in memory and checks what the preview reader makes of them. The header
 * tests come first: they fix the return codes and the stream position after the signature, the
 * format line and the format word. The fixture then encodes two pictures as PNG, wraps them in
 * chunks and reads them back through tCTNPtgIO, so that the resulting pixels tell which chunk was
 * chosen. The remaining tests cover damaged files, nested paintings and refused input, where the
 * return code and an untouched marker image are what count.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/PaintingPreview.h"
#include "framework/imaging/PixelBlend.h"
#include "tests/framework/imaging/EncodedPictures.h"
#include "tests/framework/imaging/PaintingFiles.h"
#include "tests/framework/imaging/PixelRows.h"

namespace {

TEST(ReadPaintingHeader, FormatLinesAndWhereTheFormatWordIs) {
  struct Case {
    std::string line;
    int format;
    int64_t after;  // position after the header, from the start of the line
  } cases[] = {
      {"Tintora 2", 2, 11 + 4},
      {"Tintora", 1, 9 + 4},
      {"Dabwerks", 1, 10 + 4},
      // Any other line beginning "Tintora" is format 1, its word 9 bytes on.
      {"Tintora X", 1, 9 + 4},
      {"Sketcher", -1, 9},
  };
  for (const Case& c : cases) {
    tCMemFile stream;
    PaintingFile(c.line).Chunk(kPaintingOtherChunk, "12345678").Into(&stream);
    EXPECT_EQ(ReadPaintingHeader(&stream), c.format) << c.line;
    // The signature with its line end takes 31 bytes, so "Tintora 2" must stop at 31 + 11 + 4 =
    // 46. An unknown line is refused with the position 9 bytes past the signature, which for
    // "Sketcher" lies between its carriage return and its line feed.
    EXPECT_EQ(stream.GetPosition(), 31 + c.after) << c.line;
  }
}

// The two failures are kept apart: -2 when the signature itself does not match or does not fit, -1
// when it matches but the format line or the format word after it cannot be read. The second case
// differs from the real signature only in a capital F, so the comparison has to respect case.
TEST(ReadPaintingHeader, WrongOrShortSignatures) {
  struct Case {
    const char* what;
    std::string bytes;
    int answer;
  } cases[] = {
      {"fewer than 30 bytes", std::string("Brackwel Works Project file. "), -2},
      {"another signature", std::string("Brackwel Works Project File. \r\nTintora 2\r\n    "), -2},
      {"too little after the line end", std::string("Brackwel Works Project file. \r\nTintora"),
       -1},
      {"a line end cut short", std::string("Brackwel Works Project file. \r\nTintora 2\r"), -1},
      {"no room for the format word", std::string("Brackwel Works Project file. \r\nTintora 2\r\n"),
       -1},
  };
  for (const Case& c : cases) {
    tCMemFile stream;
    stream.Write(c.bytes.data(), static_cast<int>(c.bytes.size()));
    stream.SeekToStart();
    EXPECT_EQ(ReadPaintingHeader(&stream), c.answer) << c.what;
    // The header reader moves the position, so the stream is rewound before the check that must
    // leave it where it was.
    stream.SeekToStart();
    EXPECT_FALSE(IsPaintingFile(&stream)) << c.what;
    EXPECT_EQ(stream.GetPosition(), 0) << c.what;
    EXPECT_EQ(stream.GetLength(), static_cast<int64_t>(c.bytes.size())) << c.what;
  }
}

TEST(IsPaintingFile, LooksAtThePositionAndKeepsIt) {
  tCMemFile stream;
  const std::string file = "prefix" + PaintingFile("Tintora 2").bytes;
  stream.Write(file.data(), static_cast<int>(file.size()));
  stream.SetPosition(6);
  EXPECT_TRUE(IsPaintingFile(&stream));
  EXPECT_EQ(stream.GetPosition(), 6);
}

// GoogleTest builds a new fixture for each test: the two pictures are made with the object, and
// SetUp then encodes them. Their sizes differ, 4 x 3 against 8 x 6, so comparing rows cannot
// mistake one preview for the other.
class PaintingPreviewTest : public CodecTablesTest {
 protected:
  // Reads the file into a 32-bit image that starts as 1 x 1 marker.
  int Read(const PaintingFile& file, CImageBase* image) {
    tCMemFile stream;
    file.Into(&stream);
    tCTNPtgIO reader;
    return reader.Read(&stream, image);
  }

  void SetUp() override {
    CodecTablesTest::SetUp();
    thumbnailPng = EncodePng(thumbnail);
    largePng = EncodePng(large);
  }

  const PixelRows<uint32_t> thumbnail = SmallPicture(4, 3, 1);
  const PixelRows<uint32_t> large = SmallPicture(8, 6, 2);
  std::string thumbnailPng;
  std::string largePng;
};

// A thumbnail is only provisional: the larger preview replaces it when it is the very next chunk.
// With any other chunk in between, the thumbnail stands, even though a larger preview follows
// later. A larger preview met first is taken at once.
TEST_F(PaintingPreviewTest, FormatTwoChunkOrders) {
  struct Case {
    const char* what;
    PaintingFile file;
    const PixelRows<uint32_t>* expected;
  } cases[] = {
      {"thumbnail, then the larger preview",
       PaintingFile("Tintora 2")
           .Chunk(kPaintingThumbnail, thumbnailPng)
           .Chunk(kPaintingLargePreview, largePng),
       &large},
      {"another chunk between them",
       PaintingFile("Tintora 2")
           .Chunk(kPaintingThumbnail, thumbnailPng)
           .Chunk(kPaintingOtherChunk, "x")
           .Chunk(kPaintingLargePreview, largePng),
       &thumbnail},
      {"the larger preview first",
       PaintingFile("Tintora 2")
           .Chunk(kPaintingLargePreview, largePng)
           .Chunk(kPaintingThumbnail, thumbnailPng),
       &large},
      {"the thumbnail last",
       PaintingFile("Tintora 2")
           .Chunk(kPaintingOtherChunk, "abc")
           .Chunk(kPaintingThumbnail, thumbnailPng),
       &thumbnail},
      // A colour chunk does not colour a format-2 thumbnail.
      {"colour before the thumbnail",
       PaintingFile("Tintora 2").Colour(0xFF00FF00u).Chunk(kPaintingThumbnail, thumbnailPng),
       &thumbnail},
  };
  for (const Case& c : cases) {
    // A new image for each case keeps the pixels of an earlier case from passing for this one's
    // result.
    CImage image;
    ASSERT_EQ(Read(c.file, &image), 0) << c.what;
    EXPECT_EQ(ReadRows<uint32_t>(image), *c.expected) << c.what;
  }
}

// Chunk order matters in format 1: the preview is blended with the colour known when its chunk is
// reached. The expected pixels come from the Normal blend function itself, so this test checks
// which inputs are blended and not the blend's arithmetic.
TEST_F(PaintingPreviewTest, FormatOnePreviewLiesOverTheBackgroundColourSeenBeforeIt) {
  const PixelBlendFunction normal = GetPixelBlendFunction(PixelBlendMode::Normal);
  const uint32_t colour = 0xFF2040E0u;
  CImage over;
  ASSERT_EQ(
      Read(PaintingFile("Tintora").Colour(colour).Chunk(kPaintingFormat1Preview, thumbnailPng),
           &over),
      0);
  const PixelRows<uint32_t> result = ReadRows<uint32_t>(over);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(result[y][x], normal(thumbnail[y][x], colour));
      EXPECT_EQ(result[y][x] >> 24, 0xFFu) << "an opaque colour gives an opaque result";
    }
  // A colour after the preview has no effect.
  CImage plain;
  ASSERT_EQ(
      Read(PaintingFile("Dabwerks").Chunk(kPaintingFormat1Preview, thumbnailPng).Colour(colour),
           &plain),
      0);
  EXPECT_EQ(ReadRows<uint32_t>(plain), thumbnail);
  // An 8-bit image takes the grey of the result over the opaque colour.
  CImage8 grey;
  // The colour is stored here with alpha 1, yet the expected value below is blended over the same
  // colour with alpha 255. The stored alpha must therefore not weaken the background.
  ASSERT_EQ(Read(PaintingFile("Tintora")
                     .Colour(0x002040E0u | 0x01000000u)
                     .Chunk(kPaintingFormat1Preview, thumbnailPng),
                 &grey),
            0);
  // Grey is the truncated mean of the three colour channels; 0x2040E0, for example, would give (32
  // + 64 + 224) / 3 = 106.
  const uint32_t p = normal(thumbnail[2][3], colour);
  EXPECT_EQ(ReadRows<uint8_t>(grey)[2][3], ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) / 3);
}

// Finding no usable preview still returns 0, so the return code alone does not tell a caller
// whether the image was filled. The sizes written by ChunkWithSize disagree with their payloads on
// purpose, as when 1 << 30 is claimed for eight bytes.
TEST_F(PaintingPreviewTest, NoPreviewOrDamagedChunksLeaveTheImageAlone) {
  struct Case {
    const char* what;
    PaintingFile file;
  } cases[] = {
      {"no chunks", PaintingFile("Tintora 2")},
      {"no preview of the format",
       PaintingFile("Tintora").Chunk(kPaintingThumbnail, "").Chunk(kPaintingLargePreview, "x")},
      {"a first chunk of size 0", PaintingFile("Tintora 2").Chunk(kPaintingOtherChunk, "")},
      {"a negative size",
       PaintingFile("Tintora 2").ChunkWithSize(kPaintingOtherChunk, -5, "abcdefgh")},
      {"a size beyond the data",
       PaintingFile("Tintora 2").ChunkWithSize(kPaintingLargePreview, 1 << 30, "abcdefgh")},
      {"a preview cut short",
       PaintingFile("Tintora 2")
           .ChunkWithSize(kPaintingLargePreview, static_cast<int64_t>(largePng.size()),
                          largePng.substr(0, largePng.size() / 2))},
      {"a stray byte count after the last chunk",
       [] {
         // Five loose bytes are enough for a tag but not for the 8-byte size after it, so no whole
         // chunk header can be read. They are appended directly because Chunk would write a
         // complete one.
         PaintingFile file("Tintora 2");
         file.bytes += "\x01\x02\x03\x04\x05";
         return file;
       }()},
  };
  for (const Case& c : cases) {
    // The previews are 4 and 8 pixels wide, so a width of 1 afterwards shows that neither replaced
    // the marker.
    CImage image(1, 1);
    EXPECT_EQ(Read(c.file, &image), 0) << c.what;
    EXPECT_EQ(image.GetWidth(), 1) << c.what;
  }
}

TEST_F(PaintingPreviewTest, APreviewThatIsAPaintingIsNeverDecodedAsOne) {
  // Each level holds the next as its preview; none is read as a painting.
  PaintingFile nested = PaintingFile("Tintora 2").Chunk(kPaintingLargePreview, largePng);
  // Each pass wraps the whole previous file as the preview of a new one, giving four paintings in
  // all. Only the innermost holds a PNG.
  for (int level = 0; level < 3; ++level)
    nested = PaintingFile("Tintora 2").Chunk(kPaintingLargePreview, nested.bytes);
  CImage image(1, 1);
  // A reader that followed the nesting would reach the valid PNG and succeed; the error shows that
  // it stops at the first level.
  EXPECT_EQ(Read(nested, &image), kResultBadParameter);
  EXPECT_EQ(image.GetWidth(), 1);
}

TEST_F(PaintingPreviewTest, WhatIsNoPaintingOrNoImage) {
  CImage image;
  EXPECT_EQ(Read(PaintingFile("Sketcher"), &image), kResultReadWriteFailed);
  tCMemFile stream;
  // This text is 31 bytes long, as long as the signature with its line end, so it is refused for
  // its content and not for being short.
  stream.Write("not a painting file, not at all", 31);
  stream.SeekToStart();
  tCTNPtgIO reader;
  EXPECT_EQ(reader.Read(&stream, &image), kResultReadWriteFailed);
  // The same stream has just failed as no painting. A null image must be reported as a bad
  // parameter instead, so that check takes precedence over the signature.
  EXPECT_EQ(reader.Read(&stream, nullptr), kResultBadParameter);
  EXPECT_EQ(reader.Write(&stream, &image, nullptr), kResultNotImplemented);
  // A preview that no decoder reads.
  EXPECT_EQ(Read(PaintingFile("Tintora 2").Chunk(kPaintingLargePreview, "garbage!"), &image),
            kResultBadParameter);
}

}  // namespace
