#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <random>
#include <vector>

#include "framework/base/Random.h"
#include "framework/imaging/ValueNoise.h"
#include "framework/imaging/ValueNoiseRows.h"

namespace {

// Rows taken once serve every x of their lattice column as the whole noise
// does, at the column's first and last x and between, for negative and
// wrapping coordinates; another column or seed is not held.
TEST(ValueNoiseRows, ServeEveryXOfTheirColumn) {
  const tCRandom seed(0xC0FFEEu, 0), other(0xC0FFEFu, 0);
  const int32_t rows[] = {0, 1, 0xFFFF, 0x10000, -1, -0x10001, 0x12345, INT32_MAX, INT32_MIN};
  for (int32_t column : {0, 1, -1, 0x7FFF, -0x8000}) {
    const int32_t first = static_cast<int32_t>(static_cast<uint32_t>(column) << 16);
    CValueNoiseRows noise;
    noise.Take(&seed, first + 0x4321, rows, static_cast<int>(std::size(rows)));
    for (int32_t offset : {0, 1, 0x8000, 0xFFFE, 0xFFFF}) {
      const int32_t x = first + offset;
      ASSERT_TRUE(noise.Holds(&seed, x)) << x;
      int values[std::size(rows)];
      noise.At(x, values);
      for (size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(values[i], ValueNoise2D(&seed, x, rows[i])) << x << "," << rows[i];
      }
    }
    EXPECT_FALSE(noise.Holds(&seed, static_cast<int32_t>(static_cast<uint32_t>(first) + 0x10000u)));
    EXPECT_FALSE(noise.Holds(&seed, static_cast<int32_t>(static_cast<uint32_t>(first) - 1u)));
    EXPECT_FALSE(noise.Holds(&other, first));
  }
  EXPECT_FALSE(CValueNoiseRows().Holds(&seed, 0));
}

// Many rows, taken four at a time with the last few one by one, as the
// bristles' streaks take them: every row gives the whole noise.
TEST(ValueNoiseRows, ManyRowsGiveTheWholeNoiseEach) {
  const tCRandom seed(0x5EEDu, 0);
  std::mt19937 random(3);
  for (const int count : {120, 123, 3}) {
    std::vector<int32_t> rows(static_cast<size_t>(count));
    for (int32_t& row : rows) row = static_cast<int32_t>(random());
    rows[0] = INT32_MIN;
    rows[rows.size() - 1] = INT32_MAX;
    for (const int32_t x : {0x12340000, -0x7FFF1234, 0x7FFFFFFF}) {
      CValueNoiseRows noise;
      noise.Take(&seed, x, rows.data(), count);
      std::vector<int> values(rows.size());
      noise.At(x, values.data());
      for (size_t i = 0; i < rows.size(); ++i) {
        ASSERT_EQ(values[i], ValueNoise2D(&seed, x, rows[i])) << count << " " << x << " " << rows[i];
      }
    }
  }
}

}  // namespace
