#pragma once
#include <cairo.h>

namespace platform::gtk {

// A palette window shows and takes the pointer only where its picture is at
// least this opaque: without a compositor its shape is all there is to
// transparency.
inline constexpr unsigned kShapeAlpha = 128;

// The region of the pixels (x, y) of a width x height area for which the
// test holds, made of runs along the rows. The caller destroys it.
template <class Test>
cairo_region_t* RegionWhere(int width, int height, Test test) {
  cairo_region_t* region = cairo_region_create();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width;) {
      if (!test(x, y)) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < width && test(x, y)) ++x;
      const cairo_rectangle_int_t run = {start, y, x - start, 1};
      cairo_region_union_rectangle(region, &run);
    }
  }
  return region;
}

}  // namespace platform::gtk
