// The paint tube paints one cell: it presses into the paint there, builds
// up new paint with a rounded, wrinkled cross-section that follows the
// paper grain, and lays the paint colour over it.
#include <algorithm>
#include <cmath>

#include "framework/base/Easing.h"
#include "framework/imaging/FractalNoise.h"
#include "framework/imaging/ProcessorFeatures.h"
#include "framework/imaging/SineTable.h"
#include "framework/imaging/ValueNoise.h"
#include "paint/cells/PaintCell.h"
#include "paint/light/PaintGammaTable.h"
#include "tools/NibCapShape.h"
#include "tools/TubeDabLanes.h"
#include "tools/TubeNew.h"
#include "tools/base/CellRounding.h"
#include "tools/base/DabRun.h"
#include "tools/base/GrainSample.h"
#include "tools/base/NibProfileRead.h"

namespace {

constexpr float kPi = 3.14159265f;
// The attribute byte the tube lays: the 7-bit value 126.
constexpr uint32_t kTubeShine = 252;

int Round(float value) { return RoundCellValue(value); }
// Noise coordinates grow with the stroke count; they wrap as unsigned
// words rather than overflow.
int32_t Wrapped(uint32_t base, int offset) {
  return static_cast<int32_t>(base + static_cast<uint32_t>(offset));
}
// The amount where the bell is at or below 0.1, whole from 0.3.
float BellRamp(float amount, float bell) { return CapRamp(amount, bell, 0.1f, 0.3f); }

}  // namespace

float CTubeNew::CapPress(float along, float across, float nibWidth, float pressure, float* amount,
                         int* paint) const {
  if (segmentKind == kSegmentStartCap || segmentKind == kSegmentOpeningCap ||
      segmentKind == kSegmentClosingCap) {
    const float toward = segmentKind == kSegmentClosingCap ? along : 1.0f - along;
    *amount = BellRamp(*amount, CapBell(across - 0.5f) * CapBell(2.0f * toward));
    return BiasCurve(*amount, 0.8f);
  }
  // A round end: the blob of a tap or the end of a ribbon.
  const float u = (along - 0.5f) * 2.0f, v = (across - 0.5f) * 2.0f;
  const float r = std::sqrt(u * u + v * v);
  const uint32_t shift = strokeCount * 200u;
  const int eta = FractalValueNoise(&random, Wrapped(shift, Round(along * nibWidth * 10000.0f)),
                                    Round(across * nibWidth * 10000.0f));
  float noisy = r + static_cast<float>(eta - 32768) / 196608.0f;
  if (segmentKind == kSegmentDot) {
    const float narrowed = std::min(nibWidth, 75.0f);
    const float theta = std::atan2(u, v);
    const int zeta = ValueNoise1D(
        &random, Wrapped(shift, Round(((100.0f - narrowed) * 50000.0f + 500000.0f) * theta)));
    noisy += static_cast<float>(zeta - 32768) * r / 1572864.0f;
    const int blob = 4 * *paint;
    if (noisy <= 0.9f) {
      const float inner = noisy / 0.9f;
      *paint = Round(static_cast<float>(blob) * (1.0f - BiasCurve(inner, 0.75f)));
      // Pressing harder squeezes out more in the middle.
      if (pressure > 0.5f) {
        *paint += Round(BiasCurve(inner, 0.12f) * static_cast<float>(blob) *
                        (1.0f - BiasCurve(inner, 0.08f)) * (2.0f * pressure - 1.0f));
      }
    } else {
      *amount = noisy <= 1.0f ? 1.0f - (noisy - 0.9f) * 10.0f : 0.0f;
      *paint = 0;
    }
    return BiasCurve((std::cos(kPi * std::min(noisy, 1.0f)) + 1.0f) / 2.000001f, 0.8f);
  }
  if (noisy <= 0.9f) {
    *paint += Round(4.0f * static_cast<float>(*paint) * (1.0f - BiasCurve(noisy / 0.9f, 0.75f)));
  } else if (u > 0.0f) {
    *amount = noisy <= 1.0f ? 1.0f - (noisy - 0.9f) * 10.0f : 0.0f;
  }
  return BiasCurve(*amount, 0.8f);
}

