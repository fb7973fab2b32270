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
  // Pieces of a line of clear content, which plots nothing over the
  // background, so that the eight-pixel plot serves here too.
  static constexpr int kPiece = 64;
  static constexpr uint32_t kClear[kPiece] = {};
  for (int x = 0; x < count; x += kPiece)
    PlotLineOverGround(out + x, kClear, std::min(kPiece, count - x), background, 255);
}
