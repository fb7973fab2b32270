#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "framework/base/JobGroup.h"
#include "framework/imaging/Blur.h"
#include "framework/imaging/BlurHalfLanes.h"
#include "framework/imaging/BlurLineFilters.h"
#include "framework/imaging/BlurPairedHalves.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ProcessorFeatures.h"
#include "tests/framework/imaging/PixelRows.h"
#include "tests/framework/imaging/RandomPixelRows.h"

namespace {

using Grid = std::vector<uint32_t>;

// Random values, or every bit set: the largest sums the passes make.
Grid GridOf(int width, int height, uint32_t seed) {
  Grid grid;
  if (seed == 0) return Grid(static_cast<size_t>(width) * height, 0xFFFFFFFFu);
  for (const auto& row : RandomRows<uint32_t>(width, height, seed))
    grid.insert(grid.end(), row.begin(), row.end());
  return grid;
}

using RowFilter = void (*)(uint32_t*, int, int, int);
using ColumnFilter = void (*)(uint32_t*, int, int, int, int);

struct Half {
  int shift;
  RowFilter row;
  ColumnFilter column;
};
constexpr Half kHalves[] = {{0, BlurRowLowHalf, BlurColumnLowHalf},
                            {16, BlurRowHighHalf, BlurColumnHighHalf}};
// Both halves, each its own value, as BlurNav32 blurs them.
constexpr Half kPairedHalves{-1, BlurRowHalves, BlurColumnHalves};

// Eight lines at once equal eight lines filtered one by one, for the passes
// of small and large radii, lines shorter than the first spacing, and both
// halves (each keeping the other).
TEST(BlurHalfLanes, EightLinesEqualTheLineFiltersOneByOne) {
  if (!ProcessorHasAvx2()) GTEST_SKIP() << "no AVX2";
  for (const Half& half : kHalves)
    for (float radius : {0.5f, 1.5f, 3.0f, 40.0f})
      for (int length : {1, 2, 3, 7, 16, 70})
        for (uint32_t seed : {0u, 5u}) {
          const BlurPassStep step = BlurPassStepForLevel(BlurLevelForRadius(radius));
          std::vector<uint32_t> lanes(8 * static_cast<size_t>(length));
          // Rows: eight of them, a stride of length + 3 apart.
          const int stride = length + 3;
          const Grid rows = GridOf(stride, 8, seed);
          Grid fast = rows;
          BlurHalfRows8Avx2(fast.data(), stride, length, half.shift, step.step, step.weight,
                            lanes.data());
          Grid oneByOne = rows;
          for (int y = 0; y < 8; ++y) half.row(oneByOne.data() + y * stride, step.step, step.weight, length);
          EXPECT_EQ(fast, oneByOne) << "rows " << half.shift << " " << radius << " " << length;
          // Columns: eight adjacent ones in a wider grid.
          const Grid columns = GridOf(11, length, seed + 1);
          fast = columns;
          BlurHalfColumns8Avx2(fast.data() + 2, 11, length, half.shift, step.step, step.weight,
                               lanes.data());
          oneByOne = columns;
          for (int x = 2; x < 10; ++x)
            half.column(oneByOne.data() + x, step.step, step.weight, length, 11);
          EXPECT_EQ(fast, oneByOne) << "columns " << half.shift << " " << radius << " " << length;
        }
}

// Both halves of up to eight lines at once equal the lines filtered one by
// one with both halves, for the same passes and lengths (shorter than
// eight, whole eights, and eights with a few left over; the columns' last
// two passes go four rows a round, and lengths 2 to 10 end those rounds at
// every place), every count of lines, and values whose every bit is set,
// the largest sums. 1.2 is the palette knife's blur radius at a nib of 150,
// pressure 0.8 and its default amount.
TEST(BlurPairedHalves, LinesEqualTheLineFiltersOneByOne) {
  if (!ProcessorHasAvx2()) GTEST_SKIP() << "no AVX2";
  for (float radius : {0.5f, 1.2f, 1.5f, 2.4f, 3.0f, 40.0f})
    for (int length : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 16, 70, 150, 151})
      for (int lines : {1, 2, 3, 4, 5, 6, 7, 8})
        for (uint32_t seed : {0u, 5u}) {
          const BlurPassStep step = BlurPassStepForLevel(BlurLevelForRadius(radius));
          std::vector<uint32_t> lanes(static_cast<size_t>(BlurPairedHalvesRoom(length)));
          // Rows a stride of length + 3 apart, one more beyond the lines.
          const int stride = length + 3;
          const Grid rows = GridOf(stride, lines + 1, seed);
          Grid fast = rows;
          BlurPairedHalvesRowsAvx2(fast.data(), stride, lines, length, step.step, step.weight,
                                   lanes.data());
          Grid oneByOne = rows;
          for (int y = 0; y < lines; ++y)
            BlurRowHalves(oneByOne.data() + y * stride, step.step, step.weight, length);
          EXPECT_EQ(fast, oneByOne) << "rows " << lines << " " << radius << " " << length;
          // Columns: adjacent ones inside a wider grid, filtered where they
          // lie, or through lanes where the grid's pitch crowds the cache.
          for (int width : {11, 128}) {
            const Grid columns = GridOf(width, length, seed + 1);
            fast = columns;
            BlurPairedHalvesColumnsAvx2(fast.data() + 2, width, lines, length, step.step,
                                        step.weight, lanes.data());
            oneByOne = columns;
            for (int x = 2; x < 2 + lines; ++x)
              BlurColumnHalves(oneByOne.data() + x, step.step, step.weight, length, width);
            EXPECT_EQ(fast, oneByOne)
                << "columns " << width << " " << lines << " " << radius << " " << length;
          }
        }
}

