/*
 * Checks the layer blur against the imaging library's own blur. A fixture holds a layer and a
 * separate image of its rendered look; BlurLayerRegion reads the look and writes flat paint into
 * the layer's cells, which the tests then read back. Further tests cover the transparency lock, a
 * look of the wrong size and stored settings with unusable values.
 */
#include "ui/dialogs/BlurAdjustment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "framework/imaging/Blur.h"
#include "framework/imaging/Image.h"
#include "paint/Layer.h"
#include "tests/paint/PaintMapTesting.h"

namespace {

constexpr int kSide = 24;

// A layer whose rendered look is a hard-edged square of one colour on
// transparency (or, opaque, on white); the cells carry depth and shine.
struct BlurFixture {
  explicit BlurFixture(uint32_t inside, uint32_t outside) : look(0) {
    layer.Resize(kSide, kSide);
    look.Resize(kSide, kSide);
    uint8_t* pixels = nullptr;
    look.LockAllPixels(&pixels);
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        // The square covers cells 8 to 15 on both axes, so 7 is the last column outside it and (8,
        // 8) is its corner.
        const bool in = x >= 8 && x < 16 && y >= 8 && y < 16;
        const uint32_t colour = in ? inside : outside;
        reinterpret_cast<uint32_t*>(pixels + y * look.GetRowBytes())[x] = colour;
        // Cells are put only where the colour has alpha. With a transparent outside nothing is put
        // there, so Cell may find none and its result needs a null check.
        if (colour >> 24) PutCell(*layer.GetPaintCellMap(), x, y, {colour, 300, 5, 9});
      }
    }
    look.UnlockAllPixels();
  }
  const CPaintCell* Cell(int x, int y) { return CellAt(*layer.GetPaintCellMap(), x, y); }
  uint32_t LookAt(int x, int y) {
    uint8_t* pixels = nullptr;
    look.LockAllPixels(&pixels);
    const uint32_t colour = reinterpret_cast<uint32_t*>(pixels + y * look.GetRowBytes())[x];
    look.UnlockAllPixels();
    return colour;
  }
  CLayer layer;
  CImage look;
};

// One channel of the look blurred by the imaging blur itself, as 16 bits.
std::vector<uint32_t> BlurredChannel(BlurFixture& fixture, int shift, float radius, int passes) {
  CImage channel(0);
  channel.Resize(kSide, kSide);
  uint8_t* pixels = nullptr;
  channel.LockAllPixels(&pixels);
  // Multiplying by 257 repeats the byte in both halves of a 16-bit value: 0xC0 becomes 0xC0C0.
  // Shifting the blurred value right by 8 later gives a byte to compare with the cell's channel.
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x)
      reinterpret_cast<uint32_t*>(pixels + y * channel.GetRowBytes())[x] =
          ((fixture.LookAt(x, y) >> shift) & 0xFF) * 257u;
  channel.UnlockAllPixels();
  // The passes run on the same image, each blurring the result of the one before.
  for (int i = 0; i < passes; ++i) BlurImageHalf(&channel, radius, 0);
  std::vector<uint32_t> values;
  channel.LockAllPixels(&pixels);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x)
      values.push_back(reinterpret_cast<uint32_t*>(pixels + y * channel.GetRowBytes())[x] & 0xFFFF);
  channel.UnlockAllPixels();
  return values;
}

}  // namespace

// Every written cell is flat paint: depth and the last two bytes are 0.
TEST(BlurAdjustmentTest, RadiusZeroKeepsTheColoursAndFlattensThePaint) {
  BlurFixture fixture(0xFFC03010u, 0xFFFFFFFFu);
  ASSERT_EQ(BlurLayerRegion(&fixture.layer, &fixture.layer, {0, 0, kSide, kSide}, 0.0f, 0,
                            &fixture.look),
            0);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const CPaintCell* cell = fixture.Cell(x, y);
      ASSERT_NE(cell, nullptr);
      EXPECT_EQ(cell->colour, fixture.LookAt(x, y)) << x << "," << y;
      EXPECT_EQ(cell->GetSecondWord(), 0u);
    }
  }
}

