// The pencil's graphite in one cell of a grain-mode piece: the nib's
// profile, soft caps, the paper grain between the two steps' ranges and
// the pressure decide how much colour the cell takes.
#include <algorithm>
#include <cmath>

#include "framework/base/FloatRounding.h"
#include "framework/imaging/ProcessorFeatures.h"
#include "paint/cells/PaintCell.h"
#include "paint/light/PaintGammaTable.h"
#include "tools/PencilNew.h"
#include "tools/PencilPiece.h"
#include "tools/base/CellRounding.h"
#include "tools/base/DabRun.h"
#include "tools/base/GrainSample.h"
#include "tools/base/NibProfileRead.h"
#include "tools/base/StrokeCaps.h"

namespace {

int Round(float value) { return RoundCellValue(value); }

// The colour at alpha A laid onto the cell, which is left dry.
[[gnu::always_inline]] inline void LayGraphite(const SPencilPiece& piece, CPaintCell* cell, int A) {
  cell->BlendColourGamma((static_cast<uint32_t>(A) << 24) | (piece.colour & 0xFFFFFFu), piece.shine,
                         piece.metal, &g_paintGammaTable);
  cell->SetWet(0);
}

}  // namespace

SPencilPiece CPencilNew::PieceDab() const {
  const PixelARGB colour = pieceColour;
  const int metal = pieceMetallic;
  // A thin pencil is fainter by the size it was set to: a replay's scale,
  // which grows the size, leaves its graphite as it was.
  const float setSize = size / GetNibMinimumScale();
  return {colour,
          static_cast<uint32_t>(((metal * 105) >> 8) + 150),
          static_cast<uint32_t>(metal),
          static_cast<int>(colour >> 24),
          segmentKind,
          nibReversed != 0,
          OldHd.grainMin,
          NewHd.grainMin,
          OldHd.grainMax,
          NewHd.grainMax,
          OldHd.point.pressure,
          NewHd.point.pressure - OldHd.point.pressure,
          density,
          setSize <= 0.1f,
          8.0f * setSize + 0.2f};
}

[[gnu::always_inline]] inline float CPencilNew::CellCover(const SPencilPiece& piece,
                                                           const float alongAcross[2],
                                                           float nibWidth) const {
  const float t = alongAcross[0], s = alongAcross[1];
  float cover = 0.0f, unused = 0.0f;
  ReadNibProfile(&cover, &unused, piece.reversed ? 1.0f - s : s, nibWidth);
  if (piece.kind == kSegmentDot) {
    // A click's dab is rounder: the profile again, from its middle outwards.
    const float d = std::sqrt((t - 0.5f) * (t - 0.5f) + (s - 0.5f) * (s - 0.5f));
    float more = 0.0f;
    ReadNibProfile(&more, &unused, 0.4f - d, nibWidth);
    cover += more;
  }
  // The pieces between the ends, nearly all of them, keep their cover.
  if (piece.kind != kSegmentBody) cover = ShapeCapCoverage(piece.kind, t, s, cover);
  return cover;
}

[[gnu::always_inline]] inline void CPencilNew::DabCell(const SPencilPiece& piece, CPaintCell* cell,
                                                       int grain, const float alongAcross[2],
                                                       float nibWidth, int coverage) const {
  const float t = alongAcross[0];
  float cover = CellCover(piece, alongAcross, nibWidth);
  const int q = Round(static_cast<float>(piece.alpha) * cover * static_cast<float>(coverage)) >> 8;

  const int T = Round(256.0f * t);
  const int high = GrainStep(piece.oldMax, piece.newMax, T);
  const int low = GrainStep(piece.oldMin, piece.newMin, T);
  const int g = std::min(std::max(grain, low), high);

  float P = piece.oldPressure + piece.pressureStep * t;
  P = std::min(1.0f, P + P * piece.density * 0.5f);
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
  if (piece.small) v *= piece.smallFactor;
  const float u = 0.2f * P + 0.2f;
  const float c = (u - (th - 0.9f * cover) / u) * v;
  const float out = v + (c - v) * piece.density;
  const int A = std::clamp(Round(out), 0, 255);
  if (A != 0) LayGraphite(piece, cell, A);
}

int CPencilNew::ComputeDab(CPaintCell* cell, int grain, const float alongAcross[2],
                           float nibWidth, int coverage) {
  if (lineMode) return 0;
  DabCell(PieceDab(), cell, grain, alongAcross, nibWidth, coverage);
  return 0;
}

void CPencilNew::ComputeDabRun(const SDabRun& run) {
  static const bool hasAvx2 = ProcessorHasAvx2();
  LayDabRun(run, hasAvx2 ? EDabRunForm::kAvx2 : EDabRunForm::kCellByCell);
}

void CPencilNew::LayDabRun(const SDabRun& run, EDabRunForm form) {
  if (lineMode) return;
  const SPencilPiece piece = PieceDab();
  auto cellByCell = [&](int i) {
    DabCell(piece, run.cells[i], run.grain[i], run.alongAcross[i], run.widths[i], run.coverage[i]);
  };
  if (form == EDabRunForm::kCellByCell) {
    for (int i = 0; i < run.count; ++i) cellByCell(i);
    return;
  }
  // The caps of the ends' pieces are shaped here, cell by cell, with the
  // maths library's exponential; the lanes take the rest.
  float covers[SDabRun::kCapacity];
  const bool capped = piece.kind != kSegmentBody;
  if (capped) {
    for (int i = 0; i < run.count; ++i) {
      covers[i] = CellCover(piece, run.alongAcross[i], run.widths[i]);
    }
  }
  uint16_t left[SDabRun::kCapacity];
  uint64_t leftCells = PencilDabRunAvx2(piece, nibProfile, run, capped ? covers : nullptr, left);
  for (; leftCells != 0; leftCells &= leftCells - 1) {
    const int i = __builtin_ctzll(leftCells);
    if (left[i] == kPencilCellLeftWhole) {
      cellByCell(i);
    } else {
      LayGraphite(piece, run.cells[i], left[i]);
    }
  }
}
