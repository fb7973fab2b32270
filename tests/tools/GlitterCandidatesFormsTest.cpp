// The burst's candidates screened eight starts at a time held to the plain
// form, over seeded nib boxes of every turn, tilt and size and seeded
// draws, with boxes whose values leave the lanes' rounding.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "framework/imaging/ProcessorFeatures.h"
#include "tools/GlitterCandidates.h"
#include "tools/base/StrokeFalloffTable.h"

namespace {

constexpr int kRoom = 8;

SBurstFrame SeededFrame(std::mt19937& seed) {
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  SBurstFrame frame;
  const float R = 2.5f + unit(seed) * (seed() % 3 == 0 ? 400.0f : 80.0f);
  frame.altitude = seed() % 5 == 0 ? 1.0f : 0.05f + unit(seed) * 0.95f;
  const float Ry = R / std::sqrt(frame.altitude);
  frame.spanX = static_cast<int>(2.0f * std::max(R, Ry) * (0.5f + unit(seed)));
  frame.spanY = static_cast<int>(2.0f * std::max(R, Ry) * (0.5f + unit(seed)));
  frame.ox = static_cast<float>(frame.spanX) * unit(seed);
  frame.oy = static_cast<float>(frame.spanY) * unit(seed);
  frame.scale = 100.0f / R;
  const float angle = unit(seed) * 6.2831855f;
  frame.sine = std::sin(angle);
  frame.cosine = std::cos(angle);
  return frame;
}

// Counts the plain outcomes by kind into seen, where given.
void ExpectSameOutcomes(const SBurstFrame& frame, std::mt19937& seed, int k, int* seen = nullptr) {
  const int count = 1 + static_cast<int>(seed() % 256);
  std::vector<int32_t> draws(static_cast<size_t>(count + kRoom + 2));
  for (int32_t& d : draws) d = static_cast<int32_t>(seed() & 0xFFFFu);
  // Half the third draws on either side of the threshold's edge, where a
  // threshold one off would show.
  for (int j = 0; j < count; ++j) {
    const int32_t threshold = CandidateThreshold(frame, draws[j], draws[j + 1]);
    if (threshold >= 0 && seed() % 2 == 0) {
      draws[j + 2] = std::clamp(threshold - static_cast<int32_t>(seed() % 2), 0, 65535);
    }
  }
  std::vector<int32_t> plain(static_cast<size_t>(count + kRoom)),
      lanes(static_cast<size_t>(count + kRoom));
  ScreenCandidates(frame, draws.data(), count, plain.data());
  ScreenCandidatesAvx2(frame, draws.data(), count, lanes.data());
  for (int j = 0; j < count; ++j) {
    ASSERT_EQ(plain[j], lanes[j]) << k << " start " << j;
    if (seen) ++seen[plain[j]];
  }
}

TEST(GlitterCandidatesFormsTest, EightStartsAtATimeGiveThePlainOutcomes) {
  if (!ProcessorHasAvx2()) GTEST_SKIP() << "no AVX2 here";
  BuildStrokeFalloffTable();
  std::mt19937 seed(2109);
  int seen[4] = {};
  for (int k = 0; k < 4000; ++k) ExpectSameOutcomes(SeededFrame(seed), seed, k, seen);
  // The seeded boxes hold candidates of all three outcomes.
  for (const int32_t outcome : {kCandidateAccepted, kCandidateOutsideNib, kCandidateRejected}) {
    EXPECT_GT(seen[outcome], 0) << outcome;
  }
}

// Boxes too wide for the lanes' products, a nib so small that the reach
// leaves the rounding's range, and a scale that is not a number.
TEST(GlitterCandidatesFormsTest, ValuesBeyondTheLanesFallBackToThePlainForm) {
  if (!ProcessorHasAvx2()) GTEST_SKIP() << "no AVX2 here";
  BuildStrokeFalloffTable();
  std::mt19937 seed(3109);
  SBurstFrame wide{40000, 70000, 20000.0f, 35000.0f, 100.0f / 20000.0f, 0.6f, 0.8f, 1.0f};
  SBurstFrame huge{300, 300, 150.0f, 150.0f, 1e18f, 0.6f, 0.8f, 0.5f};
  SBurstFrame broken{300, 300, 150.0f, 150.0f, std::nanf(""), 0.6f, 0.8f, 0.5f};
  for (int k = 0; k < 50; ++k) {
    for (const SBurstFrame& frame : {wide, huge, broken}) ExpectSameOutcomes(frame, seed, k);
  }
}

}  // namespace
