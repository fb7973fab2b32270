/*
 * Paints a border of four one-pixel lines along the edges of the effect's rectangle, which follows
 * the widget's frame. The setters store their values and have the widget apply the effect again.
 * Draw may be asked for any piece of the rectangle and must find out which real edges that piece
 * contains.
 */
#include "framework/widgets/WidgetEffectBorder.h"

#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/EffectGeometry.h"
#include "framework/widgets/PlotPixel.h"

namespace {

// The colour with its alpha scaled by a1 / 256.
PixelARGB ScaleAlpha(PixelARGB colour, uint32_t a1) {
  // Shifting right first leaves room for the product, so an a1 of up to 256 cannot overflow. With
  // a1 = 128, 0xA0FFFFFF becomes 0x50FFFFFF; 256 leaves the colour as it is.
  return (colour & 0x00FFFFFFu) | (((colour >> 8) * a1) & 0xFF000000u);
}

}  // namespace

int CWidgetEffectBorder::Update() {
  tCRect frame;
  // When no frame is to be had the old rectangle stays, and the call still succeeds.
  if (EffectFrame(GetWidget(), &frame)) SetRect(frame);
  return kResultSuccess;
}

int CWidgetEffectBorder::BuildFromImage(CImageBase*) { return Update(); }

int CWidgetEffectBorder::Draw(const tCRect& rect, CImage* target, int opacity) {
  if (opacity == 0) return kResultSuccess;
  CImNav nav(target, &rect);
  if (!nav.IsValid()) return kResultOutOfMemory;
  const uint32_t a1 = static_cast<uint32_t>(opacity) + 1;
  const int width = nav.GetWidth();
  const int height = nav.GetHeight();
  if (width <= 0 || height <= 0) return kResultSuccess;
  // The edges lie on the piece's own edges only where those are the
  // effect's; a piece the target cut short ends before them.
  const tCPoint origin = target->GetOrigin();
  // The locked rectangle is in the target's coordinates, so the origin is subtracted before
  // comparing. With the origin at 0 and an effect 100 wide, a piece from 50 to 100 on a target
  // that ends at 80 is locked up to 80 and gets no right edge.
  const tCRect& locked = nav.GetRect();
  const auto column = [&](int x, PixelARGB colour) {
    for (int y = 0; y < height; ++y) CurrentPlotPixel(&nav.GetRow(y)[x], colour);
  };
  const auto row = [&](int y, PixelARGB colour) {
    for (int x = 0; x < width; ++x) CurrentPlotPixel(&nav.GetRow(y)[x], colour);
  };
  if (rect.left == 0 && locked.left - origin.x == 0) column(0, ScaleAlpha(m_leftColour, a1));
  if (rect.top == 0 && locked.top - origin.y == 0) row(0, ScaleAlpha(m_topColour, a1));
  if (rect.right == GetRect().right && locked.right - origin.x == rect.right)
    column(width - 1, ScaleAlpha(m_rightColour, a1));
  if (rect.bottom == GetRect().bottom && locked.bottom - origin.y == rect.bottom)
    row(height - 1, ScaleAlpha(m_bottomColour, a1));
  return kResultSuccess;
}

int CWidgetEffectBorder::SetWidth(float width, int repaint) {
  m_width = width;
  return ApplyToWidget(repaint);
}

int CWidgetEffectBorder::SetEdgePattern(int edges, uint32_t pattern, int repaint) {
  // The edges are a bit mask: edges not named keep their value, and the effect is applied once at
  // the end however many are set.
  if (edges & kBorderEdgeTop) m_topPattern = pattern;
  if (edges & kBorderEdgeBottom) m_bottomPattern = pattern;
  if (edges & kBorderEdgeLeft) m_leftPattern = pattern;
  if (edges & kBorderEdgeRight) m_rightPattern = pattern;
  return ApplyToWidget(repaint);
}

int CWidgetEffectBorder::SetEdgeColour(int edges, PixelARGB colour, int repaint) {
  if (edges & kBorderEdgeTop) m_topColour = colour;
  if (edges & kBorderEdgeBottom) m_bottomColour = colour;
  if (edges & kBorderEdgeLeft) m_leftColour = colour;
  if (edges & kBorderEdgeRight) m_rightColour = colour;
  return ApplyToWidget(repaint);
}

int CWidgetEffectBorder::SetLightColour(PixelARGB colour, int repaint) {
  // One call with both bits, so the widget applies the effect once rather than twice.
  return SetEdgeColour(kBorderEdgeTop | kBorderEdgeLeft, colour, repaint);
}

int CWidgetEffectBorder::SetDarkColour(PixelARGB colour, int repaint) {
  return SetEdgeColour(kBorderEdgeBottom | kBorderEdgeRight, colour, repaint);
}

PixelARGB CWidgetEffectBorder::GetEdgeColour(int edge) const {
  switch (edge) {
    case kBorderEdgeTop: return m_topColour;
    case kBorderEdgeBottom: return m_bottomColour;
    case kBorderEdgeLeft: return m_leftColour;
    // Anything but a single top, bottom or left bit lands here, so a combined mask such as top and
    // left (5) answers the right edge's colour.
    default: return m_rightColour;
  }
}

uint32_t CWidgetEffectBorder::GetEdgePattern(int edge) const {
  switch (edge) {
    case kBorderEdgeTop: return m_topPattern;
    case kBorderEdgeBottom: return m_bottomPattern;
    case kBorderEdgeLeft: return m_leftPattern;
    default: return m_rightPattern;
  }
}
