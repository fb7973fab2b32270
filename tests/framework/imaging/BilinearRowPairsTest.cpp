#include "framework/imaging/BilinearRowPairs.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/Resampling.h"
#include "tests/framework/base/AllocationFailure.h"
#include "tests/framework/imaging/PixelRows.h"
#include "tests/framework/imaging/RandomPixelRows.h"

namespace {

struct ScaleCase {
  int fromWidth, fromHeight, toWidth, toHeight;
};

// Without memory for the kept rows the resamplers step pixel by pixel, as
// they always did: the rows made several pixels at a time must give the
// very same values, tails and edge columns included.
TEST(BilinearRowPairs, ResamplersGiveThePixelByPixelValues) {
  const ScaleCase cases[] = {
      {37, 23, 53, 41}, {64, 64, 80, 80}, {80, 80, 64, 64}, {5, 3, 17, 9}, {2, 2, 9, 9},
      {9, 1, 13, 1},    {1, 5, 7, 9},     {50, 40, 31, 79}, {7, 7, 3, 3},  {13, 11, 13, 12},
  };
  uint32_t seed = 1;
  for (const ScaleCase& c : cases) {
    CImage source(c.fromWidth, c.fromHeight);
    WriteRows(source, MixedAlphaRows(c.fromWidth, c.fromHeight, seed++));
    const CImNav from(&source);
    for (const bool areaAverage : {false, true}) {
      CImage rows(c.toWidth, c.toHeight);
      CImage pixels(c.toWidth, c.toHeight);
      CImNav toRows(&rows);
      CImNav toPixels(&pixels);
      const auto resample = [&](CImNav& to) {
        return areaAverage ? ResampleNavAreaAverage(&to, &from) : ResampleNavBilinear(&to, &from, 0);
      };
      ASSERT_EQ(resample(toRows), 0);
      int pixelResult = -1;
      {
        AllocationFailure failure;
        pixelResult = resample(toPixels);
      }
      ASSERT_EQ(pixelResult, 0);
      EXPECT_EQ(ReadRows<PixelARGB>(rows), ReadRows<PixelARGB>(pixels))
          << c.fromWidth << "x" << c.fromHeight << " to " << c.toWidth << "x" << c.toHeight
          << (areaAverage ? " area average" : " bilinear");
    }
  }
}

}  // namespace
