#pragma once
#include <cmath>
#include <cstdint>
#include <numbers>

#include "framework/base/Geometry.h"

// The two-dimensional transform that the transform overlay edits and its
// targets apply, relative to the target's untransformed bounds: a point p
// maps to R(rotation) (scale x (p - centre)) + centre + offset. A plain value,
// copied and compared field by field.
struct XFormRecord {
  XFormRecord() { Reset(); }

  // May move, rotate and scale; an empty rectangle; no scale, turn, offset
  // or mirror.
  void Reset() {
    flags = 7;
    bounds = {};
    pivot = {};
    scaleX = 1.0f;
    scaleY = 1.0f;
    rotation = 0.0f;
    offset = {};
    flipX = 0;
    flipY = 0;
  }

  bool operator==(const XFormRecord&) const = default;

  // Where the transform takes a point of the untransformed bounds.
  tCPointF MapPoint(tCPointF p) const {
    const tCPointF centre = bounds.Centre();
    const double angle = static_cast<double>(rotation) * 2.0 * std::numbers::pi;
    const double x = static_cast<double>(scaleX) * (p.x - centre.x);
    const double y = static_cast<double>(scaleY) * (p.y - centre.y);
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return {static_cast<float>(x * c - y * s) + centre.x + offset.x,
            static_cast<float>(x * s + y * c) + centre.y + offset.y};
  }

  // Permission bits: 1 move, 2 rotate, 4 scale, 8 stretch, 32 flip.
  uint32_t flags;
  // Canvas coordinates.
  tCRectF bounds;
  // The pivot's offset from the transformed centre.
  tCPointF pivot;
  float scaleX;
  float scaleY;
  // In turns, not normalised.
  float rotation;
  tCPointF offset;
  // Mirror flags 0 or 1, applied by the target to its content.
  int32_t flipX;
  int32_t flipY;
};

class tCCmdTarget;

// How the overlay reports to its target: (target, user value low and high
// words, the record, notification code).
typedef int (*XFormCallback)(tCCmdTarget* target, uint32_t userLow, uint32_t userHigh,
                             XFormRecord* record, int code);
