#pragma once
#include <algorithm>
#include <cmath>

#include "tools/base/ToolBase.h"

// The soft ends of the thin-line engines' strokes: a bell across the nib
// times a bell along the piece, which fades the coverage of a cell in
// between two levels of the mask and cuts it off below the lower one.

inline float CapBell(float u) {
  const float d = 3.5f * u;
  return std::exp(-(d * d) / 2.0f);
}

// The coverage of a cell at along t and across s of a piece of the kind;
// a body piece keeps it.
inline float ShapeCapCoverage(int segmentKind, float t, float s, float cover) {
  if (segmentKind == kSegmentBody) return cover;
  float m = 0.0f, lo = 0.0f, hi = 0.3f;
  switch (segmentKind) {
    case kSegmentDot:
      m = CapBell(t - 0.5f) * CapBell(s - 0.5f);
      lo = 0.3f;
      hi = 0.63f;
      break;
    case kSegmentStartCap:
      m = CapBell(s - 0.5f) * CapBell(std::clamp(1.35f - 1.5f * t, 0.0f, 1.0f));
      break;
    case kSegmentEndCap:
      m = CapBell(s - 0.5f) * CapBell(std::max(0.0f, 1.5f * t - 0.35f));
      break;
    case kSegmentOpeningCap:
      m = CapBell(s - 0.5f) * CapBell(1.0f - t);
      break;
    default:
      m = CapBell(s - 0.5f) * CapBell(t);
      break;
  }
  if (m <= lo) return 0.0f;
  if (m < hi) return cover * (m - lo) / (hi - lo);
  return cover;
}
