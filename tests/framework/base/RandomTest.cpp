/*
 * Holds the random generator to exact values, so that a change in its arithmetic shows up at once.
 * Its state is the pair s0 and s1, and single integers, floats and runs of integers advance it in
 * the same way.
 */
#include "framework/base/Random.h"

#include <gtest/gtest.h>

#include <utility>

TEST(Random, FirstDrawFromZeroSeeds) {
  tCRandom random(0, 0);
  EXPECT_EQ(random.NextInt(), 0x3A44);
  EXPECT_EQ(random.s0, 214013u);
  EXPECT_EQ(random.s1, 0x9E3779B9u);
}

TEST(Random, IntegerAndFloatDrawsShareOneSequence) {
  tCRandom intFirst(0, 0);
  EXPECT_EQ(intFirst.NextInt(), 0x3A44);
  EXPECT_EQ(intFirst.NextFloat(), 0.5621957778930664f);
  EXPECT_EQ(intFirst.NextInt(), 0xD478);

  tCRandom floatFirst(0, 0);
  // A float takes one step just as an integer does, so the integer after it is the sequence's
  // second.
  EXPECT_EQ(floatFirst.NextFloat(), 0.27739930152893066f);
  EXPECT_EQ(floatFirst.NextInt(), 0xC105);
  EXPECT_EQ(floatFirst.s0, 0x265D76C5u);
  EXPECT_EQ(floatFirst.s1, 0xBFA6B7C0u);
}

TEST(Random, FloatsReachBothEndsInclusive) {
  // Seeds picked so that the first draw's 28-bit value is all ones / zero.
  tCRandom top(2101607446u, 0);
  // Since 1.0 itself can come out, a float multiplied by a count can equal that count.
  EXPECT_EQ(top.NextFloat(), 1.0f);
  tCRandom bottom(1891040278u, 0);
  EXPECT_EQ(bottom.NextFloat(), 0.0f);
}

TEST(Random, ARunOfDrawsIsTheDrawsOneByOne) {
  tCRandom run(12345u, 67890u), single(12345u, 67890u);
  int32_t draws[40];
  uint32_t s0[40], s1[40];
  // The arrays receive the seeds as they stand after each draw, not before it.
  run.NextInts(40, draws, s0, s1);
  for (int i = 0; i < 40; ++i) {
    EXPECT_EQ(draws[i], single.NextInt()) << i;
    EXPECT_EQ(s0[i], single.s0) << i;
    EXPECT_EQ(s1[i], single.s1) << i;
  }
  EXPECT_EQ(run.s0, single.s0);
  EXPECT_EQ(run.s1, single.s1);
}

TEST(Random, AFloatFromTheSeedsAfterADrawIsThatDrawsFloat) {
  // Plain seeds and the ones whose first float is 1 and 0.
  for (const auto& [seed0, seed1] : {std::pair{12345u, 67890u}, std::pair{0u, 0u},
                                     std::pair{2101607446u, 0u}, std::pair{1891040278u, 0u}}) {
    tCRandom run(seed0, seed1), single(seed0, seed1);
    int32_t draws[40];
    uint32_t s0[40], s1[40];
    // The run draws integers, yet the seeds recorded after draw i are enough to compute the float
    // that NextFloat would have given there.
    run.NextInts(40, draws, s0, s1);
    for (int i = 0; i < 40; ++i) {
      EXPECT_EQ(tCRandom::FloatAfter(s0[i], s1[i]), single.NextFloat()) << seed0 << " " << i;
    }
  }
}
