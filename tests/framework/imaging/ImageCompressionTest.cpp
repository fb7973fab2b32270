/*
 * Takes images through Compress and Decompress and checks the pixels, the reported form and the
 * result codes. An image is either plain, when navigators can bind to it, or in run-length form,
 * when they refuse it. A Compress that does not pay still answers 0, so the tests ask IsCompressed
 * as well. When either step fails, the image must keep the form it had.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/RLE.h"
#include "tests/framework/base/AllocationFailure.h"

namespace {

// Rows of transparent pixels with varying colour bits, then opaque bands.
void PaintBands(CImage& image) {
  // The opaque rows change colour every five columns, so a row of 20 holds four runs of 5.
  CImNav nav(&image);
  for (int y = 0; y < nav.GetHeight(); ++y)
    for (int x = 0; x < nav.GetWidth(); ++x)
      nav.GetRow(y)[x] = y < 4 ? static_cast<PixelARGB>(x) : 0xFF000000u | (x / 5) << 8;
}

// A compressed image gives an empty list, because a refused navigator has height 0.
std::vector<PixelARGB> PixelsOf(CImage& image) {
  CImNav nav(&image);
  std::vector<PixelARGB> pixels;
  for (int y = 0; y < nav.GetHeight(); ++y)
    pixels.insert(pixels.end(), nav.GetRow(y), nav.GetRow(y) + nav.GetWidth());
  return pixels;
}

TEST(ImageCompressionTest, CompressAndDecompressGiveBackThePixels) {
  CImage image(20, 12);
  PaintBands(image);
  // The pixels must be read before Compress, while a navigator can still bind. Column 0 of the
  // transparent rows is 0, which is why columns 1 to 19 are expected to turn from x into 0.
  std::vector<PixelARGB> expected = PixelsOf(image);
  // A run of transparent pixels comes back as its first pixel.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 20; ++x) expected[static_cast<size_t>(y) * 20 + x] = 0;

  ASSERT_EQ(image.Compress(), 0);
  EXPECT_EQ(image.IsCompressed(), 1);
  EXPECT_EQ(image.HasPixels(), 1);
  EXPECT_EQ(CImNav(&image).IsValid(), 0);
  EXPECT_EQ(image.Compress(), 0);  // already compressed: nothing happens

  ASSERT_EQ(image.Decompress(), 0);
  EXPECT_EQ(image.IsCompressed(), 0);
  EXPECT_EQ(image.GetRunLengthForm(), nullptr);
  EXPECT_EQ(PixelsOf(image), expected);
  EXPECT_EQ(image.Decompress(), 0);  // plain: nothing happens
}

TEST(ImageCompressionTest, ImagesThatDoNotPayStayPlain) {
  CImage small(8, 40);  // 8 columns: never coded
  ASSERT_EQ(small.Compress(), 0);
  EXPECT_EQ(small.IsCompressed(), 0);
  EXPECT_EQ(small.GetRunLengthForm(), nullptr);

  CImage noisy(10, 10);
  CImNav nav(&noisy);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) nav.GetRow(y)[x] = 0xFF000000u | (y * 10 + x);
  // Compress can replace the plain rows, so the navigator lets go of them first. All 100 pixels
  // differ, which leaves no runs to gain from.
  nav.Release();
  ASSERT_EQ(noisy.Compress(), 0);
  EXPECT_EQ(noisy.IsCompressed(), 0);
  EXPECT_EQ(CImNav(&noisy).IsValid(), 1);

  CImage dib(16, 16, 1);
  ASSERT_EQ(dib.Compress(), 0);
  EXPECT_EQ(dib.IsCompressed(), 0);
}

TEST(ImageCompressionTest, EightBitImagesCompressToo) {
  CImage8 image(30, 10);
  CImNav8 nav(&image);
  nav.Fill(9);
  nav.GetRow(3)[17] = 200;
  nav.Release();
  ASSERT_EQ(image.Compress(), 0);
  ASSERT_EQ(image.IsCompressed(), 1);
  ASSERT_EQ(image.Decompress(), 0);
  CImNav8 back(&image);
  ASSERT_EQ(back.IsValid(), 1);
  EXPECT_EQ(back.GetRow(3)[17], 200);
  EXPECT_EQ(back.GetRow(9)[29], 9);
}

TEST(ImageCompressionTest, OutOfMemoryKeepsTheFormerForm) {
  CImage image(16, 16);
  {
    // Allocations fail only while this object lives, so the block must end before the calls that
    // are meant to succeed.
    AllocationFailure failure;
    EXPECT_EQ(image.Compress(), 5);
  }
  EXPECT_EQ(image.IsCompressed(), 0);
  EXPECT_EQ(CImNav(&image).IsValid(), 1);

  ASSERT_EQ(image.Compress(), 0);
  {
    AllocationFailure failure;
    EXPECT_EQ(image.Decompress(), 5);
  }
  EXPECT_EQ(image.IsCompressed(), 1);
  EXPECT_EQ(image.HasPixels(), 1);
  EXPECT_EQ(image.Decompress(), 0);
}

TEST(ImageCompressionTest, DamagedFormIsReportedAndKept) {
  CImage image(20, 12);
  PaintBands(image);
  ASSERT_EQ(image.Compress(), 0);
  ASSERT_EQ(image.IsCompressed(), 1);
  // Row 0 of the row table points far beyond the data.
  image.GetRunLengthForm()->GetBuffer()[0] = 0x7FFFFFF0u;
  EXPECT_EQ(image.Decompress(), kResultDamaged);
  EXPECT_EQ(image.IsCompressed(), 1);
  EXPECT_EQ(image.HasPixels(), 1);
  EXPECT_EQ(CImNav(&image).IsValid(), 0);
}

}  // namespace
