/*
 * Checks how a tracing picture is placed on the canvas for each scale mode. The placement is a
 * step and an origin per axis in 16.16 fixed point, and the two helpers turn a canvas cell into a
 * picture position so that expectations can be written in pixels.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "paint/TracingPlacement.h"

namespace {

// Where a canvas cell lies on the picture, in picture pixels.
double PictureX(const TracingPlacement& p, int cx) { return (cx * p.sx + p.ox) / 65536.0; }
double PictureY(const TracingPlacement& p, int cy) { return (cy * p.sy + p.oy) / 65536.0; }

TEST(TracingPlacement, TheFitsKeepTheAspectInsideOrCoveringTheCanvas) {
  // 200 x 100 on 400 x 400: inside, 400 x 200 with 100 cells above and
  // below; covering, 800 x 400 with 200 cells cut off left and right.
  const TracingPlacement inside = ComputeTracingPlacement(400, 400, 200, 100, 1, 1.0f, {});
  EXPECT_DOUBLE_EQ(PictureX(inside, 0), 0.0);
  // Each cell steps half a picture pixel, so 400 cells cross all 200.
  EXPECT_DOUBLE_EQ(PictureX(inside, 400), 200.0);
  EXPECT_DOUBLE_EQ(PictureY(inside, 100), 0.0);
  EXPECT_DOUBLE_EQ(PictureY(inside, 300), 100.0);
  const TracingPlacement covering = ComputeTracingPlacement(400, 400, 200, 100, 2, 1.0f, {});
  // At four cells per pixel, the 200 cells cut off on the left are 50 picture pixels.
  EXPECT_DOUBLE_EQ(PictureX(covering, 0), 50.0);
  EXPECT_DOUBLE_EQ(PictureX(covering, 400), 150.0);
  EXPECT_DOUBLE_EQ(PictureY(covering, 0), 0.0);
  EXPECT_DOUBLE_EQ(PictureY(covering, 400), 100.0);
  // Stretched, each axis on its own.
  const TracingPlacement stretched = ComputeTracingPlacement(400, 400, 200, 100, 0, 1.0f, {});
  EXPECT_DOUBLE_EQ(PictureX(stretched, 400), 200.0);
  EXPECT_DOUBLE_EQ(PictureY(stretched, 400), 100.0);
}

TEST(TracingPlacement, ScaleAndOffsetPlaceThePictureCentreAndTheScaleIsHeldToItsRange) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Scales are held between 0.1 and 10, and one that isn't finite becomes 0.5.
  const struct {
    float scale;
    float placedAs;
  } cases[] = {{1.0f, 1.0f}, {2.5f, 2.5f}, {0.05f, 0.1f}, {20.0f, 10.0f},
               {nan, 0.5f},  {inf, 0.5f},  {-inf, 0.5f}};
  for (const auto& c : cases) {
    for (const int mode : {3, 4}) {
      const TracingPlacement p = ComputeTracingPlacement(400, 300, 100, 60, mode, c.scale, {10, -20});
      // The step is the inverse of the scale, rounded: 2.5 gives 65536 / 2.5 = 26214.4, so 26214.
      const int64_t step = std::llround(65536.0 / c.placedAs);
      EXPECT_EQ(p.sx, step) << c.scale;
      // The picture's centre lies at the canvas centre plus the offset.
      EXPECT_NEAR(PictureX(p, 210), 50.0, 1e-3) << c.scale;
      // The centre is at cell 150 - 20 = 130 down the canvas, and at 200 + 10 = 210 across.
      EXPECT_NEAR(PictureY(p, 130), 30.0, 1e-3) << c.scale;
    }
  }
}

TEST(TracingPlacement, LargePicturesCanvasesAndSmallScalesDoNotOverflow) {
  const TracingPlacement wide = ComputeTracingPlacement(400, 400, 40000, 10, 1, 1.0f, {});
  EXPECT_DOUBLE_EQ(PictureX(wide, 0), 0.0);
  // In fixed point this position is 40000 * 65536 = 2621440000, more than a signed 32-bit integer
  // holds.
  EXPECT_DOUBLE_EQ(PictureX(wide, 400), 40000.0);
  EXPECT_NEAR(PictureY(wide, 200), 5.0, 1e-9);
  // A canvas of 50000 cells at the smallest scale: 500000 picture pixels
  // across.
  const TracingPlacement small = ComputeTracingPlacement(50000, 40000, 40000, 10, 3, 0.1f, {-30000, 0});
  // The offset puts the picture's centre at cell -5000, off the canvas, where it must still map to
  // pixel 20000.
  EXPECT_NEAR(PictureX(small, 25000 - 30000), 20000.0, 1e-3);
  EXPECT_EQ(small.sx, 655360);
}

TEST(TracingPlacement, AModeOutsideTheFiveIsPlacedAsTheInsideFit) {
  const TracingPlacement inside = ComputeTracingPlacement(400, 400, 200, 100, 1, 1.0f, {});
  for (const int mode : {-1, 5, 1000}) {
    const TracingPlacement p = ComputeTracingPlacement(400, 400, 200, 100, mode, 1.0f, {});
    EXPECT_EQ(p.sx, inside.sx) << mode;
    EXPECT_EQ(p.oy, inside.oy) << mode;
  }
  // The helpers apply the same fallbacks by themselves: an unknown mode becomes 1, a NaN opacity
  // 0.4, and other opacities are held between 0 and 1.
  EXPECT_EQ(PlacedTraceScaleMode(7), 1);
  EXPECT_FLOAT_EQ(PlacedTraceOpacity(std::numeric_limits<float>::quiet_NaN()), 0.4f);
  EXPECT_FLOAT_EQ(PlacedTraceOpacity(3.0f), 1.0f);
  EXPECT_FLOAT_EQ(PlacedTraceOpacity(-1.0f), 0.0f);
}

}  // namespace
