/*
 * Maps points between canvas and window, and moves, zooms and turns the view. viewRect is the
 * zoomed canvas before rotation; the turn is applied about its middle, and flips are done in
 * canvas pixels. With a widget, the setters for origin, zoom and rotation update the shadow, which
 * also invalidates the area to redraw. SetViewTransform combines them between two geometry
 * messages, and ClampViewToWindow keeps the result within reach of the window.
 */
#include <algorithm>
#include <cmath>

#include "canvas/Canvas.h"
#include "framework/base/FloatRounding.h"
#include "framework/base/Result.h"
#include "framework/imaging/RectHelpers.h"
#include "framework/imaging/RotatedBounds.h"
#include "framework/widgets/Backdrop.h"
#include "paint/LayerBackbone.h"

namespace {

// Only SetViewTransform applies these limits; SetZoom takes any finite value above 0.
constexpr float kMinimumScriptZoom = 0.1f;
constexpr float kMaximumScriptZoom = 10.0f;
// Origins are held within this distance: the view is brought back on
// screen anyway, and its rotated bounds stay exact in single precision.
constexpr int kFarthestOrigin = 1 << 22;

// A positive angle turns the x axis towards the y axis, clockwise on the screen: (1, 0) about the
// origin becomes (0, 1) after a quarter turn.
tCPointF Rotated(tCPointF point, tCPointF centre, float angle) {
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  const float dx = point.x - centre.x;
  const float dy = point.y - centre.y;
  return {centre.x + dx * c - dy * s, centre.y + dx * s + dy * c};
}

// The sum of the frame origins from the widget up to, not including, the
// root.
tCPoint OriginBelowRoot(const CWidget* widget) {
  tCPoint origin;
  for (; widget && widget->GetParent(); widget = widget->GetParent())
    origin = origin + widget->GetTopLeft();
  return origin;
}

void MoveTo(tCRect& rect, int left, int top) {
  rect = rect + tCPoint(left - rect.left, top - rect.top);
}

}  // namespace

float CCanvas::NormalisedTurns(float turns) {
  // fmod keeps the sign: -1.25 leaves -0.25, and the added turn makes it 0.75.
  float remainder = std::fmod(turns, 1.0f);
  if (remainder < 0.0f) remainder += 1.0f;
  // A remainder just below 0 rounds up to a whole turn.
  return remainder >= 1.0f ? 0.0f : remainder;
}

// Relative to the view's top-left corner, so the mappings rotate before adding that corner and
// after taking it off.
tCPointF CCanvas::RotationCentre() const {
  const tCPoint middle = viewRect.Centre() - viewRect.TopLeft();
  return {static_cast<float>(middle.x), static_cast<float>(middle.y)};
}

void CCanvas::Present() {
  if (widget) widget->Present();
}

void CCanvas::UpdateTransformHandles(int present) {
  if (!widget) return;
  if (CLayerBackbone* backbone = GetLayerBackbone()) backbone->UpdateTransformHandles();
  if (present) Present();
}

// The order is flip, zoom, turn, shift, and the inverse has to mirror it. Unturned and unflipped,
// at zoom 2 with the view's corner at (100, 50), the canvas point (10, 20) lands at (120, 90).
tCPointF CCanvas::CanvasToWindow(tCPointF point) const {
  if (flipHorizontal) point.x = static_cast<float>(width) - point.x;
  if (flipVertical) point.y = static_cast<float>(height) - point.y;
  point = Rotated(zoom * point, RotationCentre(), ViewAngle());
  return {point.x + static_cast<float>(viewRect.left), point.y + static_cast<float>(viewRect.top)};
}

tCPointF CCanvas::CanvasToRoot(tCPointF point) const {
  const tCPoint origin = OriginBelowRoot(widget);
  return CanvasToWindow(point) +
         tCPointF(static_cast<float>(origin.x), static_cast<float>(origin.y));
}

