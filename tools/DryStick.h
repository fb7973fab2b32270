#pragma once
// What the crayon and the chalk share: a dome across the tip, a width that
// opens a little with pressure, smooth gaussian caps and the grain term
// that keeps their colour on the paper's peaks.
#include <algorithm>
#include <cmath>

#include "tools/base/CellRounding.h"
#include "tools/base/GrainSample.h"
#include "tools/base/StrokeInputState.h"
#include "tools/base/ToolBase.h"
#include "tools/base/UnitClamp.h"

namespace dry_stick {

inline constexpr float kMinNibSize = 2.5f;
inline constexpr float kMaxNibSize = 75.0f;
inline constexpr float kCapLength = 2.0f;

inline float DabSpacing(float nibSize) { return nibSize / 8.0f + 1.6f; }

// 0 at the tip's edges, 0.9025 in its middle.
inline float DomeAt(int i) {
  const float x = (static_cast<float>(i) - 60.0f) / 60.0f * 0.95f;
  return 0.9025f - x * x;
}

// 80 % of the width at pressure 0, all of it at 1. Pressure beyond 0..1
// (the mouse gives up to about 1.22) counts as its nearest end: the root has
// no value above 1. The least nib grows with a replay's scale, as the size
// does.
inline float NibSize(float pressure, float size, float scale) {
  const float p = ClampUnit(pressure);
  const float a = std::sqrt(1.0f - p * p);
  return kMinNibSize * scale +
         (kMaxNibSize - kMinNibSize) * ((1.0f - a) * 10.0f + 40.0f) * size / 50.0f;
}

inline float Bell(float z) {
  const float d = z * 3.5f;
  return std::exp(-(d * d) / 2.0f);
}

// The amount at (along, across) of a piece of the given kind that is not a
// body piece: a click is a round dab, stroke ends and jumps fade out.
inline float ShapeCap(int kind, float amount, float along, float across) {
  const float c = Bell(across - 0.5f);
  float g = 0.0f, lo = 0.0f, hi = 0.3f;
  switch (kind) {
    case kSegmentDot:
      g = Bell(along - 0.5f) * c;
      lo = 0.3f;
      hi = 0.63f;
      break;
    case kSegmentStartCap:
      g = c * Bell(std::min(1.0f, std::max(0.0f, 1.35f - 1.5f * along)));
      break;
    case kSegmentEndCap:
      g = c * Bell(std::max(0.0f, 1.5f * along - 0.35f));
      break;
    case kSegmentOpeningCap:
      g = c * Bell(1.0f - along);
      break;
    default:  // the piece that ends at a jump
      g = c * Bell(along);
      break;
  }
  if (g <= lo) return 0.0f;
  if (g < hi) return amount * (g - lo) / (hi - lo);
  return amount;
}

// Both heads' running grain range, read once for the cells of a piece.
struct SGrainRange {
  SGrainRange(const SStrokeInputState& older, const SStrokeInputState& newer)
      : oldMin(older.grainMin),
        newMin(newer.grainMin),
        oldMax(older.grainMax),
        newMax(newer.grainMax) {}
  int oldMin, newMin, oldMax, newMax;
};

// How far the grain under a cell lies below the local peak, against the
// pressure: below 0 on the peaks, larger in the hollows. A paper whose range
// is flat gives a fixed small term, an even coat.
inline float GrainTerm(const SGrainRange& range, int grain, float along, float pressure) {
  const int omega = RoundCellValue(256.0f * along);
  const int high = GrainStep(range.oldMax, range.newMax, omega);
  const int low = GrainStep(range.oldMin, range.newMin, omega);
  if (high == low) return -0.05f;
  const int g = std::min(std::max(grain, low), high);
  return (pressure / 3.0f + 0.4f) -
         static_cast<float>(g - low + 3) / static_cast<float>(high - low);
}

// What the cells of one piece share, read once from the tool: the cells'
// own stores may alias the tool's fields, so that read cell by cell they
// would be loaded again for every cell.
struct SPieceShare {
  SPieceShare(const SStrokeInputState& older, const SStrokeInputState& newer, int kind,
              int reversed)
      : grain(older, newer),
        oldPressure(older.point.pressure),
        pressureRise(newer.point.pressure - older.point.pressure),
        kind(kind),
        reversed(reversed) {}
  // The pressure at the given place along the piece.
  float PressureAt(float along) const { return oldPressure + pressureRise * along; }
  // The place across the tip that a cell reads.
  float Across(float across) const { return reversed ? 1.0f - across : across; }

  SGrainRange grain;
  float oldPressure;
  float pressureRise;
  int kind;
  int reversed;
};

}  // namespace dry_stick
