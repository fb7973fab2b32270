/*
 * Computes a widget's frame from its two axis descriptions and the parent's size, and carries a
 * change through to the children and the screen. The setters store new values in the axes and then
 * call UpdateLayout, which does nothing more than an optional present when the frame comes out the
 * same. A change of size goes down to the children, while a pure move does not, since their frames
 * are relative to this widget. Frames and drawn areas are both in the parent's coordinates.
 */
#include <algorithm>

#include "framework/base/FloatRounding.h"
#include "framework/base/Result.h"
#include "framework/base/WrappingInt.h"
#include "framework/imaging/RectHelpers.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetWatch.h"

namespace {

// Every rounding of the layout: to the nearest integer, halves to even.
int Round(float value) { return RoundHalfEvenToInt(value); }

// The size taken from the parent wins over the relative one. In a parent of 200, size 20 gives 180
// with sizeFromParent, size 0.25 gives 50 with sizeRelative, and size 20 alone gives 20. The
// result can be negative: 100 less 120 is -20.
int ExtentIn(const SWidgetAxis& axis, int parent) {
  if (axis.sizeFromParent) return WrappingSub(parent, Round(axis.size));
  if (axis.sizeRelative) return Round(axis.size * static_cast<float>(parent));
  return Round(axis.size);
}

// The extent here is the one computed, before a negative one becomes 0.
int StartIn(const SWidgetAxis& axis, int parent, int extent) {
  // Centring ignores the position and the edge flags. A parent of 100 and an extent of 75 give
  // 12.5, which rounds to the even 12.
  if (axis.centred) return Round(static_cast<float>(WrappingSub(parent, extent)) * 0.5f);
  int start = axis.positionRelative ? Round(axis.position * static_cast<float>(parent))
                                    : Round(axis.position);
  // With both edge flags, position 10, extent 50 and a parent of 200 give 190 and then 140, so the
  // frame ends 10 before the far edge.
  if (axis.fromFarEdge) start = WrappingSub(parent, start);
  if (axis.namesFarEdge) start = WrappingSub(start, extent);
  return start;
}

// Moves the span back inside 0..limit from whichever side it leaves.
void KeepInside(int& start, int& end, int limit) {
  // One shift moves both ends, so the length is kept: 90..120 with limit 100 becomes 70..100. The
  // near side is tested first, and a span longer than the limit still sticks out at one side.
  int shift = 0;
  if (start < 0)
    shift = WrappingNeg(start);
  else if (end > limit)
    shift = WrappingSub(limit, end);
  start = WrappingAdd(start, shift);
  end = WrappingAdd(end, shift);
}

// The far-edge flags stay, so the new position is still measured from the edge they name.
void SetPositionOf(SWidgetAxis& axis, float position) {
  axis.position = position;
  axis.positionRelative = 0;
  axis.centred = 0;
}

void SetSizeOf(SWidgetAxis& axis, float size) {
  axis.size = size;
  axis.sizeRelative = 0;
  axis.sizeFromParent = 0;
}

}  // namespace

tCRect CWidget::ParentBounds() const {
  return m_parent ? tCRect(0, 0, m_parent->GetWidth(), m_parent->GetHeight()) : tCRect();
}

