#pragma once
#include <cmath>
#include <cstdint>
#include <numbers>

#include "framework/base/Geometry.h"

// The two-dimensional transform that the transform overlay edits and its
// targets apply, relative to the target's untransformed bounds: a point p
// maps to R(rotation) (scale x (p - centre)) + centre + offset; the mirror
// flags take no part in it. A plain value, copied and compared field by
// field.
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

  // Where a canvas point came from in the untransformed bounds; the
  // inverse of MapPoint, undefined for a scale of 0.
  tCPointF UnmapPoint(tCPointF q) const {
    const tCPointF centre = bounds.Centre();
    const double angle = static_cast<double>(rotation) * 2.0 * std::numbers::pi;
    const double x = static_cast<double>(q.x) - centre.x - offset.x;
    const double y = static_cast<double>(q.y) - centre.y - offset.y;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return {static_cast<float>((x * c + y * s) / scaleX) + centre.x,
            static_cast<float>((y * c - x * s) / scaleY) + centre.y};
  }

  // Whether the transformed target covers a canvas point, its edges
  // included.
  bool Contains(tCPointF q) const {
    const tCPointF p = UnmapPoint(q);
    return p.x >= bounds.left && p.x <= bounds.right && p.y >= bounds.top && p.y <= bounds.bottom;
  }

  // Permission bits: 1 move, 2 rotate, 4 scale, 8 stretch (side handles
  // that change one scale), 32 flip.
  enum : uint32_t {
    kMayMove = 1,
    kMayRotate = 2,
    kMayScale = 4,
    kMayStretch = 8,
    kMayFlip = 32,
  };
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
