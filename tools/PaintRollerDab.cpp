// The paint roller paints one cell: it presses the paint there flat by the
// pressure, scrapes colour off a cell it presses to nothing, lays a thin
// coat from the nib and deposits its colour.
#include <algorithm>
#include <cmath>

#include "framework/imaging/ProcessorFeatures.h"
#include "framework/imaging/ValueNoise.h"
#include "paint/blend/PaintColourMixer.h"
#include "paint/blend/PaintLerp.h"
#include "tools/NibCapShape.h"
#include "tools/OilNibEights.h"
#include "tools/PaintRoller.h"
#include "tools/PaintRollerDabLanes.h"
#include "tools/base/CellRounding.h"
#include "tools/base/GrainSample.h"
#include "tools/base/NibPaintRead.h"

namespace {

int Round(float value) { return RoundCellValue(value); }
// Noise coordinates grow with the travel counter; they wrap as unsigned
// words rather than overflow.
int32_t Wrapped(uint32_t base, int offset) {
  return static_cast<int32_t>(base + static_cast<uint32_t>(offset));
}

}  // namespace

float CPaintRoller::ShapeCap(float amount, float along, float across, float nibWidth) const {
  const float F = noiseFrequency;
  float level, lo, hi;
  if (segmentKind == kSegmentDot) {
    const float z1 = static_cast<float>(ValueNoise2D(
                         &random, Wrapped(noiseOffset, Round(along * (0.8f * nibWidth + 40.0f))),
                         Round(2.0f * across * F * nibWidth))) /
                     65535.0f;
    lo = (1.0f - loading) * 0.3f + 0.1f;
    hi = lo + 0.23f;
    level = z1 * lo + std::min(CapBell(along - 0.5f), 0.7f * UsedThinners() + 0.3f) - 0.2f;
  } else {
    const float n =
        static_cast<float>(ValueNoise2D(&random, Wrapped(noiseOffset, Round(40.0f * along)),
                                        Round(across * F * nibWidth))) /
        65535.0f;
    lo = 0.5f;
    hi = 0.73f;
    level = n * 0.5f * 0.95f + CapFade(segmentKind, along);
  }
  return CapRamp(amount, level, lo, hi);
}

float CPaintRoller::NibAt(const float alongAcross[2], float nibWidth, CPaintCell* nib) {
  const float u = alongAcross[0], v = alongAcross[1];
  float position = nibReversed ? 1.0f - v : v;
  if (segmentKind == kSegmentDot) {
    const int jitter =
        ValueNoise2D(&random, Wrapped(noiseOffset, Round(500000.0f * u)), Round(100000.0f * v)) -
        32768;
    position = std::clamp(position + static_cast<float>(jitter) / 524287.0f, 0.0f, 1.0f);
  }
  float amount = 0.0f;
  ReadNibPaint(nib, &amount, u, position, nibWidth);
  if (segmentKind != kSegmentBody) amount = ShapeCap(amount, u, v, nibWidth);
  return amount;
}

int CPaintRoller::ComputeDab(CPaintCell* cell, int grain, const float alongAcross[2],
                             float nibWidth, int coverage) {
  CPaintCell nib{};
  const float amount = NibAt(alongAcross, nibWidth, &nib);
  LayNib(cell, grain, alongAcross[0], nib, amount, coverage);
  return 0;
}

void CPaintRoller::ComputeDabRun(const SDabRun& run) {
  static const bool hasAvx2 = ProcessorHasAvx2();
  LayDabRun(run, hasAvx2 ? EDabRunForm::kAvx2 : EDabRunForm::kCellByCell);
}

void CPaintRoller::LayDabRun(const SDabRun& run, EDabRunForm form) {
  // A click's dab reads its paint at jittered places, cell by cell.
  if (form == EDabRunForm::kCellByCell || segmentKind == kSegmentDot) {
    for (int i = 0; i < run.count; ++i) {
      ComputeDab(run.cells[i], run.grain[i], run.alongAcross[i], run.widths[i], run.coverage[i]);
    }
    return;
  }
  // The nib's paint is read eight cells at a time as the oil brush reads
  // it; what the lanes leave is read cell by cell.
  const SOilPiece piece =
      NibReadPiece(nibProfile, nibEdges, OldHd.paint, NewHd.paint, nibReversed, nibPaintSums);
  const SRollerCellTerms terms{.oldPressure = OldHd.point.pressure,
                               .pressureStep = NewHd.point.pressure - OldHd.point.pressure,
                               .depthShare = 1.0f - 0.5f * UsedThinners(),
                               .oldMin = OldHd.grainMin,
                               .newMin = NewHd.grainMin,
                               .oldMax = OldHd.grainMax,
                               .newMax = NewHd.grainMax};
  // Not cleared (a clear of its size is a slow string store): an eight's
  // reads fill all its lanes or none, the lanes they leave are filled
  // below, and the cells' lanes read none past the run's end.
  SOilNib lanesNib;
  for (int i = 0; i < run.count; i += kOilLanes) {
    const int lanes = std::min(kOilLanes, run.count - i);
    const int read = ReadNibEight(piece, run, i, lanes, &lanesNib, [&](int cell, CPaintCell* nib) {
      return NibAt(run.alongAcross[cell], run.widths[cell], nib);
    });
    if (segmentKind != kSegmentBody) {
      for (int k = 0; k < lanes; ++k) {
        const float* at = run.alongAcross[i + k];
        if ((read >> k) & 1) {
          lanesNib.amount[k] = ShapeCap(lanesNib.amount[k], at[0], at[1], run.widths[i + k]);
        }
      }
    }
    // The cells are laid eight at a time too; the deposits that mix, and
    // an eight the lanes cannot round, cell by cell.
    alignas(32) int32_t strength[kOilLanes];
    int mixes = 0;
    if (LayRollerCellsAvx2(terms, lanesNib, run, i, lanes, strength, &mixes)) {
      MixLeftDeposits(run, i, lanes, lanesNib, strength, mixes);
      continue;
    }
    for (int k = 0; k < lanes; ++k) {
      CPaintCell nib{};
      nib.colour = lanesNib.colour[k];
      nib.depth = static_cast<uint16_t>(lanesNib.depth[k]);
      nib.SetShine(static_cast<uint32_t>(lanesNib.shine[k]));
      nib.metallic = static_cast<uint8_t>(lanesNib.metallic[k]);
      LayNib(run.cells[i + k], run.grain[i + k], run.alongAcross[i + k][0], nib, lanesNib.amount[k],
             run.coverage[i + k]);
    }
  }
}

