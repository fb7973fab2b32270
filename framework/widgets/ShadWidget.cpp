/*
 * Draws a soft shadow band as the product of two one-dimensional strength profiles, one over the
 * columns and one over the rows. The setters go through Changed, which marks the profiles stale;
 * OnDraw has UpdateProfiles rebuild them when needed and then plots the colour pixel by pixel,
 * with the product as its alpha.
 */
#include "framework/widgets/ShadWidget.h"

#include "framework/base/FloatRounding.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/PlotPixel.h"
#include "framework/widgets/ShadowProfile.h"

CShadWidget::CShadWidget() { CCoWidget::SetColour(0xFF000000, 0); }

int CShadWidget::Changed(int present) {
  // Marked before Invalidate, so that a drawing it may start already sees the profiles as stale.
  m_dirty = 1;
  Invalidate(present);
  return kResultSuccess;
}

int CShadWidget::SetSides(int sides, int present) {
  m_sides = sides;
  return Changed(present);
}

int CShadWidget::AddSides(int sides, int present) {
  m_sides |= sides;
  return Changed(present);
}

int CShadWidget::RemoveSides(int sides, int present) {
  m_sides &= ~sides;
  return Changed(present);
}

int CShadWidget::SetRadius(float radius, int present) {
  m_radius = radius;
  return Changed(present);
}

int CShadWidget::UpdateProfiles() {
  const int width = GetWidth();
  const int height = GetHeight();
  // m_dirty stays set here and after a failed resize, so the next drawing tries again.
  if (width <= 0 || height <= 0) return kResultSuccess;
  if (!m_columns.Resize(width, 0) || !m_rows.Resize(height, 0)) return kResultOutOfMemory;
  BuildShadowProfile(m_columns.GetBuffer(), width, m_sides & kLeft, m_sides & kRight, m_radius);
  BuildShadowProfile(m_rows.GetBuffer(), height, m_sides & kTop, m_sides & kBottom, m_radius);
  m_dirty = 0;
  return kResultSuccess;
}

int CShadWidget::OnDraw(const tCRect& rect, CImage* target, int opacity) {
  if (opacity == 0) return kResultSuccess;
  if (m_dirty) {
    if (const int result = UpdateProfiles()) return result;
    // Still dirty after a success means that the frame is empty and there is nothing to draw.
    if (m_dirty) return kResultSuccess;
  }
  CImNav nav(target, &rect);
  if (!nav.IsValid()) return kResultOutOfMemory;
  // Navigator element (x, y) is this widget's point (left + x, top + y).
  const tCPoint origin = target->GetOrigin();
  const int left = nav.GetRect().left - origin.x;
  const int top = nav.GetRect().top - origin.y;
  const int width = m_columns.GetSize();
  const int height = m_rows.GetSize();
  const float* columns = m_columns.GetBuffer();
  const float* rows = m_rows.GetBuffer();
  const PixelARGB rgb = GetColour() & 0x00FFFFFFu;
  const float strength = static_cast<float>(opacity);
  for (int y = 0; y < nav.GetHeight(); ++y) {
    const int row = top + y;
    if (row < 0 || row >= height) continue;
    PixelARGB* pixels = nav.GetRow(y);
    for (int x = 0; x < nav.GetWidth(); ++x) {
      const int column = left + x;
      if (column < 0 || column >= width) continue;
      // The factors are at most 1, so alpha cannot exceed opacity, which must itself be at most
      // 255 to fit the top byte. Factors 1.0 and 0.5 at opacity 200 give alpha 100.
      const auto alpha =
          static_cast<PixelARGB>(RoundHalfEvenToInt(columns[column] * rows[row] * strength));
      CurrentPlotPixel(&pixels[x], alpha << 24 | rgb);
    }
  }
  return kResultSuccess;
}
