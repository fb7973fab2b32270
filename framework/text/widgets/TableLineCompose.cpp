#include "framework/text/widgets/TableLineCompose.h"

#include <algorithm>

#include "framework/imaging/ProcessorFeatures.h"
#include "framework/text/widgets/TablePixels.h"
#include "framework/widgets/PlotPixel.h"

void ComposeLineOverOpaque(uint32_t* out, const uint32_t* in, int count, uint32_t background,
                           int opacity) {
  static const bool avx2 = ProcessorHasAvx2();
  const int done = avx2 ? ComposeLineOverOpaqueAvx2(out, in, count, background, opacity) : 0;
  for (int x = done; x < count; ++x) out[x] = OverOpaque(background, ScaledAlpha(in[x], opacity));
}

void PlotLineOverGround(uint32_t* out, const uint32_t* in, int count, uint32_t background,
                        int opacity) {
  static const bool avx2 = ProcessorHasAvx2();
  const int done = avx2 ? PlotLineOverGroundAvx2(out, in, count, background, opacity) : 0;
  for (int x = done; x < count; ++x) {
    PlotPixelInline(&out[x], background);
    PlotPixelInline(&out[x], ScaledAlpha(in[x], opacity));
  }
}

void PlotGroundLine(uint32_t* out, int count, uint32_t background) {
  const uint32_t alpha = background >> 24;
  // Clear content plots nothing over the ground, and a ground without
  // alpha plots nothing at all; an opaque one replaces what it covers.
  if (alpha == 0) return;
  if (alpha == 255) {
    FillPixels(out, count, background);
    return;
  }
  static const bool avx2 = ProcessorHasAvx2();
  const int done = avx2 ? PlotGroundLineAvx2(out, count, background) : 0;
  for (int x = done; x < count; ++x) PlotPixelInline(&out[x], background);
}
