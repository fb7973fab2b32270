#pragma once
#include "framework/app/Timer.h"
#include "framework/imaging/RectHelpers.h"
#include "tools/base/StrokeCanvas.h"
#include "tools/base/StrokeGeometry.h"

// Lays a refined stroke again over its live preview, point by point: the
// canvas redraws the union of all that was stamped so far at most every
// 200 ms and after the last point, so that a long stroke neither stalls
// unseen nor redraws at every point. stamp(i, &live, &stamped) measures
// the old stamp of point i and lays its new one.
template <class Stamp>
void ReplayStamps(CStrokeCanvas* canvas, int count, Stamp stamp) {
  constexpr uint32_t kRedrawMilliseconds = 200;
  canvas->ResetDirtySpans();
  CTimer timer;
  tCRect merged;
  for (int i = 0; i < count; ++i) {
    tCRect live, stamped;
    stamp(i, &live, &stamped);
    UniteArea(&merged, live);
    UniteArea(&merged, stamped);
    if (timer.GetElapsedMilliseconds() > kRedrawMilliseconds || i == count - 1) {
      if (!RectIsEmptyOrInverted(merged)) canvas->RenderAndInvalidate(merged, 1);
      canvas->ResetDirtySpans();
      timer.Start();
    }
  }
}