// The inverse of CanvasToRoot, not of CanvasToWindow: the widget origins below the root are taken
// off along with the view's corner. The flip comes last, back in canvas pixels. The division
// relies on a zoom that is not 0, which SetZoom ensures by refusing anything not above 0.
tCPointF CCanvas::WindowToCanvas(tCPointF point) const {
  const tCPoint origin = OriginBelowRoot(widget) + viewRect.TopLeft();
  point = point - tCPointF(static_cast<float>(origin.x), static_cast<float>(origin.y));
  point = Rotated(point, RotationCentre(), -ViewAngle());
  point = {point.x / zoom, point.y / zoom};
  if (flipHorizontal) point.x = static_cast<float>(width) - point.x;
  if (flipVertical) point.y = static_cast<float>(height) - point.y;
  return point;
}

// Maps the widget's four corners to the canvas and boxes them, as a turned window lies aslant
// there; the box may therefore include cells that are off the screen. If it misses the canvas,
// limiting it to the canvas leaves a rectangle that is empty or inverted. Without a widget the
// default rectangle is returned.
tCRectF CCanvas::GetVisibleArea() const {
  if (!widget) return {};
  const tCPoint origin = OriginBelowRoot(widget);
  const float left = static_cast<float>(origin.x);
  const float top = static_cast<float>(origin.y);
  const float right = left + static_cast<float>(widget->GetWidth());
  const float bottom = top + static_cast<float>(widget->GetHeight());
  // Starts inverted, so that the first corner replaces all four sides.
  tCRectF box(1e23f, 1e23f, -1e23f, -1e23f);
  for (const tCPointF corner : {tCPointF(left, top), tCPointF(right, top), tCPointF(left, bottom),
                                tCPointF(right, bottom)}) {
    const tCPointF p = WindowToCanvas(corner);
    box = {FloatMin(box.left, p.x), FloatMin(box.top, p.y), FloatMax(box.right, p.x),
           FloatMax(box.bottom, p.y)};
  }
  return {FloatMax(box.left, 0.0f), FloatMax(box.top, 0.0f),
          FloatMin(box.right, static_cast<float>(width)),
          FloatMin(box.bottom, static_cast<float>(height))};
}

int CCanvas::AddLayerScreenRegion(CRegion& region, int layerIndex, const SLayerXFormState& state) {
  return layers.AddLayerScreenRegion(region, layerIndex, state);
}

// Moves the view without resizing it or bringing it back to the window; SetViewTransform calls
// ClampViewToWindow for that afterwards.
void CCanvas::SetViewOrigin(int x, int y, int present) {
  MoveTo(viewRect, std::clamp(x, -kFarthestOrigin, kFarthestOrigin),
         std::clamp(y, -kFarthestOrigin, kFarthestOrigin));
  if (widget) UpdateShadow(0);
  if (present) Present();
}

