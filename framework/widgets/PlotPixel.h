#pragma once
#include <cstdint>

#include "framework/imaging/PixelARGB.h"

// The two operations through which effects and widget drawing write single
// pixels. The plain pair blends colour onto an opaque destination and keeps
// its alpha; the "over" pair composes alpha as well, for images whose
// pixels may be transparent (a layered window's, an offscreen composition).
using PlotPixelFunction = void (*)(PixelARGB* pixel, PixelARGB colour);
using PlotPixelCoverageFunction = void (*)(PixelARGB* pixel, int coverage, PixelARGB colour);

void PlotPixel(PixelARGB* pixel, PixelARGB colour);

// One channel moved towards the colour's by t (0..256), the step rounded
// on the colour's side.
inline uint32_t LerpChannelTowards(uint32_t d, uint32_t s, uint32_t t) {
  return s < d ? d - (((d - s) * t + 127) >> 8) : d + (((s - d) * t + 127) >> 8);
}

// PlotPixel's work, for the loops that plot many pixels with it and
// should not call it for each: red, green and blue move towards the colour
// by its alpha (0..255 taken to 0..256), the destination's alpha kept. A
// destination of the colour's own red, green and blue stays as it is.
inline void PlotPixelInline(PixelARGB* pixel, PixelARGB colour) {
  const uint32_t sa = colour >> 24;
  if (sa == 0) return;
  if (sa == 255) {
    *pixel = colour;
    return;
  }
  const PixelARGB d = *pixel;
  const uint32_t t = (sa * 4227199u) >> 22;
  *pixel = (d & 0xFF000000u) |
           LerpChannelTowards((d >> 16) & 0xFF, (colour >> 16) & 0xFF, t) << 16 |
           LerpChannelTowards((d >> 8) & 0xFF, (colour >> 8) & 0xFF, t) << 8 |
           LerpChannelTowards(d & 0xFF, colour & 0xFF, t);
}

void PlotPixelCoverage(PixelARGB* pixel, int coverage, PixelARGB colour);
void PlotPixelOver(PixelARGB* pixel, PixelARGB colour);
void PlotPixelCoverageOver(PixelARGB* pixel, int coverage, PixelARGB colour);

// The operations in force; the plain pair unless a composition swapped them.
extern PlotPixelFunction CurrentPlotPixel;
extern PlotPixelCoverageFunction CurrentPlotPixelCoverage;

// Installs the "over" pair for as long as it is begun; the saved pair comes
// back on Restore or, on every other way out of the scope, on destruction.
// UI thread only: the pair is global.
class BlendHookSwap {
 public:
  BlendHookSwap() = default;
  ~BlendHookSwap() { Restore(); }
  BlendHookSwap(const BlendHookSwap&) = delete;
  BlendHookSwap& operator=(const BlendHookSwap&) = delete;

  void Begin();
  void Restore();
  bool IsActive() const { return m_active; }

 private:
  bool m_active = false;
  PlotPixelFunction m_savedPlot = nullptr;
  PlotPixelCoverageFunction m_savedCoverage = nullptr;
};
