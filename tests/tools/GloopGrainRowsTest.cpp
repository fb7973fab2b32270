// The grain rows a stroke's gloop stamps read: copied with their wrap, and
// all there only once every row of the same grain was needed since the
// stroke began.
#include "tools/GloopGrainRows.h"

#include <gtest/gtest.h>

#include "framework/imaging/Image.h"

namespace {

constexpr int kWidth = 5;
constexpr int kHeight = 3;

void FillGrain(CImNav8& grain, int seed) {
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) grain.GetRow(y)[x] = static_cast<uint8_t>(seed + y * 10 + x);
  }
}

TEST(GloopGrainRowsTest, EveryRowIsHeldOnlyOnceEachWasNeeded) {
  CImage8 image(kWidth, kHeight), otherImage(kWidth, kHeight);
  CImNav8 grain(&image), other(&otherImage);
  FillGrain(grain, 0);
  FillGrain(other, 100);
  CGloopGrainRows rows;
  EXPECT_FALSE(rows.HoldsEvery(grain));
  rows.Need(grain, 2);
  rows.Need(grain, 2);  // needed twice, counted once
  rows.Need(grain, 0);
  EXPECT_FALSE(rows.HoldsEvery(grain));
  rows.Need(grain, 1);
  EXPECT_TRUE(rows.HoldsEvery(grain));
  EXPECT_FALSE(rows.HoldsEvery(other));
  for (int y = 0; y < kHeight; ++y) {
    for (int i = 0; i < kWidth + CGloopGrainRows::kWrapped; ++i) {
      EXPECT_EQ(rows.Row(y)[i], grain.GetRow(y)[i % kWidth]) << y << " " << i;
    }
  }
  rows.Forget();
  EXPECT_FALSE(rows.HoldsEvery(grain));
  rows.Need(grain, 0);
  rows.Need(grain, 1);
  EXPECT_FALSE(rows.HoldsEvery(grain));
  // Other grain starts the count again.
  for (int y = 0; y < kHeight; ++y) rows.Need(other, y);
  EXPECT_TRUE(rows.HoldsEvery(other));
  EXPECT_EQ(rows.Row(1)[0], other.GetRow(1)[0]);
}

}  // namespace
