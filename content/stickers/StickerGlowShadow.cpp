// The last passes of a render: the sparkle glow of metallic highlights and
// the drop shadow under the sticker.
#include <algorithm>
#include <cmath>

#include "canvas/Renderer.h"
#include "content/stickers/StickerBands.h"
#include "content/stickers/StickerInstance.h"
#include "content/stickers/StickerShadowRowsAvx2.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "paint/blend/LayerRowKernels.h"

namespace {

uint32_t Channel(PixelARGB pixel, int shift) { return (pixel >> shift) & 0xFFu; }

// Unpacks the two integers a job carries: the sticker it works on and its record of glow and rows.
int AddGlowJob(intptr_t target, intptr_t record) {
  const auto* job = reinterpret_cast<const SStickerGlowJob*>(record);
  return reinterpret_cast<StickerInstance*>(target)->AddGlowRows(job->glow, job->firstRow,
                                                                 job->endRow);
}

// The glow under image pixel (j, i), read at half resolution: odd columns
// and rows average with their right and lower neighbours.
void HalfResolutionGlow(const CImNav& glow, int i, int j, uint32_t out[3]) {
  const int gx = j >> 1;
  const int gy = i >> 1;
  const bool oddX = j & 1;
  const bool oddY = i & 1;
  for (int c = 0; c < 3; ++c) {
    const int shift = 16 - 8 * c;
    uint32_t sum = Channel(glow.GetRow(gy)[gx], shift);
    // One, two or four samples are summed, and count is the matching shift of 0, 1 or 2. Column 5
    // of row 2 averages glow columns 2 and 3 of glow row 1.
    int count = 0;
    if (oddX) sum += Channel(glow.GetRow(gy)[gx + 1], shift), ++count;
    if (oddY) sum += Channel(glow.GetRow(gy + 1)[gx], shift), ++count;
    if (oddX && oddY) sum += Channel(glow.GetRow(gy + 1)[gx + 1], shift);
    out[c] = sum >> count;
  }
}

// The channel overflow of a brightened pixel, spread red, green, blue.
void SpreadOverflow(int& red, int& green, int& blue) {
  // Half of the excess goes to each of the other two channels: 300, 100, 0 becomes 255, 122, 22.
  if (red >= 256) {
    const int e = (red - 255) >> 1;
    red = 255;
    green += e;
    blue += e;
  }
  // Red may be full already, so whatever it cannot hold is handed on to blue together with blue's
  // own share.
  if (green >= 256) {
    int e = (green - 255) >> 1;
    green = 255;
    red += e;
    if (red >= 256) {
      e += red - 255;
      red = 255;
    }
    blue += e;
  }
  // Blue comes last and has only red and green to give to. What red cannot take goes to green, and
  // what green cannot take goes back to red, where the rest is dropped at 255.
  if (blue >= 256) {
    int e = (blue - 255) >> 1;
    blue = 255;
    red += e;
    if (red >= 256) {
      e += red - 255;
      red = 255;
    }
    green += e;
    if (green >= 256) {
      red = std::min(255, red + green - 255);
      green = 255;
    }
  }
}

// The shadow value under one image pixel, opacity in 0..65536.
void ShadowUnder(PixelARGB* pixel, uint32_t value, uint32_t opacity, uint32_t shadowAlpha,
                 uint32_t colour) {
  // Fits 32 bits only because opacity is at most 65536 and value at most 65535. The next product
  // then fits too, with shadowAlpha up to 255. Full opacity, value 32768 and shadowAlpha 255 give
  // h = 0x7F800000, a shade of alpha 127.
  const uint32_t f = opacity * value;
  if (f < 256) return;
  const uint32_t h = (f >> 8) * shadowAlpha;
  const PixelARGB shade = ((h >> 24) << 24) | colour;
  const PixelARGB d = *pixel;
  const uint32_t da = d >> 24;
  if (da == 0) {
    *pixel = shade;
    return;
  }
  // An opaque pixel hides the shadow, and an h below 0x01000000 is a shade of alpha 0.
  if (da == 255 || h < 0x01000000u) return;
  // The sticker's own pixel over its shadow.
  const uint32_t Dd = da * 257u;
  // Times 257 spreads 0..255 over 0..65535. The joint alpha is one minus the product of both
  // transparencies: pixel alpha 128 over shade alpha 64 gives L = 41089, alpha 160.
  const uint32_t Ls = (h >> 24) * 257u;
  const uint32_t L = 65535u - (((65535u - Ls) * (65535u - Dd)) >> 16);
  const uint32_t alpha = L >> 8;
  if ((d & 0xFFFFFFu) == colour) {
    *pixel = (alpha << 24) | colour;
    return;
  }
  // The shadow counts only as far as the pixel lets it through. Dd + ws never exceeds L, so the
  // weighted sum times the reciprocal stays within 32 bits, with the channel in the top byte. L
  // cannot be 0 here, since da is at least 1.
  const uint32_t ws = (Ls * (65535u - Dd)) >> 16;
  const uint32_t reciprocal = 0x01010101u / L;
  PixelARGB result = alpha << 24;
  for (int shift = 0; shift <= 16; shift += 8) {
    const uint32_t mixed = (Dd * Channel(d, shift) + ws * Channel(colour, shift)) * reciprocal;
    result |= std::min(255u, mixed >> 24) << shift;
  }
  *pixel = result;
}

}  // namespace

