#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>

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

}  // namespace
