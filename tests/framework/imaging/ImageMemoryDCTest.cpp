#include <gtest/gtest.h>

#include <memory>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "platform/CairoDeviceContext.h"

namespace {

// Paints one pixel opaque blue through the image's context.
void PaintPixel(CImageBase& image, int x, int y) {
  cairo_t* cairo = platform::CairoOf(image.GetMemoryDC());
  ASSERT_NE(cairo, nullptr);
  cairo_set_source_rgb(cairo, 0, 0, 1);
  cairo_rectangle(cairo, x, y, 1, 1);
  cairo_fill(cairo);
}

PixelARGB PixelAt(CImage& image, int x, int y) { return CImNav(&image).GetRow(y)[x]; }

TEST(ImageMemoryDCTest, TheContextDrawsIntoTheImagesOwnPixels) {
  CImage image(4, 2, 1);
  platform::DeviceContext* context = image.GetMemoryDC();
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(image.GetMemoryDC(), context);  // made once
  PaintPixel(image, 2, 1);
  EXPECT_EQ(PixelAt(image, 2, 1), 0xFF0000FFu);
  EXPECT_EQ(PixelAt(image, 1, 1), 0u);

  image.ReleaseMemoryDC();
  image.ReleaseMemoryDC();  // twice is harmless
  PaintPixel(image, 0, 0);
  EXPECT_EQ(PixelAt(image, 0, 0), 0xFF0000FFu);
}

TEST(ImageMemoryDCTest, NewPixelsGetANewContext) {
  CImage image(2, 2, 1);
  ASSERT_NE(image.GetMemoryDC(), nullptr);
  // The old buffer is freed here; a context left over it would draw there.
  ASSERT_EQ(image.Resize(64, 64), 0);
  PaintPixel(image, 63, 63);
  EXPECT_EQ(PixelAt(image, 63, 63), 0xFF0000FFu);

  // Run-length pixels cannot be drawn on; plain ones can again.
  CImage flat(64, 64);
  ASSERT_NE(flat.GetMemoryDC(), nullptr);
  ASSERT_EQ(flat.Compress(), 0);
  ASSERT_EQ(flat.IsCompressed(), 1);
  EXPECT_EQ(flat.GetMemoryDC(), nullptr);
  ASSERT_EQ(flat.Decompress(), 0);
  PaintPixel(flat, 5, 6);
  EXPECT_EQ(PixelAt(flat, 5, 6), 0xFF0000FFu);
}

TEST(ImageMemoryDCTest, ImagesWithoutADrawingFormGetNone) {
  CImage empty;
  EXPECT_EQ(empty.GetMemoryDC(), nullptr);
  CImage24 colour(1);
  ASSERT_EQ(colour.Allocate(3, 2), 0);
  EXPECT_EQ(colour.GetMemoryDC(), nullptr);
  CImage8 narrow(5, 2);  // plain rows of 5 bytes
  EXPECT_EQ(narrow.GetMemoryDC(), nullptr);

  CImage16 padded(3, 2, 1);  // rows padded to 8 bytes
  EXPECT_NE(padded.GetMemoryDC(), nullptr);
  CImage8 mask(8, 2);
  EXPECT_NE(mask.GetMemoryDC(), nullptr);
}

}  // namespace
