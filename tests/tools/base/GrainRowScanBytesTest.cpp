#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "tools/base/GrainRowScanBytes.h"

namespace {

// A grain pixel scaled as the probe scales it.
int64_t Scaled(int v, int strength, int shift) {
  const int bias = strength < 0 ? 255 : 0;
  return (int64_t{v - bias} * strength) >> shift;
}

bool IsQuiet(int v, const SGrainQuietBytes& quiet) {
  return !quiet.none && static_cast<uint8_t>(v - quiet.first) <= quiet.span;
}

// The quiet pixels are exactly those whose scaled value lies within the
// bounds, and none are where no value does, and the loud ones lie below
// the bounds, or above, only where the look says some may: both signs of
// strength, with and without the shift, strengths that scale to each
// pixel's own value, to fewer values and to more than 256 apart; bounds
// below every value, above every value, around one value, and crossed.
TEST(GrainRowScanBytes, TheQuietPixelsAreThoseScaledWithinTheBounds) {
  const struct {
    int strength, shift;
  } scalings[] = {{256, 8}, {-256, 8}, {200, 8}, {-37, 8}, {77, 0}, {-77, 0}, {1, 0}, {3, 8},
                  {1000, 8}};
  const struct {
    int64_t low, high;
  } bounds[] = {{-5, 10},  {0, 0},     {1, 254},   {100, 100}, {101, 100}, {-1000, -1},
                {256, 300}, {-1000, 99999}, {37, 38}, {250, 252}, {5000, 9000}};
  for (const auto& s : scalings) {
    for (const auto& b : bounds) {
      const SGrainQuietBytes quiet = GrainQuietBytes(s.strength, s.shift, b.low, b.high);
      bool anyInside = false, anyBelow = false, anyAbove = false;
      for (int v = 0; v < 256; ++v) {
        const int64_t g = Scaled(v, s.strength, s.shift);
        const bool inside = b.low <= g && g <= b.high;
        anyInside = anyInside || inside;
        anyBelow = anyBelow || g < b.low;
        anyAbove = anyAbove || g > b.high;
        ASSERT_EQ(IsQuiet(v, quiet), inside)
            << s.strength << " >> " << s.shift << " [" << b.low << ", " << b.high << "] v " << v;
      }
      EXPECT_EQ(quiet.none, !anyInside) << s.strength << " [" << b.low << ", " << b.high << "]";
      if (!quiet.none) {
        EXPECT_EQ(quiet.anyBelow, anyBelow) << s.strength << " [" << b.low << ", " << b.high << "]";
        EXPECT_EQ(quiet.anyAbove, anyAbove) << s.strength << " [" << b.low << ", " << b.high << "]";
      }
    }
  }
}

// The look marks every loud pixel at its place among those asked for, and
// nothing past them: rows narrower than a load, just wide enough for one
// and wider, under, at and over 64; runs that start anywhere, cross the
// row's end once or many times, or hold a single pixel; every pixel quiet
// but the loud ones, and none.
TEST(GrainRowScanBytes, TheLoudPixelsAreMarkedAtTheirPlaceAmongThoseAskedFor) {
  std::mt19937 random(3);
  for (const int width : {1, 7, 15, 16, 17, 31, 33, 63, 64, 65, 100, 200}) {
    std::vector<uint8_t> row(static_cast<size_t>(width));
    for (int round = 0; round < 300; ++round) {
      SGrainQuietBytes quiet;
      quiet.first = static_cast<uint8_t>(random() % 200);
      quiet.span = static_cast<uint8_t>(random() % (256 - quiet.first));
      quiet.none = round % 50 == 0;
      // Mostly quiet pixels, a few loud ones.
      for (uint8_t& v : row) {
        const int quietValue = quiet.first + static_cast<int>(random() % (quiet.span + 1u));
        const bool loud = random() % 23 == 0 && (quiet.first > 0 || quiet.span < 255);
        int value = quietValue;
        if (loud) value = quiet.first > 0 ? quiet.first - 1 : quiet.first + quiet.span + 1;
        v = static_cast<uint8_t>(value);
      }
      const int from = static_cast<int>(random() % static_cast<unsigned>(width));
      const int count = 1 + static_cast<int>(random() % 64);
      uint64_t expected = 0;
      for (int i = 0; i < count; ++i) {
        const bool loud = !IsQuiet(row[static_cast<size_t>((from + i) % width)], quiet);
        expected |= uint64_t{loud} << i;
      }
      ASSERT_EQ(GrainLoudBits(row.data(), width, from, count, quiet), expected)
          << "width " << width << " from " << from << " count " << count << " round " << round;
    }
  }
}

TEST(GrainRowScanBytes, ARunOfNoPixelsIsNeverLoud) {
  std::vector<uint8_t> row(100, 200);
  const SGrainQuietBytes everyPixel;
  for (const int count : {0, -1, -40}) {
    const CGrainRunLook look(100, 10, count);
    EXPECT_EQ(look.Loud(row.data(), everyPixel), 0u) << count;
    EXPECT_FALSE(look.Wraps()) << count;
  }
}

}  // namespace