CTubeNew::SWrinkle CTubeNew::WrinkleOf(float along, float across, float nibWidth,
                                       float pressure) const {
  const float L = along * midStep + strokeLength;
  const float z = std::min(size, 1.0f);
  const int ripple =
      ValueNoise2D(&random, Round(300.0f * L), Round(nibWidth * (across - 0.5f) * 20000.0f));
  SWrinkle wrinkle;
  wrinkle.lift = 512.0f * BiasCurve(static_cast<float>(ripple) / 65535.0f, 0.8f);
  if (pressure > 0.5f) {
    const float f =
        static_cast<float>(ValueNoise1D(&random, Round((5000.0f - 3500.0f * z) * L))) / 300000.0f;
    const float P = (TableSineCosine((across - 0.5f) * 1.4f).cosine + f) * nibWidth + L;
    wrinkle.squeeze =
        (static_cast<float>(ValueNoise1D(&random, Round(8000.0f * P - 3000.0f * z))) / 65536.0f) *
        Smoothstep(std::fabs(std::sin(P / (3.5f * z + 0.5f))));
  }
  return wrinkle;
}

int CTubeNew::Wrinkled(int paint, const SWrinkle& wrinkle, float pressure) {
  float tau = wrinkle.lift;
  // Pressing harder squeezes the wrinkles up.
  if (pressure > 0.5f)
    tau += static_cast<float>(paint) * wrinkle.squeeze / 4.0f * (pressure - 0.5f);
  return std::max(0, paint + Round(tau));
}

float CTubeNew::PressureAt(float along) const {
  return OldHd.point.pressure + (NewHd.point.pressure - OldHd.point.pressure) * along;
}

CTubeNew::STubePiece CTubeNew::PieceOf() {
  STubePiece piece;
  GetPaintColour(&piece.paintColour);
  piece.metallic = static_cast<uint32_t>(std::clamp(Round(GetMetallicValue() * 255.0f), 0, 255));
  piece.paint = GetPaintAmount();
  return piece;
}

inline CTubeNew::STubeCellTerms CTubeNew::CellTerms(const STubePiece& piece,
                                                    const SWrinkle& wrinkle,
                                                    const float alongAcross[2], float nibWidth,
                                                    int coverage) const {
  const float along = alongAcross[0], across = alongAcross[1];
  STubeCellTerms terms;
  // The flip mirrors the cross-section; the noise and the caps keep the
  // unflipped place.
  const float position = nibReversed ? 1.0f - across : across;
  float amount = 0.0f, crossSection = 0.0f;
  ReadNibProfile(&amount, &crossSection, position, nibWidth);
  const float pressure = PressureAt(along);
  int paint = piece.paint;

  // A cap shapes the amount and the paint as it presses.
  if (segmentKind != kSegmentBody) {
    terms.press =
        std::min(1.0f, static_cast<float>(coverage) *
                           CapPress(along, across, nibWidth, pressure, &amount, &paint) / 255.0f);
  }
  terms.crossSection = crossSection;
  terms.k = Round(amount * static_cast<float>((piece.paintColour >> 24) *
                                              static_cast<uint32_t>(coverage))) >>
            8;
  if (segmentKind != kSegmentDot) paint = Wrinkled(paint, wrinkle, pressure);
  terms.paint = paint;
  const float share = segmentKind == kSegmentDot ? 1.0f : crossSection;
  terms.laid = Round(share * static_cast<float>(terms.k) * static_cast<float>(paint) / 1760.0f);
  const int q = std::clamp(Round(along * 256.0f), 0, 256);
  terms.lowGrain = GrainStep(OldHd.grainMin, NewHd.grainMin, q);
  terms.highGrain = GrainStep(OldHd.grainMax, NewHd.grainMax, q);
  terms.wets = terms.k * coverage != 0;
  return terms;
}

