#pragma once
#include <cstdint>

#include "framework/imaging/PixelARGB.h"
#include "framework/widgets/CoWidget.h"

class CImage;

inline constexpr int32_t kWidgetTypeImage = ChunkTag('i', 'm', 'w', 'g');

// Shows a 32-bit image, the widget's own unless a resource pool holds it.
// The widgets that draw themselves into their image (rounded rectangles,
// transitions) override UpdateImage.
class CImWidget : public CCoWidget {
 public:
  CImWidget() = default;
  ~CImWidget() override;

  int32_t GetTypeCode() const override { return kWidgetTypeImage; }

  // Shows the image (the old one released); sizeToImage sizes the widget to it.
  virtual int SetImage(CImage* image, int sizeToImage, int present);
  // Fills the image with the opaque colour; 0 without an image, 5 when it
  // cannot be locked.
  virtual int UpdateImage();
  // Stores the image in run-length form; 0 without one or when it is already.
  virtual int CompressImage();
  virtual int RefreshEffects(int present);
  virtual CImage* GetImage() const { return m_image; }

  // Draws the image (read row by row even in run-length form).
  int OnDraw(const tCRect& rect, CImage* target, int opacity) override;
  // Keeps the image at the frame's size, refilled through UpdateImage.
  int OnSizeChanged() override;

 protected:
  void ReleaseImage();

 private:
  // count pixels of the image's row y from x on, in either form; false when
  // they do not lie inside a readable image.
  bool ReadImageRow(int x, int y, int count, PixelARGB* out) const;

  CImage* m_image = nullptr;
};
