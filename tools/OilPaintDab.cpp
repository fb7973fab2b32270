// The oil brush paints one cell: the nib's paint at the pixel, ragged caps,
// paint height that follows the paper grain, and the colour deposited.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "framework/base/Easing.h"
#include "framework/base/FloatRounding.h"
#include "framework/imaging/FractalNoise.h"
#include "framework/imaging/ProcessorFeatures.h"
#include "framework/imaging/ValueNoise.h"
#include "paint/blend/PaintColourMixer.h"
#include "tools/OilPaintDabLanes.h"
#include "tools/NibCapShape.h"
#include "tools/OilPaintNew.h"
#include "tools/base/CellRounding.h"
#include "tools/base/DabRun.h"
#include "tools/base/GrainSample.h"
#include "tools/base/NibPaintRead.h"

namespace {

// The lanes round to nearest even as this does. A different rounding here would make single cells
// and eights disagree.
int Round(float value) { return RoundCellValue(value); }
// Noise coordinates grow with the travel counter; they wrap as unsigned
// words rather than overflow.
int32_t Wrapped(uint32_t base, int offset) { return static_cast<int32_t>(base + static_cast<uint32_t>(offset)); }

}  // namespace

// Builds a level from noise and the place in the cap, then lets CapRamp scale the amount by where
// that level falls between lo and hi. A dab's depth is replaced here as well; the other caps leave
// nib as it was read.
float COilPaintNew::ShapeCap(float amount, float along, float across, float nibWidth,
                             CPaintCell* nib) const {
  const float t2 = std::min(1.0f, 2.0f * thinners);
  const float load2 = loading * loading;
  const float F = noiseFrequency;
  float level, lo, hi;
  if (segmentKind == kSegmentDot) {
    const int x = Round(along * (0.8f * nibWidth + 40.0f));
    const float a1 = F * across * nibWidth, a2 = F * along * nibWidth;
    const float z1 =
        static_cast<float>(ValueNoise2D(&random, Wrapped(noiseOffset, x),
                                        Round((2.0f - 1.5f * t2 * load2) * a1))) /
        65535.0f;
    // More loading lowers the threshold, so more of the dab keeps its paint: loading 1 gives 0.1
    // to 0.33, loading 0.5 gives 0.325 to 0.555.
    lo = (1.0f - load2) * 0.3f + 0.1f;
    hi = lo + 0.23f;
    const float q = flat ? GainCurve(across, 0.8f) : across;
    const float shape = CapBell(along - 0.5f) * CapBell(q - 0.5f);
    level = std::min(1.0f, t2 / 2.0f + z1) * lo + shape - 0.2f;
    // Ridges along the dab from two fractal noises.
    const int z2 = FractalValueNoise(&random, Round(1.5f * a2), Round(4.0f * a1));
    const int z3 = FractalValueNoise(&random, Round(5.0f * a2), Round(10.0f * a1));
    // Folds the noise about its middle, so 32768 becomes the crest at 16384 and both extremes fall
    // to 0. Squared and shifted, the crest gives 8192, or 7680 after the 512 is taken off; an r of
    // 4096 or less gives 0.
    const int r = (32768 - std::abs(z2 - 32768)) >> 1;
    const float h = static_cast<float>(std::max(0, ((r * r) >> 15) - 512)) * load2 * (1.0f - 0.8f * t2) + 60.0f;
    const float d = h - static_cast<float>(z3) / 256.0f;
    // Where the second noise exceeds the ridge, paint is taken away as well as depth: d = -50
    // lowers the amount by 0.5, and the clamp below makes the depth 0.
    if (d < 0.0f) amount = std::max(0.0f, amount + d / 100.0f);
    nib->depth = static_cast<uint16_t>(std::clamp(Round(d), 0, 0xFFFF));
  } else {
    const float n =
        static_cast<float>(ValueNoise2D(&random, Wrapped(noiseOffset, Round(40.0f * along)),
                                        Round(3.0f * across * F * nibWidth))) /
        65535.0f;
    lo = 0.5f;
    hi = 0.73f;
    // The noise adds at most 0.475 when n is 1, short of lo, so a cell keeps paint only where the
    // fade lifts it. ShapedAmounts repeats these steps for eight cells and must change with them.
    level = n * 0.5f * 0.95f + CapFade(segmentKind, along);
  }
  return CapRamp(amount, level, lo, hi);
}

float COilPaintNew::NibPaintAt(const float alongAcross[2], float nibWidth, CPaintCell* nib) {
  const float u = alongAcross[0], v = alongAcross[1];
  float position = nibReversed ? 1.0f - v : v;
  if (segmentKind == kSegmentDot) {
    // Moves the read by up to about 1/16 of the nib's width either way (32768 / 524287). The clamp
    // keeps places near the edges on the nib.
    const int jitter = ValueNoise2D(&random, Wrapped(noiseOffset, Round(u * 500000.0f)),
                                    Round(v * 1000000.0f)) - 32768;
    position = std::clamp(position + static_cast<float>(jitter) / 524287.0f, 0.0f, 1.0f);
  }
  float amount = 0.0f;
  ReadNibPaint(nib, &amount, u, position, nibWidth);
  // Shaping follows the read because a dab overwrites the depth just read. It takes v, not
  // position, so reversing the nib does not turn the cap's noise round.
  if (segmentKind != kSegmentBody) amount = ShapeCap(amount, u, v, nibWidth, nib);
  return amount;
}

