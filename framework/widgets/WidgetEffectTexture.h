#pragma once
#include <cstdint>
#include <memory>

#include "framework/imaging/PixelARGB.h"
#include "framework/widgets/WidgetEffect.h"

class CImage8;

inline constexpr int32_t kEffectKindTexture = ChunkTag('t', 'x', 't', 'r');

// Fills the widget with a colour, or with a texture image repeated so that
// one of its centres lies on the widget's centre, through a pixel blend
// function. An 8-bit texture modulates the colour. Over an image widget the
// fill is weighted by the image's alpha.
class CWidgetEffectTexture : public CWidgetEffectBase {
 public:
  CWidgetEffectTexture();
  ~CWidgetEffectTexture() override;

  int32_t GetTypeCode() const override { return kEffectKindTexture; }
  int Draw(const tCRect& rect, CImage* target, int opacity) override;
  int BuildFromImage(CImageBase* image) override;
  int Update() override;

  // Takes the texture (32- or 8-bit; owned unless a pool holds it) and
  // applies the effect again. The previous one is deleted unless pooled.
  int SetImage(CImageBase* image, int repaint);
  // Stores the whole colour word and applies the effect again.
  int SetColour(PixelARGB colour, int repaint);
  // The pixel blend mode of the fill; applies the effect again.
  int SetBlendMode(int mode, int repaint);

  CImageBase* GetImage() const { return m_texture; }
  PixelARGB GetColour() const { return m_colour; }
  int GetBlendMode() const { return m_blendMode; }
  const CImage8* GetMask() const { return m_mask.get(); }

 private:
  void ReleaseTexture();

  std::unique_ptr<CImage8> m_mask;
  CImageBase* m_texture = nullptr;
  PixelARGB m_colour = 0xFFFFFF00u;
  int m_blendMode = 5;
};
