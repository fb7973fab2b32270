/*
 * Checks ScrollPixels on a small buffer where each pixel's value tells where it came from.
 * Overlapping moves must read the old pixels, and both the source and its destination are clipped
 * to the buffer.
 */
#include "platform/FrontPixels.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

// A 6 x 4 buffer whose pixels hold their own index, scrolled and read back
// as indexes.
std::vector<uint32_t> Scrolled(const platform::WindowRect& source, int dx, int dy) {
  // The pixel at column x and row y holds y * 6 + x, so 18 marks the start of the last row.
  std::vector<uint32_t> pixels(6 * 4);
  std::iota(pixels.begin(), pixels.end(), 0u);
  platform::ScrollPixels(pixels.data(), 6, 4, 6, source, dx, dy);
  return pixels;
}

// Right and bottom edges are exclusive. In the clipped case {-2, 3, 2, 9} shrinks to columns 0 and
// 1 of row 3, pixels 18 and 19, which land at columns 4 and 5 of row 0. Pixels that nothing lands
// on keep their value.
TEST(FrontPixels, ScrollingCopiesAsThroughASecondBufferAndClipsBothEnds) {
  const struct {
    const char* what;
    platform::WindowRect source;
    int dx, dy;
    std::vector<uint32_t> expected;
  } cases[] = {
      {"down over itself", {0, 0, 6, 3}, 0, 1,
       {0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
      {"up over itself", {0, 1, 6, 4}, 0, -1,
       {6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 18, 19, 20, 21, 22,
        23}},
      {"right, the far end dropped", {0, 0, 6, 1}, 2, 0,
       {0, 1, 0, 1, 2, 3, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}},
      {"a source beyond the buffer is clipped", {-2, 3, 2, 9}, 4, -3,
       {0, 1, 2, 3, 18, 19, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}},
      {"out of the window: nothing", {0, 0, 2, 2}, 10, 0,
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}},
  };
  for (const auto& c : cases) EXPECT_EQ(Scrolled(c.source, c.dx, c.dy), c.expected) << c.what;
}

}  // namespace
