// A segment's box columns found by the nib column they reach, held to a
// search along the columns' places: nibs one to one and scaled, boxes held
// to the canvas at either side, and nib columns before, across and past the
// nib box.
#include <gtest/gtest.h>

#include <algorithm>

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

}  // namespace
