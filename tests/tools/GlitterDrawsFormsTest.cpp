// The burst's draws taken eight at a time in lanes held to the random
// source's own run of draws: every draw, the seeds after each and the seeds
// left, over seeds of every kind, runs of every length about the lanes'
// groups, and long runs that meet the few seeds whose residue another seed
// shares, which the lanes leave to the plain steps.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "framework/base/Random.h"
#include "framework/imaging/ProcessorFeatures.h"
#include "tools/GlitterDraws.h"

namespace {

// The runs of both forms from the seeds, compared; the draws whose seeds a
// lane leaping to them could not tell from another are counted into shared.
void ExpectSameRun(uint32_t seed0, uint32_t seed1, int count, int* shared = nullptr) {
  tCRandom plain(seed0, seed1), lanes(seed0, seed1);
  const size_t room = static_cast<size_t>(count) + 1;
  std::vector<int32_t> draws(room), draws8(room);
  std::vector<uint32_t> s0(room), s1(room), s0x8(room), s1x8(room);
  plain.NextInts(count, draws.data(), s0.data(), s1.data());
  TakeDrawsAvx2(lanes, count, draws8.data(), s0x8.data(), s1x8.data());
  for (int i = 0; i < count; ++i) {
    ASSERT_EQ(draws[i], draws8[i]) << seed0 << " " << seed1 << " draw " << i;
    ASSERT_EQ(s0[i], s0x8[i]) << seed0 << " " << seed1 << " draw " << i;
    ASSERT_EQ(s1[i], s1x8[i]) << seed0 << " " << seed1 << " draw " << i;
    // Residues modulo 65536 a - 1 that two seeds of a step's span share.
    constexpr uint32_t kFirstP = 36969u * 65536u - 1u;
    constexpr uint32_t kSecondP = 18000u * 65536u - 1u;
    const uint32_t r0 = s0[i] % kFirstP, r1 = s1[i] % kSecondP;
    if (shared && i >= 8 &&
        ((r0 >= 214013u && r0 <= 242580u) || (r1 >= 295139771u && r1 <= 295187307u))) {
      ++*shared;
    }
  }
  EXPECT_EQ(plain.s0, lanes.s0) << seed0 << " " << seed1 << " count " << count;
  EXPECT_EQ(plain.s1, lanes.s1) << seed0 << " " << seed1 << " count " << count;
}

TEST(GlitterDrawsFormsTest, RunsOfEveryLengthGiveTheRandomSourcesDraws) {
  if (!ProcessorHasAvx2()) GTEST_SKIP() << "no AVX2 here";
  // Zero seeds, seeds at the top of their range, and plain ones.
  const uint32_t seeds[][2] = {{0u, 0u},
                               {0xFFFFFFFFu, 0xFFFFFFFFu},
                               {0xFFFF0000u, 0x0000FFFFu},
                               {12345u, 67890u},
                               {214013u, 0x9E3779B9u}};
  for (const auto& seed : seeds) {
    for (const int count : {0, 1, 7, 8, 9, 15, 16, 17, 23, 24, 25, 31, 64, 266, 1000}) {
      ExpectSameRun(seed[0], seed[1], count);
    }
  }
}

TEST(GlitterDrawsFormsTest, LongRunsMeetingSharedResiduesGiveTheRandomSourcesDraws) {
  if (!ProcessorHasAvx2()) GTEST_SKIP() << "no AVX2 here";
  std::mt19937 seed(2110);
  int shared = 0;
  for (int k = 0; k < 200; ++k)
    ExpectSameRun(seed(), seed(), 4000 + static_cast<int>(seed() % 8), &shared);
  // About one draw in 20000 has such a seed: the runs must have met some.
  EXPECT_GT(shared, 5);
}

}  // namespace
