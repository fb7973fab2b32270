// The pen's ink: mixed at pen-down from the paint colour, picked up and
// refilled sample by sample as the nib sweeps, and laid into each cell by
// the nib's profile, the paper grain and the pressure.
#include <algorithm>
#include <cmath>

#include "framework/base/Easing.h"
#include "framework/base/FloatRounding.h"
#include "framework/imaging/ColourSpace.h"
#include "framework/imaging/ProcessorFeatures.h"
#include "paint/LayerOpacity.h"
#include "paint/blend/PaintColourMixer.h"
#include "paint/blend/PaintLerp.h"
#include "tools/PenNew.h"
#include "tools/PenPickupLanes.h"
#include "tools/base/CellRounding.h"
#include "tools/base/DabRun.h"
#include "tools/base/GrainSample.h"
#include "tools/base/NibPaintRead.h"
#include "tools/base/NibSampling.h"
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
  RefreshPickupScales();
}

// Paint with body gives more of itself to the nib than a stain does.
void CPenNew::RefreshPickupScales() {
  for (const int body : {0, 1}) {
    const int q = body ? 120 : (opaqueInk ? 40 : 20);
    const int e = RoundHalfEvenToInt(static_cast<float>(q) * wetness * wetness);
    pickedScale[body] = static_cast<uint32_t>(e) + 1u;
  }
  for (int i = 0; i < SStrokeInputState::kPaintSamples; ++i) {
    const int n = std::max(5, RoundHalfEvenToInt(100.0f * nibProfile[i].second));
    refills[i] = ScaleAlpha(inkColour, static_cast<uint32_t>(n) + 1u);
  }
}

void CPenNew::PickUpPaint(CPaintCell* cell, SPaintSample* sample, int index) {
  if (!cell) return;
  const PixelARGB picked = ScaleAlpha(cell->colour, pickedScale[cell->depth > 0 ? 1 : 0]);
  const PixelARGB refill = refills[index];
  PixelARGB colour = g_paintColourMixer.Mix(g_paintColourMixer.Mix(sample->colour, picked), refill);
  if (!opaqueInk) {
    const uint32_t alpha = ((inkColour >> 24) + 10u * (colour >> 24)) / 11u;
    colour = (alpha << 24) | (colour & 0xFFFFFFu);
  }
  sample->colour = colour;
}

void CPenNew::PickUpPaintAcross(CPaintCell* const under[SStrokeInputState::kPaintSamples]) {
  static const bool hasAvx2 = ProcessorHasAvx2();
  PickUpAcross(under, hasAvx2 ? EPickupForm::kAvx2 : EPickupForm::kSampleBySample);
}

void CPenNew::PickUpAcross(CPaintCell* const under[SStrokeInputState::kPaintSamples],
                           EPickupForm form) {
  constexpr int kSamples = SStrokeInputState::kPaintSamples;
  // Each sample reads its own cell and changes nothing else: the order of
  // the samples does not matter, and the lanes may go first.
  static_assert(kSamples > 64 && kSamples <= 128);
  uint64_t left[2] = {~uint64_t{0}, (uint64_t{1} << (kSamples - 64)) - 1};
  if (form == EPickupForm::kAvx2) {
    PenPickUpAcrossAvx2({pickedScale, refills, inkColour, opaqueInk != 0}, NewHd.paint, under,
                        left);
  }
  for (int word = 0; word < 2; ++word) {
    for (uint64_t bits = left[word]; bits != 0; bits &= bits - 1) {
      const int i = 64 * word + __builtin_ctzll(bits);
      CPenNew::PickUpPaint(under[i], &NewHd.paint[i], i);
    }
  }
}

SPenPiece CPenNew::PieceDab() const {
  const float limit = ThinLineLimit();
  return {segmentKind,
          nibReversed != 0,
          unclampedNib < limit,
          unclampedNib / limit,
          OldHd.grainMin,
          NewHd.grainMin,
          OldHd.grainMax,
          NewHd.grainMax,
          OldHd.point.pressure,
          NewHd.point.pressure - OldHd.point.pressure,
          wetness,
          opaqueInk != 0,
          static_cast<uint32_t>(std::clamp(256 - Round(128.0f * wetness), 0, 256)),
          inkMetallic,
          nibProfile,
          OldHd.paint,
          NewHd.paint};
}

[[gnu::always_inline]] inline PixelARGB CPenNew::InkAt(float* cover, float newWeight,
                                                        float position, float width) {
  const SNibSpan span(position, width, kNibPaintPointLimit);
  if (!span.point) {
    CPaintCell nib{};
    AverageNibPaint(&nib, cover, newWeight, span);
    return nib.colour;
  }
  *cover = span.Interpolate([this](int k) { return nibProfile[k].first; });
  return ReadNibColourPoint(OldHd.paint, NewHd.paint, span.index,
                            static_cast<uint32_t>(span.fraction8), NibPointWeight8(newWeight));
}

