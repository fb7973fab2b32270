#include "framework/text/widgets/TableCoveredColumns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "framework/imaging/Image.h"
#include "framework/text/widgets/TablePixels.h"

namespace {

// Every pixel looked at, left to right, top to bottom.
std::pair<int, int> EveryPixelCovered(uint8_t* pixels, const CImage& image) {
  int first = image.GetWidth();
  int last = -1;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x)
      if (PixelRow(pixels, image, y)[x] >> 24) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
  return last < 0 ? std::pair{0, 0} : std::pair{first, last + 1};
}

struct SInk {
  int x;
  int y;
};

// Pixels placed by hand on a clear image whose colours without alpha fill
// the rest: a row's first ink that is also the widest reach, rows above
// the glyphs, ink on the edges, widths around the four- and sixteen-pixel
// steps.
TEST(TableCoveredColumnsTest, PlacedInkIsFoundAsEveryPixelFindsIt) {
  struct SCase {
    int width;
    int height;
    std::vector<SInk> ink;
  };
  const SCase cases[] = {
      {292, 16, {}},
      {292, 16, {{0, 0}}},
      {292, 16, {{291, 15}}},
      {292, 16, {{10, 0}, {2, 5}, {5, 6}}},
      {292, 16, {{40, 3}, {12, 4}, {60, 9}}},
      {292, 16, {{7, 15}}},
      {292, 16, {{100, 2}, {100, 3}}},
      {1, 1, {{0, 0}}},
      {3, 2, {{2, 1}}},
      {15, 3, {{14, 0}, {0, 2}}},
      {16, 3, {{15, 2}, {3, 1}}},
      {17, 4, {{16, 3}}},
      {17, 4, {{16, 0}, {1, 3}}},
      {31, 5, {{30, 4}, {29, 4}}},
      {33, 5, {{0, 4}, {32, 4}}},
      {33, 5, {{20, 0}, {17, 1}, {18, 4}}},
  };
  for (const SCase& c : cases) {
    CImage image(c.width, c.height, 0);
    uint8_t* pixels = nullptr;
    ASSERT_EQ(image.LockAllPixels(&pixels), 0);
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) PixelRow(pixels, image, y)[x] = 0x00FFFFFFu;
    for (const SInk& ink : c.ink) PixelRow(pixels, image, ink.y)[ink.x] = 0x01000000u;
    EXPECT_EQ(CoveredColumns(pixels, image), EveryPixelCovered(pixels, image))
        << c.width << " x " << c.height << ", " << c.ink.size() << " pixels";
    image.UnlockAllPixels();
  }
}

// Text-like images of any size: rows without ink, sparse and dense ink,
// partial alphas, colours without alpha around them.
TEST(TableCoveredColumnsTest, RandomInkIsFoundAsEveryPixelFindsIt) {
  std::mt19937 random(90);
  for (int trial = 0; trial < 3000; ++trial) {
    const int width = 1 + static_cast<int>(random() % 300);
    const int height = 1 + static_cast<int>(random() % 20);
    // Ink in one pixel of so many, in rows between these.
    const uint32_t sparseness = 1u << (random() % 12);
    const int inkFrom = static_cast<int>(random() % height);
    const int inkTo = inkFrom + static_cast<int>(random() % (height - inkFrom + 1));
    CImage image(width, height, 0);
    uint8_t* pixels = nullptr;
    ASSERT_EQ(image.LockAllPixels(&pixels), 0);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const bool ink = y >= inkFrom && y < inkTo && random() % sparseness == 0;
        const uint32_t alpha = ink ? 1 + random() % 255 : 0;
        PixelRow(pixels, image, y)[x] = alpha << 24 | (random() % 2 ? random() & 0xFFFFFFu : 0);
      }
    EXPECT_EQ(CoveredColumns(pixels, image), EveryPixelCovered(pixels, image))
        << "trial " << trial << ": " << width << " x " << height;
    image.UnlockAllPixels();
  }
}

}  // namespace
