#include "framework/widgets/ImWidget.h"

#include "framework/base/Result.h"
#include "framework/imaging/Image.h"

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
