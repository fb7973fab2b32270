/*
 * Checks integer surface normals built from a gradient or from a slope and a height, comparing
 * each component exactly against tables of worked values.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "framework/imaging/SurfaceNormals.h"

// GoogleTest finds this by argument-dependent lookup, so it must stay in the global namespace with
// the type.
void PrintTo(const SSurfaceNormal& n, std::ostream* os) {
  *os << "(" << n.x << ", " << n.y << ", " << n.z << ")";
}

namespace {

TEST(SurfaceNormalFromGradient, ScalesToLength16383) {
  struct Case {
    int gx, gy;
    float s;
    SSurfaceNormal expected;
  };
  // 3000 at strength 1 and 1500 at strength 2 are the same slope, x / z = 0.6. A zero gradient
  // gives 16384, but a zero strength gives 16383.
  const Case cases[] = {
      {0, 0, 3.0f, {0, 0, 16384}},       {100, 0, 1.0f, {328, 0, 16380}},
      {3000, 0, 1.0f, {8429, 0, 14048}}, {0, -3000, 1.0f, {0, -8429, 14048}},
      {1500, 0, 2.0f, {8429, 0, 14048}}, {100, 100, 0.0f, {0, 0, 16383}},
  };
  for (const Case& c : cases) {
    SSurfaceNormal n;
    SurfaceNormalFromGradient(&n, c.gx, c.gy, c.s);
    EXPECT_EQ(n, c.expected) << c.gx << " " << c.gy << " " << c.s;
  }
}

TEST(SurfaceNormalFromHeight, TakesZFromTheHeight) {
  struct Case {
    int dx, dy, h;
    float s;
    SSurfaceNormal expected;
  };
  // Height 32767 means z = 0, leaving the full length to the slope's direction: (3, 4) gives 0.6
  // and 0.8 of 16383. At z = 8192, half the length, x is 16383 x sqrt(0.75) = 14188.
  const Case cases[] = {
      {0, 0, 65535, 1.0f, {0, 0, 16384}},
      {0, 0, 32767, 1.0f, {0, 0, 0}},
      {0, 0, 0, 1.0f, {0, 0, -16384}},
      {1, 0, 32767, 1.0f, {16383, 0, 0}},
      {0, -4, 32767, 0.5f, {0, -16383, 0}},
      {3, 4, 32767, 1.0f, {9830, 13106, 0}},
      // Half way up: x and z share the length.
      {1, 0, 32767 + 16384, 1.0f, {14188, 0, 8192}},
      // A strength of 0 leaves no slope: the flat case, not 0 x infinity.
      {5, -3, 32767 + 16384, 0.0f, {0, 0, 8192}},
  };
  for (const Case& c : cases) {
    SSurfaceNormal n;
    SurfaceNormalFromHeight(&n, c.dx, c.dy, c.h, c.s);
    EXPECT_EQ(n, c.expected) << c.dx << " " << c.dy << " " << c.h;
  }
}

}  // namespace
