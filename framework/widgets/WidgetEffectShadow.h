#pragma once
#include <cstdint>
#include <memory>

#include "framework/base/MemBlock.h"
#include "framework/imaging/PixelARGB.h"
#include "framework/widgets/WidgetEffect.h"

class CRLE8;

inline constexpr int32_t kEffectKindShadow = ChunkTag('s', 'h', 'f', 'x');

// A soft drop shadow: the widget's shape (its frame, or the alpha of its
// image) blurred by the radius, moved by the offset and painted in one
// colour. A frame shadow is separable and keeps only two float profiles; an
// image shadow keeps its blurred shape as 8-bit runs.
class CWidgetEffectShadow : public CWidgetEffectBase {
 public:
  CWidgetEffectShadow();
  ~CWidgetEffectShadow() override;

  int32_t GetTypeCode() const override { return kEffectKindShadow; }
  int Draw(const tCRect& rect, CImage* target, int opacity) override;
  int BuildFromImage(CImageBase* image) override;
  int Update() override;

  // Paints the shadow inside the rectangle (widget-local).
  virtual int DrawShadow(const tCRect& rect, CImage* target, int opacity);
  // Both profiles for a shape of the size with its margins: 5 when one
  // cannot be sized.
  virtual int BuildKernels(int width, int height);

  // Takes red, green and blue; the stored alpha stays. Repaints only.
  int SetColour(PixelARGB colour, int repaint);
  // Each stores its value and applies the effect again.
  int SetBlurRadius(float radius, int repaint);
  int SetOffset(tCPoint offset, int repaint);
  int SetClipToWidget(int clip, int repaint);
  int SetOutsideOnly(int outsideOnly, int repaint);

  PixelARGB GetColour() const { return m_colour; }
  float GetBlurRadius() const { return m_blurRadius; }
  tCPoint GetOffset() const { return m_offset; }
  int GetClipToWidget() const { return m_clipToWidget; }
  int GetOutsideOnly() const { return m_outsideOnly; }
  const CRLE8* GetShape() const { return m_shape.get(); }
  const CMemBlockT<float>& GetHorizontalProfile() const { return m_horizontal; }
  const CMemBlockT<float>& GetVerticalProfile() const { return m_vertical; }

 protected:
  // Per pixel of a piece: the blurred shape's value (shape) or the two
  // profile weights (no shape), with the pixel to change.
  struct ShapeSample {
    PixelARGB* pixel;
    int value;
  };
  struct ProfileSample {
    PixelARGB* pixel;
    float column;
    float row;
  };
  // Walks the pixels of a piece over the shape or the profiles; 5 when the
  // target cannot be reached.
  template <class OnShape, class OnProfile>
  int WalkPiece(const tCRect& piece, CImage* target, OnShape onShape, OnProfile onProfile);
  // The pieces of the rectangle outside the widget's own frame, each walked.
  template <class Paint>
  int PaintOutsideWidget(const tCRect& rect, Paint paint);

  // The effect rectangle of a W x H frame with its margins, moved by the
  // offset and cut to the frame when asked.
  void PlaceRect(int width, int height);

 private:
  std::unique_ptr<CRLE8> m_shape;
  PixelARGB m_colour = 0xFF000000u;
  float m_blurRadius = 7.0f;
  tCPoint m_offset{8, 8};
  int m_clipToWidget = 0;
  int m_outsideOnly = 0;
  CMemBlockT<float> m_horizontal;
  CMemBlockT<float> m_vertical;
};
