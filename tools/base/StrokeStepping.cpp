// Steps along a smooth curve through the queued stroke points: each time
// the walked length reaches the dab spacing (or, for slow strokes, enough
// time has passed) a new step enters the three-point smoothing window.
#include <algorithm>
#include <cmath>

#include "tools/base/CurveWalk.h"
#include "tools/base/StrokeCanvas.h"
#include "tools/base/StrokeGeometry.h"
#include "tools/base/ToolBase.h"

namespace {

// A spacing below this, or none at all, would never let the walk advance.
constexpr float kLeastSpacing = 0.1f;
// A parameter step below this would no longer move a float parameter on
// a segment that long; it is longer than any canvas at this step.
constexpr float kLeastCurveStep = 1e-6f;
constexpr uint32_t kTimedStepMilliseconds = 3;

float EffectiveZoom(CStrokeCanvas* canvas) {
  const float zoom = canvas ? canvas->GetZoom() : 1.0f;
  return std::isfinite(zoom) && zoom > 0.0f ? zoom : 1.0f;
}

}  // namespace

struct CToolBase::SCurveWindow {
  SStrokePoint a, b, c, d;
  int index;
  float segLen;
  float frac;

  SCatmullRom Curve() const { return {PositionOf(a), PositionOf(b), PositionOf(c), PositionOf(d)}; }
  tCPointF At(float s) const { return Curve().At(s); }
  // A step at s with pressure and tilt blended from b to c.
  SStrokePoint StepAt(float s, int flag) const {
    SStrokePoint n;
    const tCPointF p = At(s);
    n.x = p.x;
    n.y = p.y;
    n.pressure = std::max(0.0f, b.pressure + (c.pressure - b.pressure) * s);
    n.tilt = std::clamp(b.tilt + (c.tilt - b.tilt) * s, 0.0f, 1.0f);
    n.rotation = c.rotation;
    n.flags = flag;
    n.carried = 0.0f;
    n.interpolated = 1.0f;
    return n;
  }
};

CToolBase::SCurveWindow CToolBase::BuildWindow(int front, int i) {
  const int n = pendingPoints.GetCount();
  auto at = [&](int k) { return pendingPoints[std::clamp(front + k, front, n - 1)]; };
  SCurveWindow w{at(i - 1), at(i), at(i + 1), at(i + 2), i, 0.0f, 0.0f};
  // Across a jump, or where the path must be kept exactly, the curve may
  // not bend toward the far neighbours: they are mirrored instead.
  if (w.c.jumpMark || exactPath) w.a = SStrokePoint(w.b + (w.b - w.c), 0);
  if (w.d.jumpMark || exactPath) w.d = SStrokePoint(w.c + (w.c - w.b), 0);
  w.d.jumpMark = 0;
  w.segLen = Distance(PositionOf(w.c), PositionOf(w.b));
  w.frac = pathPos - static_cast<float>(i);
  return w;
}

float CToolBase::WindowSpacing(const SCurveWindow& w) {
  const float pressure =
      std::clamp(w.c.pressure + (w.b.pressure - w.c.pressure) * w.frac, 0.0f, 1.0f);
  const float spacing = GetDabSpacing(GetNibSize(pressure));
  return std::isfinite(spacing) && spacing >= kLeastSpacing ? spacing : kLeastSpacing;
}

int CToolBase::ComputeSegmentGeometry(CStrokeCanvas* strokeCanvas) {
  canvas = strokeCanvas;
  int done = 0;
  // The points walked past leave the queue's front together on the way
  // out.
  int passed = 0;
  const int queued = pendingPoints.GetCount();
  while (!done && queued - passed > 3) {
    if (pathPos < static_cast<float>(queued - passed - 1)) {
      const SCurveWindow window = BuildWindow(passed, static_cast<int>(pathPos));
      const float spacing = WindowSpacing(window);
      done = UsesCurveStepping() ? StepAlongCurve(window, spacing)
                                 : StepAlongChord(window, spacing);
    }
    if (pathPos >= 2.0f) {
      ++passed;
      pathPos -= 1.0f;
    }
  }
  pendingPoints.RemoveFront(passed);
  if (done) stepTimer.Start();
  return done;
}

