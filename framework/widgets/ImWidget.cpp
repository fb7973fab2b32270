#include "framework/widgets/ImWidget.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/RLE.h"
#include "framework/widgets/PixelMix.h"
#include "framework/widgets/PlotPixel.h"

CImWidget::~CImWidget() { ReleaseImage(); }

void CImWidget::ReleaseImage() {
  if (m_image && !m_image->IsPooled()) delete m_image;
  m_image = nullptr;
}

int CImWidget::SetImage(CImage* image, int sizeToImage, int present) {
  if (image != m_image) ReleaseImage();
  m_image = image;
  if (sizeToImage && image)
    return SetSize(static_cast<float>(image->GetWidth()), static_cast<float>(image->GetHeight()),
                   present);
  Invalidate(present);
  return kResultSuccess;
}

int CImWidget::UpdateImage() {
  if (!m_image) return kResultSuccess;
  CImNav nav(m_image);
  if (!nav.IsValid()) return kResultOutOfMemory;
  nav.Fill(GetColour() | 0xFF000000u);
  return kResultSuccess;
}

int CImWidget::CompressImage() {
  if (!m_image || m_image->IsCompressed()) return kResultSuccess;
  return m_image->Compress();
}

int CImWidget::RefreshEffects(int present) {
  if (const int result = ReapplyEffects()) return result;
  InvalidateDrawnArea(present);
  return kResultSuccess;
}

int CImWidget::OnSizeChanged() {
  const int width = std::max(GetWidth(), 0);
  const int height = std::max(GetHeight(), 0);
  if (m_image && m_image->GetWidth() == width && m_image->GetHeight() == height)
    return kResultSuccess;
  if (m_image) {
    if (const int result = m_image->Resize(width, height)) return result;
  } else {
    m_image = new (std::nothrow) CImage(width, height);
    if (!m_image || !m_image->HasPixels()) return kResultOutOfMemory;
  }
  return width > 0 && height > 0 ? UpdateImage() : kResultSuccess;
}

bool CImWidget::ReadImageRow(int x, int y, int count, PixelARGB* out) const {
  if (!m_image || x < 0 || y < 0 || count < 0 || x + count > m_image->GetWidth() ||
      y >= m_image->GetHeight())
    return false;
  if (CRLE* runs = m_image->GetRunLengthForm(); runs && m_image->IsCompressed()) {
    if (runs->SeekPixel(x, y)) return false;
    for (int i = 0; i < count; ++i) out[i] = runs->Read();
    return true;
  }
  const tCRect row{x, y, x + count, y + 1};
  CImNav nav(m_image, &row);
  if (!nav.IsValid()) return false;
  std::memcpy(out, nav.GetRow(0), sizeof(PixelARGB) * static_cast<size_t>(count));
  return true;
}

int CImWidget::OnDraw(const tCRect& rect, CImage* target, int opacity) {
  if (opacity == 0 || !m_image) return kResultSuccess;
  CImNav to(target, &rect);
  if (!to.IsValid()) return kResultOutOfMemory;
  // Navigator element (x, y) is this widget's point (left + x, top + y);
  // only the part over the image is drawn.
  const tCPoint origin = target->GetOrigin();
  const int left = to.GetRect().left - origin.x;
  const int top = to.GetRect().top - origin.y;
  const int first = std::max(left, 0);
  const int last = std::min(left + to.GetWidth(), m_image->GetWidth());
  if (last <= first) return kResultSuccess;
  std::vector<PixelARGB> pixels(static_cast<size_t>(last - first));
  for (int y = 0; y < to.GetHeight(); ++y) {
    if (!ReadImageRow(first, top + y, last - first, pixels.data())) continue;
    PixelARGB* row = to.GetRow(y) + (first - left);
    if (IsOpaque()) {
      std::copy(pixels.begin(), pixels.end(), row);
      continue;
    }
    for (size_t x = 0; x < pixels.size(); ++x) {
      const uint32_t weight = ScaleAlpha(pixels[x] >> 24, opacity);
      if (weight == 255) {
        row[x] = pixels[x];
      } else if (weight != 0) {
        CurrentPlotPixelCoverage(&row[x], static_cast<int>(weight), pixels[x]);
      }
    }
  }
  return kResultSuccess;
}
