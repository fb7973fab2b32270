// The brush head follows the hovering pen without painting, so that its
// position, direction and axes are current when the next stroke starts;
// and strokes built from known points are queued as they come.
#include <algorithm>

#include "tools/base/StrokeCanvas.h"
#include "tools/base/StrokeGeometry.h"
#include "tools/base/ToolBase.h"

namespace {

// The head moves on once it has moved this far on screen.
constexpr float kHoverMove = 0.901f;
// In canvas units, unlike kHoverMove, which is held against a zoomed distance; a diagonal step of
// one unit, about 1.414, still falls within it.
constexpr float kSmoothReach = 1.42f;
constexpr float kHoverInertia = 8.0f;
constexpr float kUprightMean = 0.98f;

SStrokePoint AtPositionOnly(const SPenSample& s) {
  SStrokePoint p;
  p.x = s.x;
  p.y = s.y;
  return p;
}

}  // namespace

// The airbrush keeps whole samples with their jump marks and returns early; other tools track only
// positions in the window. The first call fills the window with one point, so no direction comes
// from stale data.
int CToolBase::PlaceHead(CStrokeCanvas* strokeCanvas, const SStrokePoint& sample) {
  canvas = strokeCanvas;
  const float zoom = canvas ? canvas->GetZoom() : 1.0f;
  const SStrokePoint at(sample, 0);
  SStrokePoint* win = smoothWindow;
  if (toolId == kAirbrushId) {
    if (!headPlaced) {
      std::fill(win, win + 3, at);
      lastSample = prevSample = at;
      headPlaced = 1;
      pendingPoints.RemoveAll();
      pendingPoints.Add(at);
    }
    // Held against a squared distance: at zoom 4 it is 0.25, a move of half a canvas unit.
    const float least = zoom > 1.0f ? 1.0f / zoom : 1.0f;
    const float moved2 = Distance2(at, lastSample);
    if (moved2 > least) {
      OldHd.point = NewHd.point;
      OldHd.dir = NewHd.dir;
      const float before2 = Distance2(lastSample, prevSample);
      const float across2 = Distance2(at, prevSample);
      win[2] = win[1];
      win[1] = win[0];
      win[0] = at;
      // The path bends back by more than a right angle: from (0,0) over (3,0) to (1,1), 2 < 9 + 5
      // marks the point. An exact return to prevSample is left out.
      if (across2 < before2 + moved2 && across2 > 0.0f) win[0].jumpMark = 1;
      prevSample = lastSample;
      lastSample = at;
      if (TurnsBack(PositionOf(win[2]), PositionOf(win[1]), PositionOf(win[0])) && stepCount > 0) {
        win[2].jumpMark = 1;
      }
      const bool marked = win[0].jumpMark || win[1].jumpMark || win[2].jumpMark;
      // A marked corner stays where it is, and below it also drops the inertia, so the head turns
      // at once.
      if (!marked) win[1] = Midpoint(win[2], win[0]);
      const tCPointF toward = PositionOf(win[0]) - PositionOf(NewHd.point);
      NewHd.dir = Normalised(marked ? toward : toward + OldHd.dir * kHoverInertia);
      if (OldHd.dir == tCPointF()) OldHd.dir = NewHd.dir;
      AxesFromDirections();
      NewHd.point = win[0];
      if (NewHd.point.jumpMark) nibReversed = !nibReversed;
      // The spray keeps the three newest hover points queued.
      if (pendingPoints.SetSize(3) == kResultSuccess) {
        pendingPoints[0] = pendingPoints[1];
        pendingPoints[1] = pendingPoints[2];
        pendingPoints[2] = at;
      }
    }
    // Tested on each call, moved or not.
    if ((OldHd.point.tilt + NewHd.point.tilt) / 2.0f <= kUprightMean) {
      NewHd.perp = FixedAxis(NewHd.point.rotation, 0.0f);
    }
    return 0;
  }

  if (!headPlaced) {
    std::fill(win, win + 3, at);
    headPlaced = 1;
  }
  tCPointF moved = PositionOf(at) - PositionOf(NewHd.point);
  if (std::sqrt(Length2(moved)) * zoom > kHoverMove) {
    OldHd.point = NewHd.point;
    OldHd.dir = NewHd.dir;
    win[2] = win[1];
    win[1] = win[0];
    win[0] = AtPositionOnly(at);
    // Two short steps count as one: (0,0), (1,0), (1,1) gives the move (1,1) instead of (0,1),
    // which evens out jitter.
    if (Distance(PositionOf(win[2]), PositionOf(win[1])) < kSmoothReach &&
        Distance(PositionOf(win[1]), PositionOf(win[0])) < kSmoothReach) {
      win[1] = Midpoint(win[2], win[0]);
      moved = PositionOf(win[0]) - PositionOf(win[2]);
    }
    // An old direction of (1,0) and a move of (0,2) give (8,2), so short moves turn the head
    // slowly. A zero sum keeps the former direction.
    const tCPointF direction = moved + OldHd.dir * kHoverInertia;
    if (Length2(direction) > 0.0f) NewHd.dir = Normalised(direction);
  }
  if (fixedNibAngle) {
    OldHd.perp = NewHd.perp;
    NewHd.perp = FixedAxis(NewHd.point.rotation, nibAngle);
  } else {
    AxesFromDirections();
  }
  // Taken below the threshold too, so the next move is measured from this sample.
  NewHd.point = at;
  return 0;
}

int CToolBase::QueueStrokePoint(CStrokeCanvas* strokeCanvas, const SStrokeTarget&,
                                const SStrokePoint& sample) {
  canvas = strokeCanvas;
  const int queued = pendingPoints.GetCount();
  SStrokePoint point(sample, 0);
  if (queued == 1) {
    RaisePressureToMax(point);
  } else {
    maxPressure = std::max(maxPressure, sample.pressure);
  }
  // Measured before TakeSample gets the point.
  const float distance2 = Distance2(point, lastSample);
  TakeSample(point, distance2, 0);
  ++sampleCount;
  return 0;
}
