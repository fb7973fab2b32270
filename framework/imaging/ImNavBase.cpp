#include "framework/imaging/ImNavBase.h"

#include <algorithm>

#include "framework/imaging/Image.h"

namespace {

// The rectangle moved by the origin and clipped to the image bounds. The
// sums are taken in 64 bits so that a far-off rectangle cannot wrap around
// into the image.
tCRect ClipToImage(const tCRect& rect, tCPoint origin, int width, int height) {
  const int64_t left = std::max<int64_t>(0, int64_t{rect.left} + origin.x);
  const int64_t top = std::max<int64_t>(0, int64_t{rect.top} + origin.y);
  const int64_t right = std::min<int64_t>(width, int64_t{rect.right} + origin.x);
  const int64_t bottom = std::min<int64_t>(height, int64_t{rect.bottom} + origin.y);
  if (right < left || bottom < top) return {};
  return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
          static_cast<int>(bottom)};
}

}  // namespace

CImNavBase::CImNavBase(CImageBase* image, const tCRect* rect) : CImNavBase(image, rect, 0) {}

CImNavBase::CImNavBase(CImageBase* image, const tCRect* rect, int elementBytes) {
  // An image in run-length form has no plain buffer: its lock fails below.
  if (!image || !image->HasPixels()) return;
  if (elementBytes && image->GetBytesPerElement() != elementBytes) return;
  if (rect) {
    m_rect = ClipToImage(*rect, image->GetOrigin(), image->GetWidth(), image->GetHeight());
    m_lockPosition = &m_rect;
  } else {
    m_rect = image->GetBounds();
  }
  uint8_t* pixels = nullptr;
  const tCPoint position = m_rect.TopLeft();
  if (image->LockPixels(&pixels, m_lockPosition ? &position : nullptr) != 0 || !pixels) {
    m_rect = {};
    m_lockPosition = nullptr;
    return;
  }
  m_image = image;
  m_pixels = pixels;
  m_width = m_rect.right - m_rect.left;
  m_height = m_rect.bottom - m_rect.top;
  m_stride = image->GetPitchElements();
  m_rowBytes = image->GetPitchBytes();
  m_bytesPerElement = image->GetBytesPerElement();
  m_valid = 1;
}

CImNavBase::~CImNavBase() { Release(); }

void CImNavBase::Release() {
  if (m_valid && m_image) {
    const tCPoint position = m_rect.TopLeft();
    m_image->UnlockPixels(m_lockPosition ? &position : nullptr);
  }
  m_image = nullptr;
  m_pixels = nullptr;
  m_lockPosition = nullptr;
  m_valid = 0;
  m_width = 0;
  m_height = 0;
}
