// The selection's ellipse marquee and lasso, kept in the outline state and
// the lasso path and drawn with the outline's bead.
#include <algorithm>
#include <cmath>

#include "canvas/Canvas.h"
#include "framework/base/Result.h"
#include "ui/kit/CursorManager.h"

namespace {

constexpr float kPi = 3.14159265f;
// The ellipse drawing takes 0.9 of the radii; the marquee undoes it, so
// that its ring passes through the sides of the dragged rectangle.
constexpr float kDrawnShare = 0.9f;

}  // namespace

// Works out centre, radii and angle from two opposite corners, in any order, on a copy of the
// base. From (10, 20) to (110, 60) the centre is (60, 40) and the half sides 50 and 20 become
// radii of about 55.6 and 22.2. A half side counts as at least 2, so a drag without extent still
// has a ring.
SOutlineState CTN2CursorManager::MarqueeState(const SOutlineState& base, tCPointF p0,
                                              tCPointF p1) const {
  SOutlineState state = base;
  state.sample.x = p0.x + (p1.x - p0.x) / 2.0f;
  state.sample.y = p0.y + (p1.y - p0.y) / 2.0f;
  state.angle = 0.0f;
  state.zoom = 1.0f;
  state.radius = std::max(2.0f, std::fabs(p1.x - p0.x) / 2.0f) / kDrawnShare;
  state.radius2 = std::max(2.0f, std::fabs(p1.y - p0.y) / 2.0f) / kDrawnShare;
  // The larger radius always goes first; a rectangle taller than wide gets its radii swapped and a
  // quarter turn instead.
  if (state.radius < state.radius2) {
    std::swap(state.radius, state.radius2);
    state.angle = kPi / 2.0f;
  }
  return state;
}

void CTN2CursorManager::BeginEllipseMarquee(tCPointF p0, tCPointF p1, int redraw) {
  if (!HostWidget()) return;
  const int penDown = PenDown();
  outline = MarqueeState(outline, p0, p1);
  outline.shape = outline_shape::kEllipseMarquee;
  outline.variant = -1;
  outline.penDown = penDown;
  outline.suspended = 1;
  InvalidateEllipse(outline);
  Redraw(redraw);
  // UpdateEllipseMarquee takes a path of two points as the previous marquee, so an emptied path
  // tells it that there is none yet.
  lassoPath.RemoveAll();
  lastPenDown = penDown;
}

void CTN2CursorManager::UpdateEllipseMarquee(tCPointF p0, tCPointF p1, int redraw) {
  if (!HostWidget()) return;
  const int penDown = PenDown();
  SOutlineState next = outline;
  next.shape = outline_shape::kEllipseMarquee;
  next.variant = -1;
  next.zoom = 1.0f;
  next.penDown = penDown;
  // The lasso path doubles as the store for the marquee's two corners.
  bool hadMarquee = lassoPath.GetCount() == 2;
  if (!hadMarquee) {
    if (lassoPath.SetSize(2) != kResultSuccess) return;
    lassoPath[0] = lassoPath[1] = tCPointF();
  }
  if (!(p0 == lassoPath[0]) || !(p1 == lassoPath[1])) {
    if (hadMarquee) {
      // The old ellipse is rebuilt from the stored corners and invalidated along with the new one;
      // otherwise its ring could stay behind where the two do not overlap.
      next = MarqueeState(next, lassoPath[0], lassoPath[1]);
      InvalidateEllipse(next);
    }
    next = MarqueeState(next, p0, p1);
    InvalidateEllipse(next);
  }
  lassoPath[0] = p0;
  lassoPath[1] = p1;
  outline = next;
  outline.suspended = 0;
  Redraw(redraw);
  lastPenDown = penDown;
}

void CTN2CursorManager::EndEllipseMarquee(int redraw) {
  if (!HostWidget()) return;
  const int penDown = PenDown();
  // Only a marquee that has been updated has its two corners in the path; without them there is no
  // ellipse to invalidate.
  if (outline.shape == outline_shape::kEllipseMarquee && lassoPath.GetCount() == 2) {
    outline.suspended = 1;
    InvalidateEllipse(MarqueeState(outline, lassoPath[0], lassoPath[1]));
  }
  // Emptied only after the invalidation above, which reads the corners from it.
  lassoPath.RemoveAll();
  outline.shape = outline_shape::kNone;
  Redraw(redraw);
  lastPenDown = penDown;
  outline.suspended = 0;
}