int StickerInstance::AddGlow(CImage* glowImage) {
  CImNav destination(glowImage);
  CImNav source(glowImage);
  if (!destination.IsValid() || !source.IsValid()) return kResultOutOfMemory;
  // A 0 from the first pass ends the work with success and leaves the sticker's image as it is.
  if (BrightPassBlur(&destination, &source, 1) == 0) return kResultSuccess;
  BrightPassBlur(&destination, &source, 0);
  const int rows = image->GetHeight();
  const int jobs = SStickerBands::JobCount(rows);
  if (!jobs) return AddGlowRows(&destination, 0, rows);
  // The records point to the local destination, so no job may still be running when this returns.
  // The first error code of a pass is not kept here; the result is whatever Run answers.
  return SStickerBands::Run(glowJobs, rows, jobs, 0, false, AddGlowJob,
                            reinterpret_cast<intptr_t>(this), [&](int first, int end) {
                              return SStickerGlowJob{&destination, first, end};
                            });
}

// Each caller opens its own view of the image and writes only rows firstRow to endRow, so jobs
// with separate ranges do not touch the same pixels.
int StickerInstance::AddGlowRows(CImNav* glow, int firstRow, int endRow) {
  CImNav whole(image);
  if (!whole.IsValid()) return kResultOutOfMemory;
  endRow = std::min(endRow, whole.GetHeight());
  for (int i = firstRow; i < endRow; ++i) {
    PixelARGB* row = whole.GetRow(i);
    for (int j = 0; j < whole.GetWidth(); ++j) {
      const PixelARGB pixel = row[j];
      // White cannot get brighter, so the glow need not be read for it.
      if ((pixel & 0xFFFFFFu) == 0xFFFFFFu) continue;
      uint32_t g[3];
      HalfResolutionGlow(*glow, i, j, g);
      int channels[3];
      for (int c = 0; c < 3; ++c) {
        // The glow is amplified about 8.6 times, capped at 270, and its first 15 steps are taken
        // off below. Glow 1 gives 8 and adds nothing, glow 10 gives 85 and adds 70, and from 32 on
        // the full 255 is added.
        const int v = static_cast<int>(std::min<uint32_t>(270u, (g[c] * 2200u) >> 8));
        channels[c] = static_cast<int>(Channel(pixel, 16 - 8 * c)) + v - std::min(v, 15);
      }
      SpreadOverflow(channels[0], channels[1], channels[2]);
      row[j] = (pixel & 0xFF000000u) | (static_cast<uint32_t>(std::min(channels[0], 255)) << 16) |
               (static_cast<uint32_t>(std::min(channels[1], 255)) << 8) |
               static_cast<uint32_t>(std::min(channels[2], 255));
    }
  }
  return kResultSuccess;
}

void StickerInstance::CompositeShadowRows(CImNav* imageNav, CImNav16* shadow, int firstRow,
                                          int endRow) const {
  // Opacity becomes a fixed-point factor, 0.5 giving 32768. The clamp keeps the first product in
  // ShadowUnder within 32 bits.
  const uint32_t o = static_cast<uint32_t>(
      std::clamp(std::lround(double{params.opacity} * 65536.0), 0L, 65536L));
  const uint32_t colour = params.shadowColour & 0xFFFFFFu;
  const uint32_t shadowAlpha = params.shadowColour >> 24;
  const int width = std::min(imageNav->GetWidth(), shadow->GetWidth());
  endRow = std::min({endRow, imageNav->GetHeight(), shadow->GetHeight()});
  const bool avx2 = BestLayerRowKernels() == ELayerRowKernels::kAvx2;
  for (int y = firstRow; y < endRow; ++y) {
    PixelARGB* out = imageNav->GetRow(y);
    const uint16_t* in = shadow->GetRow(y);
    // The plain cases eight at a time where they can be; each eight that
    // has another goes pixel by pixel.
    for (int x = 0; x < width;) {
      if (avx2) x += ShadowUnderRunAvx2(out + x, in + x, width - x, o, shadowAlpha, colour);
      // Does up to eight pixels after the run has stopped, so x moves on even when the run answers
      // 0, and a tail shorter than eight gets done. Without AVX2 this loop does the whole row.
      for (const int end = std::min(width, x + 8); x < end; ++x)
        ShadowUnder(out + x, in[x], o, shadowAlpha, colour);
    }
  }
}
