#pragma once
#include <cstdint>
#include <memory>

#include "framework/imaging/Gradient.h"
#include "framework/widgets/WidgetEffect.h"

inline constexpr int32_t kEffectKindGradient = ChunkTag('g', 'r', 'f', 'x');

// The kinds of gradient fill.
inline constexpr int kGradientLinear = 0;
inline constexpr int kGradientRadial = 1;
inline constexpr int kGradientAngular = 2;

// Fills the widget with a colour ramp, laid out linearly at an angle,
// radially or angularly around a centre, through a pixel blend function.
// Over an image widget the ramp is rendered once, weighted by the image's
// alpha, and then only blended.
class CWidgetEffectGradient : public CWidgetEffectBase {
 public:
  CWidgetEffectGradient();
  ~CWidgetEffectGradient() override;

  int32_t GetTypeCode() const override { return kEffectKindGradient; }
  int Draw(const tCRect& rect, CImage* target, int opacity) override;
  int BuildFromImage(CImageBase* image) override;
  int Update() override;

  // Each stores its value and applies the effect again.
  int SetAngle(float turns, int repaint);
  int SetKind(int kind, int repaint);
  int SetCentreX(float x, int repaint);
  int SetCentreY(float y, int repaint);
  int SetBlendMode(int mode, int repaint);

  // Code that edits the points repaints the widget itself.
  CGradient& GetGradient() { return m_gradient; }
  float GetAngle() const { return m_angle; }
  int GetKind() const { return m_kind; }
  float GetCentreX() const { return m_centreX; }
  float GetCentreY() const { return m_centreY; }
  int GetBlendMode() const { return m_blendMode; }
  const CImage* GetRendered() const { return m_rendered.get(); }

 private:
  std::unique_ptr<CImage> m_rendered;
  CGradient m_gradient{0xFF000000u, 0xFFFFFFFFu};
  float m_angle = 0.0f;
  int m_kind = kGradientLinear;
  float m_centreX = 0.5f;
  float m_centreY = 0.5f;
  int m_blendMode = 0;
};
