// A segment's box columns found by the nib column they reach, and its box
// offsets by the mask position they reach, held to a search along them:
// nibs one to one and scaled, boxes held to the canvas at either side, and
// nib columns and positions before, across and past the nib box.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "framework/imaging/FixedPoint.h"
#include "tools/WetNibBox.h"

namespace {

TEST(WetNibPlacesTest, TheFirstColumnReachingANibColumnIsTheSearchedOne) {
  const float nibs[] = {10.0f, 40.0f, 76.0f, 77.0f, 150.0f, 237.0f};
  const float xs[] = {150.0f, 3.5f, 296.2f, 40.7f};
  for (const float nib : nibs) {
    CWetNibPlaces places;
    for (const float x : xs) {
      const SWetNibBox g = MeasureWetNibBox(nib, x, 150.0f, 300, 300);
      places.Measure(g);
      const bool scaled = g.O != g.N;
      const int count = g.box.right - g.box.left;
      const SNibPlace* columns = places.Columns(g, g.box.left);
      for (int v = -2; v <= g.NibSide() + 1; ++v) {
        const SNibPlace* searched = std::partition_point(
            columns, columns + count,
            [&](SNibPlace p) { return (scaled ? FixedIndex(p.fixed) : p.index) < v; });
        EXPECT_EQ(places.FirstReaching(g, g.box.left, count, v),
                  g.box.left + static_cast<int>(searched - columns))
            << "nib " << nib << " at " << x << ", nib column " << v;
      }
    }
  }
}

TEST(WetNibPlacesTest, TheFirstOffsetReachingAMaskPositionIsTheSearchedOne) {
  for (const float nib : {10.0f, 40.0f, 76.0f, 77.0f, 150.0f, 237.0f}) {
    const SWetNibBox g = MeasureWetNibBox(nib, 150.0f, 150.0f, 300, 300);
    const CMaskPositions positions(g);
    std::vector<int> searched;
    for (int offset = 0; offset < g.N; ++offset) searched.push_back(positions[offset]);
    for (int low = 0; low <= g.N; low += 3) {
      for (int end = low; end <= g.N; end += 5) {
        for (int position = 0; position <= SWetNibBox::kImageSide; ++position) {
          const auto at = std::partition_point(searched.begin() + low, searched.begin() + end,
                                               [&](int p) { return p < position; });
          ASSERT_EQ(positions.FirstReaching(low, end, position), at - searched.begin())
              << "nib " << nib << " from " << low << " to " << end << ", position " << position;
        }
      }
    }
  }
}

}  // namespace