int CCanvas::SetZoom(float newZoom, int present) {
  if (!std::isfinite(newZoom) || !(newZoom > 0.0f)) return kResultBadParameter;
  zoom = newZoom;
  // Without a widget only the zoom is stored, and viewRect keeps its former size.
  if (!widget) {
    if (present) Present();
    return kResultSuccess;
  }
  const int sw = RoundHalfEvenToInt(zoom * static_cast<float>(width));
  const int sh = RoundHalfEvenToInt(zoom * static_cast<float>(height));
  // Invalidates what the old view covered while viewRect still describes it; the new area follows
  // through ClampViewToWindow.
  UpdateShadow(0);
  const CWidget* parent = widget->GetParent() ? widget->GetParent() : widget;
  const tCRect frame = parent->GetFrame();
  const tCPoint p = frame.Centre() - frame.TopLeft();
  tCRect& v = viewRect;
  // For example, a view from 100 to 500 with the parent's middle at 200 has a fraction of 0.25. At
  // a new width of 800 its left edge goes to 200 - 200 = 0, and the middle is again a quarter of
  // the way in.
  if (v.left <= p.x && p.x <= v.right && v.top <= p.y && p.y <= v.bottom) {
    // The canvas point under the parent's middle stays there. An empty
    // view has no proportion to keep and grows from its top-left.
    const float fx = v.right > v.left ? static_cast<float>(p.x - v.left) /
                                            static_cast<float>(v.right - v.left)
                                      : 0.0f;
    const float fy = v.bottom > v.top ? static_cast<float>(p.y - v.top) /
                                            static_cast<float>(v.bottom - v.top)
                                      : 0.0f;
    v = tCRect(0, 0, sw, sh);
    MoveTo(v, p.x - RoundHalfEvenToInt(fx * static_cast<float>(sw)),
           p.y - RoundHalfEvenToInt(fy * static_cast<float>(sh)));
  } else {
    // The parent's middle lies outside the view, so the view is resized about its own middle.
    const tCPoint middle = v.Centre();
    v = tCRect(0, 0, sw, sh);
    MoveTo(v, middle.x - sw / 2, middle.y - sh / 2);
  }
  // The new size needs profiles of a new length. The flag is set before the clamp, whose shadow
  // update rebuilds them.
  shadowProfileDirty = 1;
  ClampViewToWindow(0);
  if (present) Present();
  return kResultSuccess;
}

int CCanvas::SetRotation(float turns, int present) {
  if (!std::isfinite(turns)) return kResultBadParameter;
  CBackdrop* backdrop = GetMainBackdrop();
  if (viewDragActive && backdrop) {
    const tCRect frame = backdrop->GetFrame();
    const tCPoint size = viewRect.Size();
    // One covered direction is enough. In whole numbers, a view 950 wide gives 1055 and counts as
    // covering a window of 1000, while one 890 wide gives 988 and does not.
    const tCPoint frameSize = frame.Size();
    // A view covering more than about nine tenths of the window turns about
    // the window's middle rather than its own.
    if (frameSize.x < size.x * 10 / 9 || frameSize.y < size.y * 10 / 9) {
      // The vector from the view's middle to the window's is turned by the change of angle and
      // taken off the window's middle. That places the view so that the canvas point under the
      // window's middle stays there.
      const tCPoint d = frame.Centre() - viewRect.Centre();
      // Needs the old rotation, so the member is assigned only after this block.
      const float delta = (turns - rotation) * kTurn;
      const float c = std::cos(delta);
      const float s = std::sin(delta);
      const tCPoint turned(
          RoundHalfEvenToInt(static_cast<float>(d.x) * c - static_cast<float>(d.y) * s),
          RoundHalfEvenToInt(static_cast<float>(d.x) * s + static_cast<float>(d.y) * c));
      const tCPoint middle = frame.Centre() - turned;
      viewRect = tCRect(0, 0, size.x, size.y);
      MoveTo(viewRect, middle.x - (size.x >> 1), middle.y - (size.y >> 1));
    }
  }
  rotation = NormalisedTurns(turns);
  if (widget) UpdateShadow(0);
  if (present) Present();
  return kResultSuccess;
}

int CCanvas::SetViewTransform(float scale, float turns, const float* offset) {
  // Values from a script or a message: anything not finite leaves the view
  // as it is.
  if (!offset || !std::isfinite(scale) || !std::isfinite(turns) || !std::isfinite(offset[0]) ||
      !std::isfinite(offset[1]))
    return kResultBadParameter;
  // In OnGeometryChange, phase 0 marks the selection outline invalid and phase 1 rebuilds it from
  // the new view, so the two messages must enclose all the changes.
  SendToBackbone(kMessageGeometryChanging, this, 0);
  CLayerBackbone* backbone = GetLayerBackbone();
  const bool transforming = backbone && backbone->GetTransformTarget();
  if (transforming) backbone->SetTransformShown(0, 0);
  UpdateShadow(0);
  rotation = NormalisedTurns(turns);
  // Zooming shifts the view's corner to hold its anchor, so the origin is set afterwards; in the
  // other order the requested offset would be lost.
  SetZoom(std::clamp(scale, kMinimumScriptZoom, kMaximumScriptZoom), 0);
  SetViewOrigin(RoundHalfEvenToInt(offset[0]), RoundHalfEvenToInt(offset[1]), 0);
  ClampViewToWindow(0);
  if (transforming) backbone->SetTransformShown(1, 0);
  SendToBackbone(kMessageGeometryChanging, this, 1);
  SendToBackdrop(kMessageZoomShown, this, PayloadOf(&scale));
  return SendToBackdrop(kMessageRotationShown, this, PayloadOf(&rotation));
}

