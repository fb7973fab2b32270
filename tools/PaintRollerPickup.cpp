// The paint roller's nib: loaded with a faint coat at pen-down, and at
// every piece each sample lays from its reserve and takes up the wet paint
// under it.
#include <algorithm>
#include <cmath>

#include "framework/imaging/ProcessorFeatures.h"
#include "paint/blend/PaintColourMixer.h"
#include "paint/blend/PaintLerp.h"
#include "tools/PaintRoller.h"
#include "tools/PaintRollerPickupLanes.h"
#include "tools/base/CellRounding.h"

namespace {

uint32_t AlphaByte(PixelARGB colour) { return colour >> 24; }
PixelARGB WithAlpha(PixelARGB colour, uint32_t alpha) {
  return (std::min(alpha, 255u) << 24) | (colour & 0xFFFFFFu);
}
// The reserve half of a paint word holds 16 bits: a deep wet cell leaves
// more than that, which is kept at the most rather than wrapped.
uint32_t PaintWord(float left, int laid) {
  const uint32_t reserve = std::min(static_cast<uint32_t>(left) / 20u, 0xFFFFu);
  return (reserve << 16) | static_cast<uint32_t>(std::clamp(laid, 0, 0xFFFF));
}

}  // namespace

void CPaintRoller::BuildNibProfile() {
  PixelARGB paint = 0;
  GetPaintColour(&paint);
  // A fifth of the paint is mixed into whatever each sample carried.
  const PixelARGB fifth = WithAlpha(paint, (((paint >> 8) * 51u) >> 24) & 0xFFu);
  const uint32_t metallic =
      static_cast<uint32_t>(std::clamp(RoundCellValue(GetMetallicValue() * 255.0f), 0, 255));
  const float c = std::min(size, 1.0f);
  const uint32_t reserve = static_cast<uint32_t>(
      std::clamp(RoundCellValue((9550.0f - 9550.0f * 0.7f * c) * loading * loading), 0, 0xFFFF));
  for (SPaintSample& sample : NewHd.paint) {
    sample.colour = g_paintColourMixer.Mix(sample.colour, fifth);
    // Each sample starts with a depth of 0 to 3.
    sample.depthLoad = (static_cast<uint32_t>(random.NextInt()) & 3u) + (reserve << 16);
    sample.value6 = 250;
    sample.value7 = metallic;
  }
}

float CPaintRoller::MostLaid() const {
  const float p = NewHd.point.pressure;
  return 10.0f + std::max(0.0f, (1.5f - UsedThinners()) * (60.0f - 60.0f * p * p * p));
}

// A click's dab lays more at once than a rolling piece.
float CPaintRoller::ShareLaid() const { return segmentKind == kSegmentDot ? 30.0f : 1.0f; }

void CPaintRoller::PickUpPaintAcross(CPaintCell* const under[SStrokeInputState::kPaintSamples]) {
  static const bool hasAvx2 = ProcessorHasAvx2();
  if (!hasAvx2) {
    CToolBase::PickUpPaintAcross(under);
    return;
  }
  const SRollerPickup pickup{nibProfile, MostLaid(), ShareLaid()};
  uint64_t left[2];
  PickUpDryAvx2(pickup, NewHd.paint, under, left);
  // What the lanes leave, one sample at a time.
  for (int word = 0; word < 2; ++word) {
    for (uint64_t bits = left[word]; bits != 0; bits &= bits - 1) {
      const int g = 64 * word + __builtin_ctzll(bits);
      PickUpPaint(under[g], &NewHd.paint[g], g);
    }
  }
}

void CPaintRoller::PickUpPaint(CPaintCell* cell, SPaintSample* sample, int index) {
  const float B = nibProfile[index].second;
  const float reserve = static_cast<float>(sample->GetLoad16() * 20u);
  const float most = MostLaid();
  PixelARGB colour = sample->colour;
  const uint32_t before = AlphaByte(colour);

  if (!cell) {
    const int laid = RoundCellValue(std::min(most, 30.0f * reserve * B));
    const float left = std::max(0.0f, reserve - static_cast<float>(laid));
    sample->depthLoad = PaintWord(left, laid);
    if (left > 0.0f && before != 0) sample->colour = WithAlpha(colour, 255);
    return;
  }

  const float wet = cell->GetWet() ? static_cast<float>(cell->depth * 256u / 3u) : 0.0f;
  const int laid = RoundCellValue(std::min(most, ShareLaid() * reserve * B));
  const float left = std::max(0.0f, wet - static_cast<float>(laid) + reserve);
  sample->depthLoad = PaintWord(left, laid);

  const int q = RoundCellValue(static_cast<float>(AlphaByte(cell->colour)) * B);
  if (wet > 0.0f && q != 0) {
    const int64_t W = static_cast<int64_t>(wet), rho = static_cast<int64_t>(reserve);
    int64_t s;
    if (W > rho) {
      // Much wet paint: the sample keeps its own attributes by s and takes
      // the cell's by the rest.
      s = std::clamp<int64_t>(((255 - q) * W / (W + rho)) / 2 + q, 0, 255);
      const auto weight = static_cast<uint32_t>(s);
      sample->value7 = Lerp8Full(cell->metallic, sample->value7, weight);
      sample->value6 = Lerp8Full(cell->GetShine(), sample->value6, weight);
    } else {
      s = std::clamp<int64_t>(std::min<int64_t>(255, q - (q * W / (W + rho)) / 2), 0, 255);
    }
    colour = g_paintColourMixer.Mix(colour, WithAlpha(cell->colour, static_cast<uint32_t>(s)));
  }
  if (laid >= 1) {
    colour = WithAlpha(colour, 255);
  } else if (q < static_cast<int>(before)) {
    colour = WithAlpha(colour, static_cast<uint32_t>(
                                   std::min(255, RoundCellValue(static_cast<float>(before) * 0.9f +
                                                                static_cast<float>(q) * 0.1f))));
  }
  sample->colour = colour;
}
