#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <vector>

#include "framework/base/Result.h"
#include "framework/imaging/ColourReduction.h"
#include "framework/imaging/Image.h"
#include "tests/framework/base/AllocationFailure.h"
#include "tests/framework/imaging/PixelRows.h"

namespace {

using Reduce = int (*)(CImageBase*, CImageBase*, int32_t, int32_t);

int ChannelDifference(PixelARGB a, PixelARGB b) {
  int largest = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    largest = std::max(largest, std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                         static_cast<int>((b >> shift) & 0xFF)));
  }
  return largest;
}

// Reduces the rows and returns the destination's rows.
PixelRows<uint32_t> Reduced(const PixelRows<uint32_t>& rows, Reduce reduce, int32_t n,
                            int32_t dither, int expected = kResultSuccess) {
  const int width = static_cast<int>(rows[0].size());
  const int height = static_cast<int>(rows.size());
  CImage source(width, height);
  CImage destination(width, height);
  WriteRows(source, rows);
  EXPECT_EQ(reduce(&source, &destination, n, dither), expected);
  return ReadRows<uint32_t>(destination);
}

std::set<uint32_t> Colours(const std::vector<uint32_t>& row) { return {row.begin(), row.end()}; }

// Twelve distinct opaque colours in a row.
std::vector<uint32_t> DistinctRow() {
  std::vector<uint32_t> row;
  for (uint32_t i = 0; i < 12; ++i) {
    row.push_back(0xFF000000u | (i * 20) << 16 | (240 - i * 17) << 8 | (i * 7));
  }
  return row;
}

TEST(ColourReduction, BadArgumentsLeaveTheDestinationAlone) {
  CImage source(4, 4);
  CImage destination(4, 4);
  CImage narrow(3, 4);
  CImage empty;
  CImage8 grey(4, 4);
  WriteRows(destination, PixelRows<uint32_t>(4, std::vector<uint32_t>(4, 0x12345678u)));
  for (Reduce reduce : {ReduceColoursRgb, ReduceColoursLab}) {
    EXPECT_EQ(reduce(nullptr, &destination, 4, 0), kResultBadParameter);
    EXPECT_EQ(reduce(&source, nullptr, 4, 0), kResultBadParameter);
    EXPECT_EQ(reduce(&empty, &destination, 4, 0), kResultBadParameter);
    EXPECT_EQ(reduce(&destination, &destination, 4, 0), kResultBadParameter);
    EXPECT_EQ(reduce(&narrow, &destination, 4, 0), kResultBadParameter);
    EXPECT_EQ(reduce(&grey, &destination, 4, 0), kResultOutOfMemory);  // not lockable as 32-bit
    EXPECT_EQ(ReadRows<uint32_t>(destination)[2][2], 0x12345678u);
  }
}

TEST(ColourReduction, CountsOutsideTheRangeLeaveAnExactCopy) {
  PixelRows<uint32_t> rows(40, DistinctRow());
  rows[35][3] = 0x00ABCDEFu;
  for (Reduce reduce : {ReduceColoursRgb, ReduceColoursLab}) {
    for (int32_t n : {0, -5, 32769}) EXPECT_EQ(Reduced(rows, reduce, n, 1), rows) << n;
  }
}

// The palette strip shows entry (x * size) / width at column x, so a row of
// twelve pixels shows as many colours as the palette has entries: boxes
// split until n, or until the top box holds one pixel. The colours rise or
// fall in every channel, so no two boxes share an average.
TEST(ColourReduction, PaletteSizes) {
  const PixelRows<uint32_t> rows{DistinctRow()};
  struct Case {
    int32_t n;
    size_t size;
  };
  const Case cases[] = {{2, 2}, {5, 5}, {12, 12}, {13, 12}, {32768, 12}};
  for (Reduce reduce : {ReduceColoursRgb, ReduceColoursLab}) {
    for (const Case& c : cases) {
      EXPECT_EQ(Colours(Reduced(rows, reduce, c.n, 0)[0]).size(), c.size) << c.n;
    }
  }
  // With as many entries as pixels every colour is its own entry.
  EXPECT_EQ(Colours(Reduced(rows, ReduceColoursRgb, 12, 0)[0]), Colours(DistinctRow()));
  // Fewer than 30 rows: every row is the strip.
  const PixelRows<uint32_t> short3 =
      Reduced(PixelRows<uint32_t>(3, DistinctRow()), ReduceColoursRgb, 4, 1);
  EXPECT_EQ(short3[2], short3[0]);
  EXPECT_EQ(Colours(short3[0]).size(), 4u);
}

