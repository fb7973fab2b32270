#include "framework/widgets/MaskWidget.h"

#include "framework/base/Result.h"
#include <new>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/PixelBlend.h"
#include "framework/widgets/PixelMix.h"
#include "framework/widgets/PlotPixel.h"

CMaskWidget::~CMaskWidget() { ReleaseMask(); }

void CMaskWidget::ReleaseMask() {
  if (m_mask && !m_mask->IsPooled()) delete m_mask;
  m_mask = nullptr;
}

int CMaskWidget::SizeToImage(int present) {
  if (!m_mask) return kResultSuccess;
  return SetSize(static_cast<float>(m_mask->GetWidth()), static_cast<float>(m_mask->GetHeight()),
                 present);
}

int CMaskWidget::SetImage(CImage8* mask, int sizeToImage, int present) {
  if (mask != m_mask) ReleaseMask();
  m_mask = mask;
  if (sizeToImage) return SizeToImage(present);
  Invalidate(present);
  return kResultSuccess;
}

int CMaskWidget::RefreshEffects(int present) {
  Invalidate(present);
  return kResultSuccess;
}

int CMaskWidget::UpdateImage() {
  if (!m_mask) return kResultSuccess;
  CImNav8 nav(m_mask);
  if (!nav.IsValid()) return kResultOutOfMemory;
  nav.Fill(static_cast<int>(GetColour() >> 24));
  return kResultSuccess;
}

int CMaskWidget::OnSizeChanged() {
  const int width = GetWidth();
  const int height = GetHeight();
  if (width <= 0 || height <= 0) return kResultSuccess;
  if (m_mask && m_mask->GetWidth() == width && m_mask->GetHeight() == height)
    return kResultSuccess;
  if (m_mask) {
    if (const int result = m_mask->Resize(width, height)) return result;
  } else {
    m_mask = new (std::nothrow) CImage8();
    if (!m_mask || m_mask->Resize(width, height) || !m_mask->HasPixels()) {
      ReleaseMask();
      return kResultOutOfMemory;
    }
  }
  return UpdateImage();
}

int CMaskWidget::OnDraw(const tCRect& rect, CImage* target, int opacity) {
  if (opacity == 0) return kResultSuccess;
  CImNav to(target, &rect);
  if (!to.IsValid()) return kResultOutOfMemory;
  const uint32_t colour = GetColour();
  if (IsOpaque()) {
    to.Fill(colour | 0xFF000000u);
    return kResultSuccess;
  }
  if (!m_mask) return CCoWidget::OnDraw(rect, target, opacity);
  // A mask kept in run-length form has no plain pixels to read.
  CImNav8 from(m_mask);
  if (!from.IsValid()) return kResultSuccess;
  const PixelBlendFunction blend =
      GetBlendMode() ? GetPixelBlendFunction(static_cast<PixelBlendMode>(GetBlendMode())) : nullptr;
  const uint32_t rgb = colour & 0x00FFFFFFu;
  // Navigator element (x, y) is this widget's point (left + x, top + y).
  const tCPoint origin = target->GetOrigin();
  const int left = to.GetRect().left - origin.x;
  const int top = to.GetRect().top - origin.y;
  for (int y = 0; y < to.GetHeight(); ++y) {
    const int maskY = top + y;
    if (maskY < 0 || maskY >= from.GetHeight()) continue;
    PixelARGB* row = to.GetRow(y);
    const uint8_t* coverage = from.GetRow(maskY);
    for (int x = 0; x < to.GetWidth(); ++x) {
      const int maskX = left + x;
      if (maskX < 0 || maskX >= from.GetWidth()) continue;
      const uint32_t alpha = ScaleColourAlpha(colour, coverage[maskX]);
      const uint32_t weight = ScaleAlpha(alpha, opacity);
      if (weight == 0) continue;
      PixelARGB& pixel = row[x];
      if (blend) {
        pixel = blend(weight << 24 | rgb, pixel);
      } else if (weight == 255) {
        pixel = alpha << 24 | rgb;
      } else {
        CurrentPlotPixelCoverage(&pixel, static_cast<int>(weight), 0xFF000000u | rgb);
      }
    }
  }
  return kResultSuccess;
}
