#include <gtest/gtest.h>

#include <algorithm>

#include "framework/base/Random.h"
#include "framework/imaging/LinearValueNoise.h"

namespace {

// The lattice corner as the hash defines it, written out apart from the
// code under test.
uint32_t CornerValue(uint32_t seed, uint32_t x, uint32_t y) {
  const uint32_t hx = (x * 214013u + seed + 0x9E3779B9u) * (x + 0x9E3779B9u) * 0xD5B132B9u;
  const uint32_t hy = (y * 214013u + 0x9E3779B9u) * (y + 0x9E3779B9u);
  const uint32_t t = hx ^ (hy * hx);
  return (t ^ (t >> 16)) & 0xFFFFu;
}

TEST(LinearValueNoiseTest, LatticePointsGiveTheirCornerAndBetweenThemTheBlend) {
  const tCRandom seed(0x12345678u, 7u);
  const struct {
    uint32_t x, y;
  } points[] = {{0, 0}, {1, 0}, {0, 1}, {5, 9}, {65535, 3}, {40000, 65535}};
  for (const auto& p : points) {
    EXPECT_EQ(static_cast<uint32_t>(LinearValueNoise2D(&seed, p.x << 16, p.y << 16)),
              CornerValue(seed.s0, p.x, p.y))
        << p.x << "," << p.y;
  }
  // Halfway down a column: the blend with the 32-bit wrapping step.
  const uint32_t top = CornerValue(seed.s0, 3, 4), bottom = CornerValue(seed.s0, 3, 5);
  const uint32_t half = (top + (((bottom - top) * 0x8000u) >> 16)) & 0xFFFFu;
  EXPECT_EQ(static_cast<uint32_t>(LinearValueNoise2D(&seed, 3u << 16, (4u << 16) | 0x8000u)), half);
  // Another seed word moves the columns.
  const tCRandom other(0x12345679u, 7u);
  EXPECT_NE(LinearValueNoise2D(&seed, 0x28000, 0x31000),
            LinearValueNoise2D(&other, 0x28000, 0x31000));
}

TEST(LinearValueNoiseTest, FractalSumWeighsTheOctavesAndStaysInItsRange) {
  const tCRandom seed(0xCAFEF00Du, 1u);
  // At the origin every octave reads the same corner.
  EXPECT_EQ(static_cast<uint32_t>(FractalLinearValueNoise(&seed, 0, 0)),
            (CornerValue(seed.s0, 0, 0) * 31u * 17u) >> 9);
  // Negative positions shift arithmetically, then the lattice column is
  // the logical top half: the coarse octaves reach columns below 0x10000.
  const auto corner = [&seed](uint32_t c) { return CornerValue(seed.s0, c, c); };
  const uint32_t sum =
      (((corner(0xFFFFu) * 2u + corner(0xFFFEu)) * 2u + corner(0xFFFCu)) * 2u + corner(0xFFF8u)) *
          2u +
      corner(0xFFF0u);
  EXPECT_EQ(static_cast<uint32_t>(FractalLinearValueNoise(&seed, -65536 * 16, -65536 * 16)),
            (sum * 17u) >> 9);
  int low = 1 << 30, high = -1;
  for (int i = 0; i < 20000; ++i) {
    const int32_t a = static_cast<int32_t>(static_cast<uint32_t>(i) * 2654435761u);
    const int32_t b = static_cast<int32_t>(static_cast<uint32_t>(i) * 40503u * 200000u);
    const int n = FractalLinearValueNoise(&seed, a, b);
    low = std::min(low, n);
    high = std::max(high, n);
  }
  EXPECT_GE(low, 0);
  EXPECT_LE(high, 67454);
  EXPECT_GT(high - low, 30000);
}

}  // namespace
