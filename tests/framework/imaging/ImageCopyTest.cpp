/*
 * Checks copying between images and between navigators: depth conversion, overlapping areas,
 * refused arguments and run-length sources and destinations. CopyImageNav wants areas of equal
 * size, whereas CopyImage takes two whole images and copies the area they share. The tests write
 * known pixels, copy, and read the destination back as rows. Result 0 means success, 6 a bad
 * argument and 5 an image without pixels.
 */
#include "framework/imaging/ImageCopy.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "tests/framework/imaging/PixelRows.h"

namespace {

// Any size other than 1 or 2 gives a 32-bit image.
std::unique_ptr<CImageBase> MakeImage(int bytesPerElement, int width, int height) {
  switch (bytesPerElement) {
    case 1: return std::make_unique<CImage8>(width, height);
    case 2: return std::make_unique<CImage16>(width, height);
    default: return std::make_unique<CImage>(width, height);
  }
}

// Works for each depth, because CImNavBase does not check the element size. Copying 1 or 2 bytes
// takes the first bytes of value, which are its low ones on a little-endian machine.
void SetElement(CImageBase& image, uint32_t value) {
  CImNavBase nav(&image);
  std::memcpy(nav.GetPixelBytes(), &value, nav.GetBytesPerElement());
}

uint32_t GetElement(CImageBase& image) {
  CImNavBase nav(&image);
  // Starting from 0 keeps the upper bytes clear when the element has only 1 or 2 bytes.
  uint32_t value = 0;
  std::memcpy(&value, nav.GetPixelBytes(), nav.GetBytesPerElement());
  return value;
}

struct DepthCase {
  int sourceBytes;
  uint32_t source;
  int destinationBytes;
  uint32_t expected;
};

TEST(ImageCopyDepth, ConvertsBetweenElementSizes) {
  // Going from 8 to 16 bits multiplies by 257, so 128 becomes 32896 and 255 would reach exactly
  // 65535. Going down divides by 257 and truncates: 257 * 200 + 256 gives 200, which is 0xC8 in
  // each colour channel. Colour to 16 bits scales the sum before dividing, 61 * 257 / 3 = 5225,
  // which keeps more precision than 20 * 257 = 5140.
  const DepthCase cases[] = {
      {1, 128, 1, 128},
      {1, 128, 2, 32896},
      {1, 128, 4, 0xFF808080},  // opaque grey
      {2, 257, 1, 1},
      {2, 256, 1, 0},           // truncated
      {2, 65535, 2, 65535},
      {2, 257 * 200 + 256, 4, 0xFFC8C8C8},
      {4, 0x400A141F, 1, 20},  // (10 + 20 + 31) / 3, alpha dropped
      {4, 0x400A141F, 2, 5225},  // 61 x 257 / 3
      {4, 0xFFFFFFFF, 2, 65535},
      {4, 0xFFFFFFFF, 1, 255},
      {4, 0x12345678, 4, 0x12345678},
  };
  for (const DepthCase& c : cases) {
    auto source = MakeImage(c.sourceBytes, 1, 1);
    auto destination = MakeImage(c.destinationBytes, 1, 1);
    SetElement(*source, c.source);
    ASSERT_EQ(CopyImage(destination.get(), source.get()), 0);
    EXPECT_EQ(GetElement(*destination), c.expected)
        << c.sourceBytes << " bytes " << c.source << " to " << c.destinationBytes << " bytes";
  }
}

// Each pixel carries its own row and column, so one copied from the wrong place shows up as a
// wrong value.
PixelRows<PixelARGB> NumberedRows(int width, int height) {
  PixelRows<PixelARGB> rows(height, std::vector<PixelARGB>(width));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) rows[y][x] = 0xFF000000u | (y << 8) | x;
  }
  return rows;
}

