/*
 * Builds SQuadRows from four corner heights and checks its sorted heights and row range against a
 * separate calculation using std::sort and explicit rounding.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "tools/base/QuadRows.h"

namespace {

// The corner heights come out sorted whichever corner holds which, with
// ties, and the piece's rows follow the lowest and highest of them.
TEST(QuadRowsTest, CornerHeightsAreSortedInEveryOrder) {
  const std::array<float, 4> heightSets[] = {
      {10.25f, 3.5f, 7.0f, 12.75f}, {5.0f, 5.0f, 2.0f, 9.0f}, {4.0f, 4.0f, 4.0f, 4.0f},
      {-3.0f, 8.5f, 8.5f, -3.0f},   {0.4f, 250.6f, 0.6f, 250.4f}};
  for (const auto& heights : heightSets) {
    std::array<float, 4> expected = heights;
    std::sort(expected.begin(), expected.end());
    // Indices are permuted rather than heights, so sets with ties still run all 24 orders;
    // next_permutation needs this ascending start to reach them all.
    std::array<int, 4> order = {0, 1, 2, 3};
    do {
      const float x[4] = {0.0f, 10.0f, 1.0f, 11.0f};
      auto corner = [&](int i) { return tCPointF{x[i], heights[order[i]]}; };
      const SQuadRows quad(corner(0), corner(1), corner(2), corner(3), 200);
      SCOPED_TRACE(testing::Message() << order[0] << order[1] << order[2] << order[3] << " of "
                                      << heights[0] << ", " << heights[1] << ", " << heights[2]
                                      << ", " << heights[3]);
      for (int i = 0; i < 4; ++i) EXPECT_EQ(quad.sorted[i], expected[i]);
      // With a lowest height of 0.4, the first row is 0 if quad.top is set, else 0.9 rounds to 1;
      // a lowest of -3 is held at row 0.
      const float firstRow = expected[0] + (quad.top ? 0.0f : 0.5f);
      EXPECT_EQ(quad.first, RoundHalfEvenToInt(std::max(0.0f, firstRow)));
      // A highest height of 12.75 ends at 14 with quad.bottom set and at 13 without; 250.6 is cut
      // to the limit of 200.
      EXPECT_EQ(quad.end,
                std::min(200, RoundHalfEvenToInt(expected[3] + (quad.bottom ? 1.0f : 0.5f))));
    } while (std::next_permutation(order.begin(), order.end()));
  }
}

}  // namespace
