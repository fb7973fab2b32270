/*
 * Lays lines of table content over their row background, either composed over an opaque one
 * without reading the target, or plotted into what the target already holds. The functions here
 * test once for AVX2, hand the line to the vector part and finish in scalar code whatever that
 * part left. Most vector parts return how many pixels they did; the one for alpha lines returns
 * nothing, so both sides rely on the same limit of eight pixels.
 */
#include "framework/text/widgets/TableLineCompose.h"

#include <algorithm>

#include "framework/imaging/ProcessorFeatures.h"
#include "framework/text/widgets/TablePixels.h"
#include "framework/widgets/PlotPixel.h"

void ComposeLineOverOpaque(uint32_t* out, const uint32_t* in, int count, uint32_t background,
                           int opacity) {
  static const bool avx2 = ProcessorHasAvx2();
  // For 20 pixels the AVX2 part composes from 0, 8 and then 12, so pixels 12 to 15 are read from
  // in twice: in must not be the same memory as out.
  const int done = avx2 ? ComposeLineOverOpaqueAvx2(out, in, count, background, opacity) : 0;
  for (int x = done; x < count; ++x) out[x] = OverOpaque(background, ScaledAlpha(in[x], opacity));
}

namespace {

// The lines the AVX2 part leaves, or all of them without it.
void ComposeShortAlphaLinesOverOpaque(bool avx2, const STableAlphaLine* lines, int n,
                                      uint32_t colour, uint32_t background, int opacity) {
  // The colour's own alpha is dropped so that each line's alpha can be put in its place by a plain
  // or.
  const uint32_t rgb = colour & 0x00FFFFFFu;
  for (int i = 0; i < n; ++i) {
    const STableAlphaLine& line = lines[i];
    // Starting at count skips a line the AVX2 part has composed; one of five pixels starts at 0.
    for (int x = avx2 && line.count >= 8 ? line.count : 0; x < line.count; ++x)
      line.out[x] = OverOpaque(
          background, ScaledAlpha(rgb | static_cast<uint32_t>(line.alphas[x]) << 24, opacity));
  }
}

}  // namespace

void ComposeAlphaLinesOverOpaque(const STableAlphaLine* lines, int n, uint32_t colour,
                                 uint32_t background, int opacity) {
  static const bool avx2 = ProcessorHasAvx2();
  if (avx2) ComposeAlphaLinesOverOpaqueAvx2(nullptr, 0, lines, n, colour, background, opacity);
  ComposeShortAlphaLinesOverOpaque(avx2, lines, n, colour, background, opacity);
}

void FillAndComposeAlphaLinesOverOpaque(uint32_t* fill, int fillCount, const STableAlphaLine* lines,
                                        int n, uint32_t colour, uint32_t background, int opacity) {
  static const bool avx2 = ProcessorHasAvx2();
  if (!avx2) {
    FillPixels(fill, fillCount, background);
    ComposeAlphaLinesOverOpaque(lines, n, colour, background, opacity);
    return;
  }
  ComposeAlphaLinesOverOpaqueAvx2(fill, fillCount, lines, n, colour, background, opacity);
  // This has to come second: the AVX2 part fills ground across the short lines it skips, which
  // would wipe out their ink.
  ComposeShortAlphaLinesOverOpaque(true, lines, n, colour, background, opacity);
}

void PlotLineOverGround(uint32_t* out, const uint32_t* in, int count, uint32_t background,
                        int opacity) {
  static const bool avx2 = ProcessorHasAvx2();
  const int done = avx2 ? PlotLineOverGroundAvx2(out, in, count, background, opacity) : 0;
  for (int x = done; x < count; ++x) {
    // Plotting blends with what out holds, so each pixel may go through this pair just once,
    // ground first.
    PlotPixelInline(&out[x], background);
    PlotPixelInline(&out[x], ScaledAlpha(in[x], opacity));
  }
}

void PlotAlphasOverGround(uint32_t* out, const uint8_t* alphas, int count, uint32_t colour,
                          uint32_t background, int opacity) {
  static const bool avx2 = ProcessorHasAvx2();
  const int done =
      avx2 ? PlotAlphasOverGroundAvx2(out, alphas, count, colour, background, opacity) : 0;
  // Without AVX2, or for a line of fewer than eight, the pixels are made a
  // stretch at a time and plotted as a line.
  constexpr int kStretch = 64;
  uint32_t pixels[kStretch];
  for (int at = done; at < count; at += kStretch) {
    // 150 pixels go as 64, 64 and 22, without overlap.
    const int n = std::min(kStretch, count - at);
    PixelsOfAlphas(pixels, alphas + at, n, colour);
    PlotLineOverGround(out + at, pixels, n, background, opacity);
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
  // The alpha is 1 to 254 here, as the AVX2 part needs: it keeps the target's alpha throughout.
  const int done = avx2 ? PlotGroundLineAvx2(out, count, background) : 0;
  for (int x = done; x < count; ++x) PlotPixelInline(&out[x], background);
}
