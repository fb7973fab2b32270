/*
 * Draws with cairo into pixel memory that the test owns and compares that memory element by
 * element. A context is made over a vector's data, drawn on through CairoOf and deleted before the
 * vector is read, so the vector must outlive the context. Layouts that cairo cannot draw on must
 * give a null context.
 */
#include "platform/DeviceContext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/CairoDeviceContext.h"

namespace {

// Fills the rectangle with an opaque colour through the context.
void FillThrough(platform::DeviceContext* context, int x, int y, int width, int height,
                 double red, double green, double blue) {
  // Edges on whole pixels give full coverage, so the expected values are exact, with no blended
  // borders.
  cairo_t* cairo = platform::CairoOf(context);
  cairo_set_source_rgb(cairo, red, green, blue);
  cairo_rectangle(cairo, x, y, width, height);
  cairo_fill(cairo);
}

TEST(DeviceContextTest, DrawingLandsInTheOwnersPixels) {
  // The half-transparent start value shows which pixels were left alone. The fill covers columns 1
  // and 2 of row 1, which are elements 5 and 6 of the four-wide rows.
  std::vector<uint32_t> argb(4 * 2, 0x80102030u);
  platform::DeviceContext* context = platform::CreateMemoryDeviceContext(
      reinterpret_cast<uint8_t*>(argb.data()), 4, 2, 32, 16);
  ASSERT_NE(context, nullptr);
  FillThrough(context, 1, 1, 2, 1, 1, 0, 0);
  platform::DeleteDeviceContext(context);
  EXPECT_EQ(argb, (std::vector<uint32_t>{0x80102030u, 0x80102030u, 0x80102030u, 0x80102030u,
                                         0x80102030u, 0xFFFF0000u, 0xFFFF0000u, 0x80102030u}));

  // 5-6-5 rows of 3 elements padded to 8 bytes.
  std::vector<uint16_t> rgb565(4 * 2, 0);
  // Three elements take 6 bytes of each 8-byte row. Full green sets the middle six bits, 0x07E0,
  // and the padding element at index 3 must stay 0.
  context = platform::CreateMemoryDeviceContext(reinterpret_cast<uint8_t*>(rgb565.data()), 3, 2,
                                                16, 8);
  ASSERT_NE(context, nullptr);
  FillThrough(context, 0, 0, 3, 1, 0, 1, 0);
  platform::DeleteDeviceContext(context);
  EXPECT_EQ(rgb565, (std::vector<uint16_t>{0x07E0, 0x07E0, 0x07E0, 0, 0, 0, 0, 0}));

  // Eight-bit elements hold only coverage, so opaque black is stored as 255. Column 2 of row 1 is
  // at 1 * 4 + 2 = 6.
  std::vector<uint8_t> coverage(4 * 2, 0);
  context = platform::CreateMemoryDeviceContext(coverage.data(), 3, 2, 8, 4);
  ASSERT_NE(context, nullptr);
  FillThrough(context, 2, 1, 1, 1, 0, 0, 0);
  platform::DeleteDeviceContext(context);
  EXPECT_EQ(coverage, (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 255, 0}));
}

TEST(DeviceContextTest, PixelsChangedBetweenStepsAreSeen) {
  std::vector<uint32_t> source(2, 0xFF00FF00u);
  std::vector<uint32_t> target(2, 0);
  platform::DeviceContext* from = platform::CreateMemoryDeviceContext(
      reinterpret_cast<uint8_t*>(source.data()), 2, 1, 32, 8);
  platform::DeviceContext* to = platform::CreateMemoryDeviceContext(
      reinterpret_cast<uint8_t*>(target.data()), 2, 1, 32, 8);
  ASSERT_NE(from, nullptr);
  ASSERT_NE(to, nullptr);
  source[1] = 0xFF0000FFu;  // written directly, not through the context
  cairo_t* cairo = platform::CairoOf(to);
  cairo_set_source_surface(cairo, cairo_get_target(platform::CairoOf(from)), 0, 0);
  // The source operator copies alpha and colour as they are instead of blending them over the
  // target.
  cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cairo);
  platform::DeleteDeviceContext(from);
  platform::DeleteDeviceContext(to);
  EXPECT_EQ(target, source);
}

TEST(DeviceContextTest, LayoutsWithoutADrawingFormGetNone) {
  std::vector<uint8_t> pixels(64, 0);
  const struct {
    uint8_t* pixels;
    int width, height, bits, rowBytes;
  } cases[] = {
      {pixels.data(), 2, 2, 24, 8},   // three bytes an element
      {pixels.data(), 2, 2, 64, 16},  // paint cells
      {pixels.data(), 3, 2, 16, 6},   // rows not in whole words
      {pixels.data(), 4, 2, 32, 8},   // rows shorter than their elements
      {pixels.data(), 0, 2, 32, 0},
      {nullptr, 2, 2, 32, 8},
      {pixels.data(), 40000, 1, 8, 40000},  // wider than any drawing surface
  };
  // The last case has a row size that fits its width and is a multiple of four, so only the width
  // can refuse it.
  for (const auto& c : cases) {
    EXPECT_EQ(platform::CreateMemoryDeviceContext(c.pixels, c.width, c.height, c.bits, c.rowBytes),
              nullptr)
        << c.bits << " bits, " << c.width << " wide, rows of " << c.rowBytes;
  }
  // Deleting a null context must simply return.
  platform::DeleteDeviceContext(nullptr);
}

}  // namespace