// The order matters: depth is settled first, soaking depends on the new depth, and the deposit
// meets the alpha that soaking left. LayCells mirrors these steps, so the two must change
// together.
int COilPaintNew::ComputeDab(CPaintCell* cell, int grain, const float alongAcross[2],
                             float nibWidth, int coverage) {
  const float u = alongAcross[0];
  const float T = thinners;
  const float t2 = std::min(1.0f, 2.0f * T);

  CPaintCell nib{};
  const float amount = NibPaintAt(alongAcross, nibWidth, &nib);

  const int nibAlpha = static_cast<int>(nib.colour >> 24);
  // Full amount, alpha 255 and coverage 256 give 65280 >> 8 = 255. The clamp keeps s within the
  // alpha byte it is shifted into for the deposit.
  int s = std::clamp(Round(amount * static_cast<float>(nibAlpha * coverage)) >> 8, 0, 255);

  // The grain under the pixel, kept within the range found between the
  // previous and the current step.
  const int wk = cell->GetWet() && !dry ? 256 : 0;
  const int omega = Round(256.0f * Smoothstep(u));
  const int lowGrain = GrainStep(OldHd.grainMin, NewHd.grainMin, omega);
  const int highGrain = GrainStep(OldHd.grainMax, NewHd.grainMax, omega);
  const int g = std::min(std::max(grain, lowGrain), highGrain);

  // Wet paint is pulled toward the target level; dry paint is built up on
  // top, more in the grain's valleys than on its peaks.
  const int d = cell->depth;
  // With d = 200, wet paint gives base = g and dw = 200, while otherwise base = g + 100 and dw =
  // 0. The step below thus either closes the gap to the target or adds to d.
  const int base = g + ((d * (256 - wk)) >> 9);
  const int dw = (d * wk) >> 8;
  const int nd = Round(static_cast<float>(nib.depth) * (1.0f - 0.8f * t2));
  // Raised grain lowers the target: nd = 100 and s = 190 give 10, and a base 4 above lowGrain
  // leaves 6.
  const int target = std::clamp(nd * s / 1900 + lowGrain - base, 0, 0xFFFF);
  // At s = 255 wet paint reaches the target exactly. Because of the + 1 and the flooring shift, a
  // wet cell can sink a step even at s = 0, which is why the lanes don't skip wet cells.
  const int depth = std::clamp(d + (((target - dw) * (s + 1)) >> 8), 0, 0xFFFF);
  cell->depth = static_cast<uint16_t>(depth);
  if (dry) {
    cell->SetWet(0);
  } else if (nd > kOilWetDepth) {
    cell->SetWet(1);
  }

  const bool soaks = depth == 0 && T > 0.5f && !dry;
  if (nd <= 32) {
    // Thin paint colours the raised places first.
    const float f = static_cast<float>(nd) / 32.0f;
    const float m = static_cast<float>(256 - s) * f + static_cast<float>(s);
    // The inner max avoids dividing by zero on flat grain. At nd = 0, s = 128 becomes 64 at ratio
    // 1 and 0 at ratio 0; at nd = 32 s is unchanged, so it meets the thick case without a jump.
    const float ratio = static_cast<float>(base - lowGrain) /
                        static_cast<float>(std::max(1, std::max(base, highGrain) - lowGrain));
    s = std::clamp(Round(static_cast<float>(s) * ((1.0f - f) * m * ratio + f * m)) >> 8, 0, 255);
    if (soaks) {
      const int w = Round(f * (T - 0.5f) * amount * static_cast<float>(coverage));
      const uint32_t alpha = GrainStep(static_cast<int>(cell->colour >> 24), nibAlpha, std::clamp(w, 0, 256));
      cell->colour = (alpha << 24) | (cell->colour & 0xFFFFFFu);
    }
  } else if (soaks) {
    // A bare cell takes the nib's colour at alpha 0 first, since the step below raises alpha
    // alone.
    if ((cell->colour >> 24) == 0) cell->colour = nib.colour & 0xFFFFFFu;
    // The factors are multiplied in another order than in the thin case. The lanes keep both
    // orders so that their floats match; don't unify them.
    const int w = Round(static_cast<float>(coverage) * amount * (T - 0.5f));
    const uint32_t alpha = GrainStep(static_cast<int>(cell->colour >> 24), nibAlpha, std::clamp(w, 0, 256));
    cell->colour = (alpha << 24) | (cell->colour & 0xFFFFFFu);
  }
  if (s != 0) {
    g_paintColourMixer.Deposit(*cell, (static_cast<uint32_t>(s) << 24) | (nib.colour & 0xFFFFFFu),
                               static_cast<int>(nib.GetShine()), nib.metallic);
  }
  return 0;
}

