/*
 * Feeds the PNG reader pictures encoded in memory, damaged data and an open file, then checks its
 * scaling against exact pixel words. Decode hands back a buffer that the caller must release with
 * free; DecodeBytes puts it under an owner, while the file test frees it by hand. Failure is seen
 * as a size of 0. Scale works on plain pixel arrays and needs no decoding first, only the
 * background set on the same reader.
 */
#include "shell/thumbreader/PNGReader.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <memory>

#include "shell/thumbreader/ThumbPixels.h"
#include "tests/shell/ThumbPaintings.h"

namespace {

// The sizes start at -1 so that the 0 of a failed decode is known to have been written by Decode.
// The buffer comes from malloc's family, hence free as the deleter.
struct Decoded {
  std::unique_ptr<uint32_t, decltype(&std::free)> pixels{nullptr, &std::free};
  int width = -1;
  int height = -1;
};

Decoded DecodeBytes(const std::string& bytes) {
  Decoded d;
  uint32_t* pixels = nullptr;
  CPNGReader().Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &pixels,
                      &d.width, &d.height);
  d.pixels.reset(pixels);
  return d;
}

// Appends the highest byte first, as PNG stores its numbers: 13 becomes 00 00 00 0D.
void BigEndian(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(v >> shift);
}

// A PNG signature and header claiming a picture of the given size, with no
// pixel data behind it.
std::string PngHeaderOnly(uint32_t width, uint32_t height) {
  // The type is put in the same string as the data because the checksum covers both, but not the
  // length in front: 13 counts only the two sizes of 4 bytes and the 5 bytes after them.
  std::string chunk = "IHDR";
  BigEndian(chunk, width);
  BigEndian(chunk, height);
  // The explicit length keeps the zero bytes, at which a plain literal would end.
  chunk += std::string("\x08\x06\x00\x00\x00", 5);
  std::string png = "\x89PNG\r\n\x1a\n";
  BigEndian(png, 13);
  png += chunk;
  BigEndian(png, static_cast<uint32_t>(
                     crc32(0, reinterpret_cast<const Bytef*>(chunk.data()), chunk.size())));
  return png;
}

}  // namespace

TEST(PNGReader, DecodesStraightAlphaArgbWords) {
  const ThumbPicture picture = MakePicture(9, 8, [](int x, int y) {
    return uint32_t(x * 28) << 24 | uint32_t(x * 20) << 16 | uint32_t(y * 30) << 8 | 0x11u;
  });
  const Decoded d = DecodeBytes(EncodePng(picture));
  ASSERT_EQ(d.width, 9);
  ASSERT_EQ(d.height, 8);
  // The indices run from 9 to 16, which is row 1, columns 0 to 7. The first of them has alpha 0
  // and must still keep its colour, 0x00001E11.
  for (int x = 1; x < 9; ++x) EXPECT_EQ(d.pixels.get()[8 + x], picture.pixels[8 + x]) << x;
  EXPECT_EQ(CPNGReader().GetBackground(), 0xFFFFFFFAu);
}

TEST(PNGReader, GivesNoPictureForDataItCannotOrMustNotDecode) {
  EXPECT_EQ(DecodeBytes("").width, 0);
  EXPECT_EQ(DecodeBytes("not a png at all").width, 0);
  const std::string png = SolidPng(10, 10, 0xFF00FF00u);
  // Half a file still has a good header; the missing rest must give no picture instead of a partly
  // filled one.
  EXPECT_EQ(DecodeBytes(png.substr(0, png.size() / 2)).height, 0);
  // 20000 x 20000 x 4 bytes is more than a thumbnail may take: refused
  // before anything is allocated for it.
  EXPECT_EQ(DecodeBytes(PngHeaderOnly(20000, 20000)).width, 0);
  EXPECT_EQ(DecodeBytes(PngHeaderOnly(100000, 1)).width, 0);  // header only: no rows
}

TEST(PNGReader, DecodesFromAFileAtItsPosition) {
  const std::string png = SolidPng(8, 7, 0xFF336699u);
  FILE* file = tmpfile();
  ASSERT_NE(file, nullptr);
  fputs("leading bytes", file);
  const long start = ftell(file);
  fwrite(png.data(), 1, png.size(), file);
  // Decoding has to begin at the current position, behind the leading bytes. The file stays the
  // caller's to close.
  fseek(file, start, SEEK_SET);
  uint32_t* pixels = nullptr;
  int width = 0, height = 0;
  CPNGReader().Decode(file, &pixels, &width, &height);
  fclose(file);
  ASSERT_EQ(width, 8);
  EXPECT_EQ(height, 7);
  // Index 55 is the last pixel of 8 x 7.
  EXPECT_EQ(pixels[55], 0xFF336699u);
  std::free(pixels);
}

TEST(PNGReader, ScaleCopiesTheExactSizeAndLaysOtherSizesOverTheBackground) {
  CPNGReader reader;
  reader.SetBackground(0xFF0000FFu);
  const ThumbPicture half = SolidPicture(300, 150, 0x80FF0000u);
  // Same size: the words as they are, alpha included.
  std::vector<uint32_t> same(300 * 150);
  reader.Scale(same.data(), 300, 150, half.pixels.data(), 300, 150);
  EXPECT_EQ(same, half.pixels);
  // Shrinking by 2 or more both ways: box averages, always opaque.
  std::vector<uint32_t> box(96 * 48);
  // 300 to 96 and 150 to 48 are both a factor of 3.125, so this takes the averaging path.
  reader.Scale(box.data(), 96, 48, half.pixels.data(), 300, 150);
  for (const uint32_t p : box) ASSERT_EQ(p, 0xFF800080u);
  // Less than 2: interpolated, with the background's alpha.
  reader.SetBackground(0x400000FFu);
  const ThumbPicture gradient =
      MakePicture(150, 150, [](int x, int) { return 0x80000000u | uint32_t(x) << 16; });
  std::vector<uint32_t> bilinear(96 * 96);
  // 150 to 96 is a factor of about 1.56, so this one is interpolated.
  reader.Scale(bilinear.data(), 96, 96, gradient.pixels.data(), 150, 150);
  for (const uint32_t p : bilinear) ASSERT_EQ(p >> 24, 0x40u);
  for (int x = 1; x < 96; ++x) EXPECT_GE(bilinear[x] >> 16 & 0xFF, bilinear[x - 1] >> 16 & 0xFF);
  // The last column must land exactly on the last source pixel, blended over the background.
  EXPECT_EQ(bilinear[95], BlendOverBackground(0x400000FFu, gradient.pixels[149]));
}

// Runs both paths on a source 40000 wide: to 256 x 1 it is averaged, to 30000 x 7 interpolated.
// The source has one colour, so a position that overflowed and read elsewhere would show as
// another.
TEST(PNGReader, ScaleStaysInsideSourcesWiderThan32767) {
  const ThumbPicture wide = SolidPicture(40000, 8, 0xFF123456u);
  std::vector<uint32_t> box(256 * 1);
  CPNGReader().Scale(box.data(), 256, 1, wide.pixels.data(), 40000, 8);
  for (const uint32_t p : box) ASSERT_EQ(p, 0xFF123456u);
  std::vector<uint32_t> bilinear(30000 * 7);
  CPNGReader().Scale(bilinear.data(), 30000, 7, wide.pixels.data(), 40000, 8);
  for (const uint32_t p : bilinear) ASSERT_EQ(p, 0xFF123456u);
}
