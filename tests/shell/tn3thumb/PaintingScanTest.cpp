// The header, format line and chunk scan, seen through the thumbnails a
// painting gives.
#include <gtest/gtest.h>

#include "shell/thumbreader/ThumbPixels.h"
#include "tests/shell/ThumbPaintings.h"
#include "tests/shell/ThumbRequest.h"

namespace {

// Both are just above the 6 pixels a stored picture must exceed, and they differ in size and
// colour so that a result tells which was used.
const std::string kRed = SolidPng(8, 8, 0xFFFF0000u);
const std::string kGreen = SolidPng(9, 9, 0xFF00FF00u);

std::string Format2(const std::string& thumbnail) {
  return PaintingFile("Tintora 2").Chunk(kPaintingThumbnail, thumbnail).bytes;
}

// Gives the top left pixel, or 0 if there was no thumbnail. The pictures used with it are opaque,
// so 0 cannot be one of their colours.
uint32_t ThumbnailColour(const std::string& painting) {
  const ThumbRequest request(painting, 96);
  return request.bitmap ? request.At(0, 0) : 0;
}

}  // namespace

TEST(PaintingScan, RecognisesOnlyTheExactHeaderAndKnownFormatLines) {
  std::string spaceless = Format2(kRed);
  // Index 28 is the space that ends the 29-byte header.
  spaceless[28] = '.';
  std::string zero = Format2(kRed);
  // The string keeps its length around the zero, so a comparison that stopped at a zero byte would
  // wrongly accept it.
  zero[10] = '\0';
  const struct {
    const char* name;
    std::string painting;
    uint32_t colour;
  } cases[] = {
      {"format 2", Format2(kRed), 0xFFFF0000u},
      {"29th byte not a space", spaceless, 0},
      {"zero inside the header", zero, 0},
      {"format 1", PaintingFile("Tintora").Chunk(kPaintingFormat1Preview, kRed).bytes, 0xFFFF0000u},
      {"format 1 of old", PaintingFile("Dabwerks").Chunk(kPaintingFormat1Preview, kRed).bytes,
       0xFFFF0000u},
      {"unknown format", PaintingFile("Paintbox").Chunk(kPaintingFormat1Preview, kRed).bytes, 0},
      {"header alone", std::string("Brackwel Works Project file. "), 0},
      {"nothing", std::string(), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ThumbnailColour(c.painting), c.colour) << c.name;
}

TEST(PaintingScan, TakesOnlyTheChunksOfTheFilesFormat) {
  // A format-2 file ignores the format-1 thumbnail and background.
  const std::string format2 = PaintingFile("Tintora 2")
                                  .Colour(0xFF000000u)
                                  .Chunk(kPaintingFormat1Preview, kGreen)
                                  .Chunk(kPaintingThumbnail, SolidPng(100, 100, 0x80FF0000u))
                                  .bytes;
  const ThumbRequest two(format2, 50);
  // The green format-1 picture would be 9 wide, so a width of 50 proves the right chunk was taken.
  // The black background in the file must not count either: the blend is over the default one.
  ASSERT_EQ(two.Width(), 50);
  EXPECT_EQ(two.At(10, 10), BlendOverBackground(0xFFFFFFFAu, 0x80FF0000u) | 0xFF000000u);
  // A format-1 file lays its thumbnail over its own background.
  const std::string format1 = PaintingFile("Tintora")
                                  .Chunk(kPaintingThumbnail, kRed)
                                  .Colour(0xFF000000u)
                                  .Chunk(kPaintingFormat1Preview, SolidPng(100, 100, 0x80FF0000u))
                                  .bytes;
  const ThumbRequest one(format1, 50);
  // Here the red format-2 picture, 8 wide, must be the one passed over. Half red over the file's
  // black gives 0x80 in red.
  ASSERT_EQ(one.Width(), 50);
  EXPECT_EQ(one.At(10, 10), 0xFF800000u);
}

TEST(PaintingScan, EndsAtChunksThatAreEmptyCutShortOrPastTheEnd) {
  // Puts a good thumbnail behind whatever the case adds. Where 0 is expected, the scan must have
  // stopped at the added chunk, or it would have found the red picture.
  const auto withBefore = [](const std::function<void(PaintingFile&)>& before) {
    PaintingFile file("Tintora 2");
    before(file);
    file.Chunk(kPaintingThumbnail, kRed);
    return file.bytes;
  };
  const struct {
    const char* name;
    std::string painting;
    uint32_t colour;
  } cases[] = {
      {"other chunks are stepped over",
       withBefore([](PaintingFile& f) { f.Chunk(kPaintingOtherChunk, std::string(5000, 'x')); }),
       0xFFFF0000u},
      {"a chunk of length 0", withBefore([](PaintingFile& f) { f.Chunk(kPaintingOtherChunk, ""); }),
       0},
      {"a chunk longer than the file",
       withBefore([](PaintingFile& f) { f.ChunkWithSize(kPaintingOtherChunk, 1 << 30, "xx"); }), 0},
      {"a chunk reaching past the end",
       Format2(kRed).substr(0, Format2(kRed).size() - 1), 0},
      {"a chunk header cut short",
       PaintingFile("Tintora 2").bytes + std::string("\x81\x30\x00\xFF\x10\x00", 6), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ThumbnailColour(c.painting), c.colour) << c.name;
}
