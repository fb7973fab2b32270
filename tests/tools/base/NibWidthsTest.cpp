#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "tools/base/NibWidths.h"

namespace {

// Four at a time or one by one, the widths are the same floats, also for
// positions beyond either end and for a negative zero.
TEST(NibWidths, TheRunGivesTheWidthsOfEachPosition) {
  std::mt19937 random(3);
  std::uniform_real_distribution<float> position(-0.3f, 1.3f), corner(-80.0f, 80.0f);
  for (int count : {0, 1, 3, 4, 5, 17, 64}) {
    for (int round = 0; round < 50; ++round) {
      const tCPointF cOld{corner(random), corner(random)};
      const tCPointF dE{corner(random), round % 5 == 0 ? 0.0f : corner(random)};
      std::vector<float> along(static_cast<size_t>(count)), widths(static_cast<size_t>(count));
      for (size_t i = 0; i < along.size(); ++i) {
        along[i] = i % 6 == 0 ? -0.0f : i % 6 == 1 ? 1.0f : position(random);
      }
      NibWidths(along.data(), count, cOld, dE, widths.data());
      for (size_t i = 0; i < along.size(); ++i) {
        ASSERT_EQ(widths[i], NibWidthAt(along[i], cOld, dE)) << count << " " << along[i];
      }
    }
  }
}

}  // namespace