[[gnu::always_inline]] inline PixelARGB CPenNew::CellInk(const SPenPiece& piece,
                                                          const float alongAcross[2],
                                                          float nibWidth, float* cover) {
  const float t = alongAcross[0], s = alongAcross[1];
  const PixelARGB nib = InkAt(cover, t, piece.reversed ? 1.0f - s : s, nibWidth);
  // The pieces between the ends, nearly all of them, keep their cover.
  if (piece.kind != kSegmentBody) *cover = ShapeCapCoverage(piece.kind, t, s, *cover);
  return nib;
}

namespace {

// Bits 0..count - 1.
uint64_t AllCells(int count) {
  return count >= 64 ? ~uint64_t{0} : (uint64_t{1} << count) - 1;
}

// The cells of the eights, bit k for cells 8k..8k + 7, of a run of count.
uint64_t CellsOfEights(uint32_t eights, int count) {
  uint64_t cells = 0;
  for (int k = 0; k < 8; ++k) {
    if ((eights >> k) & 1) cells |= uint64_t{0xFF} << (8 * k);
  }
  return cells & AllCells(count);
}

[[gnu::always_inline]] inline SPenCellTerms CellTerms(const SPenPiece& piece, PixelARGB nib,
                                                      float cover, int grain, float t,
                                                      int coverage, int depth) {
  const float a = static_cast<float>(nib >> 24);
  const float e = static_cast<float>(coverage);
  float f = a * e * cover / 256.0f;
  if (piece.thin) f *= piece.thinFactor;

  // The grain, kept within the range found between the two steps.
  const int T = Round(256.0f * t);
  const int high = GrainStep(piece.oldMax, piece.newMax, T);
  const int low = GrainStep(piece.oldMin, piece.newMin, T);
  const int g = std::min(std::max(grain, low), high);
  const float gr = static_cast<float>(g - low) / static_cast<float>(std::max(1, high - low));

  const float P = piece.oldPressure + piece.pressureStep * t;
  const float Pp = std::min(1.0f, 1.2f * std::sqrt(std::max(P, 0.0f)));
  const float k = piece.opaque ? e * cover : a * e * cover / 255.0f;
  const float kmax = std::min(210.0f, k);

  // Light pressure breaks the line up on the grain; wetness moves the
  // deposit back toward the plain coverage.
  f *= std::max(0.2f, Pp);
  const float D = 0.3f * Pp + 0.7f;
  const float E = std::max(0.0f, 0.3f * Pp + gr + cover * Pp) / D;
  const float F = std::min(210.0f, f * E * E);
  float G = F + piece.wetness * (kmax - F);
  const uint32_t sum = Channel(nib, 16) + Channel(nib, 8) + Channel(nib, 0);
  if (piece.opaque) {
    G *= 1.2142857f;  // 255 / 210: opaque ink reaches full cover
  } else if (sum > 384) {
    G *= 1.0f - static_cast<float>(sum - 384) / 384.0f;
  }

  // Only pressure above the middle presses paint down.
  const int pressed =
      Round(std::max(0.0f, cover * (Pp - 0.5f) * static_cast<float>(depth) * 0.8f + 0.5f));
  const int pressedDepth = depth - std::min(depth, pressed);
  // Wet transparent ink thins paint that has no body.
  int thinned = 256;
  if (!piece.opaque && pressedDepth == 0) {
    const int N = Round(BiasCurve(cover, 0.25f) * piece.wetness * 70.0f);
    thinned = std::clamp(256 - N, 0, 256);
  }
  return {std::clamp(Round(G), 0, 255), pressedDepth, thinned};
}

[[gnu::always_inline]] inline void LayInk(const SPenPiece& piece, CPaintCell* cell, PixelARGB nib,
                                          const SPenCellTerms& terms) {
  cell->depth = static_cast<uint16_t>(terms.depth);
  const auto A = static_cast<uint32_t>(terms.alpha);
  // The cell as seen on white paper, before the ink thins it; wanted only
  // where the ink lays some.
  const PixelARGB onWhite = A != 0 ? g_paintColourMixer.Mix(0xFFFFFFFFu, cell->colour) : 0;
  if (terms.depth == 0) {
    if (A != 0) cell->SetWet(0);
    if (!piece.opaque) cell->colour = ScaleAlpha(cell->colour, static_cast<uint32_t>(terms.thinned));
  }
  if (A == 0) return;
  PixelARGB deposit = A << 24;
  for (int shift : {16, 8, 0}) {
    uint32_t c = std::min(Channel(onWhite, shift), Channel(nib, shift));
    if (piece.opaque) c = Lerp8(c, Channel(nib, shift), piece.keep);
    deposit |= c << shift;
  }
  g_paintColourMixer.Deposit(*cell, deposit, 128, piece.metallic);
}

}  // namespace

