#pragma once
#include <cstdint>

#include "framework/imaging/PixelARGB.h"
#include "framework/widgets/WidgetEffect.h"

inline constexpr int32_t kEffectKindBorder = ChunkTag('b', 'd', 'f', 'x');

// The edge bits of the border's setters.
inline constexpr int kBorderEdgeTop = 1;
inline constexpr int kBorderEdgeBottom = 2;
inline constexpr int kBorderEdgeLeft = 4;
inline constexpr int kBorderEdgeRight = 8;

// A one-pixel bevel around the widget: light top and left edges, dark
// bottom and right ones, each in its own colour. The width and the dash
// patterns are kept for whoever asks; the edges are always painted solid and
// one pixel wide.
class CWidgetEffectBorder : public CWidgetEffectBase {
 public:
  CWidgetEffectBorder() = default;
  ~CWidgetEffectBorder() override = default;

  int32_t GetTypeCode() const override { return kEffectKindBorder; }
  int Draw(const tCRect& rect, CImage* target, int opacity) override;
  int BuildFromImage(CImageBase* image) override;
  int Update() override;

  // Each stores its value and applies the effect again.
  virtual int SetWidth(float width, int repaint);
  virtual float GetWidth() const { return m_width; }
  virtual int SetEdgePattern(int edges, uint32_t pattern, int repaint);
  virtual int SetEdgeColour(int edges, PixelARGB colour, int repaint);
  virtual int SetLightColour(PixelARGB colour, int repaint);
  virtual int SetDarkColour(PixelARGB colour, int repaint);

  // The colour and pattern of one edge (a single edge bit).
  PixelARGB GetEdgeColour(int edge) const;
  uint32_t GetEdgePattern(int edge) const;

 private:
  PixelARGB m_topColour = 0xA0FFFFFFu;
  PixelARGB m_leftColour = 0xA0FFFFFFu;
  PixelARGB m_bottomColour = 0x80000000u;
  PixelARGB m_rightColour = 0x80000000u;
  float m_width = 1.0f;
  uint32_t m_topPattern = 0xFFFFFFFFu;
  uint32_t m_leftPattern = 0xFFFFFFFFu;
  uint32_t m_rightPattern = 0xFFFFFFFFu;
  uint32_t m_bottomPattern = 0xFFFFFFFFu;
};