// The final apply at radius 4 is two imaging blurs at radius / sqrt 2 of
// the rendered look; the premultiplied 16-bit round trip may differ by one.
TEST(BlurAdjustmentTest, RadiusFourIsTheImagingBlurOfTheRenderedLook) {
  BlurFixture fixture(0xFFC03010u, 0xFFFFFFFFu);
  // Successive Gaussian-like blurs add the squares of their radii. Two passes at sqrt(8), about
  // 2.83, give 8 + 8 = 16, the square of 4.
  const float passRadius = static_cast<float>(std::sqrt(16.0 / 2.0));
  const std::vector<uint32_t> red = BlurredChannel(fixture, 16, passRadius, 2);
  const std::vector<uint32_t> blue = BlurredChannel(fixture, 0, passRadius, 2);
  ASSERT_EQ(BlurLayerRegion(&fixture.layer, &fixture.layer, {0, 0, kSide, kSide}, 4.0f, 0,
                            &fixture.look),
            0);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const uint32_t colour = fixture.Cell(x, y)->colour;
      // BlurredChannel pushes its values row by row, so cell (x, y) is at y * 24 + x; (7, 12) is
      // entry 295.
      const size_t at = static_cast<size_t>(y) * kSide + x;
      EXPECT_LE(std::abs(static_cast<int>((colour >> 16) & 0xFF) - static_cast<int>(red[at] >> 8)), 1)
          << x << "," << y;
      EXPECT_LE(std::abs(static_cast<int>(colour & 0xFF) - static_cast<int>(blue[at] >> 8)), 1);
      // Both colours of the fixture are opaque, so blurring them together must not lower the alpha
      // anywhere, not even at the borders of the layer.
      EXPECT_EQ(colour >> 24, 0xFFu);
    }
  }
  // Column 7 started as pure white next to the square. It guards against a blur that does nothing.
  EXPECT_NE(fixture.Cell(7, 12)->colour, 0xFFFFFFFFu) << "the edge softened";
}

// Half-transparent paint: unlocked, the alpha spreads; locked, each cell
// keeps its own and nothing appears where there was none.
TEST(BlurAdjustmentTest, TheTransparencyLockKeepsEachCellsAlpha) {
  for (int lock : {0, 1}) {
    SCOPED_TRACE(lock);
    BlurFixture fixture(0x80C03010u, 0x00000000u);
    // The lock is set on the layer itself, not passed to the call, so BlurLayerRegion has to read
    // it from there.
    fixture.layer.SetTransparencyLock(lock);
    ASSERT_EQ(BlurLayerRegion(&fixture.layer, &fixture.layer, {0, 0, kSide, kSide}, 3.0f, 0,
                              &fixture.look),
              0);
    // This cell lies two columns left of the square, near enough for radius 3 to reach it.
    const CPaintCell* outside = fixture.Cell(6, 12);
    const CPaintCell* inside = fixture.Cell(12, 12);
    ASSERT_NE(inside, nullptr);
    if (lock) {
      EXPECT_EQ(inside->colour >> 24, 0x80u);
      EXPECT_EQ(fixture.Cell(8, 8)->colour >> 24, 0x80u) << "the corner keeps its alpha";
      // With the lock on, either no cell exists here or it has zero alpha; both count as nothing
      // having appeared.
      EXPECT_TRUE(!outside || outside->colour >> 24 == 0);
    } else {
      ASSERT_NE(outside, nullptr);
      EXPECT_GT(outside->colour >> 24, 0u);
      // The corner has transparent neighbours on two sides, so it gives away alpha and drops below
      // its starting 0x80.
      EXPECT_LT(fixture.Cell(8, 8)->colour >> 24, 0x80u);
    }
    EXPECT_EQ(inside->GetSecondWord(), 0u);
  }
}

TEST(BlurAdjustmentTest, ALookOfAnotherSizeOrARadiusFromAFileIsTakenSafely) {
  BlurFixture fixture(0xFFC03010u, 0xFFFFFFFFu);
  CImage small(0);
  small.Resize(4, 4);
  // The look is 4 by 4 against a layer of 24 by 24. The call answers 6 and must leave the cells as
  // they were, which the depth of 300 shows, since any written cell would have depth 0.
  EXPECT_EQ(BlurLayerRegion(&fixture.layer, &fixture.layer, {0, 0, kSide, kSide}, 2.0f, 0, &small),
            6);
  EXPECT_EQ(fixture.Cell(12, 12)->depth, 300) << "nothing written";
  SBlurAdjustment read;
  const SBlurAdjustment stored{1, 2, std::numeric_limits<float>::quiet_NaN()};
  // The second argument is the number of bytes available. Eleven are refused with 6, while the
  // full size of the record is accepted even though its radius is NaN, which is read as 0.
  EXPECT_EQ(ReadBlurAdjustment(&stored, 11, read), 6);
  ASSERT_EQ(ReadBlurAdjustment(&stored, sizeof stored, read), 0);
  EXPECT_EQ(read.radius, 0.0f);
  EXPECT_EQ(ClampBlurRadius(1e9f), 100.0f);
}
