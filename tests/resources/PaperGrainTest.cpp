/*
 * Makes three grains, two from one seed and one from the next, and compares them pixel by pixel.
 * The first is also checked for its range and for how smoothly its right edge runs on into its
 * left one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "resources/grain/PaperGrain.h"

namespace {

// The mean step between neighbouring pixels across the columns a and b.
double MeanStep(CImNav8& pixels, int a, int b) {
  double sum = 0;
  for (int y = 0; y < pixels.GetHeight(); ++y)
    sum += std::abs(pixels.GetRow(y)[a] - pixels.GetRow(y)[b]);
  return sum / pixels.GetHeight();
}

TEST(PaperGrain, IsASeamlessReliefOverEveryLevelTheSameForTheSameSeed) {
  std::unique_ptr<CImage8> grain(MakePaperGrain(64, 80));
  std::unique_ptr<CImage8> again(MakePaperGrain(64, 80));
  std::unique_ptr<CImage8> other(MakePaperGrain(64, 81));
  ASSERT_TRUE(grain && again && other);
  CImNav8 pixels(grain.get());
  CImNav8 same(again.get());
  CImNav8 different(other.get());
  // Both start at the opposite extreme, so the first pixel replaces them.
  int low = 255;
  int high = 0;
  bool equal = true;
  bool differs = false;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      low = std::min<int>(low, pixels.GetRow(y)[x]);
      high = std::max<int>(high, pixels.GetRow(y)[x]);
      equal = equal && pixels.GetRow(y)[x] == same.GetRow(y)[x];
      differs = differs || pixels.GetRow(y)[x] != different.GetRow(y)[x];
    }
  }
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, 255);
  EXPECT_TRUE(equal);
  EXPECT_TRUE(differs);
  // Across the seam the relief steps no more than between inner columns.
  EXPECT_LT(MeanStep(pixels, 63, 0), 2.5 * MeanStep(pixels, 31, 32) + 1);
  EXPECT_EQ(MakePaperGrain(4, 1), nullptr);
}

}  // namespace
