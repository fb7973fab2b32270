// File managers and the program's own preview of a painting show the same
// stored picture: the provider asked for more than 256 pixels picks the
// chunk the program's preview reader picks, damaged files included.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "framework/base/MemFile.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/PaintingPreview.h"
#include "tests/shell/ThumbPaintings.h"

namespace {

// Each stored picture has a size of its own, so the size tells which was taken.
const std::string kThumbnail = SolidPng(40, 30, 0xFFFF0000u);
// Both pictures are smaller than the 257 pixels asked for, so a thumbnail that is not enlarged
// keeps the stored size: 40 x 30 or 200 x 150.
const std::string kPreview = SolidPng(200, 150, 0xFF0000FFu);

// The picture size the program's preview reader gives; 0 x 0 for none.
std::pair<int, int> ProgramPreview(const std::string& painting) {
  tCMemFile stream;
  stream.Write(painting.data(), static_cast<int>(painting.size()));
  // Writing leaves the position at the end, and the reader starts from the current one.
  stream.SeekToStart();
  CImage image;
  tCTNPtgIO reader;
  // A failed read and an image without pixels both count as no picture, as a failed run does on
  // the provider's side.
  if (reader.Read(&stream, &image) != 0 || !image.HasPixels()) return {0, 0};
  return {image.GetWidth(), image.GetHeight()};
}

// Reads four bytes, highest first: 00 00 00 C8 gives 200. Bytes past the end are left out, so an
// empty file gives 0 instead of a read out of bounds.
uint32_t BigEndianAt(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (size_t i = at; i < at + 4 && i < bytes.size(); ++i)
    value = value << 8 | static_cast<uint8_t>(bytes[i]);
  return value;
}

// The size of the thumbnail the thumbnailer writes for a request of 257
// pixels; 0 x 0 when it finds none.
std::pair<int, int> ProviderPicture(const std::string& painting) {
  // An array and not a pointer to a literal, because mkdtemp writes the final name over the X
  // characters.
  char folder[] = "/tmp/tintora-agreement-XXXXXX";
  // No picture has a negative size, so a missing folder shows up as a mismatch and cannot pass for
  // "no picture".
  if (!mkdtemp(folder)) return {-1, -1};
  const std::filesystem::path in = std::filesystem::path(folder) / "painting.ptg";
  const std::filesystem::path out = std::filesystem::path(folder) / "thumbnail.png";
  // The unnamed stream is closed at the end of this statement, so the painting is fully on disk
  // before the thumbnailer starts.
  std::ofstream(in, std::ios::binary).write(painting.data(), std::streamsize(painting.size()));
  // The thumbnailer's path is a string literal that joins the quotes around it when compiled. The
  // request of 257 is one above the 256 up to which the provider may choose differently.
  const std::string command =
      "'" TINTORA_THUMBNAILER "' -s 257 '" + in.string() + "' '" + out.string() + "'";
  const int status = std::system(command.c_str());
  std::pair<int, int> size{0, 0};
  // The status packs more than the exit code. A run ended by a signal or with a code other than 0
  // leaves the size at 0 x 0.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    std::ifstream png(out, std::ios::binary);
    // A PNG starts with 8 signature bytes, then 4 of chunk length and 4 of chunk type, so the
    // width is at 16 and the height at 20.
    const std::string bytes(std::istreambuf_iterator<char>(png), {});
    // The header chunk's width and height.
    size = {static_cast<int>(BigEndianAt(bytes, 16)), static_cast<int>(BigEndianAt(bytes, 20))};
  }
  // Reached after success and failure alike, so no folder is left behind.
  std::filesystem::remove_all(folder);
  return size;
}

}  // namespace

TEST(PreviewAgreement, ProviderAndProgramPickTheSameStoredPicture) {
  // Kept apart because two cases use it: whole, and with its last 10 bytes cut off, which end the
  // preview chunk.
  const std::string thumbnailThenPreview = PaintingFile("Tintora 2")
                                               .Chunk(kPaintingThumbnail, kThumbnail)
                                               .Chunk(kPaintingLargePreview, kPreview)
                                               .bytes;
  // No expected sizes are listed, since what counts is that both sides agree. To tell which
  // picture was chosen, compare the sizes in a failure message with the two above.
  const struct {
    const char* name;
    std::string painting;
  } cases[] = {
      {"thumbnail and preview", thumbnailThenPreview},
      {"thumbnail alone", PaintingFile("Tintora 2").Chunk(kPaintingThumbnail, kThumbnail).bytes},
      {"chunks before them", PaintingFile("Tintora 2")
                                 .Chunk(kPaintingOtherChunk, std::string(300, 'x'))
                                 .Chunk(kPaintingThumbnail, kThumbnail)
                                 .Chunk(kPaintingLargePreview, kPreview)
                                 .bytes},
      {"another chunk between", PaintingFile("Tintora 2")
                                    .Chunk(kPaintingThumbnail, kThumbnail)
                                    .Chunk(kPaintingOtherChunk, "x")
                                    .Chunk(kPaintingLargePreview, kPreview)
                                    .bytes},
      {"preview cut short", thumbnailThenPreview.substr(0, thumbnailThenPreview.size() - 10)},
      {"preview header cut short",
       PaintingFile("Tintora 2").Chunk(kPaintingThumbnail, kThumbnail).bytes + "\x00\x3B"},
      {"preview of length 0", PaintingFile("Tintora 2")
                                  .Chunk(kPaintingThumbnail, kThumbnail)
                                  .Chunk(kPaintingLargePreview, "")
                                  .bytes},
      {"thumbnail cut short", PaintingFile("Tintora 2")
                                  .Chunk(kPaintingThumbnail, kThumbnail)
                                  .bytes.substr(0, 60)},
      {"no picture at all",
       PaintingFile("Tintora 2").Chunk(kPaintingOtherChunk, std::string(30, 'y')).bytes},
      {"format 1", PaintingFile("Tintora").Chunk(kPaintingFormat1Preview, kThumbnail).bytes},
      {"format 1 over its background", PaintingFile("Dabwerks")
                                           .Colour(0xFF202020u)
                                           .Chunk(kPaintingFormat1Preview, kThumbnail)
                                           .bytes},
  };
  // The thumbnailer runs as a new process for each case, and the name tells which case failed.
  for (const auto& c : cases) EXPECT_EQ(ProviderPicture(c.painting), ProgramPreview(c.painting)) << c.name;
}