void CTN2CursorManager::BeginLasso(tCPointF first) {
  UpdateCursor(nullptr, nullptr, 1);
  lassoPath.RemoveAll();
  // A single point makes no segment, so the outline's shape stays as it is until a second one
  // comes.
  lassoPath.Add(first);
}

void CTN2CursorManager::AppendLassoPoint(tCPointF point, int redraw) {
  if (!HostWidget()) return;
  if (lassoPath.Add(point) != kResultSuccess) return;
  const int count = lassoPath.GetCount();
  if (count < 2) return;
  const int penDown = PenDown();
  outline.shape = outline_shape::kLasso;
  outline.penDown = penDown;
  // Adding a point changes nothing but the newest segment, so the rest of the path need not be
  // invalidated.
  InvalidateSegment(lassoPath[count - 2], lassoPath[count - 1]);
  Redraw(redraw);
  lastPenDown = penDown;
  outline.suspended = 0;
}

void CTN2CursorManager::MoveLassoEnd(tCPointF point, int redraw) {
  if (!HostWidget() || lassoPath.GetCount() == 0) return;
  // A path of one point gets a copy of it as its movable end, so the starting point itself stays
  // put.
  if (lassoPath.GetCount() == 1 && lassoPath.Add(lassoPath[0]) != kResultSuccess) return;
  const int penDown = PenDown();
  const int last = lassoPath.GetCount() - 1;
  outline.shape = outline_shape::kLasso;
  outline.penDown = penDown;
  const tCPointF anchor = lassoPath[last - 1];
  // The segment is invalidated both before and after the end moves, to clear the old line and draw
  // the new one.
  InvalidateSegment(anchor, lassoPath[last]);
  lassoPath[last] = point;
  InvalidateSegment(anchor, point);
  Redraw(redraw);
  lastPenDown = penDown;
  outline.suspended = 0;
}

void CTN2CursorManager::MoveLassoPoint(int index, tCPointF point, int redraw) {
  if (!HostWidget()) return;
  const int count = lassoPath.GetCount();
  if (index < 0 || index >= count) return;
  // Kept because the segments to the old place need repainting too. Moving point 3 of a longer
  // path touches its segments to 2 and 4, each in old and new position; an end point has only one
  // neighbour.
  const tCPointF old = lassoPath[index];
  lassoPath[index] = point;
  if (count < 2) return;
  const int penDown = PenDown();
  outline.shape = outline_shape::kLasso;
  outline.penDown = penDown;
  for (const int neighbour : {index - 1, index + 1}) {
    if (neighbour < 0 || neighbour >= count) continue;
    InvalidateSegment(old, lassoPath[neighbour]);
    InvalidateSegment(point, lassoPath[neighbour]);
  }
  outline.suspended = 0;
  Redraw(redraw);
  lastPenDown = penDown;
}

void CTN2CursorManager::EndLasso(int redraw) {
  if (!HostWidget()) return;
  const int penDown = PenDown();
  outline.suspended = 1;
  outline.shape = outline_shape::kLasso;
  outline.penDown = penDown;
  // Each segment is invalidated while the path still holds its points; the redraw then finds the
  // path empty and has no segment to draw.
  for (int i = 0; i + 1 < lassoPath.GetCount(); ++i)
    InvalidateSegment(lassoPath[i], lassoPath[i + 1]);
  lassoPath.RemoveAll();
  Redraw(redraw);
  lastPenDown = penDown;
  outline.suspended = 0;
}

void CTN2CursorManager::DrawLasso(const tCRect& rect, CImage* image) {
  // The path is drawn open: no segment joins the last point to the first.
  for (int i = 0; i + 1 < lassoPath.GetCount(); ++i)
    DrawBeadSegment(rect, image, lassoPath[i].x, lassoPath[i].y, lassoPath[i + 1].x,
                    lassoPath[i + 1].y);
  // Set even when the path had fewer than two points and nothing was drawn.
  outlineDrawn = 1;
}