void CPaintRoller::LayNib(CPaintCell* cell, int grain, float u, const CPaintCell& nib, float amount,
                          int coverage) {
  const float T = UsedThinners();
  const int nibAlpha = static_cast<int>(nib.colour >> 24);
  int s = std::clamp(Round(amount * static_cast<float>(nibAlpha * coverage)) >> 8, 0, 255);
  const float pressure = OldHd.point.pressure + (NewHd.point.pressure - OldHd.point.pressure) * u;

  // The grain under the pixel, kept within the range found between the
  // previous and the current step.
  const int wk = cell->GetWet() ? 256 : 0;
  const int omega = std::clamp(Round(256.0f * u), 0, 256);
  const int highGrain = GrainStep(OldHd.grainMax, NewHd.grainMax, omega);
  const int lowGrain = GrainStep(OldHd.grainMin, NewHd.grainMin, omega);
  const int g = std::min(std::max(grain, lowGrain), highGrain);
  const int d = cell->depth;
  const int base = g + ((d * (256 - wk)) >> 9);

  // More pressure lays a thinner coat: none at full pressure.
  const int nd =
      Round(static_cast<float>(nib.depth) * (1.0f - 0.5f * T) * std::max(0.0f, 1.0f - pressure));
  const int target = std::clamp(((nd * s) >> 8) + lowGrain - base, 0, 0xFFFF);

  // Pressing flattens the paint, and the grain's valleys with it. Bare
  // paper has nothing to flatten or scrape: only its wetness goes.
  int depth = d;
  if (d == 0 && (cell->colour >> 24) == 0 && cell->GetShine() == 0 && cell->metallic == 0) {
    cell->SetWet(0);
  } else {
    const float k = pressure * pressure * amount * static_cast<float>(coverage) / 240.0f + 1.0f;
    const int pressed = std::max(
        0, Round(static_cast<float>(d + 2 * (highGrain - g)) * static_cast<float>(s) * k / 255.0f));
    const int lost = std::min(d, pressed);
    depth = d - lost;
    if (depth == 0) {
      // What the press has left over scrapes the cell's colour away.
      const auto rest = static_cast<uint32_t>(pressed - lost);
      const uint32_t alpha = cell->colour >> 24;
      cell->colour = ((alpha - std::min(alpha, rest)) << 24) | (cell->colour & 0xFFFFFFu);
      const uint32_t shine = cell->GetShine();
      cell->SetShine(shine - std::min(shine, 2u * rest));
      cell->SetWet(0);
      cell->metallic =
          static_cast<uint8_t>(cell->metallic - std::min<uint32_t>(cell->metallic, rest));
    }
  }
  const int lay = std::clamp(Round(amount * static_cast<float>(coverage)), 0, 256);
  depth = std::min(
      static_cast<int>(Lerp8(static_cast<uint32_t>(depth), static_cast<uint32_t>(depth + target),
                             static_cast<uint32_t>(lay))),
      0xFFFF);
  cell->depth = static_cast<uint16_t>(depth);
  if (nd > 10) cell->SetWet(1);

  if (nd <= 32) {
    // Thin paint colours the raised places first.
    const float f = static_cast<float>(nd) / 32.0f;
    const float m = static_cast<float>(256 - s) * f + static_cast<float>(s);
    const float ratio =
        highGrain == lowGrain
            ? 1.0f - pressure / 2.0f
            : static_cast<float>(base - lowGrain) /
                  static_cast<float>(std::max(1, std::max(base, highGrain) - lowGrain));
    s = std::clamp(Round(static_cast<float>(s) * (f * m + (1.0f - f) * m * ratio)) >> 8, 0, 255);
  }
  if (s != 0) {
    g_paintColourMixer.Deposit(*cell, (static_cast<uint32_t>(s) << 24) | (nib.colour & 0xFFFFFFu),
                               static_cast<int>(nib.GetShine()), nib.metallic);
  }
}