TEST(ColourReduction, OneEntryPaintsTheAverageColour) {
  const PixelRows<uint32_t> rows{{0xFF000000u, 0xFF0000FFu, 0x80FF0000u, 0x00123456u}};
  // Transparent pixels take no part in the RGB average but get its colour.
  EXPECT_EQ(Reduced(rows, ReduceColoursRgb, 1, 0),
            (PixelRows<uint32_t>{{0xFF550055u, 0xFF550055u, 0x80550055u, 0x00550055u}}));
  const PixelRows<uint32_t> lab = Reduced(rows, ReduceColoursLab, 1, 1);
  for (int x = 0; x < 4; ++x) {
    EXPECT_EQ(lab[0][x] >> 24, rows[0][x] >> 24);
    EXPECT_EQ(lab[0][x] & 0xFFFFFFu, lab[0][0] & 0xFFFFFFu);
  }
}

TEST(ColourReduction, OneColourStaysThatColour) {
  const PixelRows<uint32_t> rows(40, std::vector<uint32_t>(10, 0xFF3C78B4u));
  EXPECT_EQ(Reduced(rows, ReduceColoursRgb, 8, 1), rows);
  const PixelRows<uint32_t> lab = Reduced(rows, ReduceColoursLab, 8, 0);
  for (const auto& row : lab) {
    for (uint32_t pixel : row) EXPECT_LE(ChannelDifference(pixel, 0xFF3C78B4u), 2);
  }
}

// Below the strip, with a box for every pixel: each pixel maps to its own
// colour (in L*a*b* up to the packing), alphas are kept and transparent
// pixels keep their value.
TEST(ColourReduction, MappingKeepsAlphaAndTransparentPixels) {
  PixelRows<uint32_t> rows(40, std::vector<uint32_t>(2));
  for (uint32_t i = 0; i < 80; ++i) {
    const uint32_t alpha = i % 3 ? 0xFFu : 0x90u;
    rows[i / 2][i % 2] = alpha << 24 | (i * 3) << 16 | (255 - i * 3) << 8 | ((i * 37) & 0xFF);
  }
  rows[33][1] = 0x00ABCDEFu;
  rows[39][0] = 0x00FFFFFFu;
  for (Reduce reduce : {ReduceColoursRgb, ReduceColoursLab}) {
    for (int32_t dither : {0, 1}) {
      const PixelRows<uint32_t> reduced = Reduced(rows, reduce, 80, dither);
      const int tolerance = reduce == ReduceColoursRgb ? 0 : 2;
      for (int y = 30; y < 40; ++y) {
        for (int x = 0; x < 2; ++x) {
          EXPECT_EQ(reduced[y][x] >> 24, rows[y][x] >> 24);
          EXPECT_LE(ChannelDifference(reduced[y][x], rows[y][x]), tolerance) << y << "," << x;
        }
      }
      EXPECT_EQ(reduced[33][1], 0x00ABCDEFu);
      EXPECT_EQ(reduced[39][0], 0x00FFFFFFu);
    }
  }
}