SOilPiece COilPaintNew::PieceOf() const {
  const float t2 = std::min(1.0f, 2.0f * thinners);
  const bool sums =
      nibPaintSums.DepthsReady() && nibPaintSums.Form() == CNibPaintSums::EForm::kAvx2;
  const bool soaks = thinners > 0.5f && !dry;
  // Every eight's read is then the one paint's.
  const bool onePaint = sums && HoldOnePaint(nibPaintSums, NewHd.paint, OldHd.paint);
  // The values are positional and must follow SOilPiece's field order. The piece points into the
  // tool's heads and sums, so it is built afresh for each run.
  return {nibProfile,
          nibEdges.edges,
          nibEdges.alikeFrom,
          OldHd.paint,
          NewHd.paint,
          nibReversed,
          dry,
          1.0f - 0.8f * t2,
          soaks,
          thinners - 0.5f,
          soaks ? 0 : dry ? 0xFFFF : kOilWetDepth,
          OldHd.grainMin,
          NewHd.grainMin,
          OldHd.grainMax,
          NewHd.grainMax,
          sums ? &nibPaintSums : nullptr,
          onePaint};
}

// The lanes read a point between two samples where the nib is at least as
// wide as its samples are many, and average them where it is narrower.
static_assert(kNibPaintPointLimit == 1.0f);

namespace {

void SetNibLane(SOilNib* nib, int k, const CPaintCell& paint) {
  nib->colour[k] = paint.colour;
  nib->depth[k] = paint.depth;
  nib->shine[k] = static_cast<int32_t>(paint.GetShine());
  nib->metallic[k] = paint.metallic;
}

// The deposits the lanes left to mix, into the eight's cells from `from`.
void MixDeposits(const SDabRun& run, int from, const SOilNib& nib,
                 const int32_t strength[kOilLanes], int mixes) {
  // Clears the lowest set bit each time round: mixes 0b10100 visits lanes 2 and 4.
  for (; mixes != 0; mixes &= mixes - 1) {
    const int k = __builtin_ctz(static_cast<unsigned>(mixes));
    g_paintColourMixer.Deposit(
        *run.cells[from + k],
        (static_cast<uint32_t>(strength[k]) << 24) | (nib.colour[k] & 0xFFFFFFu), nib.shine[k],
        nib.metallic[k]);
  }
}

}  // namespace

void COilPaintNew::ComputeDotRun(const SDabRun& run) {
  const SOilPiece piece = PieceOf();
  for (int i = 0; i < run.count; i += kOilLanes) {
    const int lanes = std::min(kOilLanes, run.count - i);
    // Zeroed so that lanes past the run's end in a short last eight hold no paint.
    SOilNib nib{};
    for (int k = 0; k < lanes; ++k) {
      CPaintCell paint{};
      nib.amount[k] = NibPaintAt(run.alongAcross[i + k], run.widths[i + k], &paint);
      SetNibLane(&nib, k, paint);
    }
    int32_t strength[kOilLanes];
    const int mixes = PaintOilCellsAvx2(piece, nib, run, i, lanes, strength);
    MixDeposits(run, i, nib, strength, mixes);
  }
}

void COilPaintNew::ComputeDabRun(const SDabRun& run) {
  static const bool hasAvx2 = ProcessorHasAvx2();
  if (!hasAvx2) {
    CToolBase::ComputeDabRun(run);
    return;
  }
  if (segmentKind == kSegmentDot) {
    ComputeDotRun(run);
    return;
  }
  const SOilPiece piece = PieceOf();
  // The body's runs, the most by far, take nothing of the cap's.
  SOilCap cap;
  const SOilCap* shape = nullptr;
  if (segmentKind != kSegmentBody) {
    cap = {random.s0, noiseOffset, noiseFrequency, OpensCap(segmentKind)};
    shape = &cap;
  }
  for (int i = 0; i < run.count; i += kOilLanes) {
    SOilNib nib;
    int32_t strength[kOilLanes];
    int mixes = 0;
    int unread = 0;
    // Eights that need nothing more are finished inside the call, and i jumps to the first that
    // does. In a run of 20, a return of 8 means cells 0 to 7 are done; after this eight the loop
    // goes on at 16 with four lanes.
    i = PaintOilRunAvx2(piece, shape, run, i, &nib, strength, &mixes, &unread);
    if (i == run.count) return;
    const int lanes = std::min(kOilLanes, run.count - i);
    if (unread != 0) {
      // What the lanes leave is read cell by cell, shaped by the cap there
      // is.
      for (; unread != 0; unread &= unread - 1) {
        const int k = __builtin_ctz(static_cast<unsigned>(unread));
        CPaintCell paint{};
        // NibPaintAt shapes its own amount, and the lanes already read were shaped in the call, so
        // no lane is shaped twice.
        nib.amount[k] = NibPaintAt(run.alongAcross[i + k], run.widths[i + k], &paint);
        SetNibLane(&nib, k, paint);
      }
      // An eight with unread lanes came back unpainted, so all its lanes are painted here, once.
      mixes = PaintOilCellsAvx2(piece, nib, run, i, lanes, strength);
    }
    MixDeposits(run, i, nib, strength, mixes);
  }
}
