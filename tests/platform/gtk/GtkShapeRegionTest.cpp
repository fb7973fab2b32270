#include <gtest/gtest.h>

#include <vector>

#include "platform/gtk/GtkShapeRegion.h"

namespace platform::gtk {
namespace {

// Every pixel of the area is inside the region exactly when the test holds
// for it; runs of a row join, and separate runs stay apart.
TEST(GtkShapeRegionTest, TheRegionHoldsThePixelsTheTestAccepts) {
  const int width = 6;
  const int height = 3;
  const std::vector<int> inside = {0, 1, 1, 0, 1, 1,  //
                                   0, 0, 0, 0, 0, 0,  //
                                   1, 1, 1, 1, 1, 1};
  cairo_region_t* region =
      RegionWhere(width, height, [&](int x, int y) { return inside[y * width + x] != 0; });
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      EXPECT_EQ(cairo_region_contains_point(region, x, y), inside[y * width + x] != 0)
          << x << ", " << y;
  EXPECT_FALSE(cairo_region_contains_point(region, width, 2)) << "nothing beyond the area";
  cairo_region_destroy(region);

  cairo_region_t* none = RegionWhere(width, height, [](int, int) { return false; });
  EXPECT_TRUE(cairo_region_is_empty(none));
  cairo_region_destroy(none);
}

}  // namespace
}  // namespace platform::gtk
