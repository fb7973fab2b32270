// The curve walk one step at a time, the form the AVX2 one matches, and the
// choice between them.
#include "tools/base/CurveWalk.h"

#include "framework/imaging/ProcessorFeatures.h"
#include "tools/base/StrokeGeometry.h"

SCurveWalk WalkCurvePlain(const SCatmullRom& curve, float s, float ds, float length,
                          float spacing) {
  tCPointF previous = curve.At(s);
  while (s < 1.0f) {
    const tCPointF p = curve.At(s);
    length += Distance(p, previous);
    previous = p;
    if (spacing <= length) return {s, length, true};
    s += ds;
  }
  return {s, length, false};
}

SCurveWalk WalkCurve(const SCatmullRom& curve, float s, float ds, float length, float spacing) {
  static const bool hasAvx2 = ProcessorHasAvx2();
  return (hasAvx2 ? WalkCurveAvx2 : WalkCurvePlain)(curve, s, ds, length, spacing);
}
