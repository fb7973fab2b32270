#pragma once
#include <cstdint>
#include <memory>

#include "framework/imaging/PixelARGB.h"
#include "framework/widgets/WidgetEffect.h"

class CRLE8;

inline constexpr int32_t kEffectKindCutout = ChunkTag('c', 't', 'f', 'x');

// An inner shadow: inside the widget's shape, what the same shape blurred
// and shifted by the offset leaves uncovered is darkened in one colour, so
// the widget looks pressed into the surface. Both the shape and the
// resulting coverage mask are kept as 8-bit runs of the widget's size.
class CWidgetEffectCutout : public CWidgetEffectBase {
 public:
  CWidgetEffectCutout();
  ~CWidgetEffectCutout() override;

  int32_t GetTypeCode() const override { return kEffectKindCutout; }
  int Draw(const tCRect& rect, CImage* target, int opacity) override;
  int BuildFromImage(CImageBase* image) override;
  int Update() override;

  // Takes red, green and blue; the stored alpha stays. Repaints only.
  int SetColour(PixelARGB colour, int repaint);
  // Stores the radius and applies the effect again.
  int SetRadius(float radius, int repaint);
  // Stores the offset and rebuilds the mask at once.
  int SetOffset(tCPoint offset, int repaint);
  // The coverage mask from the shape, its blurred and shifted copy.
  int BuildMask();

  PixelARGB GetColour() const { return m_colour; }
  float GetRadius() const { return m_radius; }
  tCPoint GetOffset() const { return m_offset; }
  const CRLE8* GetMask() const { return m_mask.get(); }

 private:
  std::unique_ptr<CRLE8> m_mask;
  std::unique_ptr<CRLE8> m_shape;
  PixelARGB m_colour = 0xFF000000u;
  float m_radius = 1.0f;
  tCPoint m_offset{1, 1};
};
