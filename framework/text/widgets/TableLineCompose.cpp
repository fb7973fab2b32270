#include "framework/text/widgets/TableLineCompose.h"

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
