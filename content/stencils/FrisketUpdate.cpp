/*
 * Carries a stencil's placement over to the screen. Update projects the stencil's rectangle
 * through the canvas view, fits the widget's frame around it, redraws the picture when it is dirty
 * and marks the old and new areas for repainting. ComputeQuads supplies two outlines: one sets the
 * frame, the other, which also allows for the drawn area, is what gets repainted and is remembered
 * in m_lastQuad for the next call. Setters only mark the stencil dirty; the flag is cleared here,
 * after a complete pass.
 */
#include <algorithm>
#include <cmath>

#include "content/stencils/FrisketHost.h"
#include "content/stencils/FrisketWidget.h"
#include "content/stencils/QuadBounds.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "paint/layers/LayerCanvas.h"

// The stencil's frame follows its placement through the canvas view. The
// parent (the stencil container) lies over the whole window, so its
// coordinates are window coordinates.

namespace {

constexpr float kTurn = 6.2831855f;
// How far beyond the canvas widget a stencil's frame may reach.
constexpr int kViewMargin = 200;

// Takes the cosine and sine ready-made, so that all eight corners share one computation.
tCPointF Turned(tCPointF p, float c, float s) { return {p.x * c - p.y * s, p.x * s + p.y * c}; }

// The corners go round the rectangle in order; InvalidateQuad relies on this when it joins each
// one to the next.
std::array<tCPointF, 4> Corners(float halfWidth, float halfHeight) {
  return {tCPointF{-halfWidth, -halfHeight}, tCPointF{halfWidth, -halfHeight},
          tCPointF{halfWidth, halfHeight}, tCPointF{-halfWidth, halfHeight}};
}

}  // namespace

CFrisketWidget::SQuads CFrisketWidget::ComputeQuads(CLayerCanvas* canvas) const {
  const tCPointF size = GetCanvasSize();
  const float zoom = canvas->GetZoom() > 0.0f ? canvas->GetZoom() : 1.0f;
  const float halfW = size.x / 2.0f + 2.0f;
  const float halfH = size.y / 2.0f + 2.0f;
  const tCRect& frame = GetFrame();
  const tCRect& drawn = GetDrawnArea();
  // The extra size is in window pixels and is divided by the zoom to get canvas pixels. A drawn
  // area 20 wider than the frame at zoom 2 adds 0.7 * 20 / 2 = 7 to each side, more than the half
  // share of 5.
  const float growX =
      0.7f * static_cast<float>((drawn.right - drawn.left) - (frame.right - frame.left)) / zoom;
  const float growY =
      0.7f * static_cast<float>((drawn.bottom - drawn.top) - (frame.bottom - frame.top)) / zoom;
  const tCPointF shift{
      static_cast<float>((drawn.left + drawn.right) - (frame.left + frame.right)) / 2.0f / zoom,
      static_cast<float>((drawn.top + drawn.bottom) - (frame.top + frame.bottom)) / 2.0f / zoom};
  SQuads quads{Corners(halfW, halfH), Corners(halfW + growX, halfH + growY)};
  for (tCPointF& p : quads.drawn) p = p + shift;
  const float c = std::cos(kTurn * rotation);
  const float s = std::sin(kTurn * rotation);
  const tCPointF centre = GetCanvasCentre();
  for (auto* quad : {&quads.frame, &quads.drawn})
    for (tCPointF& p : *quad) p = canvas->CanvasToWindow(centre + Turned(p, c, s));
  return quads;
}