[[gnu::always_inline]] inline void CPenNew::DabCell(const SPenPiece& piece, CPaintCell* cell,
                                                     int grain, const float alongAcross[2],
                                                     float nibWidth, int coverage) {
  float cover = 0.0f;
  const PixelARGB nib = CellInk(piece, alongAcross, nibWidth, &cover);
  LayInk(piece, cell, nib,
         CellTerms(piece, nib, cover, grain, alongAcross[0], coverage, cell->depth));
}

int CPenNew::ComputeDab(CPaintCell* cell, int grain, const float alongAcross[2], float nibWidth,
                        int coverage) {
  DabCell(PieceDab(), cell, grain, alongAcross, nibWidth, coverage);
  return 0;
}

void CPenNew::ComputeDabRun(const SDabRun& run) {
  static const bool hasAvx2 = ProcessorHasAvx2();
  LayDabRun(run, hasAvx2 ? EDabRunForm::kAvx2 : EDabRunForm::kCellByCell);
}

int CPenNew::FillSegmentQuad(const SStrokeTarget& target, int crossing, tCPointF r) {
  static const bool hasAvx2 = ProcessorHasAvx2();
  inkAlphas.ready = false;
  if (hasAvx2) inkAlphas.Build(OldHd.paint, NewHd.paint);
  // The alphas stand in for the sums: the odd cell the lanes leave reads as
  // well without them.
  nibPaintSums.SetWanted(!inkAlphas.ready);
  const int result = CToolBase::FillSegmentQuad(target, crossing, r);
  nibPaintSums.SetWanted(true);
  inkAlphas.ready = false;
  return result;
}

uint64_t CPenNew::AverageInk(const SPenPiece& piece, const SDabRun& run, PixelARGB* nibs,
                             float* covers) {
  if (!nibPaintSums.Ready() || nibPaintSums.Form() != CNibPaintSums::EForm::kAvx2) {
    return AllCells(run.count);
  }
  return PenAveragedInkAvx2(piece, nibPaintSums, run, nibs, covers);
}

void CPenNew::LayDabRun(const SDabRun& run, EDabRunForm form) {
  const SPenPiece piece = PieceDab();
  if (form == EDabRunForm::kCellByCell) {
    for (int i = 0; i < run.count; ++i) {
      DabCell(piece, run.cells[i], run.grain[i], run.alongAcross[i], run.widths[i],
              run.coverage[i]);
    }
    return;
  }
  // The nib's point reads of a body piece, the terms and the cells that
  // take no mixing eight at a time; the nib's other reads and the mixing
  // into the cells cell by cell.
  PixelARGB nibs[SDabRun::kCapacity];
  float covers[SDabRun::kCapacity];
  uint64_t unread = AllCells(run.count);
  if (piece.kind == kSegmentBody && run.count > 0) {
    // A run whose first cell reads a point is a wide nib's, which reads
    // points all along.
    if (SNibSpan(0.5f, run.widths[0], kNibPaintPointLimit).point) {
      unread = CellsOfEights(PenPointInkAvx2(piece, run, nibs, covers), run.count);
    } else if (inkAlphas.ready) {
      unread = PenOneColourInkAvx2(piece, inkAlphas, run, nibs, covers);
    } else {
      unread = AverageInk(piece, run, nibs, covers);
    }
  } else if (inkAlphas.ready && run.count > 0) {
    // An end's cells read the nib as a body's do, their cover then shaped
    // by the cap.
    unread = PenOneColourInkAvx2(piece, inkAlphas, run, nibs, covers);
    for (uint64_t read = AllCells(run.count) & ~unread; read != 0; read &= read - 1) {
      const int i = __builtin_ctzll(read);
      covers[i] =
          ShapeCapCoverage(piece.kind, run.alongAcross[i][0], run.alongAcross[i][1], covers[i]);
    }
  }
  for (; unread != 0; unread &= unread - 1) {
    const int i = __builtin_ctzll(unread);
    nibs[i] = CellInk(piece, run.alongAcross[i], run.widths[i], &covers[i]);
  }
  SPenRunTerms terms;
  uint32_t unrounded = 0;
  for (uint64_t unlaid = PenInkCellsAvx2(piece, run, nibs, covers, &terms, &unrounded);
       unlaid != 0; unlaid &= unlaid - 1) {
    const int i = __builtin_ctzll(unlaid);
    CPaintCell* cell = run.cells[i];
    const SPenCellTerms laned{terms.alpha[i], terms.depth[i], terms.thinned[i]};
    LayInk(piece, cell, nibs[i],
           (unrounded >> (i / 8)) & 1 ? CellTerms(piece, nibs[i], covers[i], run.grain[i],
                                                  run.alongAcross[i][0], run.coverage[i],
                                                  cell->depth)
                                      : laned);
  }
}
