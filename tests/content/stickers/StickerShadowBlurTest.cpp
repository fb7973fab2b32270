// The shadow's own blur against the framework's, value for value.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "content/stickers/StickerShadowBlur.h"
#include "framework/imaging/Blur.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "tests/content/stickers/StickerTesting.h"

namespace {

// Hard edges of 0 and full coverage beside a noisy middle, as a shadow has.
CImage16* MakeCoverage(int width, int height, uint32_t seed) {
  auto* image = new CImage16(width, height);
  CImNav16 nav(image);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const uint32_t band = (x * 3 + y * 5) / 7 % 4;
      nav.GetRow(y)[x] = static_cast<uint16_t>(band == 0 ? 0 : band == 1 ? 65535 : seed >> 16);
    }
  }
  return image;
}

std::vector<uint16_t> Values(CImage16* image) {
  CImNav16 nav(image);
  std::vector<uint16_t> values;
  for (int y = 0; y < nav.GetHeight(); ++y)
    values.insert(values.end(), nav.GetRow(y), nav.GetRow(y) + nav.GetWidth());
  return values;
}

TEST(StickerShadowBlur, GivesTheFrameworkBlursValues) {
  if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "no AVX2 here";
  CThreadingScope threads(0, 1);
  struct SSize {
    int width, height;
  };
  // Lines shorter than the first spacing, lines under one vector, strips
  // with a narrow last one, and a shadow's usual shape.
  const SSize sizes[] = {{1, 1}, {1, 9}, {9, 1}, {3, 5}, {17, 2}, {31, 33},
                         {64, 16}, {100, 37}, {130, 70}, {257, 129}};
  const float radii[] = {0.0f, 0.3f, 1.0f, 2.5f, 3.0f, 7.9f, 40.0f, 900.0f};
  uint32_t seed = 7;
  for (const SSize size : sizes) {
    for (const float radius : radii) {
      CImage16* framework = MakeCoverage(size.width, size.height, ++seed);
      CImage16* own = MakeCoverage(size.width, size.height, seed);
      EXPECT_EQ(BlurImage16(framework, radius), 1);
      EXPECT_EQ(BlurStickerShadow(own, radius), 1);
      EXPECT_TRUE(Values(framework) == Values(own))
          << size.width << " x " << size.height << " at radius " << radius;
      delete framework;
      delete own;
    }
  }
}

TEST(StickerShadowBlur, AnImageWithoutPixelsIsRefused) {
  CImage16 empty;
  EXPECT_EQ(BlurStickerShadow(&empty, 3.0f), 0);
  EXPECT_EQ(BlurStickerShadow(nullptr, 3.0f), 0);
}

}  // namespace