int CFrisketWidget::Update(int present) {
  CLayerCanvas* canvas = m_host ? m_host->GetStencilCanvas() : nullptr;
  const bool hasRectangle = canvas && (shape == kShapeRuler || shape == kShapeCircle ||
                                       (shape == kShapeBitmap && m_levels.size() >= 2));
  // Without a rectangle to place, the dirty flag stays set, so a later Update still redraws.
  if (!hasRectangle) {
    if (present) Present();
    return 0;
  }
  const SQuads quads = ComputeQuads(canvas);
  tCRect next = QuadBounds(quads.frame);
  next = {next.left - 2, next.top - 2, next.right + 2, next.bottom + 2};

  tCRect limit;
  if (CWidget* view = canvas->GetWidget()) limit = view->GetFrame();
  limit = {limit.left - kViewMargin, limit.top - kViewMargin, limit.right + kViewMargin,
           limit.bottom + kViewMargin};
  // A clipped frame can keep its size and corner while the stencil moves beneath it, so the
  // comparisons further down would miss the change; the picture is marked for redrawing here.
  if (next.left < limit.left || next.top < limit.top || next.right > limit.right ||
      next.bottom > limit.bottom) {
    MarkDirty();
    next = {std::max(next.left, limit.left), std::max(next.top, limit.top),
            std::min(next.right, limit.right), std::min(next.bottom, limit.bottom)};
    // A stencil wholly outside the limit gets a 2 by 2 frame in its corner instead of an empty or
    // inverted one.
    if (next.right <= next.left || next.bottom <= next.top)
      next = {limit.left, limit.top, limit.left + 2, limit.top + 2};
  }

  const int wasVisible = IsVisible();
  // Hidden while it is resized and moved, because a hidden widget invalidates nothing; the quads
  // are marked once at the end instead. Every way out from here must restore the flag.
  SetVisibleFlag(0);
  bool repaint = m_dirty != 0;
  const tCRect& frame = GetFrame();
  if (next.right - next.left != frame.right - frame.left ||
      next.bottom - next.top != frame.bottom - frame.top) {
    MarkDirty();
    SetSize(static_cast<float>(next.right - next.left), static_cast<float>(next.bottom - next.top),
            0);
    repaint = true;
  }
  // A move alone does not mark the picture dirty: it is reused and only repainted.
  if (next.TopLeft() != GetFrame().TopLeft()) {
    SetPosition(static_cast<float>(next.left), static_cast<float>(next.top), 0);
    repaint = true;
  }
  if (m_dirty) {
    RenderDisplay();
    m_quickImage = m_interactive;
    ReapplyEffects();
    // Changes during interaction are not announced. SetInteractive marks the quick picture dirty
    // when interaction ends, and that Update makes the announcement. If it fails, the dirty flag
    // and m_lastQuad stay as they were.
    if (!m_interactive) {
      SetVisibleFlag(wasVisible);
      if (const int result = m_host->AnnounceChange(this)) return result;
    }
  }
  SetVisibleFlag(wasVisible);
  if (repaint) InvalidateQuads(m_lastQuad, quads.drawn, 0);
  if (m_pinWidget) {
    const tCPointF pin = canvas->CanvasToWindow(GetCanvasCentre() + pinOffset);
    m_pinWidget->SetPosition(std::round(pin.x - 4.0f), std::round(pin.y - 44.0f), 0);
  }
  if (present) Present();
  m_dirty = 0;
  m_lastQuad = quads.drawn;
  return 0;
}

void CFrisketWidget::InvalidateQuad(const std::array<tCPointF, 4>& quad) {
  CWidget* const parent = GetParent();
  if (!parent) return;
  float minY = quad[0].y, maxY = quad[0].y;
  for (const tCPointF& p : quad) {
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  const float top = minY - 0.5f;
  // A turned stencil fills little of its bounding box, so the area is cut into bands. Corners from
  // y 0 to 98.5 give a top of -0.5 and bands 10 high.
  const float band = (maxY + 1.0f - top) / 10.0f;
  for (int i = 0; i < 10; ++i) {
    const float y0 = top + band * static_cast<float>(i);
    const float y1 = y0 + band;
    float left = 1e20f, right = -1e20f;
    auto grow = [&](float x) {
      left = std::min(left, x);
      right = std::max(right, x);
    };
    for (int k = 0; k < 4; ++k) {
      const tCPointF a = quad[k];
      const tCPointF b = quad[(k + 1) % 4];
      if (a.y >= y0 && a.y <= y1) grow(a.x);
      // A level edge would divide by zero below, and its two ends are already taken in as corners.
      if (a.y == b.y) continue;
      for (float y : {y0, y1}) {
        // The product is zero or less just when y lies between the edge's ends. From (0, 0) to
        // (100, 50), y = 10 gives x = 100 * 10 / 50 = 20.
        if ((y - a.y) * (y - b.y) <= 0.0f) grow(a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y));
      }
    }
    // The casts drop fractions, so the sides are widened first: 10.6 to 20.6 becomes 9 to 22.
    const tCRect rect{static_cast<int>(left - 1.0f), static_cast<int>(y0),
                      static_cast<int>(right + 2.0f), static_cast<int>(y1)};
    if (rect.left < rect.right && rect.top < rect.bottom) parent->InvalidateRect(rect, 0);
  }
}

void CFrisketWidget::InvalidateQuads(const std::array<tCPointF, 4>& oldQuad,
                                     const std::array<tCPointF, 4>& newQuad, int present) {
  InvalidateQuad(oldQuad);
  InvalidateQuad(newQuad);
  if (present) Present();
}

int CFrisketWidget::RenderDisplay() {
  CImage* image = GetImage();
  switch (shape) {
    case kShapeBitmap:
      return RenderBitmapDisplay(image);
    case kShapeRuler:
      return RenderRulerDisplay(image);
    default:
      // Shapes without a picture clear the image, so that nothing of a former shape stays visible.
      if (image) image->Clear();
      return 0;
  }
}
