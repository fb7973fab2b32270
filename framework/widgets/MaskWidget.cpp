#include "framework/widgets/MaskWidget.h"

#include "framework/base/Result.h"
#include "framework/imaging/Image.h"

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