int CWidget::UpdateLayout(int present) {
  // Fractions and far edges mean nothing without a parent.
  if (!m_parent && (m_axes[0].HasModes() || m_axes[1].HasModes())) return kResultSuccess;
  const tCRect bounds = ParentBounds();
  const int width = ExtentIn(m_axes[0], bounds.right);
  const int height = ExtentIn(m_axes[1], bounds.bottom);
  const int x = StartIn(m_axes[0], bounds.right, width);
  const int y = StartIn(m_axes[1], bounds.bottom, height);
  // A negative extent has already shaped x and y; just the frame's far edges treat it as 0.
  tCRect frame(x, y, WrappingAdd(x, std::max(width, 0)), WrappingAdd(y, std::max(height, 0)));
  if (m_parent && m_keepInParent) {
    if (!m_axes[0].centred) KeepInside(frame.left, frame.right, bounds.right);
    if (!m_axes[1].centred) KeepInside(frame.top, frame.bottom, bounds.bottom);
  }
  if (frame == m_frame) {
    if (present) Present();
    return kResultSuccess;
  }

  const tCRect oldFrame = m_frame;
  const tCRect oldDrawnArea = m_drawnArea;
  // Has to come before m_frame changes, because the repaint of the old place is worked out from
  // the current frame and drawn area.
  if (m_visible && IsPlain()) InvalidateSelf(0);
  m_frame = frame;
  if (frame.Size() == oldFrame.Size()) {
    m_drawnArea = oldDrawnArea + (frame.TopLeft() - oldFrame.TopLeft());
  } else {
    // Effects are rebuilt for the new size; they widen the area again.
    m_drawnArea = frame;
    if (const int result = OnSizeChanged()) return result;
    if (const int result = ReapplyEffects()) return result;
    CChildWalk walk(this, CChildWalk::kFrontToBack);
    while (CWidget* child = walk.Next())
      if (const int result = child->UpdateLayout(0)) return result;
    // A child's layout may have led to the deletion of this widget, after which no member may be
    // touched.
    if (!walk.IsWidgetAlive()) return kResultSuccess;
  }
  if (m_visible) {
    if (IsPlain()) InvalidateSelf(0);
    if (m_moveByBlit && frame.Size() == oldFrame.Size()) {
      if (const int result = BlitMove(oldFrame, frame)) return result;
      // The effect margins were not copied.
      for (const tCRect& drawn : {oldDrawnArea, m_drawnArea}) {
        if (RectIsEmptyOrInverted(drawn)) continue;
        // What is left is the drawn area outside both frames; the frames themselves are BlitMove's
        // part. With the old frame at 10..30, its drawn area at 8..32 and the new frame at 15..35,
        // the strip 8..10 is repainted and 30..32 drops out as it lies in the new frame.
        CRegion margins(drawn);
        if (const int result = margins.SubtractRect(oldFrame)) return result;
        if (const int result = margins.SubtractRect(frame)) return result;
        for (int i = 0; i < margins.GetRectList().GetCount(); ++i) InvalidateInParent(margins.GetRectList()[i], 0);
      }
    } else if (!IsPlain()) {
      if (!RectIsEmptyOrInverted(oldDrawnArea)) InvalidateInParent(oldDrawnArea, 0);
      if (!RectIsEmptyOrInverted(m_drawnArea)) InvalidateInParent(m_drawnArea, 0);
    }
  }
  if (const int result = OnLayoutChanged()) return result;
  if (present) Present();
  return kResultSuccess;
}

int CWidget::SetPosition(float x, float y, int present) {
  SetPositionOf(m_axes[0], x);
  SetPositionOf(m_axes[1], y);
  return UpdateLayout(present);
}

int CWidget::SetPositionPoint(tCPoint point, int present) {
  return SetPosition(static_cast<float>(point.x), static_cast<float>(point.y), present);
}

int CWidget::SetX(float x, int present) {
  SetPositionOf(m_axes[0], x);
  return UpdateLayout(present);
}

int CWidget::SetY(float y, int present) {
  SetPositionOf(m_axes[1], y);
  return UpdateLayout(present);
}

// Reverses the edge steps of StartIn, to find the position that puts the frame's start at the
// target. With both flags, extent 50 and a parent of 200, target 140 gives 190 and then 10.
float CWidget::PositionForFrameStart(int axis, int target) const {
  const SWidgetAxis& placement = m_axes[axis];
  const bool horizontal = axis == kAxisX;
  int value = target;
  if (placement.namesFarEdge) value = WrappingAdd(value, horizontal ? GetWidth() : GetHeight());
  if (placement.fromFarEdge) {
    const tCRect bounds = ParentBounds();
    value = WrappingSub(horizontal ? bounds.right : bounds.bottom, value);
  }
  return static_cast<float>(value);
}

// Starts from the frame as it stands, after centring, fractions or keeping inside the parent, and
// then fixes the position as plain numbers on both axes, even one whose offset is 0.
int CWidget::MoveBy(int dx, int dy, int present) {
  const float x = PositionForFrameStart(kAxisX, WrappingAdd(m_frame.left, dx));
  const float y = PositionForFrameStart(kAxisY, WrappingAdd(m_frame.top, dy));
  SetPositionOf(m_axes[0], x);
  SetPositionOf(m_axes[1], y);
  return UpdateLayout(present);
}

int CWidget::MoveByPoint(tCPoint offset, int present) {
  return MoveBy(offset.x, offset.y, present);
}

// A new size repaints the drawn area even when the frame stays as it was.
int CWidget::LayOutResized(int present) {
  if (const int result = UpdateLayout(0)) return result;
  InvalidateDrawnArea(0);
  if (present) Present();
  return kResultSuccess;
}

int CWidget::SetSize(float width, float height, int present) {
  SetSizeOf(m_axes[0], width);
  SetSizeOf(m_axes[1], height);
  return LayOutResized(present);
}

int CWidget::SetSizePoint(tCPoint size, int present) {
  return SetSize(static_cast<float>(size.x), static_cast<float>(size.y), present);
}

int CWidget::SetWidth(float width, int present) {
  SetSizeOf(m_axes[0], width);
  return LayOutResized(present);
}

int CWidget::SetHeight(float height, int present) {
  SetSizeOf(m_axes[1], height);
  return LayOutResized(present);
}
