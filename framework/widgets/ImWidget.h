#pragma once
#include <cstdint>

#include "framework/widgets/CoWidget.h"

class CImage;

inline constexpr int32_t kWidgetTypeImage = ChunkTag('i', 'm', 'w', 'g');

// Shows a 32-bit image, the widget's own unless a resource pool holds it.
class CImWidget : public CCoWidget {
 public:
  CImWidget() = default;
  ~CImWidget() override;

  int32_t GetTypeCode() const override { return kWidgetTypeImage; }

  // Shows the image (the old one released); sizeToImage sizes the widget to it.
  virtual int SetImage(CImage* image, int sizeToImage, int present);
  virtual CImage* GetImage() const { return m_image; }

 private:
  void ReleaseImage();

  CImage* m_image = nullptr;
};