// The whole blur of one half or both, whose lines go eight at a time where
// they can, equals the line filters run over every row and then every
// column, also on navigators whose sides are no multiple of eight or
// shorter than eight, inside a larger image, and too large for one tile.
TEST(BlurHalfLanes, TheBlurEqualsTheLineFiltersOverEveryLine) {
  struct Case {
    int width;
    int height;
    tCRect part;
  };
  // On the calling thread alone, small ones go through a dense tile or, for
  // one half, two lines to an element (odd sides leave a line without a
  // partner; 256 x 256, the largest, pairs its columns a crowded pitch
  // apart); the last line by line. Their lines left over from the eights,
  // rows or columns, share one more set of lanes. Large ones also run in
  // bands.
  const Case cases[] = {{70, 16, {0, 0, 70, 16}},
                        {13, 9, {0, 0, 13, 9}},
                        {41, 30, {3, 2, 38, 27}},
                        {7, 5, {0, 0, 7, 5}},
                        {10, 37, {0, 0, 10, 37}},
                        {9, 20, {0, 0, 9, 20}},
                        {12, 11, {0, 0, 12, 11}},
                        {22, 6, {0, 0, 22, 6}},
                        {1, 9, {0, 0, 1, 9}},
                        {17, 1, {0, 0, 17, 1}},
                        {256, 256, {0, 0, 256, 256}},
                        {300, 260, {0, 0, 300, 260}}};
  const int multithreading = MultithreadingEnabled;
  for (int threads : {0, 1})
    for (const Half& half : {kHalves[0], kHalves[1], kPairedHalves})
      for (const Case& c : cases)
        for (float radius : {0.5f, 1.5f, 2.4f, 6.0f, 300.0f}) {
          MultithreadingEnabled = threads;
          const PixelRows<uint32_t> rows = RandomRows<uint32_t>(c.width, c.height, 9u);
          CImage image(c.width, c.height);
          WriteRows(image, rows);
          {
            CImNav nav(&image, &c.part);
            const int answer = half.shift < 0 ? BlurNav32(&nav, radius)
                                              : BlurNavHalf(&nav, radius, half.shift != 0);
            MultithreadingEnabled = multithreading;
            ASSERT_EQ(answer, 1);
          }
          PixelRows<uint32_t> expected = rows;
          const BlurPassStep step = BlurPassStepForLevel(BlurLevelForRadius(radius));
          const int width = c.part.right - c.part.left;
          const int height = c.part.bottom - c.part.top;
          for (int y = c.part.top; y < c.part.bottom; ++y)
            half.row(expected[y].data() + c.part.left, step.step, step.weight, width);
          Grid grid;
          for (const auto& row : expected) grid.insert(grid.end(), row.begin(), row.end());
          for (int x = c.part.left; x < c.part.right; ++x)
            half.column(grid.data() + c.part.top * c.width + x, step.step, step.weight, height,
                        c.width);
          for (int y = 0; y < c.height; ++y)
            expected[y].assign(grid.begin() + y * c.width, grid.begin() + (y + 1) * c.width);
          EXPECT_EQ(ReadRows<uint32_t>(image), expected)
              << threads << " " << half.shift << " " << c.width << "x" << c.height << " " << radius;
        }
}

}  // namespace