// Black and white above, grey 64 below: the two boxes average to grey 32
// and grey 159. Without dither every grey pixel takes 32; with dither about
// a quarter take 159, so the mean stays near 64.
TEST(ColourReduction, DitherSpreadsTheError) {
  PixelRows<uint32_t> rows(60, std::vector<uint32_t>(32, 0xFF404040u));
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 32; ++x) rows[y][x] = x % 2 ? 0xFFFFFFFFu : 0xFF000000u;
  }
  const PixelRows<uint32_t> plain = Reduced(rows, ReduceColoursRgb, 2, 0);
  EXPECT_EQ(Colours(plain[0]), (std::set<uint32_t>{0xFF202020u, 0xFF9F9F9Fu}));
  EXPECT_EQ(Colours(plain[45]), std::set<uint32_t>{0xFF202020u});
  const PixelRows<uint32_t> dithered = Reduced(rows, ReduceColoursRgb, 2, 1);
  int64_t sum = 0;
  for (int y = 30; y < 60; ++y) {
    EXPECT_LE(Colours(dithered[y]).size(), 2u);
    for (uint32_t pixel : dithered[y]) sum += pixel & 0xFF;
  }
  EXPECT_NEAR(static_cast<double>(sum) / (30 * 32), 64.0, 3.0);

  // Transparent pixels keep their value and pass on no error: with one
  // above and one to the left of every grey pixel, dithering maps as plain.
  for (int y = 30; y < 60; ++y) {
    for (int x = 0; x < 32; ++x) {
      if (y % 2 || x % 2) rows[y][x] = 0x00C0FFEEu;
    }
  }
  const PixelRows<uint32_t> isolated = Reduced(rows, ReduceColoursRgb, 2, 1);
  const PixelRows<uint32_t> undithered = Reduced(rows, ReduceColoursRgb, 2, 0);
  for (int y = 30; y < 60; ++y) {
    EXPECT_EQ(isolated[y], undithered[y]) << y;
    EXPECT_EQ(isolated[y][1], 0x00C0FFEEu);
  }
}

TEST(ColourReduction, BoxHelpers) {
  using CR = CImageColourReduction;
  uint32_t pixels[] = {0x00FFFFFFu, 0xFF102030u, 0x80405060u, 0x00000000u};
  CR::SColourBox box{0, 0, pixels + 1, 3};
  CR::BoundsRgb(&box);  // the transparent last pixel does not count
  EXPECT_EQ(box.minimum, 0xFF102030u);
  EXPECT_EQ(box.maximum, 0xFF405060u);
  CR::SColourBox withFirst{0, 0, pixels, 2};
  CR::BoundsRgb(&withFirst);  // the first pixel always counts
  EXPECT_EQ(withFirst.maximum, 0xFFFFFFFFu);
  EXPECT_EQ(CR::LongestChannelRgb(box), 1);  // ties: red first
  CR::SColourBox blue{0xFF000000u, 0xFF1020FFu, nullptr, 0};
  EXPECT_EQ(CR::LongestChannelRgb(blue), 3);
  EXPECT_TRUE(CR::SplitsAfterRgb(box, blue));
  CR::SColourBox lab{0x00000000u, (1u << 20) | (300u << 10) | 2u, nullptr, 0};
  EXPECT_EQ(CR::LongestChannelLab(lab), 2);
  EXPECT_EQ(CR::PackLab(0x00FFFFFFu), 0u);
  EXPECT_LE(ChannelDifference(CR::UnpackLab(CR::PackLab(0xFF3C78B4u)), 0xFF3C78B4u), 1);
}

// Every allocation of the reduction (boxes, palette, error rows) failing in
// turn gives 5, until enough succeed for the whole reduction.
TEST(ColourReduction, MemoryFailureIsReported) {
  CImage source(12, 8);
  CImage destination(12, 8);
  WriteRows(source, PixelRows<uint32_t>(8, DistinctRow()));
  for (Reduce reduce : {ReduceColoursRgb, ReduceColoursLab}) {
    int failures = 0;
    int result = kResultOutOfMemory;
    for (int calls = 0; calls < 200 && result != kResultSuccess; ++calls) {
      AllocationFailure failure(calls);
      result = reduce(&source, &destination, 16, 1);
      if (result == kResultOutOfMemory) ++failures;
    }
    EXPECT_EQ(result, kResultSuccess);
    EXPECT_GE(failures, 4);  // the boxes' growth, two palette blocks, the error rows
  }
}

}  // namespace