// Overlapping areas of one image copy as if the source had been read first.
TEST(ImageCopyNav, OverlappingAreasOfOneImageCopyAsIfReadFirst) {
  struct Shift {
    int dx, dy;
  };
  // The shifts run both ways on each axis, because a fixed copying order would overwrite source
  // pixels before reading them in one of the two directions.
  for (const Shift shift : {Shift{0, 1}, Shift{0, -1}, Shift{1, 0}, Shift{-1, 0}, Shift{1, 1}}) {
    CImage image(6, 5);
    const PixelRows<PixelARGB> original = NumberedRows(6, 5);
    WriteRows(image, original);
    // Trims the source so that the shifted area still fits the image. For dx = 1 the source spans
    // columns 0 to 5 and the destination 1 to 6; for dx = -1 it is 1 to 6 and 0 to 5, right edges
    // excluded.
    const tCRect from{std::max(0, -shift.dx), std::max(0, -shift.dy), 6 - std::max(0, shift.dx),
                      5 - std::max(0, shift.dy)};
    const tCRect to{from.left + shift.dx, from.top + shift.dy, from.right + shift.dx,
                    from.bottom + shift.dy};
    {
      CImNav destination(&image, &to);
      const CImNav source(&image, &from);
      ASSERT_EQ(CopyImageNav(&destination, &source), 0);
    }
    const PixelRows<PixelARGB> result = ReadRows<PixelARGB>(image);
    for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < 6; ++x) {
        const bool inside = x >= to.left && x < to.right && y >= to.top && y < to.bottom;
        // Inside the destination the pixel comes from the untouched original, one shift back;
        // outside it nothing may change.
        const PixelARGB expected = inside ? original[y - shift.dy][x - shift.dx] : original[y][x];
        ASSERT_EQ(result[y][x], expected) << shift.dx << "," << shift.dy << " at " << x << "," << y;
      }
    }
  }
}

TEST(ImageCopyNav, RefusesBadArgumentsBeforeWriting) {
  CImage a(4, 4), b(3, 4), empty;
  CImage8 grey(4, 4);
  CImage24 wide;
  ASSERT_EQ(wide.Allocate(4, 4), 0);
  CImNav navA(&a), navB(&b), navEmpty(&empty);
  CImNav8 navGrey(&grey);
  CImNavBase nav24(&wide);
  EXPECT_EQ(CopyImageNav(nullptr, &navA), 6);
  EXPECT_EQ(CopyImageNav(&navA, nullptr), 6);
  EXPECT_EQ(CopyImageNav(&navA, &navEmpty), 6);  // no pixels: not valid
  EXPECT_EQ(CopyImageNav(&navA, &navB), 6);      // sizes differ
  EXPECT_EQ(CopyImageNav(&navGrey, &navB), 6);   // sizes differ across depths
  EXPECT_EQ(CopyImageNav(&nav24, &navA), 6);     // no conversion for 3 bytes
  // Row copies need equal element sizes, or a row would overrun.
  EXPECT_EQ(CopyNavRows(&navGrey, &navA), 6);
  EXPECT_EQ(CopyNavRows(&navA, &navB), 6);
}

// An empty destination returns at once, whatever the source's size.
TEST(ImageCopyNav, EmptyDestinationCopiesNothing) {
  CImage a(4, 4), b(3, 2);
  const tCRect none{2, 2, 2, 4};
  // The rectangle is 0 wide and 2 high. Such a navigator is still valid, and the copy must test
  // for emptiness before comparing sizes, or it would answer 6 here.
  CImNav destination(&a, &none);
  const CImNav source(&b);
  ASSERT_TRUE(destination.IsValid());
  EXPECT_EQ(CopyImageNav(&destination, &source), 0);
  EXPECT_EQ(CopyNavRows(&destination, &source), 0);
}

