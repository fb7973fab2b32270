/*
 * Blends single pixels in two ways, and swaps which way the global function pointers name. The
 * plain functions move the colour by a weight and keep the destination's alpha. The "over" ones
 * fall back on that for opaque destinations and compose both alphas for partly transparent ones.
 * BlendHookSwap saves the current pointers and puts them back.
 */
#include "framework/widgets/PlotPixel.h"

#include <initializer_list>

PlotPixelFunction CurrentPlotPixel = PlotPixel;
PlotPixelCoverageFunction CurrentPlotPixelCoverage = PlotPixelCoverage;

namespace {

constexpr uint32_t kColourMask = 0x00FFFFFFu;

uint32_t Alpha(PixelARGB p) { return p >> 24; }
uint32_t Channel(PixelARGB p, int shift) { return (p >> shift) & 0xFF; }

// 0..255 scaled to 0..256.
uint32_t Weight(uint32_t value) { return (value * 4227199u) >> 22; }

// Red, green and blue moved towards the colour by t; the alpha byte kept.
void LerpColour(PixelARGB* pixel, PixelARGB colour, uint32_t t) {
  const PixelARGB d = *pixel;
  uint32_t result = d & 0xFF000000u;
  for (const int shift : {16, 8, 0})
    result |= LerpChannelTowards(Channel(d, shift), Channel(colour, shift), t) << shift;
  *pixel = result;
}

// Source alpha sa over a destination whose alpha lies strictly between 0
// and 255: both alphas in 16 bits, the colour weighted by what each gives.
void ComposeOver(PixelARGB* pixel, PixelARGB colour, uint32_t sa) {
  const PixelARGB d = *pixel;
  const uint32_t s16 = sa * 257;
  const uint32_t d16 = Alpha(d) * 257;
  // The combined alpha, one minus the product of both transparencies: two alphas of 128 give
  // 49280, stored as 192.
  const uint32_t l = 0xFFFF - (((0xFFFF - d16) * (0xFFFF - s16)) >> 16);
  const uint32_t w = (d16 * (0xFFFF - s16)) >> 16;
  // With equal colours only the alpha can change, so the colour is kept exact, without rounding.
  if ((d & kColourMask) == (colour & kColourMask)) {
    *pixel = ((l >> 8) << 24) | (d & kColourMask);
    return;
  }
  // Replaces a division by l for each channel. Both alphas are above 0 here, so l is not zero.
  const uint64_t f = 0x01010101u / l;
  uint32_t result = (l >> 8) << 24;
  for (const int shift : {16, 8, 0}) {
    const uint64_t mixed = static_cast<uint64_t>(w) * Channel(d, shift) +
                           static_cast<uint64_t>(s16) * Channel(colour, shift);
    result |= static_cast<uint32_t>(((f * mixed) >> 24) & 0xFF) << shift;
  }
  *pixel = result;
}

}  // namespace

void PlotPixel(PixelARGB* pixel, PixelARGB colour) { PlotPixelInline(pixel, colour); }

// Partial coverage takes the place of the colour's alpha, which is not read. Full coverage stores
// the whole pixel, alpha byte included.
void PlotPixelCoverage(PixelARGB* pixel, int coverage, PixelARGB colour) {
  if (coverage <= 0) return;
  if (coverage >= 255) {
    *pixel = colour;
    return;
  }
  if ((*pixel & kColourMask) == (colour & kColourMask)) return;
  LerpColour(pixel, colour, Weight(static_cast<uint32_t>(coverage)));
}

void PlotPixelOver(PixelARGB* pixel, PixelARGB colour) {
  const uint32_t sa = Alpha(colour);
  if (sa == 0) return;
  const uint32_t da = Alpha(*pixel);
  // An empty destination adds nothing, so the colour is stored with its own alpha.
  if (sa == 255 || da == 0) {
    *pixel = colour;
  } else if (da == 255) {
    if ((*pixel & kColourMask) != (colour & kColourMask)) LerpColour(pixel, colour, Weight(sa));
  } else {
    ComposeOver(pixel, colour, sa);
  }
}

void PlotPixelCoverageOver(PixelARGB* pixel, int coverage, PixelARGB colour) {
  if (coverage <= 0) return;
  if (coverage >= 255) {
    *pixel = colour;
    return;
  }
  const uint32_t x = static_cast<uint32_t>(coverage);
  const uint32_t da = Alpha(*pixel);
  // The coverage becomes the new pixel's alpha, so an edge stays soft on an empty image.
  if (da == 0)
    *pixel = (x << 24) | (colour & kColourMask);
  else if (da == 255)
    PlotPixelCoverage(pixel, coverage, colour);
  else
    ComposeOver(pixel, colour, x);
}

void BlendHookSwap::Begin() {
  // A second Begin would save the "over" pair as the one to return to, and Restore would then
  // leave it installed.
  if (m_active) return;
  m_savedPlot = CurrentPlotPixel;
  m_savedCoverage = CurrentPlotPixelCoverage;
  CurrentPlotPixel = PlotPixelOver;
  CurrentPlotPixelCoverage = PlotPixelCoverageOver;
  m_active = true;
}

// Nested swaps must end in reverse order, since each puts back the pair it found.
void BlendHookSwap::Restore() {
  if (!m_active) return;
  CurrentPlotPixel = m_savedPlot;
  CurrentPlotPixelCoverage = m_savedCoverage;
  m_active = false;
}
