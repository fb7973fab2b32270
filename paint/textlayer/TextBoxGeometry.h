#pragma once
#include <cmath>
#include <cstdint>

#include "framework/base/Geometry.h"

class CPaintCellMap;

// A turn as radians, in single precision as every text box angle is taken.
inline constexpr float kTurnToRadians = 6.2831855f;

// The rotation of a text box as the walks over cells or pixels step it:
// sine and cosine, and the 16.16 steps per cell of the walk at a scale
// (window pixels per cell; 1 for the layer's own cells).
struct STextBoxStep {
  float s = 0.0f;
  float c = 1.0f;
  int64_t sc = 65536;
  int64_t ss = 0;
  int64_t sn = 0;
};

inline STextBoxStep TextBoxStep(float turns, float scale) {
  STextBoxStep step;
  const float theta = turns * kTurnToRadians;
  step.s = std::sin(theta);
  step.c = std::cos(theta);
  step.sc = std::llround(step.c * 65536.0f / scale);
  step.ss = std::llround(step.s * 65536.0f / scale);
  step.sn = std::llround(-step.s * 65536.0f / scale);
  return step;
}

// (x cos a - y sin a, x sin a + y cos a).
inline tCPointF RotateBy(tCPointF p, float radians) {
  const float s = std::sin(radians);
  const float c = std::cos(radians);
  return {p.x * c - p.y * s, p.x * s + p.y * c};
}

inline tCRectF InflatedRect(const tCRectF& r, float margin) {
  return {r.left - margin, r.top - margin, r.right + margin, r.bottom + margin};
}

inline tCRectF UnionRect(const tCRectF& a, const tCRectF& b) {
  return {std::fmin(a.left, b.left), std::fmin(a.top, b.top), std::fmax(a.right, b.right),
          std::fmax(a.bottom, b.bottom)};
}

// Each edge to the nearest integer, clamped into the int range.
tCRect RoundedRect(const tCRectF& r);

// The bounding rectangle of the map's existing tiles, clipped to the map;
// empty (right <= left) when it has none.
tCRect TileRegionBounds(CPaintCellMap& map);
