#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "tools/base/GrainRowScan.h"
#include "tools/base/StrokeFalloffTable.h"

namespace {

struct SScanCase {
  const char* name;
  int count;
  int spread;       // grain values 0..spread
  float scale;      // 100 / radius
  int startLow, startHigh;
};

// The vector form skips runs of samples but leaves the range where the
// reference leaves it, from an empty range, a narrow one and a converged
// one, on rows of every length around the vector width.
TEST(GrainRowScan, TheVectorFormWidensTheRangeAsTheReferenceDoes) {
  BuildStrokeFalloffTable();
  const SScanCase cases[] = {
      {"empty range, small dab", 41, 255, 5.0f, 0, 0},
      {"empty range, wide dab", 153, 255, 100.0f / 75.0f, 0, 0},
      {"narrow range", 77, 255, 2.0f, 120, 130},
      {"converged", 64, 255, 2.5f, 0, 255},
      {"strong grain", 90, 65280, 2.2f, 0, 0},
      {"one sample", 1, 255, 50.0f, 0, 0},
      {"three samples", 3, 255, 40.0f, 10, 12},
      {"all zero grain", 37, 0, 5.0f, 0, 0},
  };
  std::mt19937 random(11);
  for (const SScanCase& c : cases) {
    std::uniform_int_distribution<int> value(0, c.spread);
    std::uniform_real_distribution<float> offset(-3.0f, 3.0f), rowDistance(0.0f, 100.0f);
    for (int round = 0; round < 200; ++round) {
      std::vector<int> values(static_cast<size_t>(c.count));
      for (int& v : values) v = value(random);
      const float dy = rowDistance(random);
      const int first = 500 + round % 7;
      const SGrainRowScan row{values.data(), c.count, first,
                              static_cast<float>(first) + c.count / 2.0f + offset(random), c.scale,
                              dy * dy};
      SGrainRange reference{c.startLow, c.startHigh}, vector{c.startLow, c.startHigh};
      ScanGrainRow(row, &reference, EGrainRowScan::kReference);
      ScanGrainRow(row, &vector, EGrainRowScan::kSse42);
      ASSERT_EQ(vector.low, reference.low) << c.name << " round " << round;
      ASSERT_EQ(vector.high, reference.high) << c.name << " round " << round;
    }
  }
}

TEST(GrainRowScan, TheRangeCanMoveOnlyWhileAStepRoundsToSomething) {
  const SGrainRange range{10, 200};
  // 55 short of the top: a weight of 2 steps by (110 + 127) >> 8 = 0.
  EXPECT_FALSE(GrainRangeCanMove(range, 10, 255, 2));
  EXPECT_TRUE(GrainRangeCanMove(range, 10, 255, 3));
  EXPECT_TRUE(GrainRangeCanMove(range, 0, 200, 13));
  EXPECT_FALSE(GrainRangeCanMove(range, 10, 200, 256));
}

}  // namespace
