#pragma once
#include <cstdint>

#include "framework/widgets/WidgetEffectShadow.h"

inline constexpr int32_t kEffectKindGlow = ChunkTag('g', 'l', 'f', 'x');

// The blurred shape of a shadow painted as light: added to the pixels, by
// default yellow and centred on the widget.
class CWidgetEffectGlow : public CWidgetEffectShadow {
 public:
  CWidgetEffectGlow();
  ~CWidgetEffectGlow() override = default;

  int32_t GetTypeCode() const override { return kEffectKindGlow; }
  int Draw(const tCRect& rect, CImage* target, int opacity) override;

  // Adds colour weighted by t (0..512) to the pixel; a channel that
  // overflows spills half its excess into the others, and a lit pixel is
  // opaque.
  static void AddLight(PixelARGB* pixel, PixelARGB colour, int t);
};
