// A flake's corners one at a time.
#include "tools/GlitterCorners.h"

#include <algorithm>

#include "framework/base/Random.h"
#include "tools/base/CellRounding.h"

namespace {

int Round(float value) { return RoundCellValue(value); }

}  // namespace

SFlakeCorners FlakeCorners(float F, SSineCosine phi, float rx, float ry, int left, int top) {
  const tCPointF corners[4] = {{-F, -F}, {F, -F}, {F, F}, {-F, F}};
  SFlakeCorners out;
  // The extremes only come out right for corners within a million cells of the nib box's origin.
  float lowX = 1000000.0f, lowY = 1000000.0f, highX = -1000000.0f, highY = -1000000.0f;
  for (int i = 0; i < 4; ++i) {
    const float x = corners[i].x * phi.cosine - corners[i].y * phi.sine + rx;
    const float y = corners[i].x * phi.sine + corners[i].y * phi.cosine + ry;
    lowX = std::min(lowX, x), highX = std::max(highX, x);
    lowY = std::min(lowY, y), highY = std::max(highY, y);
    out.x[i] = Round(static_cast<float>(left) + x);
    out.y[i] = Round(static_cast<float>(top) + y);
  }
  // The half cell widens the square outward before rounding: lowX 2.3 gives 2 and highX 5.3 gives
  // an exclusive 6, so cells 2 to 5.
  out.rect = {Round(lowX - 0.5f) + left, Round(lowY - 0.5f) + top, Round(highX + 0.5f) + left,
              Round(highY + 0.5f) + top};
  return out;
}

void CornerHeights(float F, const uint32_t* s0, const uint32_t* s1, const int* draw,
                   const float* depths, int onCanvas, int* heights) {
  for (int i = 0; i < 4; ++i) {
    heights[i] = 0;
    if (!(onCanvas >> i & 1)) continue;
    // The draw is worked out again from stored seeds, with no generator advanced. With r 0.5, F 4
    // and a depth of 1000 the height is 110 + 1000 = 1110.
    const float r = tCRandom::FloatAfter(s0[draw[i]], s1[draw[i]]);
    heights[i] = Round(r * F * 55.0f + depths[i]);
  }
}
