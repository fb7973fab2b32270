#include "framework/imaging/RectHelpers.h"
#include "framework/widgets/Widget.h"

void CWidget::InvalidateRect(const tCRect& rect, int present) {
  if (!m_parent) return;
  if (m_visible && m_parent->m_visible) {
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

void CWidget::InvalidateTransparent(const tCRect& rect, int present) {
  if (m_opaque) {
    InvalidateRect(rect, 0);
  } else {
    for (int i = 0; i < m_children.GetCount(); ++i) {
      CWidget* child = m_children[i];
      const tCRect part = IntersectRects(rect, child->m_drawnArea);
      if (RectIsEmptyOrInverted(part)) continue;
      if (child->IsPlain())
        child->InvalidateTransparent(part - child->GetTopLeft(), 0);
      else
        InvalidateRect(part, 0);
    }
  }
  if (present) Present();
}

void CWidget::Present() {
  if (m_parent) m_parent->Present();
}
