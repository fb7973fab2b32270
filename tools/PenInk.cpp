// The pen's ink: mixed at pen-down from the paint colour, picked up and
// refilled sample by sample as the nib sweeps, and laid into each cell by
// the nib's profile, the paper grain and the pressure.
#include <algorithm>
#include <cmath>

#include "framework/base/Easing.h"
#include "framework/base/FloatRounding.h"
#include "framework/imaging/ColourSpace.h"
#include "paint/LayerOpacity.h"
#include "paint/blend/PaintColourMixer.h"
#include "paint/blend/PaintLerp.h"
#include "tools/PenNew.h"
#include "tools/base/CellRounding.h"
#include "tools/base/GrainSample.h"
#include "tools/base/StrokeCaps.h"

namespace {

int Round(float value) { return RoundCellValue(value); }
uint32_t Channel(PixelARGB colour, int shift) { return (colour >> shift) & 0xFFu; }
uint32_t ByteOf(float unit) {
  return static_cast<uint32_t>(std::clamp(RoundHalfEvenToInt(unit * 255.0f), 0, 255));
}

// A light colour lays as a translucent mid-tone of its hue, white not at
// all: transparent ink only darkens.
PixelARGB TransparentInk(PixelARGB paint) {
  float hue = 0.0f, lightness = 0.0f, saturation = 0.0f;
  RgbToHsl(static_cast<float>(Channel(paint, 16)) / 255.0f,
           static_cast<float>(Channel(paint, 8)) / 255.0f,
           static_cast<float>(Channel(paint, 0)) / 255.0f, &hue, &lightness, &saturation);
  if (!(lightness > 0.5f)) return paint;
  const float m = BiasCurve(1.0f - 2.0f * (lightness - 0.5f), 0.3f);
  const uint32_t alpha = static_cast<uint32_t>(
      std::clamp(RoundHalfEvenToInt(static_cast<float>(paint >> 24) * m), 0, 255));
  float red = 0.0f, green = 0.0f, blue = 0.0f;
  HslToRgb(hue, 0.5f, saturation, &red, &green, &blue);
  return (alpha << 24) | (ByteOf(red) << 16) | (ByteOf(green) << 8) | ByteOf(blue);
}

}  // namespace

void CPenNew::BuildNibProfile() {
  PixelARGB paint = 0;
  GetPaintColour(&paint);
  inkColour = opaqueInk ? paint : TransparentInk(paint);
  inkMetallic = static_cast<int>(ByteOf(GetMetallicValue()));
  for (SPaintSample& sample : NewHd.paint) sample = SPaintSample{inkColour, 0, 0, 0};
}

// Paint with body gives more of itself to the nib than a stain does.
void CPenNew::PickUpPaint(CPaintCell* cell, SPaintSample* sample, int index) {
  if (!cell) return;
  const int q = cell->depth > 0 ? 120 : (opaqueInk ? 40 : 20);
  const int e = RoundHalfEvenToInt(static_cast<float>(q) * wetness * wetness);
  const PixelARGB picked = ScaleAlpha(cell->colour, static_cast<uint32_t>(e + 1));
  const int n = std::max(5, RoundHalfEvenToInt(100.0f * nibProfile[index].second));
  const PixelARGB refill = ScaleAlpha(inkColour, static_cast<uint32_t>(n + 1));
  PixelARGB colour = g_paintColourMixer.Mix(g_paintColourMixer.Mix(sample->colour, picked), refill);
  if (!opaqueInk) {
    const uint32_t alpha = ((inkColour >> 24) + 10u * (colour >> 24)) / 11u;
    colour = (alpha << 24) | (colour & 0xFFFFFFu);
  }
  sample->colour = colour;
}

int CPenNew::ComputeDab(CPaintCell* cell, int grain, const float alongAcross[2], float nibWidth,
                        int coverage) {
  const float t = alongAcross[0], s = alongAcross[1];
  CPaintCell nib{};
  float cover = 0.0f;
  SampleNibPaint(&nib, &cover, t, nibReversed ? 1.0f - s : s, nibWidth);
  cover = ShapeCapCoverage(segmentKind, t, s, cover);

  const float a = static_cast<float>(nib.colour >> 24);
  const float e = static_cast<float>(coverage);
  float f = a * e * cover / 256.0f;
  if (unclampedNib < ThinLineLimit()) f *= unclampedNib / ThinLineLimit();

  // The grain, kept within the range found between the two steps.
  const int T = Round(256.0f * t);
  const int high = GrainStep(OldHd.grainMax, NewHd.grainMax, T);
  const int low = GrainStep(OldHd.grainMin, NewHd.grainMin, T);
  const int g = std::min(std::max(grain, low), high);
  const float gr = static_cast<float>(g - low) / static_cast<float>(std::max(1, high - low));

  const float P = OldHd.point.pressure + (NewHd.point.pressure - OldHd.point.pressure) * t;
  const float Pp = std::min(1.0f, 1.2f * std::sqrt(std::max(P, 0.0f)));
  const float k = opaqueInk ? e * cover : a * e * cover / 255.0f;
  const float kmax = std::min(210.0f, k);

  // Light pressure breaks the line up on the grain; wetness moves the
  // deposit back toward the plain coverage.
  f *= std::max(0.2f, Pp);
  const float D = 0.3f * Pp + 0.7f;
  const float E = std::max(0.0f, 0.3f * Pp + gr + cover * Pp) / D;
  const float F = std::min(210.0f, f * E * E);
  float G = F + wetness * (kmax - F);
  const uint32_t sum = Channel(nib.colour, 16) + Channel(nib.colour, 8) + Channel(nib.colour, 0);
  if (opaqueInk) {
    G *= 1.2142857f;  // 255 / 210: opaque ink reaches full cover
  } else if (sum > 384) {
    G *= 1.0f - static_cast<float>(sum - 384) / 384.0f;
  }

  // Only pressure above the middle presses paint down.
  const int depth = cell->depth;
  const int pressed =
      Round(std::max(0.0f, cover * (Pp - 0.5f) * static_cast<float>(depth) * 0.8f + 0.5f));
  cell->depth = static_cast<uint16_t>(depth - std::min(depth, pressed));

  const uint32_t A = static_cast<uint32_t>(std::clamp(Round(G), 0, 255));
  const PixelARGB onWhite = g_paintColourMixer.Mix(0xFFFFFFFFu, cell->colour);
  if (cell->depth == 0) {
    if (A != 0) cell->SetWet(0);
    // Wet ink thins paint that has no body.
    if (!opaqueInk) {
      const int N = Round(BiasCurve(cover, 0.25f) * wetness * 70.0f);
      cell->colour = ScaleAlpha(cell->colour, static_cast<uint32_t>(std::clamp(256 - N, 0, 256)));
    }
  }
  if (A == 0) return 0;
  const uint32_t keep = static_cast<uint32_t>(std::clamp(256 - Round(128.0f * wetness), 0, 256));
  PixelARGB deposit = A << 24;
  for (int shift : {16, 8, 0}) {
    uint32_t c = std::min(Channel(onWhite, shift), Channel(nib.colour, shift));
    if (opaqueInk) c = Lerp8(c, Channel(nib.colour, shift), keep);
    deposit |= c << shift;
  }
  g_paintColourMixer.Deposit(*cell, deposit, 128, inkMetallic);
  return 0;
}