// Checks a proposed view without changing the current one. The turned view's bounding box is what
// must overlap the parent's area, so an overlap at an empty corner of that box is enough. Without
// a parent the answer is 0.
int CCanvas::CanShowView(float newZoom, float turns, tCPoint topLeft) const {
  const CWidget* parent = widget ? widget->GetParent() : nullptr;
  if (!parent || !std::isfinite(newZoom) || !(newZoom > 0.0f) || !std::isfinite(turns)) return 0;
  const float sw = newZoom * static_cast<float>(width);
  const float sh = newZoom * static_cast<float>(height);
  // Checked as floats, before rounding, so that the sums below stay within the range of int.
  if (!(sw >= 1.0f && sh >= 1.0f && sw <= kFarthestOrigin && sh <= kFarthestOrigin)) return 0;
  if (std::abs(topLeft.x) > kFarthestOrigin || std::abs(topLeft.y) > kFarthestOrigin) return 0;
  const tCRect view(topLeft.x, topLeft.y, topLeft.x + RoundHalfEvenToInt(sw),
                    topLeft.y + RoundHalfEvenToInt(sh));
  const tCRect shown = RotatedIntRectBoundsCentred(view, NormalisedTurns(turns) * kTurn);
  const tCRect window(0, 0, parent->GetWidth(), parent->GetHeight());
  return !RectIsEmptyOrInverted(IntersectRects(shown, window));
}

void CCanvas::ClampViewToWindow(int present) {
  if (!widget) return;
  const tCRect bounds = RotatedIntRectBoundsCentred(viewRect, ViewAngle());
  const int bw = bounds.right - bounds.left;
  const int bh = bounds.bottom - bounds.top;
  // The width the turn adds, negative when a wide view stands on end. Both rectangles share a
  // middle, so half of it belongs to each side.
  const int ex = bw - (viewRect.right - viewRect.left);
  const int ey = bh - (viewRect.bottom - viewRect.top);
  const CWidget* parent = widget->GetParent() ? widget->GetParent() : widget;
  const int W = parent->GetWidth();
  const int H = parent->GetHeight();
  // The limits apply to the turned bounds and are converted to the unturned view. Unturned in a
  // window 1000 wide, a view of 300 may have its left edge at most at 700 and its right edge at
  // least at 300, and so stays wholly inside. For a view of 2000 both limits are 500, so it keeps
  // covering the window's middle.
  const int maxLeft = ex / 2 + std::max(W / 2, W - bw);
  const int minRight = std::min(bw, W / 2) - ex / 2;
  const int maxTop = ey / 2 + std::max(H / 2, H - bh);
  const int minBottom = std::min(bh, H / 2) - ey / 2;
  if (viewRect.left > maxLeft)
    viewRect = viewRect + tCPoint(maxLeft - viewRect.left, 0);
  else if (viewRect.right < minRight)
    viewRect = viewRect + tCPoint(minRight - viewRect.right, 0);
  if (viewRect.top > maxTop)
    viewRect = viewRect + tCPoint(0, maxTop - viewRect.top);
  else if (viewRect.bottom < minBottom)
    viewRect = viewRect + tCPoint(0, minBottom - viewRect.bottom);
  // Runs even if nothing was moved, as SetZoom leaves the update for its new rectangle to this
  // call.
  UpdateShadow(0);
  if (present) Present();
}
