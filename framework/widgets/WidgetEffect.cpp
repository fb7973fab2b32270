/*
 * Holds the state effects share and turns its changes into repaints of the widget they are
 * attached to. Without a widget the new values are still stored and nothing is painted.
 */
#include "framework/widgets/WidgetEffect.h"

#include "framework/imaging/RectHelpers.h"
#include "framework/widgets/Widget.h"

int CWidgetEffectBase::SetOpacity(int opacity, int repaint) {
  m_opacity = opacity;
  if (m_widget) m_widget->InvalidateDrawnArea(repaint);
  return 0;
}

int CWidgetEffectBase::ApplyToWidget(int repaint) {
  return m_widget ? m_widget->ApplyEffect(this, repaint) : 0;
}

void CWidgetEffectBase::RepaintWidget(int repaint) {
  if (m_widget) m_widget->InvalidateDrawnArea(repaint);
}

int CWidgetEffectBase::RepaintExcludedChange(const tCRect& rect, int present) {
  if (!m_widget) return 0;
  // The change is cut to the widget's frame, so a rectangle wholly outside it repaints nothing,
  // though a backdrop is still presented when asked.
  const tCRect frame(0, 0, m_widget->GetWidth(), m_widget->GetHeight());
  const tCRect overlap = IntersectRects(rect, frame);
  if (!RectIsEmptyOrInverted(overlap)) m_widget->InvalidateRect(overlap, 0);
  if (present && m_widget->GetTypeCode() == kWidgetTypeBackdrop) m_widget->Present();
  return 0;
}

// The region changes before the repaint is requested; if the change fails, its code is answered
// and no repaint follows.
int CWidgetEffectBase::ExcludeRect(const tCRect& rect, int present) {
  if (const int result = m_excluded.AddRect(rect)) return result;
  return RepaintExcludedChange(rect, present);
}

int CWidgetEffectBase::IncludeRect(const tCRect& rect, int present) {
  if (const int result = m_excluded.SubtractRect(rect)) return result;
  return RepaintExcludedChange(rect, present);
}

void CWidgetEffectBase::ClearExcludedRects(int repaint) {
  m_excluded.Clear();
  if (m_widget) m_widget->InvalidateDrawnArea(repaint);
}
