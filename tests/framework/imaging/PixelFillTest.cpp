#include <gtest/gtest.h>

#include <vector>

#include "framework/imaging/PixelFill.h"

// Counts below, at and around the eight-pixel steps: the count's pixels
// take the value, the guard pixels on both sides stay as they were.
TEST(PixelFill, SetsExactlyTheCountsPixels) {
  constexpr PixelARGB kGuard = 0x0BADF00Du, kValue = 0xFF102030u;
  for (const size_t count : {0u, 1u, 7u, 8u, 9u, 15u, 16u, 17u, 1920u}) {
    std::vector<PixelARGB> row(count + 2, kGuard);
    FillPixels(row.data() + 1, count, kValue);
    EXPECT_EQ(row.front(), kGuard) << count;
    EXPECT_EQ(row.back(), kGuard) << count;
    for (size_t i = 1; i <= count; ++i) ASSERT_EQ(row[i], kValue) << count << " at " << i;
  }
}
