/*
 * Paints small 32-bit pictures of a paper: its colour darkened by a tiled grain, with a band of
 * stroke colour that catches only on the raised grain. Both painters check the target's pixel size
 * first, then lock it, write whole rows and unlock it. PaintPaperPreview also holds a lock on the
 * grain for the length of the loop, and goes on without a grain when that cannot be had.
 */
#include "ui/panes/PaperPreview.h"

#include <algorithm>
#include <cmath>

#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "paint/CanvasInfo.h"

namespace {

// Scale 0 shows the grain at a quarter of its pixels, scale 1 at twice.
constexpr float kSmallestZoom = 0.25f;
constexpr float kZoomRange = 1.75f;
// Grain values above this take the stroke's colour.
constexpr int kStrokeTakes = 110;

// The shift is 16, 8 or 0; the top byte is never asked for.
int Channel(uint32_t colour, int shift) { return static_cast<int>((colour >> shift) & 0xFF); }

// Scales the three colour channels and forces the top byte to 0xFF. A channel of 200 at factor
// 0.75 becomes 150.
uint32_t Shade(uint32_t colour, float factor) {
  uint32_t out = 0xFF000000u;
  for (int shift : {16, 8, 0}) {
    const int value = std::clamp(static_cast<int>(std::lround(Channel(colour, shift) * factor)),
                                 0, 255);
    out |= static_cast<uint32_t>(value) << shift;
  }
  return out;
}

}  // namespace

int FillPreviewWhite(CImageBase* target) {
  if (!target || target->GetBytesPerElement() != 4) return kResultBadParameter;
  uint8_t* pixels = nullptr;
  if (target->LockAllPixels(&pixels) || !pixels) return kResultOutOfMemory;
  for (int y = 0; y < target->GetHeight(); ++y) {
    auto* row = reinterpret_cast<uint32_t*>(pixels + y * target->GetRowBytes());
    std::fill(row, row + target->GetWidth(), 0xFFFFFFFFu);
  }
  target->UnlockAllPixels();
  return kResultSuccess;
}

int PaintPaperPreview(CImageBase* target, const CCanvasInfo& paper, int strokeStart,
                      uint32_t strokeColour) {
  if (!target || target->GetBytesPerElement() != 4) return kResultBadParameter;
  CImageBase* grain = paper.grainImage;
  uint8_t* grainPixels = nullptr;
  if (grain && (!grain->HasPixels() || grain->LockAllPixels(&grainPixels) || !grainPixels))
    grain = nullptr;
  uint8_t* pixels = nullptr;
  if (target->LockAllPixels(&pixels) || !pixels) {
    // The grain may be locked by now, so this early return has to release it as well.
    if (grain) grain->UnlockAllPixels();
    return kResultOutOfMemory;
  }
  // A scale of 0.5 gives 0.25 + 1.75 * 0.5 = 1.125 target pixels for each grain pixel.
  const float zoom = kSmallestZoom + kZoomRange * std::clamp(paper.grainScale, 0.0f, 1.0f);
  const float depth = std::clamp(paper.grainDepth, -1.0f, 1.0f);
  // A height of 100 puts the band on rows 33 to 66; the rounding remainder falls to the middle
  // third.
  const int bandTop = target->GetHeight() / 3;
  const int bandBottom = target->GetHeight() - bandTop;
  for (int y = 0; y < target->GetHeight(); ++y) {
    auto* row = reinterpret_cast<uint32_t*>(pixels + y * target->GetRowBytes());
    for (int x = 0; x < target->GetWidth(); ++x) {
      // 128 is level ground: without a grain the relief is 0 and the paper keeps its plain colour,
      // while the band comes out solid, as 128 and its inverse 127 both exceed kStrokeTakes.
      int value = 128;
      if (grain) {
        const int gx = static_cast<int>(x / zoom) % grain->GetWidth();
        const int gy = static_cast<int>(y / zoom) % grain->GetHeight();
        // The grain is read as one byte per pixel, with rows GetRowBytes() apart.
        value = grainPixels[gy * grain->GetRowBytes() + gx];
      }
      // Valleys darken as far as the depth goes; a negative depth turns
      // the grain over.
      const float relief = (static_cast<float>(value) - 128.0f) / 128.0f * depth;
      // Only negative relief counts, so peaks are never brightened. Value 64 at depth 1 gives
      // relief -0.5 and factor 0.75; the darkest possible factor is 0.5.
      uint32_t colour = Shade(paper.colour, 1.0f + 0.5f * std::min(relief, 0.0f));
      const int height = depth < 0 ? 255 - value : value;
      if (x >= strokeStart && y >= bandTop && y < bandBottom && height > kStrokeTakes)
        colour = strokeColour | 0xFF000000u;
      row[x] = colour;
    }
  }
  target->UnlockAllPixels();
  if (grain) grain->UnlockAllPixels();
  return kResultSuccess;
}
