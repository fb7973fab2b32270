#pragma once
// The walk along one segment of the stroke's smoothing curve, in parameter
// steps far finer than a pixel: the chords between successive points are
// summed until the sum reaches the spacing. The plain form is the
// reference; the AVX2 form works out eight points and their chords at a
// time and sums the chords in the plain form's order, so that it stops at
// the same parameter with the same sum.
#include "framework/base/Geometry.h"

// Uniform Catmull-Rom from b (s = 0) to c (s = 1), on positions only.
struct SCatmullRom {
  tCPointF a, b, c, d;

  // The polynomial's terms: a point is (base + (k1 + (k2 + k3 s) s) s) / 2.
  struct STerms {
    tCPointF k1, k2, k3, base;
  };
  [[gnu::always_inline]] STerms Terms() const {
    return {c - a, a * 2.0f - b * 5.0f + c * 4.0f - d, (b - c) * 3.0f + d - a, b * 2.0f};
  }
  [[gnu::always_inline]] tCPointF At(float s) const {
    const STerms t = Terms();
    return (t.base + (t.k1 + (t.k2 + t.k3 * s) * s) * s) * 0.5f;
  }
};

struct SCurveWalk {
  // Where the walk stopped: at the step that reached the spacing, else at
  // the first parameter not below 1.
  float s;
  // The length walked, the length given included.
  float length;
  bool reached;
};

// From s on, in steps of ds while s stays below 1, the chord from the point
// before (at s itself for the first) added to length; stops where the
// length is at least spacing.
SCurveWalk WalkCurve(const SCatmullRom& curve, float s, float ds, float length, float spacing);
SCurveWalk WalkCurvePlain(const SCatmullRom& curve, float s, float ds, float length, float spacing);
SCurveWalk WalkCurveAvx2(const SCatmullRom& curve, float s, float ds, float length, float spacing);
