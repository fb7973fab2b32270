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
