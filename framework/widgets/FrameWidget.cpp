/*
 * Paints a widget as two regions: a fill in the widget's colour and frame rectangles in a second
 * one. Adding a frame rectangle cuts it out of the fill and removing it gives the area back, so
 * that a translucent colour is not blended over the other. A size change rebuilds the fill from
 * the new area.
 */
#include "framework/widgets/FrameWidget.h"

#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/RectHelpers.h"
#include "framework/widgets/PlotPixel.h"

namespace {

// The colour's alpha scaled by the opacity, red, green and blue unchanged.
uint32_t AtOpacity(uint32_t colour, int opacity, int opaque) {
  if (opaque) return colour | 0xFF000000u;
  // Opacity 255 multiplies by 256 and keeps the alpha; opacity 127 turns alpha 0x80 into 0x40.
  const uint32_t alpha = ((static_cast<uint32_t>(opacity) + 1) * (colour >> 8)) >> 24;
  return alpha << 24 | (colour & 0x00FFFFFFu);
}

// The region's rectangles that meet the clip, in the colour: stored where it
// is opaque, plotted where it is not.
int PaintRegion(const CRegion& region, uint32_t colour, const tCRect& clip, CImage* target) {
  if ((colour >> 24) == 0) return kResultSuccess;
  const tCArray<tCRect>& rects = region.GetRectList();
  for (int i = 0; i < rects.GetCount(); ++i) {
    const tCRect part = IntersectRects(rects[i], clip);
    if (RectIsEmptyOrInverted(part)) continue;
    // The navigator covers just this part, so the loops below count from its own corner.
    CImNav nav(target, &part);
    if (!nav.IsValid()) return kResultOutOfMemory;
    if ((colour >> 24) == 255) {
      nav.Fill(colour);
      continue;
    }
    for (int y = 0; y < nav.GetHeight(); ++y) {
      PixelARGB* row = nav.GetRow(y);
      for (int x = 0; x < nav.GetWidth(); ++x) CurrentPlotPixel(&row[x], colour);
    }
  }
  return kResultSuccess;
}

}  // namespace

int CFrameWidget::SetFrameColour(uint32_t colour, int present) {
  m_frameColour = colour;
  Invalidate(present);
  return kResultSuccess;
}

int CFrameWidget::AddFrameRect(const tCRect& rect, int present) {
  if (rect.right < rect.left || rect.bottom < rect.top) return kResultBadParameter;
  // An empty rectangle passes the test above; only inverted ones are refused.
  if (const int result = m_fillRegion.SubtractRect(rect)) return result;
  if (const int result = m_frameRects.AddRect(rect)) return result;
  InvalidateRectInFrame(rect, present);
  return kResultSuccess;
}

int CFrameWidget::RemoveFrameRect(const tCRect& rect, int present) {
  if (rect.right < rect.left || rect.bottom < rect.top) return kResultBadParameter;
  if (const int result = m_frameRects.SubtractRect(rect)) return result;
  // Only the part of the area joins the fill region again.
  const tCRect inside = IntersectRects(rect, Area());
  if (!RectIsEmptyOrInverted(inside))
    if (const int result = m_fillRegion.AddRect(inside)) return result;
  InvalidateRectInFrame(rect, present);
  return kResultSuccess;
}

int CFrameWidget::ClearFrameRects(int present) {
  m_fillRegion.Clear();
  m_frameRects.Clear();
  // The result is held back so that the widget is invalidated even when this fails.
  const int result = m_fillRegion.AddRect(Area());
  Invalidate(present);
  return result;
}

int CFrameWidget::OnSizeChanged() {
  m_fillRegion.Clear();
  if (const int result = m_fillRegion.AddRect(Area())) return result;
  if (m_resetOnResize) {
    m_frameRects.Clear();
    return kResultSuccess;
  }
  // Frame rectangles that outlive the resize are cut out of the rebuilt fill again.
  return m_fillRegion.SubtractRegion(m_frameRects);
}

int CFrameWidget::OnDraw(const tCRect& rect, CImage* target, int opacity) {
  // Has to be tested first: for an opaque widget AtOpacity ignores the opacity and would paint at
  // full alpha.
  if (opacity == 0) return kResultSuccess;
  const int opaque = IsOpaque();
  if (const int result =
          PaintRegion(m_fillRegion, AtOpacity(GetColour(), opacity, opaque), rect, target))
    return result;
  return PaintRegion(m_frameRects, AtOpacity(m_frameColour, opacity, opaque), rect, target);
}
