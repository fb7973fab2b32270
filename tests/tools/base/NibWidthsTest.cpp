#include <gtest/gtest.h>

#include <random>

#include "tools/base/NibWidths.h"

namespace {

// Four at a time or one by one, the widths are the same floats, also for
// positions beyond either end and for a negative zero.
TEST(NibWidths, FourLanesGiveTheWidthsOfEachPosition) {
  std::mt19937 random(3);
  std::uniform_real_distribution<float> position(-0.3f, 1.3f), corner(-80.0f, 80.0f);
  for (int round = 0; round < 400; ++round) {
    const tCPointF cOld{corner(random), corner(random)};
    const tCPointF dE{corner(random), round % 5 == 0 ? 0.0f : corner(random)};
    const SNibWidthLanes lanes(cOld, dE);
    alignas(16) float along[4], widths[4];
    for (int i = 0; i < 4; ++i) {
      const int kind = (round + i) % 6;
      along[i] = kind == 0 ? -0.0f : kind == 1 ? 1.0f : position(random);
    }
    _mm_store_ps(widths, lanes.AtClamped(ClampedAlongs(_mm_load_ps(along))));
    for (int i = 0; i < 4; ++i) {
      ASSERT_EQ(widths[i], NibWidthAt(along[i], cOld, dE)) << along[i];
    }
  }
}

}  // namespace
