#pragma once
#include <cmath>

#include "tools/base/ToolBase.h"

// The ragged caps that the brushes carrying paint in a nib share: a bell
// that fades a cap piece in or out, and the ramp by which a noisy level
// scales the paint a cell receives, so that caps fray by noise.

// A bell around 0, 1 at 0 and about 0.002 at ±1.
inline float CapBell(float z) {
  const float d = z * 3.5f;
  return std::exp(-(d * d) / 2.0f);
}

// A stroke's start and the leg after a jump open toward the new
// cross-section; the ends close.
inline bool OpensCap(int segmentKind) {
  return segmentKind == kSegmentStartCap || segmentKind == kSegmentOpeningCap;
}

// The fade of a cap piece that is not a click's dab: opening caps fade in,
// the ends fade out.
inline float CapFade(int segmentKind, float along) {
  return OpensCap(segmentKind) ? CapBell(1.0f - along) : CapBell(along);
}

// The amount where the level is at or below lo, rising to the whole amount
// at hi.
inline float CapRamp(float amount, float level, float lo, float hi) {
  if (level <= lo) return 0.0f;
  if (level < hi) return amount * (level - lo) / (hi - lo);
  return amount;
}