inline void CTubeNew::PaintCell(const STubePiece& piece, const STubeCellTerms& terms,
                                CPaintCell* cell, int grain, float across, float nibWidth,
                                int coverage) {
  const PixelARGB paintColour = piece.paintColour;
  const int paint = terms.paint, lowGrain = terms.lowGrain, highGrain = terms.highGrain;
  int k = terms.k;

  // Press into the old paint first. A cap's press comes with its terms; a
  // body piece's is wanted only where paint is.
  int depth = cell->depth;
  if (segmentKind != kSegmentBody) {
    depth -= Round(static_cast<float>(depth) * terms.press);
  } else if (depth != 0) {
    const float press = std::min(
        1.0f, static_cast<float>(coverage) * BiasCurve(terms.crossSection, 0.45f) / 285.0f);
    depth -= Round(static_cast<float>(depth) * press);
  }

  // The grain under the pixel, kept within the range found between the
  // previous and the current step; dry paint raises it by half its depth.
  const int wet = cell->GetWet() ? 256 : 0;
  const int g = std::min(std::max(grain, lowGrain), highGrain) + ((depth * (256 - wet)) >> 9);
  const int wetDepth = (depth * wet) >> 8;

  // Wet paint loses some of itself and moves toward the new level; dry
  // paint is built up on. The new depth stays within 16 bits, however deep
  // the wet paint was.
  if (segmentKind != kSegmentDot && wetDepth != 0) {
    // Wet paint under the crest of the ribbon loses the most.
    const float position = nibReversed ? 1.0f - across : across;
    const float narrowed = std::min(nibWidth, 75.0f);
    const float crest =
        BiasCurve(SampleProfile(tubeTable, position, nibWidth), 0.045f * narrowed / 75.0f + 0.95f);
    depth -= static_cast<int>(
        std::floor(static_cast<float>(wetDepth) * static_cast<float>(k) * crest / 255.0f));
  }
  const int level = wetDepth + terms.laid;
  const int up = std::clamp(level + lowGrain - g, 0, 0xFFFF);
  depth = std::clamp(depth + (((up - wetDepth) * k) >> 8), 0, 0xFFFF);
  cell->depth = static_cast<uint16_t>(depth);
  if (terms.wets) cell->SetWet(1);

  if (paint <= 32) {
    // Thin paint colours the grain's peaks before its valleys.
    const float thin = static_cast<float>(paint) / 32.0f;
    const float x = static_cast<float>(256 - k) * thin + static_cast<float>(k);
    const float ratio = static_cast<float>(g - lowGrain) /
                        static_cast<float>(std::max(1, std::max(g, highGrain) - lowGrain));
    k = Round(((1.0f - thin) * x * ratio + thin * x) * static_cast<float>(k)) >> 8;
  }
  if (k > 0) {
    cell->BlendColourGamma(
        (static_cast<uint32_t>(std::min(k, 255)) << 24) | (paintColour & 0xFFFFFFu), kTubeShine,
        piece.metallic, &g_paintGammaTable);
  }
}

int CTubeNew::ComputeDab(CPaintCell* cell, int grain, const float alongAcross[2], float nibWidth,
                         int coverage) {
  SWrinkle wrinkle;
  if (segmentKind != kSegmentDot) {
    wrinkle = WrinkleOf(alongAcross[0], alongAcross[1], nibWidth, PressureAt(alongAcross[0]));
  }
  const STubePiece piece = PieceOf();
  PaintCell(piece, CellTerms(piece, wrinkle, alongAcross, nibWidth, coverage), cell, grain,
            alongAcross[1], nibWidth, coverage);
  return 0;
}

void CTubeNew::ComputeDabRun(const SDabRun& run) {
  static const bool hasAvx2 = ProcessorHasAvx2();
  LayDabRun(run, hasAvx2 ? EDabRunForm::kAvx2 : EDabRunForm::kCellByCell);
}

