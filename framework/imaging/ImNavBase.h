#pragma once
#include <cstddef>
#include <cstdint>

#include "framework/base/BaseObject.h"
#include "framework/base/Geometry.h"

class CImageBase;

// Binds to one image and one rectangle of it and locks those pixels for as
// long as it lives (or until Release). The rectangle is moved by the image's
// origin and clipped to the image; a rectangle wholly outside gives a valid
// navigator of size 0. Element (x, y) of the navigator is image pixel
// (left + x, top + y). A navigator over an image without plain pixels is
// invalid: null pixels, size 0. Test IsValid() before use.
class CImNavBase : public tCBaseObject {
 public:
  // Without a rectangle the whole image, whatever its origin.
  explicit CImNavBase(CImageBase* image, const tCRect* rect = nullptr);
  ~CImNavBase() override;
  // The lock position points into the navigator itself.
  CImNavBase(const CImNavBase&) = delete;
  CImNavBase& operator=(const CImNavBase&) = delete;

  // Ends the lock before the navigator's scope ends.
  void Release();

  int IsValid() const { return m_valid; }
  CImageBase* GetImage() const { return m_image; }
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  // The locked rectangle in image pixel coordinates.
  const tCRect& GetRect() const { return m_rect; }
  // The element at the rectangle's top-left.
  uint8_t* GetPixelBytes() const { return m_pixels; }
  // Row bytes / bytes per element; rows of 24-bit images are reached
  // exactly only through the row pitch in bytes.
  int GetStride() const { return m_stride; }
  int GetRowBytes() const { return m_rowBytes; }
  int GetBytesPerElement() const { return m_bytesPerElement; }
  uint8_t* GetRowBytesAt(int y) const { return m_pixels + static_cast<ptrdiff_t>(y) * m_rowBytes; }

 protected:
  // The kinds refuse an image whose elements are not elementBytes wide, so
  // that they never read past its rows; 0 accepts any depth.
  CImNavBase(CImageBase* image, const tCRect* rect, int elementBytes);

  CImageBase* m_image = nullptr;
  int m_valid = 0;
  int m_width = 0;
  int m_height = 0;
  tCRect m_rect;
  // Null when the whole image is locked from its first pixel.
  const tCRect* m_lockPosition = nullptr;
  uint8_t* m_pixels = nullptr;
  int m_stride = 0;
  int m_rowBytes = 0;
  int m_bytesPerElement = 0;
};

// A navigator with a typed element.
template <class Element>
class CImNavT : public CImNavBase {
 public:
  explicit CImNavT(CImageBase* image, const tCRect* rect = nullptr)
      : CImNavBase(image, rect, static_cast<int>(sizeof(Element))) {}

  Element* GetPixels() const { return reinterpret_cast<Element*>(m_pixels); }
  Element* GetRow(int y) const { return reinterpret_cast<Element*>(GetRowBytesAt(y)); }
};
