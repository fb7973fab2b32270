// The pencil's graphite in one cell of a grain-mode piece: the nib's
// profile, soft caps, the paper grain between the two steps' ranges and
// the pressure decide how much colour the cell takes.
#include <algorithm>
#include <cmath>

#include "framework/base/FloatRounding.h"
#include "paint/PaintCell.h"
#include "paint/PaintGammaTable.h"
#include "tools/PencilNew.h"
#include "tools/base/CellRounding.h"
#include "tools/base/GrainSample.h"
#include "tools/base/StrokeCaps.h"

namespace {

int Round(float value) { return RoundCellValue(value); }

}  // namespace

int CPencilNew::ComputeDab(CPaintCell* cell, int grain, const float alongAcross[2],
                           float nibWidth, int coverage) {
  if (lineMode) return 0;
  const float t = alongAcross[0], s = alongAcross[1];
  const PixelARGB colour = pieceColour;
  const int metal = pieceMetallic;

  float cover = 0.0f, unused = 0.0f;
  SampleNibProfile(&cover, &unused, nibReversed ? 1.0f - s : s, nibWidth);
  if (segmentKind == kSegmentDot) {
    // A click's dab is rounder: the profile again, from its middle outwards.
    const float d = std::sqrt((t - 0.5f) * (t - 0.5f) + (s - 0.5f) * (s - 0.5f));
    float more = 0.0f;
    SampleNibProfile(&more, &unused, 0.4f - d, nibWidth);
    cover += more;
  }
  // The pieces between the ends, nearly all of them, keep their cover.
  if (segmentKind != kSegmentBody) cover = ShapeCapCoverage(segmentKind, t, s, cover);
  const int alpha = static_cast<int>(colour >> 24);
  const int q = Round(static_cast<float>(alpha) * cover * static_cast<float>(coverage)) >> 8;

  const int T = Round(256.0f * t);
  const int high = GrainStep(OldHd.grainMax, NewHd.grainMax, T);
  const int low = GrainStep(OldHd.grainMin, NewHd.grainMin, T);
  const int g = std::min(std::max(grain, low), high);

  float P = OldHd.point.pressure + (NewHd.point.pressure - OldHd.point.pressure) * t;
  P = std::min(1.0f, P + P * density * 0.5f);
  const float th = high == low ? 0.0f
                               : (P / 4.0f + 0.75f) - static_cast<float>(g - low + 3) /
                                                          static_cast<float>(high - low);

  // Graphite flattens the paint it passes over.
  const int d = cell->depth;
  const int amount =
      Round(static_cast<float>(d + 280) * static_cast<float>(coverage) * P * P * cover / 240.0f);
  cell->depth = static_cast<uint16_t>(d - std::min(d, std::max(amount, 0)));

  cover *= P;
  float v = static_cast<float>(q) * cover * cover;
  if (cover < th) v = cover * th * v;
  if (size <= 0.1f) v *= 8.0f * size + 0.2f;
  const float u = 0.2f * P + 0.2f;
  const float c = (u - (th - 0.9f * cover) / u) * v;
  const float out = v + (c - v) * density;
  const int A = std::clamp(Round(out), 0, 255);
  if (A != 0) {
    const uint32_t shine = static_cast<uint32_t>(((metal * 105) >> 8) + 150);
    cell->BlendColourGamma((static_cast<uint32_t>(A) << 24) | (colour & 0xFFFFFFu), shine,
                           static_cast<uint32_t>(metal), &g_paintGammaTable);
    cell->SetWet(0);
  }
  return 0;
}