// The two images' common area, from their top-left corners.
TEST(ImageCopyImage, CopiesTheCommonArea) {
  CImage source(10, 10), destination(4, 20);
  WriteRows(source, NumberedRows(10, 10));
  // The shared area is 4 x 10, so rows 10 to 19 must keep this filler.
  PixelRows<PixelARGB> before(20, std::vector<PixelARGB>(4, 0x11111111u));
  WriteRows(destination, before);
  ASSERT_EQ(CopyImage(&destination, &source), 0);
  const PixelRows<PixelARGB> result = ReadRows<PixelARGB>(destination);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(result[y][x], y < 10 ? NumberedRows(10, 10)[y][x] : 0x11111111u) << x << "," << y;
    }
  }
}

TEST(ImageCopyImage, RefusesMissingImagesAndNavigators) {
  CImage image(4, 4), empty;
  EXPECT_EQ(CopyImage(nullptr, &image), 6);
  EXPECT_EQ(CopyImage(&image, nullptr), 6);
  // An image that exists but has no pixels gives 5, unlike the missing pointers above.
  EXPECT_EQ(CopyImage(&empty, &image), 5);
  EXPECT_EQ(CopyImage(&image, &empty), 5);
}

TEST(ImageCopyImage, ReadsARunLengthSourceWithoutExpandingIt) {
  CImage source(16, 12);
  const auto pixels = BandedRows<PixelARGB>(16, 12, 0xFF000000u, 0x00010203u);
  ASSERT_TRUE(WriteCompressed(source, pixels));
  CImage destination(16, 12);
  ASSERT_EQ(CopyImage(&destination, &source), 0);
  EXPECT_TRUE(source.IsCompressed());
  EXPECT_EQ(ReadRows<PixelARGB>(destination), pixels);

  CImage8 source8(20, 9);
  const auto values = BandedRows<uint8_t>(20, 9, 7, 11);
  ASSERT_TRUE(WriteCompressed(source8, values));
  // The destination has 12 columns against the source's 20, so decoding must stop writing at
  // column 12 of each row or spill into the next one.
  CImage8 destination8(12, 9);
  ASSERT_EQ(CopyImage(&destination8, &source8), 0);
  const auto copied = ReadRows<uint8_t>(destination8);
  for (int y = 0; y < 9; ++y) {
    EXPECT_EQ(copied[y], std::vector<uint8_t>(values[y].begin(), values[y].begin() + 12)) << y;
  }
}

// A destination in run-length form is expanded for the copy and coded again.
TEST(ImageCopyImage, RecompressesARunLengthDestination) {
  CImage destination(16, 12), source(16, 12);
  ASSERT_TRUE(WriteCompressed(destination, BandedRows<PixelARGB>(16, 12, 0xFF000000u, 0x00010101u)));
  const auto pixels = BandedRows<PixelARGB>(16, 12, 0x80000000u, 0x00030201u);
  WriteRows(source, pixels);
  ASSERT_EQ(CopyImage(&destination, &source), 0);
  EXPECT_TRUE(destination.IsCompressed());
  // Expanding the image again shows that the newly coded form holds the copied pixels and not the
  // former ones.
  ASSERT_EQ(destination.Decompress(), 0);
  EXPECT_EQ(ReadRows<PixelARGB>(destination), pixels);
}

TEST(ImageCopyCompressed, RefusesSourcesWithoutTheMatchingForm) {
  CImage plain(16, 12);
  CImage8 destination8(16, 12);
  // This navigator is bound to plain pixels, so the last three refusals come from the source
  // alone.
  CImNav8 nav8(&destination8);
  CImage empty;
  EXPECT_EQ(CopyCompressedToNav(nullptr, &plain), 6);
  EXPECT_EQ(CopyCompressedToNav(&nav8, nullptr), 6);
  EXPECT_EQ(CopyCompressedToNav(&nav8, &empty), 6);  // no pixels
  EXPECT_EQ(CopyCompressedToNav(&nav8, &plain), 6);  // no 8-bit run-length form
}

}  // namespace
