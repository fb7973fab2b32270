#pragma once
#include <type_traits>

#include "framework/base/PenSample.h"

// A pen sample as the tools queue, smooth and step it, and as the script
// recorder writes it: the sample and whether the path turns back sharply
// here or was reached by a jump.
struct SStrokePoint : SPenSample {
  int jumpMark = 0;

  constexpr SStrokePoint() = default;
  constexpr SStrokePoint(const SPenSample& sample, int mark) : SPenSample(sample), jumpMark(mark) {}
};

static_assert(std::is_trivially_copyable_v<SStrokePoint> && sizeof(SStrokePoint) == 36);
