/*
 * Turns a request to repaint part of a widget into rectangles passed up the parent chain.
 * InvalidateRect is the common step: it converts to the parent's coordinates, clips and hands the
 * rest to the parent. Widgets that are not opaque go through InvalidateTransparent instead, which
 * narrows the request to opaque areas and to children that show. A non-zero present asks for the
 * result to be shown as well, and is honoured even where clipping leaves nothing to repaint,
 * provided there is a parent.
 */
#include "framework/imaging/RectHelpers.h"
#include "framework/widgets/Widget.h"

void CWidget::InvalidateRect(const tCRect& rect, int present) {
  if (!m_parent) return;
  if (m_visible && m_parent->m_visible) {
    // m_drawnArea is in the parent's coordinates. For a widget at x 10 with drawn area 10..60 in a
    // parent 50 wide, the span 0..100 becomes 10..110, then 10..60, then 10..50.
    tCRect inParent = IntersectRects(rect + GetTopLeft(), m_drawnArea);
    if (!RectIsEmptyOrInverted(inParent)) {
      inParent = IntersectRects(inParent, ParentBounds());
      if (!RectIsEmptyOrInverted(inParent)) {
        m_parent->InvalidateRect(inParent, present);
        return;
      }
    }
  }
  if (present) Present();
}

// Takes a rectangle already in the parent's coordinates and does not clip it to m_drawnArea, so
// UpdateLayout can use it for the area a widget has just left.
void CWidget::InvalidateInParent(const tCRect& rect, int present) {
  if (!m_parent) {
    InvalidateRect(rect - GetTopLeft(), present);
    return;
  }
  const tCRect clipped = IntersectRects(rect, ParentBounds());
  if (!RectIsEmptyOrInverted(clipped))
    m_parent->InvalidateRect(clipped, present);
  else if (present)
    m_parent->Present();
}

void CWidget::InvalidateDrawnArea(int present) {
  if (IsPlain())
    InvalidateSelf(present);
  else
    InvalidateRect(OwnDrawnArea(), present);
}

void CWidget::Invalidate(int present) {
  if (IsPlain())
    InvalidateSelf(present);
  else
    InvalidateRect(tCRect(0, 0, GetWidth(), GetHeight()), present);
}

void CWidget::InvalidateSelf(int present) {
  if (m_opaque)
    InvalidateRect(OwnDrawnArea(), present);
  else
    InvalidateTransparent(OwnDrawnArea(), present);
}

// Clips to the frame rather than to the drawn area, so margins that effects add around the frame
// are left out.
void CWidget::InvalidateRectInFrame(const tCRect& rect, int present) {
  if (!m_parent) return;
  const tCRect clipped = IntersectRects(rect + GetTopLeft(), m_frame);
  if (RectIsEmptyOrInverted(clipped)) {
    if (present) m_parent->Present();
  } else if (IsPlain()) {
    InvalidateTransparent(clipped - GetTopLeft(), present);
  } else {
    m_parent->InvalidateRect(clipped, present);
  }
}

void CWidget::InvalidateTransparent(const tCRect& rect, int present) {
  if (m_opaque || HasEffects()) {
    InvalidateRect(rect, 0);
  } else {
    const tCArray<tCRect>& opaqueAreas = m_opaqueAreas.GetRectList();
    if (opaqueAreas.GetCount()) {
      // This branch is entered with m_opaque at 0, so setting it back to 0 after the loop restores
      // it. An opaque area that the rectangle touches is invalidated whole, not just the overlap.
      m_opaque = 1;
      for (int i = 0; i < opaqueAreas.GetCount(); ++i)
        if (RectsOverlap(opaqueAreas[i], rect)) InvalidateRect(opaqueAreas[i], 0);
      m_opaque = 0;
    }
    const tCArray<tCRect>& seeThrough = m_seeThroughAreas.GetRectList();
    // With no see-through areas listed the whole rectangle is searched for children; otherwise
    // just the parts inside those areas.
    if (!seeThrough.GetCount()) {
      InvalidateChildrenIn(rect);
    } else {
      for (int i = 0; i < seeThrough.GetCount(); ++i) {
        const tCRect part = IntersectRects(seeThrough[i], rect);
        if (!RectIsEmptyOrInverted(part)) InvalidateChildrenIn(part);
      }
    }
  }
  // The calls above pass 0, so one request presents once, after its last rectangle.
  if (present) Present();
}

void CWidget::InvalidateChildrenIn(const tCRect& part) {
  for (int i = 0; i < m_children.GetCount(); ++i) {
    CWidget* child = m_children[i];
    const tCRect inChild = IntersectRects(part, child->m_drawnArea);
    if (RectIsEmptyOrInverted(inChild)) continue;
    // A plain child narrows the part further in its own coordinates. For another child the overlap
    // is invalidated here, in this widget's coordinates.
    if (child->IsPlain())
      child->InvalidateTransparent(inChild - child->GetTopLeft(), 0);
    else
      InvalidateRect(inChild, 0);
  }
}

void CWidget::Present() {
  if (m_parent) m_parent->Present();
}
