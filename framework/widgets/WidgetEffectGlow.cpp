/*
 * Draws a shadow's shape as light: where a shadow would cover the target, this adds colour to it.
 * Drawing hands each piece of the area to a shared walk, which calls back with samples in one of
 * two forms, and both end in the same additive blend.
 */
#include "framework/widgets/WidgetEffectGlow.h"

#include <algorithm>

#include "framework/base/FloatRounding.h"
#include "framework/widgets/WidgetEffectShadowWalk.h"

CWidgetEffectGlow::CWidgetEffectGlow() {
  CWidgetEffectBase::SetOpacity(100, 0);
  SetColour(0xFFFFFF00u, 0);
  SetBlurRadius(10.0f, 0);
  SetOffset({0, 0}, 0);
}

void CWidgetEffectGlow::AddLight(PixelARGB* pixel, PixelARGB colour, int t) {
  const PixelARGB alpha = colour >> 24;
  // A white pixel cannot get brighter, so it is left alone, alpha included.
  if (t <= 0 || alpha == 0 || (*pixel & 0x00FFFFFFu) == 0x00FFFFFFu) return;
  const uint32_t q = static_cast<uint32_t>(t) * alpha;
  const auto lit = [&](int shift) {
    return static_cast<int>(((*pixel >> shift) & 0xFF) + ((q * ((colour >> shift) & 0xFF)) >> 16));
  };
  int r = lit(16), g = lit(8), b = lit(0);
  // Half of a channel's excess goes to each of the other two, so strong light drifts toward white:
  // 355, 100, 0 becomes 255, 150, 50. The later steps also pass on what their own spill pushes
  // over 255.
  if (r > 255) {
    g += (r - 255) >> 1;
    b += (r - 255) >> 1;
    r = 255;
  }
  if (g > 255) {
    const int s = (g - 255) >> 1;
    r += s;
    g = 255;
    b += s + (r > 255 ? r - 255 : 0);
    r = std::min(r, 255);
  }
  if (b > 255) {
    int s = (b - 255) >> 1;
    r += s;
    if (r > 255) {
      s += r - 255;
      r = 255;
    }
    g += s;
    if (g > 255) {
      r = std::min(255, r + g - 255);
      g = 255;
    }
    b = 255;
  }
  *pixel = 0xFF000000u | static_cast<PixelARGB>(r) << 16 | static_cast<PixelARGB>(g) << 8 |
           static_cast<PixelARGB>(b);
}

int CWidgetEffectGlow::Draw(const tCRect& rect, CImage* target, int opacity) {
  if (opacity == 0) return kResultSuccess;
  // The factor 2 doubles the strength: at opacity 100 a full sample of 255 yields 201.
  const int a = 2 * (opacity + 1);
  const PixelARGB colour = GetColour();
  const auto paint = [&](const tCRect& piece) {
    return WalkPiece(
        piece, target, [&](ShapeSample s) { AddLight(s.pixel, colour, (s.value * a) >> 8); },
        [&](ProfileSample s) {
          AddLight(s.pixel, colour, RoundHalfEvenToInt(s.column * s.row * static_cast<float>(a)));
        });
  };
  if (!GetOutsideOnly() || !GetWidget()) return paint(rect);
  return PaintOutsideWidget(rect, paint);
}