int CToolBase::StepAlongCurve(const SCurveWindow& w, float spacing) {
  const float zoom = EffectiveZoom(canvas);
  const float dt = std::max(1.0f, zoom) / 10000.0f;
  const float probe = Distance(w.At(0.375f + dt), w.At(0.375f));
  const float perLength = probe == 0.0f ? 1000000.0f : dt / probe;
  const float ds = std::max(perLength / (zoom * 40.0f), kLeastCurveStep);
  const float s = Distance(PositionOf(w.b), PositionOf(w.c)) < 0.0002f
                      ? std::max(0.0f, 1.0f - 0.9f * ds)
                      : w.frac;
  const SCurveWalk walk = WalkCurve(w.Curve(), s, ds, walked, spacing);
  walked = walk.length;
  if (walk.reached) {
    pathPos = static_cast<float>(w.index) + walk.s;
    CommitStep(w.StepAt(walk.s, 0));
    return 1;
  }
  pathPos = static_cast<float>(w.index + 1);
  if (!SuppressesTimedSteps() && !exactPath &&
      stepTimer.GetElapsedMilliseconds() > kTimedStepMilliseconds) {
    CommitStep(w.c);
    return 1;
  }
  return 0;
}

int CToolBase::StepAlongChord(const SCurveWindow& w, float spacing) {
  const float zoom = EffectiveZoom(canvas);
  if (zoom > 1.0f) {
    const float least = toolId == kOilBrushId || toolId == kPaletteKnifeId ? 1.1f : 0.5f;
    spacing = std::max(least, spacing / zoom);
  }
  const float rem = w.segLen * w.frac + (spacing - walked);
  if (spacing > walked + w.segLen || w.segLen <= 0.0f || rem >= w.segLen) {
    walked += (1.0f - w.frac) * w.segLen;
    pathPos = static_cast<float>(w.index + 1);
    return 0;
  }
  const float f = std::max(0.0f, rem / w.segLen);
  pathPos = static_cast<float>(w.index) + f;
  walked = 0.0f;
  CommitStep(w.StepAt(f, (w.b.flags || w.c.flags) ? 1 : 0));
  return 1;
}

void CToolBase::CommitStep(const SStrokePoint& point) {
  SStrokePoint* win = smoothWindow;
  win[0] = win[1];
  win[1] = win[2];
  win[2] = point;
  if (TurnsBack(PositionOf(win[0]), PositionOf(win[1]), PositionOf(win[2])) && stepCount > 0) {
    win[2].jumpMark = 1;
  }
  const bool marked = win[0].jumpMark || win[1].jumpMark || win[2].jumpMark;
  if (!marked && !exactPath) win[1] = Midpoint(win[2], win[0]);
  OldHd.dir = NewHd.dir;
  const tCPointF headAt = PositionOf(NewHd.point);
  if (marked) {
    NewHd.dir = PositionOf(win[0]) - headAt;
  } else if (stepCount == 0) {
    win[0] = win[1];
    win[1] = Midpoint(win[2], win[0]);
    NewHd.dir = PositionOf(win[2]) - PositionOf(win[0]);
    OldHd.dir = NewHd.dir;
  } else {
    NewHd.dir = (PositionOf(win[0]) - headAt) + OldHd.dir * GetDirectionInertia();
  }
  NewHd.dir = Normalised(NewHd.dir);
  if (OldHd.dir == tCPointF()) OldHd.dir = NewHd.dir;
  if (fixedNibAngle) {
    OldHd.perp = NewHd.perp;
    NewHd.perp = FixedAxis(NewHd.point.rotation, nibAngle);
  } else {
    AxesFromDirections();
  }
  walked = 0.0f;
}

void CToolBase::AxesFromDirections() {
  OldHd.perp = LeftNormal(OldHd.dir);
  NewHd.perp = LeftNormal(NewHd.dir);
}
