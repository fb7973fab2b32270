/*
 * Provides the interchangeable depth rules and the selector that stores one of them as a function
 * pointer, which is why all share a signature even where the weight goes unused.
 */
#include "paint/blend/DepthCombiners.h"

#include <algorithm>
#include <cstdint>

#include "framework/imaging/FixedPoint.h"

namespace {

constexpr int kMaxDepth = 0xFFFF;

}  // namespace

int DepthMax(int baseDepth, int layerDepth, int) { return std::max(baseDepth, layerDepth); }

int DepthLerp(int baseDepth, int layerDepth, int weight) {
  const int64_t w = StretchWeight(static_cast<uint32_t>(std::clamp(weight, 0, 255)));
  const int64_t base = baseDepth;
  const int64_t layer = layerDepth;
  // Cell depths keep the products small; 64 bits only make any int safe.
  if (layer < base) return static_cast<int>(base - (((base - layer) * w + 127) >> 8));
  // Both branches shift a non-negative difference, so rising and falling depths round alike, exact
  // halves staying at the base: a difference of 1 at w 128 gives 255 >> 8 = 0.
  return static_cast<int>(base + (((layer - base) * w + 127) >> 8));
}

int DepthAdd(int baseDepth, int layerDepth, int) {
  return static_cast<int>(std::min<int64_t>(int64_t{baseDepth} + layerDepth, kMaxDepth));
}

void SelectDepthCombiner(SPaintCombiners* combiners, int bumpBlendMode) {
  if (bumpBlendMode == 1)
    combiners->depthCombiner = DepthLerp;
  else if (bumpBlendMode == 2)
    combiners->depthCombiner = DepthAdd;
  else
    combiners->depthCombiner = DepthMax;
}
