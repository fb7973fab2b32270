#pragma once
// How the shadow kinds walk the pixels they paint: shared by the shadow and
// the glow, which differ only in what they do with each pixel's weight.
#include <algorithm>
#include <cstdint>

#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/RLE8.h"
#include "framework/imaging/RectHelpers.h"
#include "framework/widgets/EffectGeometry.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetEffectShadow.h"

template <class OnShape, class OnProfile>
int CWidgetEffectShadow::WalkPiece(const tCRect& piece, CImage* target, OnShape onShape,
                                   OnProfile onProfile) {
  CImNav nav(target, &piece);
  if (!nav.IsValid()) return kResultOutOfMemory;
  // Navigator element (x, y) is the widget's point (left + x, top + y); the
  // shape and the profiles start at the effect rectangle's corner.
  const tCPoint origin = target->GetOrigin();
  const int64_t margin = EffectMargin(m_blurRadius);
  const int64_t column0 = int64_t{nav.GetRect().left} - origin.x + margin - m_offset.x;
  const int64_t row0 = int64_t{nav.GetRect().top} - origin.y + margin - m_offset.y;
  const int width = nav.GetWidth();
  if (m_shape) {
    for (int y = 0; y < nav.GetHeight(); ++y) {
      const int64_t row = row0 + y;
      if (column0 < 0 || row < 0 || column0 >= m_shape->GetWidth() || row >= m_shape->GetHeight()) continue;
      m_shape->SeekPixel(static_cast<int>(column0), static_cast<int>(row));
      PixelARGB* pixels = nav.GetRow(y);
      const int64_t count = std::min<int64_t>(width, m_shape->GetWidth() - column0);
      for (int64_t x = 0; x < count; ++x) onShape(ShapeSample{&pixels[x], m_shape->Read()});
    }
    return kResultSuccess;
  }
  const float* columns = m_horizontal.GetBuffer();
  const float* rows = m_vertical.GetBuffer();
  for (int y = 0; y < nav.GetHeight(); ++y) {
    const int64_t row = row0 + y;
    if (row < 0 || row >= m_vertical.GetSize()) continue;
    PixelARGB* pixels = nav.GetRow(y);
    const float rowWeight = rows[row];
    // Only the columns the profile covers.
    const int64_t first = std::max<int64_t>(0, -column0);
    const int64_t last = std::min<int64_t>(width, m_horizontal.GetSize() - column0);
    for (int64_t x = first; x < last; ++x)
      onProfile(ProfileSample{&pixels[x], columns[column0 + x], rowWeight});
  }
  return kResultSuccess;
}

template <class Paint>
int CWidgetEffectShadow::PaintOutsideWidget(const tCRect& rect, Paint paint) {
  tCRect frame;
  if (!EffectFrame(GetWidget(), &frame)) return paint(rect);
  tCRect pieces[4];
  const int count = SubtractRect(rect, frame, pieces);
  for (int i = 0; i < count; ++i)
    if (const int result = paint(pieces[i])) return result;
  return kResultSuccess;
}
