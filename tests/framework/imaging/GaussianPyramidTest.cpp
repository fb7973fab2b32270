/*
 * Tests CGaussianPyramid, which holds successively halved copies of an image; the image itself is
 * not a level, so level 0 is already half size. Build makes the levels by a weighted reduction,
 * Update refreshes what a changed rectangle affects, and the scale lookups pick a level. Update
 * depends on an earlier Build from an image of the same size and type. Expected values are worked
 * by hand, or taken from a fresh build that an update must match pixel for pixel.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "framework/base/Result.h"
#include "framework/imaging/GaussianPyramid.h"
#include "framework/imaging/Image.h"
#include "tests/framework/base/AllocationFailure.h"
#include "tests/framework/imaging/PixelRows.h"
#include "tests/framework/imaging/RandomPixelRows.h"

namespace {

std::vector<std::pair<int, int>> LevelSizes(const CGaussianPyramid& pyramid) {
  std::vector<std::pair<int, int>> sizes;
  for (int i = 0; i < pyramid.GetLevelCount(); ++i) {
    sizes.emplace_back(pyramid.GetLevel(i)->GetWidth(), pyramid.GetLevel(i)->GetHeight());
  }
  return sizes;
}

// Each side becomes (n + 1) / 2, so 25 gives 13. Building ends with the first level that has a
// side of one: 13 x 2 is followed by 7 x 1 and no more. A 1 x 100 image still gets one level,
// whereas 1 x 1 gets none.
TEST(GaussianPyramid, LevelsHalveRoundingUpUntilASideIsOne) {
  struct Case {
    int width, height;
    std::vector<std::pair<int, int>> sizes;
  };
  const Case cases[] = {
      {1, 1, {}},
      {2, 1, {{1, 1}}},
      {1, 100, {{1, 50}}},
      {100, 100, {{50, 50}, {25, 25}, {13, 13}, {7, 7}, {4, 4}, {2, 2}, {1, 1}}},
      {100, 10, {{50, 5}, {25, 3}, {13, 2}, {7, 1}}},
  };
  for (const Case& c : cases) {
    CImage8 image(c.width, c.height);
    CGaussianPyramid pyramid;
    EXPECT_EQ(pyramid.Build(&image), kResultSuccess);
    EXPECT_EQ(LevelSizes(pyramid), c.sizes) << c.width << "x" << c.height;
    EXPECT_EQ(pyramid.GetLevel(pyramid.GetLevelCount()), nullptr);
    EXPECT_EQ(pyramid.GetLevel(-1), nullptr);
  }
  CImage8 large(4096, 4096);
  CGaussianPyramid pyramid;
  EXPECT_EQ(pyramid.Build(&large), kResultSuccess);
  ASSERT_EQ(pyramid.GetLevelCount(), 12);
  EXPECT_EQ(pyramid.GetLevel(0)->GetWidth(), 2048);
  EXPECT_EQ(pyramid.GetLevel(11)->GetWidth(), 1);
}

TEST(GaussianPyramid, BuildAnswers) {
  CGaussianPyramid pyramid;
  EXPECT_EQ(pyramid.Build(nullptr), kResultSuccess);
  CImage8 empty;
  EXPECT_EQ(pyramid.Build(&empty), kResultDamaged);
  CImage24 deep;
  ASSERT_EQ(deep.Allocate(4, 4), kResultSuccess);
  EXPECT_EQ(pyramid.Build(&deep), kResultOutOfMemory);
  EXPECT_EQ(pyramid.GetLevelCount(), 0);

  // A level or the work image that cannot be made: the levels made so far
  // stay.
  CImage8 image(64, 64);
  for (int calls : {0, 3, 10}) {
    int result;
    {
      // The inner block ends this object's life before the checks, so that they run with
      // allocation working again.
      AllocationFailure failure(calls);
      result = pyramid.Build(&image);
    }
    EXPECT_EQ(result, kResultOutOfMemory) << calls;
    // A complete pyramid of 64 x 64 has six levels, 32 down to 1, so fewer proves that the build
    // stopped early.
    EXPECT_LT(pyramid.GetLevelCount(), 6);
    if (pyramid.GetLevelCount() > 0) {
      EXPECT_NE(pyramid.GetLevel(pyramid.GetLevelCount() - 1), nullptr);
    }
  }
  EXPECT_EQ(pyramid.Build(&image), kResultSuccess);
  EXPECT_EQ(pyramid.GetLevelCount(), 6);
}

TEST(GaussianPyramid, KernelOfParameterOneHalfIsBinomial) {
  const CGaussianPyramid pyramid;
  // The horizontal weights add up to 257, and 257 x 255 = 65535 just fits 16 bits; the vertical
  // ones add up to 256. A full white sum then gives 65535 x 256 >> 16 = 255.
  const int horizontal[] = {0, 64, 129, 64, 0};
  const int vertical[] = {0, 64, 128, 64, 0};
  const int vertical8[] = {0, 64, 128, 64};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(pyramid.GetHorizontalWeight(i), horizontal[i]);
    EXPECT_EQ(pyramid.GetVerticalWeight(i), vertical[i]);
    if (i < 4) {
      EXPECT_EQ(pyramid.GetVertical8Weight(i), vertical8[i]);
    }
  }
}

// Outside the image counts as 0: (129 + 64) x 255 = 49215 at the left
// column, times 256 and shifted by 16 gives 192. The first row combines
// rows -2 .. +1 like every other row, and so fades to 191.
TEST(GaussianPyramid, EdgeValuesOfAUniformImage) {
  // Nine columns make five, the last centred on source column 8, so the right edge loses a tap
  // like the left. In row 0 the vertical weights inside the image are 128 + 64 = 192: 65535 x 192
  // >> 16 = 191, and at the corners 49215 x 192 >> 16 = 144.
  CImage8 image(9, 8);
  WriteRows(image, PixelRows<uint8_t>(8, std::vector<uint8_t>(9, 255)));
  CGaussianPyramid pyramid;
  ASSERT_EQ(pyramid.Build(&image), kResultSuccess);
  const PixelRows<uint8_t> level = ReadRows<uint8_t>(*pyramid.GetLevel(0));
  ASSERT_EQ(level.size(), 4u);
  EXPECT_EQ(level[0], (std::vector<uint8_t>{144, 191, 191, 191, 144}));
  for (int y = 1; y < 4; ++y) {
    EXPECT_EQ(level[y], (std::vector<uint8_t>{192, 255, 255, 255, 192})) << y;
  }

  CImage opaque(8, 8);
  WriteRows(opaque, PixelRows<uint32_t>(8, std::vector<uint32_t>(8, 0xFF336699u)));
  ASSERT_EQ(pyramid.Build(&opaque), kResultSuccess);
  const PixelRows<uint32_t> colour = ReadRows<uint32_t>(*pyramid.GetLevel(0));
  // The alpha fades at the edge; transparent outside pixels pass no black.
  EXPECT_EQ(colour[1][0], 0xC0336699u);
  EXPECT_EQ(colour[2][2], 0xFF336699u);

  // Nothing is written here, so the test counts on a new CImage starting as zeros. With alpha 0
  // everywhere there is no weighted colour to take, and the levels must stay 0.
  CImage clear(8, 8);
  ASSERT_EQ(pyramid.Build(&clear), kResultSuccess);
  for (int i = 0; i < pyramid.GetLevelCount(); ++i) {
    for (const auto& row : ReadRows<uint32_t>(*pyramid.GetLevel(i))) {
      for (uint32_t pixel : row) EXPECT_EQ(pixel, 0u);
    }
  }

  CImage16 wide(8, 8);
  WriteRows(wide, PixelRows<uint16_t>(8, std::vector<uint16_t>(8, 40000)));
  ASSERT_EQ(pyramid.Build(&wide), kResultSuccess);
  EXPECT_EQ(ReadRows<uint16_t>(*pyramid.GetLevel(0))[2][2], 40000);
}

TEST(GaussianPyramid, TransparentTapsTakeTheMeanColour) {
  // A tap is alpha, red, green, blue. Its weight is alpha / 8 rounded down, so 16 and 48 count as
  // 2 and 6, and 4 counts as nothing. Taps of alpha 0 receive the mean colour but keep their
  // alpha.
  uint32_t taps[5][4] = {
      {0, 9, 9, 9}, {16, 100, 0, 0}, {48, 200, 40, 0}, {4, 1, 2, 3}, {0, 0, 0, 0}};
  CGaussianPyramid::FillTransparentTaps(taps);
  // Weights 2 and 6: red (200 + 1200) / 8, green 240 / 8.
  const uint32_t filled[4] = {0, 175, 30, 0};
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(taps[0][c], filled[c]);
    EXPECT_EQ(taps[4][c], filled[c]);
  }
  EXPECT_EQ(taps[3][1], 1u);  // alphas 1 to 7 are left as they are

  uint32_t faint[5][4] = {{0, 9, 9, 9}, {7, 50, 50, 50}, {0, 1, 1, 1}, {0, 2, 2, 2}, {0, 3, 3, 3}};
  CGaussianPyramid::FillTransparentTaps(faint);
  EXPECT_EQ(faint[0][1], 9u);  // no tap reaches 8: nothing changes
}

TEST(GaussianPyramid, LevelForScale) {
  CImage8 image(64, 64);
  CGaussianPyramid pyramid;
  ASSERT_EQ(pyramid.Build(&image), kResultSuccess);
  ASSERT_EQ(pyramid.GetLevelCount(), 6);
  // Level i has scale 1 / 2^(i + 1), and the lookup takes the smallest level not below the wanted
  // scale: 0.3 uses level 0 (0.5), as level 1 (0.25) is too small. Tiny scales stay at the last
  // level. For 0.7 even level 0 is too small, which gives index -1 and a null level.
  const std::pair<float, int> cases[] = {{0.5f, 0},  {0.3f, 0},   {0.25f, 1}, {0.125f, 2},
                                         {0.01f, 5}, {1e-30f, 5}, {0.0f, 5},  {0.7f, -1}};
  for (const auto& [scale, index] : cases) {
    EXPECT_EQ(pyramid.LevelIndexForScale(scale), index) << scale;
    EXPECT_EQ(pyramid.LevelForScale(scale), pyramid.GetLevel(index)) << scale;
  }
}

// A refreshed rectangle leaves every level as a fresh build would make it,
// including the pixels whose taps only reach into the change.
template <class Image, class T>
void ExpectUpdateEqualsBuild(T opaque) {
  // One inner pixel, a rectangle reaching past the bottom, one ending in the far corner, and one
  // beyond three sides. Update receives them unclipped.
  const tCRect changes[] = {{5, 5, 6, 6}, {0, 0, 3, 40}, {30, 20, 41, 33}, {-10, -10, 100, 2}};
  for (const tCRect& change : changes) {
    Image image(41, 33);
    WriteRows(image, RandomRows<T>(41, 33, 1u));
    CGaussianPyramid pyramid;
    ASSERT_EQ(pyramid.Build(&image), kResultSuccess);
    PixelRows<T> rows = ReadRows<T>(image);
    const PixelRows<T> noise = RandomRows<T>(41, 33, 2u);
    for (int y = std::max(change.top, 0); y < std::min(change.bottom, 33); ++y) {
      for (int x = std::max(change.left, 0); x < std::min(change.right, 41); ++x) {
        // In a 32-bit image two columns of three get full alpha and the third keeps a random one,
        // so opaque and partly transparent taps mix. For the other types the mask is 0.
        rows[y][x] = static_cast<T>(noise[y][x] | (x % 3 ? opaque : 0));
      }
    }
    WriteRows(image, rows);
    ASSERT_EQ(pyramid.Update(&image, change.left, change.top, change.right, change.bottom),
              kResultSuccess);
    CGaussianPyramid fresh;
    ASSERT_EQ(fresh.Build(&image), kResultSuccess);
    for (int i = 0; i < fresh.GetLevelCount(); ++i) {
      EXPECT_EQ(ReadRows<T>(*pyramid.GetLevel(i)), ReadRows<T>(*fresh.GetLevel(i)))
          << "level " << i << " change at " << change.left << "," << change.top;
    }
  }
}

TEST(GaussianPyramid, UpdateEqualsAFreshBuild) {
  ExpectUpdateEqualsBuild<CImage, uint32_t>(0xFF000000u);
  ExpectUpdateEqualsBuild<CImage8, uint8_t>(0);
  ExpectUpdateEqualsBuild<CImage16, uint16_t>(0);
}

TEST(GaussianPyramid, UpdateAnswers) {
  CImage8 image(16, 16);
  CGaussianPyramid pyramid;
  EXPECT_EQ(pyramid.Update(&image, 0, 0, 4, 4), kResultBadParameter);  // not built
  ASSERT_EQ(pyramid.Build(&image), kResultSuccess);
  WriteRows(image, PixelRows<uint8_t>(16, std::vector<uint8_t>(16, 200)));
  const PixelRows<uint8_t> before = ReadRows<uint8_t>(*pyramid.GetLevel(0));
  // A rectangle outside the image and one of width 0 succeed without work: the image was refilled
  // with 200 after the build, yet level 0 keeps its old values.
  EXPECT_EQ(pyramid.Update(&image, 20, 20, 30, 30), kResultSuccess);
  EXPECT_EQ(pyramid.Update(&image, 4, 4, 4, 9), kResultSuccess);
  EXPECT_EQ(ReadRows<uint8_t>(*pyramid.GetLevel(0)), before);
  EXPECT_EQ(pyramid.Update(nullptr, 0, 0, 4, 4), kResultSuccess);
  // Widths 15 and 16 both halve to 8, so comparing level sizes alone would miss this mismatch.
  CImage8 other(15, 16);
  EXPECT_EQ(pyramid.Update(&other, 0, 0, 4, 4), kResultBadParameter);
  CImage deeper(16, 16);
  EXPECT_EQ(pyramid.Update(&deeper, 0, 0, 4, 4), kResultBadParameter);
  CImage8 empty;
  EXPECT_EQ(pyramid.Update(&empty, 0, 0, 4, 4), kResultDamaged);
}

TEST(GaussianPyramid, ReduceChecksItsImages) {
  // ReduceImage needs no earlier Build, as a new pyramid already has its weights. The target has
  // to be the rounded-up half of the source and of the same type.
  const CGaussianPyramid pyramid;
  CImage8 source(10, 10);
  CImage8 target(5, 5);
  CImage8 small(4, 5);
  CImage8 work(11, 5);
  CImage8 narrowWork(8, 5);
  CImage deepTarget(5, 5);
  EXPECT_EQ(pyramid.ReduceImage(&source, &target, &work), kResultSuccess);
  EXPECT_EQ(pyramid.ReduceImage(&source, &deepTarget, &work), kResultBadParameter);
  EXPECT_EQ(pyramid.ReduceImage(&source, &small, &work), kResultBadParameter);
  EXPECT_EQ(pyramid.ReduceImage(&source, &target, &narrowWork), kResultBadParameter);
  EXPECT_EQ(pyramid.ReduceImage(nullptr, &target, &work), kResultBadParameter);
  CImage8 empty;
  EXPECT_EQ(pyramid.ReduceImage(&source, &empty, &work), kResultOutOfMemory);  // cannot lock
}

}  // namespace