void CTubeNew::LayDabRun(const SDabRun& run, EDabRunForm form) {
  const STubePiece piece = PieceOf();
  // The wrinkles of the whole run first: the cells' noise does not wait on
  // one another, so the processor overlaps them.
  // Written for every cell of the run but a dot's, which has none.
  alignas(32) float lifts[SDabRun::kCapacity], squeezes[SDabRun::kCapacity];
  const bool wrinkles = segmentKind != kSegmentDot;
  if (wrinkles) {
    const STubeWrinkleTerms terms{random.s0,
                                  midStep,
                                  strokeLength,
                                  size,
                                  OldHd.point.pressure,
                                  NewHd.point.pressure,
                                  GetSineTable()};
    // The sixteens the lanes leave, or all of them, from the single calls.
    int sixteensLeft[kTubeWrinkleGroups];
    int leftCount = 0;
    if (form == EDabRunForm::kAvx2) {
      leftCount = TubeRunWrinklesAvx2(terms, run, lifts, squeezes, sixteensLeft);
    } else {
      for (int i = 0; i < run.count; i += kTubeWrinkleLanes) sixteensLeft[leftCount++] = i;
    }
    for (int g = 0; g < leftCount; ++g) {
      const int from = sixteensLeft[g];
      for (int k = from; k < std::min(run.count, from + kTubeWrinkleLanes); ++k) {
        const float* at = run.alongAcross[k];
        const SWrinkle wrinkle = WrinkleOf(at[0], at[1], run.widths[k], PressureAt(at[0]));
        lifts[k] = wrinkle.lift;
        squeezes[k] = wrinkle.squeeze;
      }
    }
  }
  // Then the cells: a body piece's or a cap's but a dot's eight at a time
  // take what they lay before their paint is known in lanes, where the
  // eight's cells all read the profile alike, and are painted in lanes too
  // where they are bare; the rest cell by cell.
  const ETubeCap cap = segmentKind == kSegmentStartCap || segmentKind == kSegmentOpeningCap
                           ? ETubeCap::kFadingIn
                       : segmentKind == kSegmentClosingCap ? ETubeCap::kFadingOut
                       : segmentKind == kSegmentEndCap     ? ETubeCap::kRoundEnd
                                                           : ETubeCap::kNone;
  const bool lanesForm = form == EDabRunForm::kAvx2 && segmentKind != kSegmentDot;
  const STubeBodyTerms body{
      nibProfile,     kProfilePointLimit,   nibReversed,          piece.paintColour >> 24,
      piece.paint,    OldHd.point.pressure, NewHd.point.pressure, OldHd.grainMin,
      NewHd.grainMin, OldHd.grainMax,       NewHd.grainMax,       cap,
      random.s0,      strokeCount * 200u};
  const STubeFreshTerms fresh{piece.paintColour & 0xFFFFFFu, piece.metallic};
  STubeCellsLeft eightsLeft;
  if (lanesForm) {
    TubeRunCellsAvx2(body, fresh, run, lifts, squeezes, &eightsLeft);
  } else {
    for (int i = 0; i < run.count; i += kTubeLanes) {
      eightsLeft.from[eightsLeft.count] = i;
      eightsLeft.laid[eightsLeft.count++] = ETubeCellsLaid::kNothing;
    }
  }
  for (int g = 0; g < eightsLeft.count; ++g) {
    const int i = eightsLeft.from[g], lanes = std::min(kTubeLanes, run.count - i);
    if (eightsLeft.laid[g] == ETubeCellsLaid::kTerms) {
      const STubeCellLanes& cells = eightsLeft.terms[g];
      for (int k = 0; k < lanes; ++k) {
        const STubeCellTerms terms{cells.press[k],     cells.crossSection[k],
                                   cells.k[k],         cells.paint[k],
                                   cells.laid[k],      cells.lowGrain[k],
                                   cells.highGrain[k], cells.k[k] * run.coverage[i + k] != 0};
        PaintCell(piece, terms, run.cells[i + k], run.grain[i + k], run.alongAcross[i + k][1],
                  run.widths[i + k], run.coverage[i + k]);
      }
      continue;
    }
    for (int k = i; k < i + lanes; ++k) {
      PaintCell(piece,
                CellTerms(piece, wrinkles ? SWrinkle{lifts[k], squeezes[k]} : SWrinkle{},
                          run.alongAcross[k], run.widths[k], run.coverage[k]),
                run.cells[k], run.grain[k], run.alongAcross[k][1], run.widths[k], run.coverage[k]);
    }
  }
}
